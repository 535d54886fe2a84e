/*
 * Plays the switch between the park and the cleaning of a pool through the character, the game
 * manager, the level manager and the robot control together. ToggleGamePlays(false, id) enters the
 * cleaning of a pool and ToggleGamePlays(true, -1) leaves it; the character reaches the first by
 * sitting on a pump machine. The tests follow what must change hands each time: camera, joystick,
 * timers, UI, level, robot and the character's freedom to move. BuildPark has to run before the
 * member pointers are used.
 */
#include "../meta/CharacterParkFixture.h"
#include "game/camera/CameraController.h"
#include "game/camera/CameraFollower.h"
#include "game/poolclean/LevelManager.h"
#include "game/poolclean/PlayerController.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pp::test {
namespace {

// The park with a pool camera, the robot control and a level manager whose
// levels are those of pools 0 and 2.
constexpr const char* kCleaning = R"(
  {"name": "PoolCam", "components": [{"type": "CameraController"}]},
  {"name": "Robots", "components": [{"type": "PlayerController", "floatingJoystick": "/Joystick",
                                     "robotControllersList": [{"template": "Robot"}], "MagnetsList": []}]},
  {"name": "LevelManager", "position": [0, -60, 0],
   "components": [{"type": "LevelManager", "levels": [{"template": "Level0"}, {"template": "Level2"}]}]})";

class ModeSwitchTest : public CharacterParkTest {
  protected:
    // The layout names these templates, so they are registered before Build loads it. Level2 sits
    // at index 1 of the levels list, so pool 2 finds its level only if the lookup goes by the
    // level's ID and not by its place in the list.
    ModeSwitchTest() {
        for (int id : {0, 2})
            scene().AddTemplateSource("Level" + std::to_string(id),
                                      R"({"name": "Level)" + std::to_string(id) +
                                          R"(", "components": [{"type": "LevelInfo", "ID": )" +
                                          std::to_string(id) + "}]}");
        scene().AddTemplateSource("Robot", R"({"name": "Robot", "position": [0, -59, -10],
            "components": [{"type": "RobotController", "Level": 0, "maxChunkID": 0,
                            "endPointTransform": "End", "targetControlTransform": "Target",
                            "radiusOfSphereControl": 6}],
            "children": [{"name": "End", "position": [0, 0, 3]}, {"name": "Target"}]})");
    }

    // The cameras are wired inside Build's callback because the set-up that follows already uses
    // them: after it the camera hangs under Rig, or, on a first run, a cleaning is already open.
    // beforeStart runs last and so finds gm complete, while player and levels are fetched only
    // after Build returns and cannot be used in it.
    void BuildPark(bool tutorialDone = true, const std::function<void()>& beforeStart = {}) {
        Build(tutorialDone, kCleaning, [this, beforeStart] {
            gm = GameManager::instance;
            gm->normalCamController = Obj("PoolCam")->GetComponent<CameraController>();
            gm->metaCamFollower = Obj("Rig")->AddComponent<CameraFollower>();
            gm->mainCam = Obj("Rig/MainCamera");
            if (beforeStart) beforeStart();
        });
        player = PlayerController::Instance;
        levels = LevelManager::instance;
    }

    // Gives the value of the first design event with this name. An empty result means that none
    // was sent, which differs from an event sent with the value 0, so tests can use the result as
    // a plain yes or no.
    std::optional<float> Event(const std::string& name) const {
        for (const auto& e : analytics.Events())
            if (e.kind == "design" && e.name == name) return e.value;
        return std::nullopt;
    }
    bool Shown(const char* uiChild) { return Obj(std::string("UI/") + uiChild)->ActiveSelf(); }
    // True only if the camera was moved under the rig and its local pose was reset, not if it kept
    // its old place in the world. A quaternion and its negative are the same rotation, so a w of 1
    // or -1 both mean no turn.
    bool CameraUnder(const char* rig) {
        const Transform& cam = gm->mainCam->GetTransform();
        return cam.Parent() == &Obj(rig)->GetTransform() && cam.LocalPosition() == glm::vec3(0.0f) &&
               std::abs(cam.LocalRotation().w) == 1.0f;
    }

    GameManager* gm = nullptr;
    PlayerController* player = nullptr;
    LevelManager* levels = nullptr;
};

