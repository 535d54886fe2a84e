#include "game/meta/ShredderController.h"

#include "engine/scene/Scene.h"

namespace pp {

// PLACEHOLDER: owner replaces
void ShredderController::OnStart() {}
void ShredderController::DropMoney() {}
void ShredderController::RegisterFields(FieldList& /*f*/) {}

}  // namespace pp
