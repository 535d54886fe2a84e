#pragma once

#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "game/core/GameManager.h"
#include "game/meta/CharacterControl.h"
#include "game/meta/PumpMachineController.h"
#include "game/poolclean/LevelInfo.h"
#include "game/poolclean/LevelManager.h"
#include "game/poolclean/PlayerController.h"
#include "support/WorldFixture.h"

#include <string>

namespace pp::test {

// The objects a cleaning run talks to, around a level manager placed where
// the park places it. `extra` adds objects to the layout's top level.
inline std::string PoolCleanLayout(const std::string& levels, const std::string& robots,
                                   const std::string& magnets, const std::string& extra = "") {
    return R"({"objects": [
  {"name": "GameManager", "components": [{"type": "GameManager", "isGameOn": true}]},
  {"name": "Character", "components": [{"type": "CharacterControl", "_currentVaccumID": 0,
                                        "_currentPumpMachineController": "/PumpMachine0"}]},
  {"name": "PumpMachine0", "components": [{"type": "PumpMachineController", "ID": 0, "maxVaccumLevel": 3,
                                           "maxPowerLevel": 2, "enterPumpMachineCounter": 1}]},
  {"name": "Pool0", "components": [{"type": "PoolController", "ID": 0, "initialItemValue": 3}]},
  {"name": "Queue", "components": [{"type": "QueueController", "poolControllerList": ["/Pool0"]}]},
  {"name": "Joystick", "components": [{"type": "FloatingJoystick", "radius": 100}]},
  {"name": "UI", "components": [{"type": "UIController", "progressImage": "Gauge", "poolIsClean": "Clean",
                                 "homeButtonTransform": "Home", "RvItemUI": "RvPanel",
                                 "rvLengthButton": "MaxLength", "goHomeTutorialHand": "Hand"}],
   "children": [{"name": "Gauge", "components": [{"type": "Image"}]},
                {"name": "Clean", "active": false}, {"name": "Home", "active": false},
                {"name": "RvPanel", "active": false}, {"name": "MaxLength", "active": false},
                {"name": "Hand", "active": false}]},
  {"name": "Robots", "components": [{"type": "PlayerController", "movementSpeedX": 4, "movementSpeedY": 4,
                                     "floatingJoystick": "/Joystick",
                                     "robotControllersList": )" +
           robots + R"(, "MagnetsList": )" + magnets + R"(}]},
  {"name": "LevelManager", "position": [0, -60, 0],
   "components": [{"type": "LevelManager", "levels": )" +
           levels + "}]}" + (extra.empty() ? "" : ",\n" + extra) + "\n]}";
}

class PoolCleanTest : public WorldFixture {
  protected:
    PoolCleanTest() {
        Input::Reset();
        world->AddFrameStartHook([this] { Input::BeginFrame(input); });
    }
    ~PoolCleanTest() override { Input::Reset(); }

    // The fixture's character only names the pump machine: it must not run
    // its own start, which on a first run would open a cleaning run itself.
    void LoadLayout(const std::string& json) {
        WorldFixture::LoadLayout(json);
        if (CharacterControl::Instance) CharacterControl::Instance->SetEnabled(false);
    }

    // What the mode switch does on entering a pool: the level, then the robot,
    // then steering on; the level and the robot start on the next frame.
    void EnterPool(int poolID) {
        LevelManager::instance->BuildPool(poolID);
        PlayerController::Instance->GenerateRobot(poolID);
        PlayerController::Instance->allowNormalPlayMovement = true;
        Frames(1);
    }

    ScriptedInput input;
};

}  // namespace pp::test
