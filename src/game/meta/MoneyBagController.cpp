#include "game/meta/MoneyBagController.h"

#include "engine/scene/Scene.h"

namespace pp {

// PLACEHOLDER: owner replaces
void MoneyBagController::RegisterFields(FieldList& /*f*/) {}

}  // namespace pp
