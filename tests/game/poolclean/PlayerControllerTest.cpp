/*
 * Drives the player controller with small robots and magnet heads described in JSON, and checks
 * which of them get built, how the stick moves the robot's target, what collected items set off,
 * and how the pumping wave runs. The fixture registers the templates by name, Build() loads a
 * layout that lists them, and EnterPool(0) then builds the level and robot and runs a frame.
 * GenerateRobot picks the robot and head from the saved levels, so a test must write those to the
 * store before the call that is meant to use them.
 */
#include "PoolCleanFixture.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Image.h"
#include "game/core/GamePreferences.h"
#include "game/core/SaveManager.h"
#include "game/poolclean/MagnetCollider.h"
#include "game/poolclean/MagnetController.h"
#include "game/poolclean/RobotController.h"
#include "game/ui/UIController.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace pp::test {
namespace {

// The level goes into the name, Level and maxChunkID, and the control radius becomes 5 + level.
// Each robot therefore has its own radius, which lets a test tell from the player's circle which
// robot set it. End and Target share the position (0, 0, 3), and the three legs carry the
// animators of the pumping wave.
std::string RobotTemplate(int level) {
    return R"({"name": "Robot)" + std::to_string(level) + R"(", "position": [0, -59, -10],
      "components": [{"type": "RobotController", "Level": )" +
           std::to_string(level) + R"(, "maxChunkID": )" + std::to_string(level) +
           R"(, "endPointTransform": "End", "targetControlTransform": "Target", "radiusOfSphereControl": )" +
           std::to_string(5 + level) + R"(, "MagnetPosTransform": "End/Mount",
          "legsAnimatorList": ["Leg0", "Leg1", "Leg2"]}],
      "children": [{"name": "End", "position": [0, 0, 3], "children": [{"name": "Mount"}]},
                   {"name": "Target", "position": [0, 0, 3]},
                   {"name": "Leg0", "components": [{"type": "Animator"}]},
                   {"name": "Leg1", "components": [{"type": "Animator"}]},
                   {"name": "Leg2", "components": [{"type": "Animator"}]}]})";
}

// Starts with the normal look on and the gold one off, so a switch of looks shows in both
// children. The collider sits on a child of the head and so is destroyed along with it.
std::string MagnetTemplate(int id, bool gold) {
    return R"({"name": "Magnet)" + std::to_string(id) +
           R"(", "components": [{"type": "MagnetController", "id": )" + std::to_string(id) +
           R"(, "useGoldHead": )" + (gold ? "true" : "false") +
           R"(, "headAnimator": ".", "goldhead": "Gold", "normalHead": "Normal"}, {"type": "Animator"}],
      "children": [{"name": "Gold", "active": false}, {"name": "Normal"},
                   {"name": "Volume", "components": [{"type": "MagnetCollider"}]}]})";
}

// Keeps the robots and heads free of the game's own assets, so that levels, radii and speeds in
// the expectations can be worked out from this file and the shared layout.
class RobotControlTest : public PoolCleanTest {
  protected:
    // The sources have to be registered before Build() loads the layout that refers to them by
    // name.
    RobotControlTest() {
        for (int level : {0, 1, 2})
            scene().AddTemplateSource("Robot" + std::to_string(level), RobotTemplate(level));
        scene().AddTemplateSource("Magnet0", MagnetTemplate(0, false));
        // Only this head has useGoldHead set. The other one shows that asking for the gold look
        // has no effect without it.
        scene().AddTemplateSource("Magnet1", MagnetTemplate(1, true));
        scene().AddTemplateSource("Level",
                                  R"({"name": "Level", "components": [{"type": "LevelInfo", "ID": 0}]})");
    }
    // Stops short of entering a pool, so a test can still change the pump machine's limits or the
    // saved levels first. The position of a robot or magnet in its list matches its level or id.
    void Build() {
        LoadLayout(
            PoolCleanLayout(R"([{"template": "Level"}])",
                            R"([{"template": "Robot0"}, {"template": "Robot1"}, {"template": "Robot2"}])",
                            R"([{"template": "Magnet0"}, {"template": "Magnet1"}])"));
        Frames(1);
        player = PlayerController::Instance;
    }
    // The layout gives this machine a maxVaccumLevel of 3. Tests lower or raise it before
    // EnterPool to decide how far the robot stands below the top.
    PumpMachineController& Pump() {
        return *scene().Find("PumpMachine0")->GetComponent<PumpMachineController>();
    }
    SceneObject* Ui(const char* name) { return scene().Find(std::string("UI/") + name); }

