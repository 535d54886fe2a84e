/*
 * Runs GameManager in a scene built from a small JSON layout and checks what it leaves in the
 * haptics record, the store, Time and the log. Whatever the manager should find at creation is set
 * before Make; the test then calls the manager and moves time on with Step or Frames. Two tests
 * reload the scene and have to fetch the new manager through GameManager::instance.
 */
#include "engine/input/Input.h"
#include "engine/services/LogCapture.h"
#include "game/core/GameManager.h"
#include "game/core/GamePreferences.h"
#include "game/core/GlobalVariables.h"
#include "support/WorldFixture.h"

namespace pp::test {
namespace {

class GameManagerTest : public WorldFixture {
  protected:
    void Make() {
        LoadLayout(R"({"objects": [
            {"name": "GlobalVariables", "components": [{"type": "GlobalVariables"}]},
            {"name": "GameManager", "components": [{"type": "GameManager", "vibrationDelay": 0.3}]}]})");
        gm = GameManager::instance;
        ASSERT_NE(gm, nullptr);
    }
    // Belongs to the scene loaded by Make; once NextLevel or RestartLevel has rebuilt the scene,
    // it must not be used.
    GameManager* gm = nullptr;
};

TEST_F(GameManagerTest, CreationSetsFrameRateAndOneFinger) {
    Input::multiTouchEnabled = true;
    Make();
    EXPECT_EQ(Time::targetFrameRate, 60);
    EXPECT_FALSE(Input::multiTouchEnabled);
}

// The requests fall at 0, 0.1, 0.3 and 0.8 s against a delay of 0.3 s. Those at 0.1 and 0.3 s are
// dropped yet restart the delay, and the last one plays because 0.5 s have passed since the one
// before it.
TEST_F(GameManagerTest, BurstOfHapticsPlaysOnceAndTheCooldownRestartsWithEachRequest) {
    Make();
    gm->VibrateMedium();
    Step(0.1);
    gm->VibrateMedium();
    EXPECT_EQ(haptics.Played().size(), 1u);
    Step(0.2);  // 0.3 s after the first request, but only 0.2 s after the second
    gm->VibrateLight();
    EXPECT_EQ(haptics.Played().size(), 1u);
    Step(0.5);
    gm->VibrateHeavy();
    ASSERT_EQ(haptics.Played().size(), 2u);
    EXPECT_EQ(haptics.Played()[0], HapticKind::MediumImpact);
    EXPECT_EQ(haptics.Played()[1], HapticKind::HeavyImpact);
}

TEST_F(GameManagerTest, WithVibrationOffNothingPlaysAndNoCooldownStarts) {
    Make();
    GamePreferences::SetVibration(false);
    gm->VibrateMedium();
    gm->VibrateSucess();
    EXPECT_TRUE(haptics.Played().empty());
    EXPECT_FALSE(gm->IsVibrationCooldownRunning());
    // No time passes before the warning, so it could not play if the muted requests had started a
    // cooldown.
    GamePreferences::SetVibration(true);
    gm->VibrateWarning();
    ASSERT_EQ(haptics.Played().size(), 1u);
    EXPECT_EQ(haptics.Played()[0], HapticKind::Warning);
}

TEST_F(GameManagerTest, AddMoneyCreditsExactlyTheValue) {
    Make();
    GamePreferences::AddGameCoins(3);
    gm->AddMoneyInGame(5);
    EXPECT_EQ(store.GetInt("coins", 0), 8);
}

TEST_F(GameManagerTest, NextLevelStoresTheLevelThenReloadsKeepingGlobalVariables) {
    store.SetInt("level", 3);
    Make();
    GlobalVariables::instance->oldLevel = 7;
    GlobalVariables* globals = GlobalVariables::instance;
    // The new manager may reuse the old one's memory, so the old object's life token tells them apart.
    const std::weak_ptr<bool> oldManager = gm->Object().LifeToken();
    // The store goes from 3 to 4 before any frame runs; the rebuilt scene is looked at two frames
    // later.
    gm->NextLevel(0);
    EXPECT_EQ(store.GetInt("level", 0), 4);
    Frames(2);
    ASSERT_NE(GameManager::instance, nullptr);
    EXPECT_TRUE(oldManager.expired()) << "the scene was rebuilt";
    EXPECT_EQ(GlobalVariables::instance, globals);
    EXPECT_EQ(GlobalVariables::instance->oldLevel, 7);
    EXPECT_EQ(scene().FindAllWithTag("").size(), 2u) << "the reloaded copy of GlobalVariables removed itself";
}

// The duration of 1 s is checked on both sides, at 0.95 and 1.05 s. In scaled time 1.05 s would
// count as only 0.21 s, and the slow motion would still be on.
TEST_F(GameManagerTest, SlowMotionRunsInRealTime) {
    Make();
    LogCapture log;
    gm->PlaySlowMotion(1.0f, 0.2f);
    EXPECT_FLOAT_EQ(Time::timeScale, 0.2f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime, 0.001f);
    EXPECT_TRUE(log.Contains("Slow Start"));
    Step(0.95);
    EXPECT_FLOAT_EQ(Time::timeScale, 0.2f);
    Step(0.1);
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime, 0.02f);
    EXPECT_TRUE(log.Contains("Slow End"));
}

TEST_F(GameManagerTest, MetaPlayTimeCountsOnlyOnceTheTutorialIsDone) {
    Make();
    Step(1.0);
    EXPECT_FALSE(gm->IsMetaTimerRunning());
    EXPECT_FLOAT_EQ(gm->MetaSpentTime(), 0.0f);
    // Stored before the restart, so that the new manager finds it when it is created.
    store.SetInt("tutorial", 1);
    gm->RestartLevel(0);
    Frames(2);
    GameManager* fresh = GameManager::instance;
    Step(1.0);
    EXPECT_TRUE(fresh->IsMetaTimerRunning());
    EXPECT_NEAR(fresh->MetaSpentTime(), 1.0f, 1.0f / 30);
    fresh->ResetEventTimes();
    EXPECT_FLOAT_EQ(fresh->MetaSpentTime(), 0.0f);
}

}  // namespace
}  // namespace pp::test
