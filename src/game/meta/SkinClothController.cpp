#include "game/meta/SkinClothController.h"

#include "engine/scene/Scene.h"

namespace pp {

// PLACEHOLDER: owner replaces
void SkinClothController::ToggleSwimCloth(bool /*enable*/) {}
void SkinClothController::RegisterFields(FieldList& /*f*/) {}

}  // namespace pp
