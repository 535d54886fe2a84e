#include "game/autopilot/GamePilot.h"

#include "engine/input/ScriptedInput.h"

namespace pp {

// PLACEHOLDER: owner replaces
GamePilot::GamePilot(ScriptedInput& input) : input_(input) {}
GamePilot::~GamePilot() = default;
void GamePilot::Step(Scene& /*scene*/, float /*dt*/) {}

}  // namespace pp
