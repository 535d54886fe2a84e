/*
 * Checks the conditions accepted by --until, first as text and then against game state. The parse
 * tests cover the accepted forms and the exact refusal messages. The fixture tests change the save
 * through GamePreferences and SaveManager and ask again after each change, so their steps build on
 * one another and their order matters.
 */
#include "SimCondition.h"

#include "game/core/GamePreferences.h"
#include "game/core/SaveManager.h"
#include "game/poolclean/LevelInfo.h"
#include "support/WorldFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace pp::test {
namespace {

TEST(SimConditionParseTest, ReadsEachForm) {
    struct Row {
        const char* text;
        SimCondition::Kind kind;
        // -1 for the kinds that name no pool.
        int pool;
    };
    for (const Row& r : {Row{"tutorial-done", SimCondition::Kind::TutorialDone, -1},
                         Row{"all-clean", SimCondition::Kind::AllClean, -1},
                         Row{"pool-unlocked:0", SimCondition::Kind::PoolUnlocked, 0},
                         Row{"pool-unlocked:3", SimCondition::Kind::PoolUnlocked, 3},
                         Row{"pool-clean:2", SimCondition::Kind::PoolClean, 2}}) {
        std::string error;
        const auto c = SimCondition::Parse(r.text, error);
        ASSERT_TRUE(c) << r.text << ": " << error;
        EXPECT_EQ(c->GetKind(), r.kind) << r.text;
        EXPECT_EQ(c->Pool(), r.pool) << r.text;
    }
}

TEST(SimConditionParseTest, RefusesAnythingElse) {
    const std::string pools = "the pool must be a number from 0 to 3";
    const std::string forms = "expected tutorial-done, pool-unlocked:N, pool-clean:N or all-clean";
    struct Row {
        const char* text;
        std::string error;
    };
    // A known name followed by a colon gets the message about the pool number, even if nothing
    // follows. "pool-clean" without the colon counts as an unknown form. "1x" and " 1" are refused
    // because the whole rest must be a number, with no trailing letters or leading space.
    for (const Row& r :
         {Row{"pool-clean:4", pools}, Row{"pool-clean:-1", pools}, Row{"pool-clean:", pools},
          Row{"pool-unlocked:1x", pools}, Row{"pool-unlocked: 1", pools}, Row{"pool-clean", forms},
          Row{"tutorial", forms}, Row{"", forms}, Row{"ALL-CLEAN", forms}}) {
        std::string error;
        EXPECT_FALSE(SimCondition::Parse(r.text, error)) << r.text;
        EXPECT_EQ(error, std::string("--until ") + r.text + ": " + r.error);
    }
}

class SimConditionTest : public WorldFixture {
  protected:
    // Parses anew on each call and reads the state of that moment. The text must be a valid form,
    // since the result is used directly.
    bool Holds(const char* text) {
        std::string error;
        return SimCondition::Parse(text, error)->Holds();
    }
};

TEST_F(SimConditionTest, ReadsTheSave) {
    EXPECT_FALSE(Holds("tutorial-done"));
    GamePreferences::TutorialDone();
    EXPECT_TRUE(Holds("tutorial-done"));

    EXPECT_FALSE(Holds("pool-unlocked:2"));
    SaveManager::SetPoolUnlock(2);
    EXPECT_TRUE(Holds("pool-unlocked:2"));
    // Unlocking is kept per pool: having pool 2 does not imply the ones before it.
    EXPECT_FALSE(Holds("pool-unlocked:1"));
    EXPECT_FALSE(Holds("pool-clean:2")) << "unlocked is not clean";

    // Leaves out pool 2, so that one missing pool out of four is enough to keep all-clean false.
    for (int id : {0, 1, 3}) SaveManager::SetPoolClean(id);
    EXPECT_TRUE(Holds("pool-clean:3"));
    EXPECT_FALSE(Holds("all-clean")) << "pool 2 is still dirty";
    SaveManager::SetPoolClean(2);
    EXPECT_TRUE(Holds("all-clean"));
}

TEST_F(SimConditionTest, AllCleanWaitsForTheLastRunToEnd) {
    for (int id = 0; id < 4; ++id) SaveManager::SetPoolClean(id);
    // A LevelInfo in the scene is what marks a cleaning run as still going on. With it present,
    // all-clean stays false although the save has all four pools clean, while pool-clean looks at
    // the save alone.
    SceneObject* level = scene().CreateObject("Level");
    level->AddComponent<LevelInfo>();
    Frames(1);
    EXPECT_TRUE(Holds("pool-clean:3"));
    EXPECT_FALSE(Holds("all-clean")) << "still in the last pool's cleaning run";
    scene().Destroy(level);
    // Lets a frame pass after Destroy before the run is expected to count as over.
    Frames(1);
    EXPECT_TRUE(Holds("all-clean"));
}

}  // namespace
}  // namespace pp::test
