/*
 * Plays whole cleaning runs on the game's own templates and checks that pools can be cleaned with
 * the right robot and magnet, and not with too weak a magnet. Build() loads the layout for one
 * pool and enters it; Clean() then lets the autopilot work the scripted stick until it finishes,
 * gives up or runs out of time. Pilot and tests share the same input, so the pilot acts only while
 * `piloting` is set and a test can otherwise hold the stick itself. Saved levels must be stored
 * before the pool is entered.
 */
#include "PoolCleanFixture.h"
#include "engine/services/Log.h"
#include "engine/time/Time.h"
#include "game/autopilot/CleaningPilot.h"
#include "game/core/SaveManager.h"
#include "game/poolclean/ChunkParentController.h"
#include "game/poolclean/ItemController.h"
#include "game/poolclean/MagnetController.h"
#include "game/poolclean/RobotController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace pp::test {
namespace {

// Whole cleaning runs on the game's own templates, played by the autopilot.
class PoolCleaningRun : public PoolCleanTest {
  protected:
    // The hook stays registered for the whole test and does nothing until Clean() sets the flag.
    // Its step of 1/60 second matches the length of a frame.
    PoolCleaningRun() {
        scene().SetTemplateFolder(std::filesystem::path(POOLPARK_ASSET_DIR) / "templates");
        world->AddFrameStartHook([this] {
            if (piloting) state = pilot.Step(1.0f / 60.0f);
        });
    }
    void Build(int pool) {
        LoadLayout(PoolCleanLayout(
            R"([{"template": "PoolLevel0"}, {"template": "PoolLevel1"}, {"template": "PoolLevel2"},
                {"template": "PoolLevel3"}])",
            R"([{"template": "Robot0"}, {"template": "Robot1"}, {"template": "Robot2"}, {"template": "Robot3"}])",
            R"([{"template": "MagnetHead0"}, {"template": "MagnetHead1"}, {"template": "MagnetHead2"}])"));
        // The shared layout names pool 0 for both the character and the pump machine. The ids are
        // replaced before the first frame, so nothing has run a frame with the wrong pool.
        CharacterControl::Instance->_currentVaccumID = pool;
        auto* pump = scene().Find("PumpMachine0")->GetComponent<PumpMachineController>();
        pump->ID = pool;
        Frames(1);
        EnterPool(pool);
    }
    // Plays until the pool is clean, the pilot gives up, or `seconds` pass; returns the seconds played.
    double Clean(double seconds) {
        piloting = true;
        // Measured in game time, so the limit does not depend on how fast the machine runs the
        // test.
        const double start = Time::time;
        while (Time::time - start < seconds && state == CleaningPilot::State::Working) Frames(1);
        // Without this the pilot would go on steering in the frames a test runs afterwards. The
        // state is kept, so a further call after the end returns at once.
        piloting = false;
        return Time::time - start;
    }
    // Which chunks are on depends on the robot's level: one for level 0, three for level 2, four
    // for level 3.
    int ActiveChunks() const {
        int n = 0;
        for (ChunkParentController* c : LevelInfo::Instance->chunkParentControllerList)
            n += c->Object().ActiveSelf() ? 1 : 0;
        return n;
    }
    int ItemsLeftInChunks() const {
        int n = 0;
        for (ChunkParentController* c : LevelInfo::Instance->chunkParentControllerList) {
            // Chunks that are switched off take no part in the run, yet their children may still
            // report themselves active.
            if (!c->Object().ActiveSelf()) continue;
            for (Transform* t : c->GetTransform().Children()) n += t->Object().ActiveSelf() ? 1 : 0;
        }
        return n;
    }

    // Bound to the base fixture's input, which is constructed earlier and outlives it.
    CleaningPilot pilot{input};
    bool piloting = false;
    // Has to start as Working, or the loop in Clean() would end before its first frame.
    CleaningPilot::State state = CleaningPilot::State::Working;
};

TEST_F(PoolCleaningRun, PoolZeroIsCleanedWithTheFirstRobotAndMagnet) {
    Build(0);
    LevelInfo* level = LevelInfo::Instance;
    EXPECT_EQ(ActiveChunks(), 1);
    const int counted = level->numberOfItemsInLevel;
    EXPECT_EQ(counted, 30);
    const double played = Clean(120);
    EXPECT_EQ(state, CleaningPilot::State::Clean) << pilot.Reason();
    EXPECT_LT(played, 120.0);
    // Integer division makes the mark 30 * 95 / 100 = 28, so at least 29 items must have been
    // collected.
    EXPECT_GT(PlayerController::Instance->numberOfItemsCollected, counted * 95 / 100);
    EXPECT_EQ(store.GetInt("poolID_0_isClean", 0), 1);
    // The default of -1 tells a saved chunk 0 from nothing saved.
    EXPECT_EQ(store.GetInt("poolID_0_chunk_ID", -1), 0);
    EXPECT_TRUE(analytics.HasDesign("Pool-0-Reached-By-User"));
    // The pool is clean before the last items are collected; this gives the leftovers time to
    // vanish.
    Step(0.3);
    EXPECT_EQ(ItemsLeftInChunks(), 0) << "the rest shrinks away";
    // Puts the playing time into the test report without judging it.
    RecordProperty("cleaningSeconds", std::to_string(played));
}

