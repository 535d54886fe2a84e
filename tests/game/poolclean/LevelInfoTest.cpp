/*
 * Covers the life of a pool level: building it from a template, choosing which chunks are on,
 * counting their items, placing the rewarded item, cleaning and destroying it. Templates are
 * generated as JSON, Build loads the scene, and Enter builds a level, adds a robot and runs the
 * frame in which the level starts. The level's start combines the saved chunk index with the
 * robot's reach, so store, config and pump values have to be set before Enter. Tests that call
 * BuildPool alone look at a level that has not started yet.
 */
#include "PoolCleanFixture.h"
#include "engine/services/LogCapture.h"
#include "engine/ui/Image.h"
#include "game/core/SaveManager.h"
#include "game/poolclean/ChunkParentController.h"
#include "game/poolclean/RobotController.h"
#include "game/ui/UIController.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>

namespace pp::test {
namespace {

// Four chunks of 3, 4, 5 and 6 plain children; chunk 3 starts off.
std::string LevelTemplate(int id, bool rvItemNeeded = true) {
    // Chunk sizes differ so that a sum of counted items tells which chunks went into it: 7 can
    // only be chunks 0 and 1.
    std::string chunks;
    const std::array<int, 4> sizes{3, 4, 5, 6};
    for (int c = 0; c < 4; ++c) {
        std::string children;
        for (int i = 0; i < sizes[c]; ++i)
            children += std::string(i ? "," : "") + R"({"name": "D)" + std::to_string(i) + R"("})";
        chunks += std::string(c ? "," : "") + R"({"name": "Chunk)" + std::to_string(c) + R"(", "active": )" +
                  (c == 3 ? "false" : "true") +
                  R"(, "components": [{"type": "ChunkParentController", "ID": )" + std::to_string(c) +
                  R"(}], "children": [)" + children + "]}";
    }
    // The component names its spot and chunks by path, so these must match the child names written
    // below. The spot lies one level down, under Lane, and starts at local y 1.
    return R"({"name": "Level)" + std::to_string(id) + R"(", "components": [{"type": "LevelInfo", "ID": )" +
           std::to_string(id) + R"(, "rvItemNeeded": )" + (rvItemNeeded ? "true" : "false") +
           R"(, "rvItemObject": {"template": "Fish"}, "rvItemPosTransform": "Lane/Spot",
               "chunkParentControllerList": ["Chunk0", "Chunk1", "Chunk2", "Chunk3"]}],
      "children": [{"name": "Lane", "position": [0, 0, -4], "rotation": [-90, 0, 0],
                    "children": [{"name": "Spot", "position": [0, 1, 0]}]}, )" +
           chunks + "]}";
}

class LevelTest : public PoolCleanTest {
  protected:
    // Templates for ids 0 to 3 are registered, but the manager only knows those listed in
    // `levels`. By default pool 1 is left out, which gives a test a pool without a level.
    void Build(const std::string& levels =
                   R"([{"template": "Level0"}, {"template": "Level2"}, {"template": "Level3"}])",
               const std::string& extra = "") {
        scene().AddTemplateSource("Fish", R"({"name": "Fish", "scale": [2, 2, 2]})");
        for (int id : {0, 1, 2, 3})
            scene().AddTemplateSource("Level" + std::to_string(id), LevelTemplate(id));
        scene().AddTemplateSource("Robot", R"({"name": "Robot", "position": [0, -59, -10],
            "components": [{"type": "RobotController", "Level": 0, "maxChunkID": 1,
                            "endPointTransform": "End", "targetControlTransform": "Target",
                            "radiusOfSphereControl": 6}],
            "children": [{"name": "End", "position": [0, 0, 3]}, {"name": "Target"}]})");
        LoadLayout(PoolCleanLayout(levels, R"([{"template": "Robot"}])", "[]", extra));
        Frames(1);
    }
    // Builds the level of `pool` with a robot that reaches `maxChunk`, and lets it start.
    LevelInfo* Enter(int pool, int maxChunk = 1) {
        // The level comes first because the robot is placed under it. The reach is changed before
        // the frame runs, since the level reads it when it starts.
        LevelManager::instance->BuildPool(pool);
        PlayerController::Instance->GenerateRobot(pool);
        PlayerController::Instance->currenRobotController->maxChunkID = maxChunk;
        Frames(1);
        return LevelInfo::Instance;
    }
    static std::array<bool, 4> ChunksOn(const LevelInfo& level) {
        std::array<bool, 4> on{};
        // Reads the chunk's own switch, so the state of its parents does not affect the result.
        for (int i = 0; i < 4; ++i) on[i] = level.chunkParentControllerList[i]->Object().ActiveSelf();
        return on;
    }
};