    // Null until Build() has run, and owned by the scene.
    PlayerController* player = nullptr;
};

TEST_F(RobotControlTest, GenerateRobotBuildsTheSavedLevelInsideTheLevelWithItsHead) {
    store.SetInt("poolID_0_RobotLevel", 1);
    store.SetInt("poolID_0_magnetLevel", 1);
    Build();
    EnterPool(0);
    RobotController* robot = player->currenRobotController;
    ASSERT_NE(robot, nullptr);
    EXPECT_EQ(robot->Level, 1);
    EXPECT_EQ(robot, RobotController::Instance);
    EXPECT_TRUE(robot->GetTransform().IsChildOf(LevelManager::instance->_currentLevelData->GetTransform()));
    EXPECT_EQ(robot->GetTransform().Position(), glm::vec3(0, -59, -10));  // where the template stands
    EXPECT_EQ(player->endPointTransform, robot->endPointTransform);
    EXPECT_EQ(player->targetControlTransform->Position(), robot->endPointTransform->Position());
    EXPECT_TRUE(LevelInfo::Instance->startFollowDirectionLimit);
    // The robot's start-up sets the control circle around it.
    EXPECT_EQ(player->Center(), glm::vec3(0, -59, -10));
    // The radius is 5 + level, so the saved level 1 gives 6.
    EXPECT_FLOAT_EQ(player->radius, 6.0f);

    ASSERT_NE(player->currentMagnetController, nullptr);
    EXPECT_EQ(player->currentMagnetController->id, 1);
    EXPECT_EQ(player->currentMagnetController->GetTransform().Parent(), robot->MagnetPosTransform);
    EXPECT_EQ(robot->magnetAnimator, player->currentMagnetController->headAnimator);
    // Not the rewarded robot: the gold look stays off.
    EXPECT_FALSE(player->currentMagnetController->goldhead->ActiveSelf());
}

TEST_F(RobotControlTest, MaxLevelUsesTheLastTemplateAndTheGoldHead) {
    Build();
    // Both limits lie past the end of the template lists, so the max level request must settle for
    // the last entries: robot 2 of 0 to 2, and magnet 1 of 0 to 1.
    Pump().maxVaccumLevel = 9;
    Pump().maxPowerLevel = 9;
    EnterPool(0);
    // The old robot is taken away first, since a level without a template would otherwise leave it
    // standing, as the next test shows.
    player->RemoveCurrentRobot();
    player->GenerateRobot(0, true);
    EXPECT_EQ(player->currenRobotController->Level, 2);
    EXPECT_EQ(player->currentMagnetController->id, 1);
    EXPECT_TRUE(player->currentMagnetController->goldhead->ActiveSelf());
    EXPECT_FALSE(player->currentMagnetController->normalHead->ActiveSelf());
    // After a frame the search by type must find the new robot and not the one removed above.
    Frames(1);
    EXPECT_EQ(scene().FindObjectOfType<RobotController>(), player->currenRobotController);
}

TEST_F(RobotControlTest, UnknownLevelKeepsThePreviousRobot) {
    Build();
    EnterPool(0);
    RobotController* before = player->currenRobotController;
    // The templates end at level 2, so 7 has no robot to build. Because one is already standing,
    // the call must leave it and its pointers alone.
    store.SetInt("poolID_0_RobotLevel", 7);
    player->GenerateRobot(0);
    Frames(1);
    EXPECT_EQ(player->currenRobotController, before);
    EXPECT_NE(player->CurrentRobot(), nullptr);
}