TEST_F(ModeSwitchTest, SeatSwitchAndStandUpRunStepByStep) {
    BuildPark();
    ASSERT_TRUE(CameraUnder("Rig")) << "set up in the park";
    ASSERT_TRUE(gm->IsMetaTimerRunning());
    // These two seconds are the first part of the park time that the TimeSpentInMeta event must
    // report.
    Step(2.0);
    SceneObject* pumpZone = Zone("PumpZone", "PumpMachine");
    character->OnTriggerEnter(Volume(pumpZone));  // no pump on it: ignored
    Pump(2)->Object().tag = "PumpMachine";
    character->OnTriggerEnter(Volume(Pump(2)->Object().AddComponent<BoxCollider>()));
    ASSERT_EQ(character->_currentVaccumID, 2);
    // Gives the character a load, so that the empty Gather after sitting down shows that the load
    // was removed.
    Carry(2, 2);

    // Taking the seat.
    character->CharacterSitOnPumpMachine();
    character->CharacterSitOnPumpMachine();  // a second press while sitting down
    // No frame has run since the press, so these checks require the character to be locked and
    // seated within the call itself, not at some point during the wait.
    EXPECT_FALSE(character->CanCollide());
    EXPECT_FALSE(Joystick().IsEnabled());
    EXPECT_TRUE(character->disableInput);
    EXPECT_EQ(character->GetTransform().Position(), glm::vec3(98.0f, 0.0f, 41.0f));
    EXPECT_TRUE(Anim().GetBool("sitBool"));
    EXPECT_FALSE(character->IsRoutineRunning("UpdateCharacterCor"));
    EXPECT_EQ(Gather().ChildCount(), 0);
    // Together with the next step of 0.1 s this brackets the wait: nothing has switched at 0.95 s,
    // and everything has at 1.05 s.
    Step(0.95);
    EXPECT_FALSE(Event("TimeSpentInMeta")) << "the switch waits a second";
    EXPECT_EQ(levels->_currentLevelData, nullptr);

    // Entering the cleaning of pool 2.
    Step(0.1);
    // An ASSERT, because the next line reads the optional's value.
    ASSERT_TRUE(Event("TimeSpentInMeta"));
    EXPECT_NEAR(*Event("TimeSpentInMeta"), 2.0f + 0.6f + 1.0f, 0.1f) << "walked, carried, sat";
    EXPECT_EQ(analytics.Count("TimeSpentInMeta"), 1) << "the second press was ignored";
    EXPECT_EQ(Pump(2)->enterPumpMachineCounter, 1);
    EXPECT_FALSE(gm->IsMetaTimerRunning());
    EXPECT_TRUE(gm->IsNormalPlayTimerRunning());
    ASSERT_NE(levels->_currentLevelData, nullptr);
    EXPECT_EQ(levels->_currentLevelData->name, "Level2");
    ASSERT_NE(player->CurrentRobot(), nullptr);
    EXPECT_EQ(player->currentPoolID, 2);
    EXPECT_TRUE(player->allowNormalPlayMovement);
    EXPECT_TRUE(CameraUnder("PoolCam"));
    EXPECT_TRUE(gm->normalCamController->IsEnabled());
    EXPECT_FALSE(gm->metaCamFollower->IsEnabled());
    EXPECT_TRUE(Joystick().IsEnabled()) << "the robot is steered with it";
    EXPECT_TRUE(Shown("NormalGP"));
    EXPECT_FALSE(Shown("Clean"));
    EXPECT_TRUE(Shown("Home"));
    EXPECT_FALSE(Shown("Hand"));
    EXPECT_TRUE(Shown("Progress"));

    // Leaving it.
    Step(1.5);
    player->valueOfCollected = 7;
    // The call passes -1 and no pool, yet the event must name pool 2, so the pool has to be
    // remembered from the way in.
    gm->ToggleGamePlays(true, -1);
    ASSERT_TRUE(Event("CleaningPool:Pool_2"));
    EXPECT_NEAR(*Event("CleaningPool:Pool_2"), 1.5f, 0.05f);
    // The count moves from the player to the manager, and the player's own goes back to zero, so
    // the next cleaning does not count these seven again.
    EXPECT_EQ(gm->noOfCollectedItems, 7);
    EXPECT_EQ(player->valueOfCollected, 0);
    EXPECT_TRUE(gm->IsMetaTimerRunning());
    EXPECT_FALSE(gm->IsNormalPlayTimerRunning());
    EXPECT_TRUE(CameraUnder("Rig"));
    EXPECT_FALSE(gm->normalCamController->IsEnabled());
    EXPECT_TRUE(gm->metaCamFollower->IsEnabled());
    EXPECT_FALSE(Shown("NormalGP"));
    EXPECT_FALSE(Shown("Home"));

    // Standing up beside pool 2, released a tenth of a second later.
    EXPECT_EQ(character->GetTransform().Position(), glm::vec3(-20.0f, 0.0f, 45.0f));
    EXPECT_FALSE(Anim().GetBool("sitBool"));
    EXPECT_TRUE(character->IsRoutineRunning("UpdateCharacterCor"));
    EXPECT_TRUE(character->disableInput);
    // The level and the robot are checked only after a frame has run, unlike the camera, timers
    // and position, which must be right as soon as the call returns.
    Frames(1);
    EXPECT_EQ(levels->_currentLevelData, nullptr);
    EXPECT_EQ(player->CurrentRobot(), nullptr);
    Step(0.1);
    EXPECT_FALSE(character->disableInput);
    EXPECT_TRUE(character->CanCollide());
    EXPECT_TRUE(Joystick().IsEnabled());
}