// Starting values, then the expected switches, item total and clean flag. A clean level counts 0
// items even while some of its chunks are on.
struct ChunkCase {
    const char* name;
    int savedChunk;
    int maxChunk;
    std::array<bool, 4> on;
    int counted;
    bool clean;
};
// GoogleTest prints a parameter through this function; without it a failure would show the raw
// bytes of the struct.
void PrintTo(const ChunkCase& c, std::ostream* os) {
    *os << c.name;
}

class ChunkActivation : public LevelTest, public ::testing::WithParamInterface<ChunkCase> {};

TEST_P(ChunkActivation, SwitchesOnTheChunksFromTheSavedIndexToTheRobotsReach) {
    const ChunkCase& c = GetParam();
    store.SetInt("poolID_0_chunk_ID", c.savedChunk);
    Build();
    // Gauge and count start away from zero, so that a reset, or its absence, can be seen.
    UIController::Instance->progressImage->SetFillAmount(0.5f);
    PlayerController::Instance->numberOfItemsCollected = 7;
    LevelInfo* level = Enter(0, c.maxChunk);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(ChunksOn(*level), c.on);
    EXPECT_EQ(level->numberOfItemsInLevel, c.counted);
    EXPECT_EQ(level->isPoolClean, c.clean);
    // A clean level leaves the gauge alone; the collected count restarts either way.
    EXPECT_FLOAT_EQ(UIController::Instance->progressImage->FillAmount(), c.clean ? 0.5f : 0.0f);
    EXPECT_EQ(PlayerController::Instance->numberOfItemsCollected, 0);
}