// A save with levels at the int limit and no robot in the scene: the robot was built from
// nothing and steered through the pointers of the last pool's destroyed robot.
TEST_F(RobotControlTest, LevelsPastTheLastTemplateWithNoRobotLeftBuildTheLastOnes) {
    // With no robot standing there is nothing to keep, so the outcome differs from the test above:
    // the last robot (2) and the last head (1) are built. At this value even adding one to the
    // level would overflow an int.
    store.SetInt("poolID_0_RobotLevel", 2147483647);
    store.SetInt("poolID_0_magnetLevel", 2147483647);
    Build();
    EnterPool(0);
    ASSERT_NE(player->CurrentRobot(), nullptr);
    ASSERT_NE(player->currenRobotController, nullptr);
    EXPECT_EQ(player->currenRobotController->Level, 2);
    ASSERT_NE(player->currentMagnetController, nullptr);
    EXPECT_EQ(player->currentMagnetController->id, 1);
    Frames(2);
    EXPECT_EQ(scene().FindObjectOfType<RobotController>(), player->currenRobotController);
}

TEST_F(RobotControlTest, GoldHeadWithoutAGoldLookChangesNothing) {
    Build();
    EnterPool(0);
    MagnetController* head = player->currentMagnetController;
    // No magnet level is saved, so this is head 0, whose useGoldHead is false. The call must leave
    // both looks as they were.
    head->TurnOnGoldHead();
    EXPECT_FALSE(head->goldhead->ActiveSelf());
    EXPECT_TRUE(head->normalHead->ActiveSelf());
}

// One stick position with an optional blocked direction, and the velocity the target should get
// from them.
struct SteerCase {
    const char* name;
    glm::vec2 stick;
    const char* block;
    glm::vec3 velocity;  // world units per second; the target is not rotated here
};
// Makes a failing case print its name instead of its raw bytes.
void PrintTo(const SteerCase& c, std::ostream* os) {
    *os << c.name;
}

class Steering : public RobotControlTest, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(Steering, JoystickMovesTheTargetInItsLocalAxesUnlessBlocked) {
    const SteerCase& c = GetParam();
    Build();
    EnterPool(0);
    // The limit goes in after EnterPool, because entering the pool builds the robot that is being
    // steered.
    if (*c.block) player->LimitDirection(c.block, true);
    const glm::vec3 start = player->targetControlTransform->Position();
    input.SetStick(c.stick);
    // Thirty frames at 60 per second are half a second, hence the factor 0.5 below: a velocity of
    // 4 moves the target 2 units. It starts 3 units from the centre and ends about 3.6 away,
    // inside the radius of 5, so the circle does not cut the move short.
    Frames(30);
    const glm::vec3 moved = player->targetControlTransform->Position() - start;
    EXPECT_NEAR(moved.x, c.velocity.x * 0.5f, 1e-3f);
    EXPECT_NEAR(moved.y, c.velocity.y * 0.5f, 1e-3f);
    EXPECT_NEAR(moved.z, c.velocity.z * 0.5f, 1e-3f);
}

