#include "game/meta/PickUps.h"

#include "engine/scene/Scene.h"

namespace pp {

// PLACEHOLDER: owner replaces
void PickUps::ToggleCollider(bool /*enable*/) {}
void PickUps::DestroyThisObject() {}
void PickUps::RegisterFields(FieldList& /*f*/) {}

}  // namespace pp