// Chunks from the saved index up to the reach go on and the others off, so saved 2 with reach 3
// counts 5 + 6 = 11. A reach of 9 stops at the last chunk. A saved index of 4 is past the end: the
// level is clean and the switches stay as the template set them.
INSTANTIATE_TEST_SUITE_P(
    Level, ChunkActivation,
    ::testing::Values(
        ChunkCase{"reach1", 0, 1, {true, true, false, false}, 3 + 4, false},
        ChunkCase{"reachBeyondTheLastChunk", 0, 9, {true, true, true, true}, 3 + 4 + 5 + 6, false},
        ChunkCase{"savedIndexSkipsEarlierChunks", 2, 3, {false, false, true, true}, 5 + 6, false},
        ChunkCase{"savedIndexPastTheLastChunk", 4, 1, {true, true, true, false}, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelTest, BuildPoolClonesTheFirstTemplateWithThatIdUnderTheManager) {
    Build();
    LevelManager& manager = *LevelManager::instance;
    manager.BuildPool(2);
    ASSERT_NE(manager._currentLevelData, nullptr);
    EXPECT_EQ(manager._currentLevelData->GetTransform().Parent(), &manager.GetTransform());
    ASSERT_NE(LevelInfo::Instance, nullptr);
    EXPECT_EQ(LevelInfo::Instance->ID, 2);
    EXPECT_EQ(&LevelInfo::Instance->Object(), manager._currentLevelData);

    SceneObject* built = manager._currentLevelData;
    // An unknown pool leaves the current level standing; it is neither destroyed nor replaced.
    manager.BuildPool(1);  // no template for pool 1
    EXPECT_EQ(manager._currentLevelData, built);

    manager.DestroyLevel();
    EXPECT_EQ(manager._currentLevelData, nullptr);
    // The manager drops its pointer at once, but the object itself goes with the frame; only then
    // are the instance and the child gone.
    Frames(1);
    EXPECT_EQ(LevelInfo::Instance, nullptr);
    EXPECT_EQ(scene().Find("LevelManager")->GetTransform().ChildCount(), 0);
}

TEST_F(LevelTest, DestroyingTheLevelTakesTheRobotWithIt) {
    Build();
    Enter(0);
    ASSERT_NE(PlayerController::Instance->CurrentRobot(), nullptr);
    // The robot hangs below the level, which is why destroying the level is enough to remove it.
    EXPECT_TRUE(PlayerController::Instance->CurrentRobot()->GetTransform().IsChildOf(
        LevelManager::instance->_currentLevelData->GetTransform()));
    LevelManager::instance->DestroyLevel();
    Frames(1);
    // The player and the robot class each keep a pointer to the robot, and each must read null
    // once it is gone, or later code would use a dead object.
    EXPECT_EQ(PlayerController::Instance->CurrentRobot(), nullptr);
    EXPECT_EQ(RobotController::Instance, nullptr);
    EXPECT_EQ(PlayerController::Instance->currenRobotController, nullptr);
}

// The pool and its visit count, the two config values that steer the item, and whether one must
// appear.
struct RvCase {
    const char* name;
    int pool;
    int visits;
    bool free;
    int probability;
    bool expectItem;
};
void PrintTo(const RvCase& c, std::ostream* os) {
    *os << c.name;
}

class RvItemRules : public LevelTest, public ::testing::WithParamInterface<RvCase> {};

TEST_P(RvItemRules, PlaceTheRewardedItemOnlyWhereTheRulesAllow) {
    const RvCase& c = GetParam();
    config.SetBool("B_RV_UNLIMITED_FREE", c.free);
    config.SetInt("I_RV_UNLIMITED_PROBABILITY", c.probability);
    Build(R"([{"template": "Level1"}, {"template": "Level2"}, {"template": "Level3"}])");
    auto* pump = scene().Find("PumpMachine0")->GetComponent<PumpMachineController>();
    // The pump takes on the tested pool's ID so that the visit count belongs to that pool. This
    // has to happen before Enter, whose frame makes the decision.
    pump->ID = c.pool;
    pump->enterPumpMachineCounter = c.visits;
    CharacterControl::Instance->_currentVaccumID = c.pool;
    LevelInfo* level = Enter(c.pool);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->rvItemPosTransform->ChildCount(), c.expectItem ? 1 : 0);
}

// Pool 2 depends on the free switch and the visits: nothing on the first visit, an item on the
// second even at probability 0, and none with the switch off even at 100. Pool 1 gets none at 100.
// Pool 3 follows the probability alone, so 100 gives an item without the switch and 0 gives none
// with it.
INSTANTIATE_TEST_SUITE_P(Level, RvItemRules,
                         ::testing::Values(RvCase{"freePoolFirstVisit", 2, 1, true, 0, false},
                                           RvCase{"freePoolSecondVisit", 2, 2, true, 0, true},
                                           RvCase{"freePoolSwitchedOff", 2, 2, false, 100, false},
                                           RvCase{"lowerPoolNeverByChance", 1, 5, true, 100, false},
                                           RvCase{"higherPoolCertain", 3, 1, false, 100, true},
                                           RvCase{"higherPoolNever", 3, 1, true, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelTest, RvItemGrowsAtTheSpotMovedOutByTheRobotLevel) {
    store.SetInt("poolID_3_RobotLevel", 2);
    Build();
    LevelManager::instance->BuildPool(3);
    LevelInfo* level = LevelInfo::Instance;
    LogCapture log;
    // Called before a frame has run, so the level's start has not placed an item of its own and
    // the one child counted below comes from this call.
    level->CreateRVItem();
    EXPECT_TRUE(log.Contains("Create RVItem True"));
    // Local y of the spot moves by -2.5 per robot level; x and z stay.
    EXPECT_EQ(level->rvItemPosTransform->LocalPosition(), glm::vec3(0, 1 - 5, 0));
    ASSERT_EQ(level->rvItemPosTransform->ChildCount(), 1);
    Transform* fish = level->rvItemPosTransform->GetChild(0);
    EXPECT_EQ(fish->LocalScale(), glm::vec3(0.0f));
    EXPECT_EQ(fish->LocalPosition(), glm::vec3(0.0f));
    // Growth takes 0.25 s from scale 0 to the template's 2, so 0.125 s is half way; the tolerance
    // allows for whole frames. The next 0.15 s pass the end, where the scale must be exact.
    Step(0.125);
    EXPECT_NEAR(fish->LocalScale().x, 1.0f, 0.1f);  // linear: half way to 2
    Step(0.15);
    EXPECT_EQ(fish->LocalScale(), glm::vec3(2.0f));
}

TEST_F(LevelTest, RvItemNotNeededLogsFalseAndCreatesNothing) {
    scene().AddTemplateSource("LevelNoRv", LevelTemplate(0, false));
    Build(R"([{"template": "LevelNoRv"}])");
    LevelManager::instance->BuildPool(0);
    LogCapture log;
    LevelInfo::Instance->CreateRVItem();
    EXPECT_TRUE(log.Contains("Create RVItem False"));
    EXPECT_EQ(LevelInfo::Instance->rvItemPosTransform->ChildCount(), 0);
}

TEST_F(LevelTest, CleanLevelShrinksTheItemsOfActiveChunksThenSwitchesThemOff) {
    Build();
    // A reach of 1 leaves chunk 2 off, which gives the test an inactive chunk to compare with.
    LevelInfo* level = Enter(0, 1);
    Transform& chunk0 = level->chunkParentControllerList[0]->GetTransform();
    Transform& chunk2 = level->chunkParentControllerList[2]->GetTransform();
    chunk0.GetChild(1)->Object().SetActive(false);  // already gone: left alone
    level->CleanLevel();
    Step(0.125);
    EXPECT_NEAR(chunk0.GetChild(0)->LocalScale().x, 0.5f, 0.1f);
    EXPECT_EQ(chunk0.GetChild(1)->LocalScale(), glm::vec3(1.0f));
    // In total 0.275 s have passed, just beyond the 0.25 s shrink. Items 0 and 2 are now off,
    // while item 1 was off before and keeps its scale of 1.
    Step(0.15);
    for (int i : {0, 2}) {
        EXPECT_FALSE(chunk0.GetChild(i)->Object().ActiveSelf());
        EXPECT_EQ(chunk0.GetChild(i)->LocalScale(), glm::vec3(0.0f));
    }
    EXPECT_TRUE(chunk0.Object().ActiveSelf());
    EXPECT_EQ(chunk2.GetChild(0)->LocalScale(), glm::vec3(1.0f));  // an inactive chunk is not touched
}

TEST_F(LevelTest, PoolNowCleanSavesThePoolCleanAndResetsItsChunk) {
    // A saved index other than 0 is needed to show that cleaning sets it back.
    store.SetInt("poolID_2_chunk_ID", 1);
    Build();
    LevelManager::instance->BuildPool(2);
    LevelInfo::Instance->PoolNowClean();
    EXPECT_TRUE(GameManager::instance->comingFromCleanPool);
    EXPECT_TRUE(SaveManager::IsPoolClean(2));
    EXPECT_EQ(SaveManager::GetChunkID(2), 0);
    EXPECT_TRUE(analytics.HasDesign("Pool-2-Reached-By-User"));
}

TEST_F(LevelTest, DirectionCarrierFollowsTheEndPointOnlyWhileTheGameIsOn) {
    Build();
    scene().AddTemplateSource("LevelWithCarrier",
                              R"({"name": "L", "components": [{"type": "LevelInfo", "ID": 0,
        "directionLimitTransform": "Carrier"}], "children": [{"name": "Carrier"}]})");
    // Put in front because BuildPool takes the first template with a matching ID, and Level0
    // already has ID 0. Appended at the end, the carrier level would not be built.
    LevelManager::instance->levels.insert(
        LevelManager::instance->levels.begin(),
        scene().LoadTemplate("LevelWithCarrier")->GetComponent<LevelInfo>());
    Enter(0);
    LevelInfo* level = LevelInfo::Instance;
    Transform* end = RobotController::Instance->endPointTransform;
    end->SetPosition({1, -59, 2});
    Frames(1);
    EXPECT_EQ(level->directionLimitTransform->Position(), glm::vec3(1, -59, 2));
    // With the game off the end point moves on but the carrier keeps its last place, so the final
    // check expects the old position.
    GameManager::instance->isGameOn = false;
    end->SetPosition({3, -59, 4});
    Frames(1);
    EXPECT_EQ(level->directionLimitTransform->Position(), glm::vec3(1, -59, 2));
}

}  // namespace
}  // namespace pp::test