// Speeds come from the layout's 4 units per second, with x reversed. In upBlocked the stick (0.6,
// 0.8) loses only its y part, leaving -0.6 * 4 = -2.4 along x. The leftWhileRightBlocked case
// shows that a limit stops one direction and not the whole axis.
INSTANTIATE_TEST_SUITE_P(Robot, Steering,
                         ::testing::Values(SteerCase{"rightRunsAgainstLocalX", {1, 0}, "", {-4, 0, 0}},
                                           SteerCase{"upAlongLocalY", {0, 1}, "", {0, 4, 0}},
                                           SteerCase{"rightBlocked", {1, 0}, "right", {0, 0, 0}},
                                           SteerCase{"leftWhileRightBlocked", {-1, 0}, "right", {4, 0, 0}},
                                           SteerCase{"leftBlocked", {-1, 0}, "left", {0, 0, 0}},
                                           SteerCase{"upBlocked", {0.6f, 0.8f}, "up", {-2.4f, 0, 0}},
                                           SteerCase{"downBlocked", {0, -1}, "down", {0, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RobotControlTest, NoSteeringWhileNotAllowedOrAfterTheFingerIsLifted) {
    Build();
    EnterPool(0);
    Transform& target = *player->targetControlTransform;
    const glm::vec3 start = target.Position();
    // EnterPool has switched steering on, so it has to be switched off again here.
    player->allowNormalPlayMovement = false;
    input.SetStick({1, 0});
    Frames(10);
    EXPECT_EQ(target.Position(), start);
    player->allowNormalPlayMovement = true;
    // Steering is allowed again, so now only the centred stick keeps the target still.
    input.SetStick({0, 0});
    Frames(10);
    EXPECT_EQ(target.Position(), start);
    EXPECT_FALSE(player->IsMouseDown());
}

TEST_F(RobotControlTest, TargetPushedPastTheCircleLandsOnItsRimAlongTheSameRay) {
    Build();
    EnterPool(0);
    // The circle is centred on the robot, and the target is placed 1 unit from the centre, well
    // inside the radius of 2.
    player->SetRobotLimitsCircularControl({0, -59, -10}, 2.0f);
    Transform& target = *player->targetControlTransform;
    target.SetPosition({0, -59, -9});
    input.SetStick({-0.6f, 0.8f});  // local (+x, +y): away from the centre
    // Two seconds at (2.4, 3.2) units per second would carry the target 8 units, so it reaches the
    // rim early and must be held there while the stick keeps pushing.
    Frames(120);
    const glm::vec3 offset = target.Position() - glm::vec3(0, -59, -10);
    EXPECT_NEAR(glm::length(offset), 2.0f, 1e-4f);
}

// Where the two marks fall for a pool with `counted` items.
struct CountCase {
    int counted;
    int offerAfter;  // the item after which the length offer shows
    // The first item with which the pool counts as clean.
    int cleanAfter;
};
void PrintTo(const CountCase& c, std::ostream* os) {
    *os << c.counted << " items";
}

class Counting : public RobotControlTest, public ::testing::WithParamInterface<CountCase> {};

// Collects the items one at a time and checks the state after each, so a mark that comes one item
// early or late fails with that item's number.
TEST_P(Counting, GaugeOfferAndCleanFollowTheShareCollected) {
    const CountCase& c = GetParam();
    Build();
    Pump().maxVaccumLevel = 1;  // the pool's robot (level 0) is one step below the top
    EnterPool(0);
    // Set after EnterPool, because the level that holds the count is built there.
    LevelInfo::Instance->numberOfItemsInLevel = c.counted;
    SceneObject* offer = Ui("MaxLength");
    SceneObject* banner = Ui("Clean");
    for (int n = 1; n <= c.counted; ++n) {
        player->AddToCollectables();
        EXPECT_NEAR(UIController::Instance->progressImage->FillAmount(), float(n) / float(c.counted), 1e-6f);
        // Up from its share on, and gone with the clean pool: nothing is left to reach.
        EXPECT_EQ(offer->ActiveSelf(), n >= c.offerAfter && n < c.cleanAfter) << "after item " << n;
        EXPECT_EQ(banner->ActiveSelf(), n >= c.cleanAfter) << "after item " << n;
        EXPECT_EQ(SaveManager::IsPoolClean(0), n >= c.cleanAfter) << "after item " << n;
    }
    // The layout's pool has an initialItemValue of 3, so 20 items are worth 60.
    EXPECT_EQ(player->valueOfCollected, 3 * c.counted);
    // Both events must be logged once although the conditions stay true for longer: with 100
    // items, the offer is up from item 80 to 95 and four more items arrive after the pool is
    // clean.
    EXPECT_EQ(analytics.Count("Pool-0-Reached-By-User"), 1);
    EXPECT_EQ(analytics.Count("rewarded:suggested:RV_MaxLength"), 1);
}

// The offer starts at 80% (16 of 20, 80 of 100). Clean needs more than 95%: 19 of 20 is exactly
// 95% and not enough, so it takes item 20, while with 100 items it takes item 96.
INSTANTIATE_TEST_SUITE_P(Robot, Counting, ::testing::Values(CountCase{20, 16, 20}, CountCase{100, 80, 96}));

TEST_F(RobotControlTest, CleanStepStopsTheRobotShowsTheWayHomeAndRunsOnce) {
    Build();
    EnterPool(0);
    // With a single item the first pickup is the whole pool, which goes straight to the clean
    // step.
    LevelInfo::Instance->numberOfItemsInLevel = 1;
    player->AddToCollectables();
    EXPECT_FALSE(player->allowNormalPlayMovement);
    EXPECT_FALSE(player->CanCallPoolNow());
    EXPECT_FALSE(MagnetCollider::Instance->canSuckItem);
    EXPECT_TRUE(Ui("Home")->ActiveSelf());
    EXPECT_TRUE(Ui("Hand")->ActiveSelf());  // tutorial not done yet
    EXPECT_EQ(haptics.Count(HapticKind::MediumImpact), 1);
    EXPECT_EQ(store.GetInt("poolID_0_isClean", 0), 1);

    // One more item after the clean step must not run it again.
    player->AddToCollectables();
    EXPECT_EQ(analytics.Count("Pool-0-Reached-By-User"), 1);
    // A new robot may declare the pool clean again.
    player->GenerateRobot(0);
    EXPECT_TRUE(player->CanCallPoolNow());
}

TEST_F(RobotControlTest, NoLengthOfferWithTheRewardedRobotOrAfterItWasDeclined) {
    Build();
    // Leaves the robot one step below the top, so its level cannot be what holds the offer back.
    Pump().maxVaccumLevel = 1;
    EnterPool(0);
    LevelInfo::Instance->numberOfItemsInLevel = 10;
    player->isRVMode = true;
    // Nine of ten items are 90%, between the offer's mark and the clean mark, where the offer
    // would normally be up.
    for (int i = 0; i < 9; ++i) player->AddToCollectables();
    EXPECT_FALSE(Ui("MaxLength")->ActiveSelf());
    player->isRVMode = false;
    UIController::Instance->isExitClicked = true;
    player->AddToCollectables();
    EXPECT_FALSE(Ui("MaxLength")->ActiveSelf());
}

// Records the frame in which each animator gets its trigger, so the order, the spacing and any
// repeats can be read from the lists.
TEST_F(RobotControlTest, PumpingWavePlaysHeadThenEachLegAndDropsRequestsWhileRunning) {
    Build();
    EnterPool(0);
    RobotController* robot = player->currenRobotController;
    // Index 0 is the head and 1 to 3 are the legs in list order.
    std::vector<Animator*> animators{robot->magnetAnimator};
    for (Animator* leg : robot->legsAnimatorList) animators.push_back(leg);
    std::vector<std::vector<int>> fired(animators.size());
    int frame = 0;
    auto sample = [&] {
        for (size_t i = 0; i < animators.size(); ++i)
            if (animators[i]->ConsumeTrigger("pump")) fired[i].push_back(frame);
    };
    robot->StartRobotAnimation();
    // Sampled before any frame runs, because the head must fire within the call itself.
    sample();
    for (frame = 1; frame <= 90; ++frame) {
        if (frame == 6) robot->StartRobotAnimation();  // 0.1 s later: part of the same wave
        Frames(1);
        sample();
    }
    EXPECT_EQ(fired[0], std::vector<int>{0});
    // The legs follow 18 frames apart, which is 0.3 seconds at 60 frames per second. A second wave
    // from the request at frame 6 would add further entries.
    EXPECT_EQ(fired[1], std::vector<int>{18});
    EXPECT_EQ(fired[2], std::vector<int>{36});
    EXPECT_EQ(fired[3], std::vector<int>{54});
    // The last leg fires at frame 54, so by frame 90 the wave is over and a new request must be
    // accepted at once.
    EXPECT_FALSE(robot->IsAnimOn());
    robot->StartRobotAnimation();
    EXPECT_TRUE(animators[0]->ConsumeTrigger("pump"));
}

TEST_F(RobotControlTest, RemoveCurrentRobotDestroysRobotAndHeadAndClearsTheirPointers) {
    Build();
    EnterPool(0);
    player->RemoveCurrentRobot();
    // The pointers are checked after a frame, once the removal has gone through.
    Frames(1);
    EXPECT_EQ(player->CurrentRobot(), nullptr);
    EXPECT_EQ(player->currenRobotController, nullptr);
    EXPECT_EQ(player->currentMagnetController, nullptr);
    EXPECT_EQ(MagnetController::Instance, nullptr);
    EXPECT_EQ(MagnetCollider::Instance, nullptr);
    player->GenerateRobot(0);  // after the old one is gone
    EXPECT_NE(player->CurrentRobot(), nullptr);
}

}  // namespace
}  // namespace pp::test
