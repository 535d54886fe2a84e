#include "game/meta/BotController.h"

#include "engine/scene/Scene.h"

namespace pp {

// PLACEHOLDER: owner replaces
void BotController::GetRandomSkin() {}
void BotController::TurnOnTurnPS() {}
void BotController::ToggleWaterPS(bool /*enable*/) {}
void BotController::RegisterFields(FieldList& /*f*/) {}

}  // namespace pp
