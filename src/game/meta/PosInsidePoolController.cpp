#include "game/meta/PosInsidePoolController.h"

#include "engine/scene/Scene.h"

namespace pp {

// PLACEHOLDER: owner replaces
void PosInsidePoolController::OnStart() {}
void PosInsidePoolController::RegisterFields(FieldList& /*f*/) {}

}  // namespace pp