struct MagnetCase {
    int pool;
    int magnetLevel;
    bool cleanable;
};
void PrintTo(const MagnetCase& c, std::ostream* os) {
    *os << "pool " << c.pool << ", magnet " << c.magnetLevel;
}

class StrongDirt : public PoolCleaningRun, public ::testing::WithParamInterface<MagnetCase> {};

// A run that cannot succeed ends when the pilot gives up or after 150 seconds, and must leave the
// pool unclean both in the pilot's state and in the save.
TEST_P(StrongDirt, NeedsTheStrongerMagnetToPassTheCleanMark) {
    const MagnetCase& c = GetParam();
    store.SetInt("poolID_" + std::to_string(c.pool) + "_magnetLevel", c.magnetLevel);
    Build(c.pool);
    // Makes sure the saved level really chose this head, since the result would otherwise say
    // nothing about its strength.
    ASSERT_EQ(PlayerController::Instance->currentMagnetController->id, c.magnetLevel);
    const int counted = LevelInfo::Instance->numberOfItemsInLevel;
    Clean(150);
    EXPECT_EQ(state == CleaningPilot::State::Clean, c.cleanable) << pilot.Reason();
    EXPECT_EQ(SaveManager::IsPoolClean(c.pool), c.cleanable);
    if (!c.cleanable) {
        // The reverse of the clean condition, which asks for more than this count.
        EXPECT_LE(PlayerController::Instance->numberOfItemsCollected, counted * 95 / 100);
    }
}

// Each pool appears with the magnet that is just enough and the one below it: pool 2 needs magnet
// 1 and pool 3 needs magnet 2.
INSTANTIATE_TEST_SUITE_P(PoolCleaningRun, StrongDirt,
                         ::testing::Values(MagnetCase{2, 0, false}, MagnetCase{2, 1, true},
                                           MagnetCase{3, 1, false}, MagnetCase{3, 2, true}));

TEST_F(PoolCleaningRun, LongerRobotSwitchesOnMoreChunksAndEarnsMore) {
    Build(0);
    const int shortCount = LevelInfo::Instance->numberOfItemsInLevel;
    // Level and robot both go, and a frame passes, before the same pool is entered again with the
    // longer robot.
    LevelManager::instance->DestroyLevel();
    PlayerController::Instance->RemoveCurrentRobot();
    Frames(1);
    store.SetInt("poolID_0_RobotLevel", 2);
    EnterPool(0);
    EXPECT_EQ(ActiveChunks(), 3);
    EXPECT_GT(LevelInfo::Instance->numberOfItemsInLevel, 2 * shortCount);
    EXPECT_EQ(RobotController::Instance->Level, 2);
}

// The stick is held by hand here, as Clean() is never called and the pilot stays idle.
TEST_F(PoolCleaningRun, WallsBlockTheJoystickAndKeepTheHeadInThePool) {
    Build(0);
    PlayerController* player = PlayerController::Instance;
    input.SetStick({-1, 0});  // left, toward the left wall
    Frames(240);
    EXPECT_TRUE(player->LimitNegX());
    // The bound below works out at -6.6, so the head must stop 0.4 units short of x = -7.
    const glm::vec3 end = player->endPointTransform->Position();
    EXPECT_GT(end.x, -7.0f + 0.4f) << "the head stays inside the left wall";
    const float targetX = player->targetControlTransform->Position().x;
    // The stick is still held to the left for another second, so an unchanged position shows the
    // block and not a lack of input.
    Frames(60);
    EXPECT_FLOAT_EQ(player->targetControlTransform->Position().x, targetX) << "blocked: no further";
    input.SetStick({1, 0});
    Frames(60);
    EXPECT_FALSE(player->LimitNegX());
    // Moving away must work and lift the limit. Here a right stick raises x, whereas it lowers x
    // for the unrotated target in the steering tests.
    EXPECT_GT(player->targetControlTransform->Position().x, targetX);
}

}  // namespace
}  // namespace pp::test

namespace pp::test {
namespace {

class TopRobot : public PoolCleaningRun, public ::testing::WithParamInterface<int> {};

// Uses the last robot and the last magnet of the lists, which switches on all four chunks and
// gives the longest run, hence the higher limit of 300 seconds.
TEST_P(TopRobot, CleansEveryChunkOfThePool) {
    const int pool = GetParam();
    store.SetInt("poolID_" + std::to_string(pool) + "_RobotLevel", 3);
    store.SetInt("poolID_" + std::to_string(pool) + "_magnetLevel", 2);
    Build(pool);
    EXPECT_EQ(ActiveChunks(), 4);
    const double played = Clean(300);
    EXPECT_EQ(state, CleaningPilot::State::Clean) << pilot.Reason();
    EXPECT_TRUE(SaveManager::IsPoolClean(pool));
    RecordProperty("cleaningSeconds", std::to_string(played));
}

INSTANTIATE_TEST_SUITE_P(PoolCleaningRun, TopRobot, ::testing::Values(0, 1, 2, 3));

}  // namespace
}  // namespace pp::test