TEST_F(ModeSwitchTest, WhileTheTutorialIsPendingTheTutorialKeepsTheCharacter) {
    BuildPark();
    // Cleared only after the park was built with the tutorial done, so the character has its
    // normal set-up and just the switches below see a pending tutorial.
    store.SetInt("tutorial", 0);
    character->canColliderWithTrashHolder = false;
    character->disableInput = true;
    gm->ToggleGamePlays(false, 0);
    EXPECT_FALSE(Shown("Home"));
    EXPECT_FALSE(Shown("Progress"));

    gm->ToggleGamePlays(true, -1);
    EXPECT_TRUE(CameraUnder("PoolCam")) << "the tutorial moves the camera itself";
    EXPECT_TRUE(character->canColliderWithTrashHolder);
    EXPECT_EQ(character->GetTransform().Position(), glm::vec3(0.0f)) << "the start marker recorded at set-up";
    // Well past the tenth of a second after which a normal return gives input back. Here
    // disableInput must stay as the test set it, while collisions do come back.
    Step(0.3);
    EXPECT_TRUE(character->disableInput);
    EXPECT_TRUE(character->CanCollide());
}

TEST_F(ModeSwitchTest, StandUpSpotFollowsThePoolOfTheSeat) {
    BuildPark();
    struct Row {
        int vaccumID;
        std::optional<glm::vec3> spot;  // none: stays where it sat
    };
    for (const Row& row :
         {Row{1, glm::vec3(-20, 0, 25)}, Row{-1, glm::vec3(-20, 0, 5)}, Row{9, std::nullopt}}) {
        // Moved away before each row, so a character that stays put cannot be mistaken for one
        // standing on the previous row's spot.
        character->GetTransform().SetPosition({7.0f, 0.0f, 7.0f});
        character->SetCurrentVaccum(row.vaccumID);
        character->BackToMeta();
        EXPECT_EQ(character->GetTransform().Position(), row.spot.value_or(glm::vec3(7.0f, 0.0f, 7.0f)))
            << "seat of pool " << row.vaccumID;
        // Lets the delayed release of this row finish before the next row calls BackToMeta again.
        Step(0.2);
    }
}

// Pool 9 is in neither the levels list nor the table of stand-up spots. The switch must still run
// its timers, send its event and release the character, only without a level.
TEST_F(ModeSwitchTest, PoolWithoutLevelOrPoolControllerSwitchesSafely) {
    BuildPark();
    character->SetCurrentVaccum(9);
    gm->ToggleGamePlays(false, 9);
    EXPECT_EQ(levels->_currentLevelData, nullptr);
    EXPECT_TRUE(gm->IsNormalPlayTimerRunning());
    Step(0.5);
    gm->ToggleGamePlays(true, -1);
    EXPECT_TRUE(Event("CleaningPool:Pool_9"));
    Step(0.5);
    EXPECT_FALSE(character->disableInput);
    EXPECT_TRUE(gm->IsMetaTimerRunning());
}

TEST_F(ModeSwitchTest, FirstRunOpensTheCleaningOfPoolZeroWithTheCharacterFrozen) {
    TutorialController* tutorial = nullptr;
    // The pump is assigned in the callback because the set-up after it opens pool 0 by itself: the
    // checks below follow without a Step or a press on the seat.
    BuildPark(false, [&] {
        tutorial = MakeTutorial();
        tutorial->tutorialPumpMachineController = Pump(0);
    });
    EXPECT_TRUE(character->disableInput);
    ASSERT_NE(levels->_currentLevelData, nullptr);
    EXPECT_EQ(levels->_currentLevelData->name, "Level0");
    ASSERT_NE(player->CurrentRobot(), nullptr);
    EXPECT_EQ(player->currentPoolID, 0);
    EXPECT_EQ(character->_currentVaccumID, 0);
    EXPECT_EQ(character->_currentPumpMachineController, Pump(0));
    EXPECT_TRUE(gm->IsNormalPlayTimerRunning());
    EXPECT_TRUE(Shown("NormalGP"));
    EXPECT_FALSE(character->IsRoutineRunning("UpdateCharacterCor")) << "not set up in the park yet";
    const glm::vec3 at = character->GetTransform().Position();
    // A full push to the right for 0.3 s. The joystick steers the robot during a cleaning, so the
    // character must stay exactly where it was.
    input.SetStick({1.0f, 0.0f});
    Step(0.3);
    EXPECT_EQ(character->GetTransform().Position(), at);
}

}  // namespace
}  // namespace pp::test
