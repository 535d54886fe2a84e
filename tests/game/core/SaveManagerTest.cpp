/*
 * Checks how park progress is written to and read from the key-value store: trash and money
 * counts, upgrade levels with their prices, and the clean and unlocked flags of pools. The
 * SaveManager calls are static and work on the fixture's store, so a test can set a raw key and
 * read it through a getter, or the other way round. Cleaning and unlocking also report to
 * analytics, with the play time taken from the fixture's clock.
 */
#include "game/core/EconomyController.h"
#include "game/core/GamePreferences.h"
#include "game/core/SaveManager.h"
#include "support/WorldFixture.h"

#include <gmock/gmock.h>

namespace pp::test {
namespace {

class PoolSave : public WorldFixture {};

TEST_F(PoolSave, TrashCountAddsAndNeverGoesBelowZero) {
    SaveManager::SetTrashesInHolder(1, 3);
    // Despite its name the call adds to the stored count, so two calls with 3 leave 6.
    SaveManager::SetTrashesInHolder(1, 3);
    EXPECT_EQ(store.GetInt("poolID1_trashsSavedInHolder", 0), 6);
    SaveManager::SubTrashesInHolder(1);
    EXPECT_EQ(SaveManager::GetTrashesInHolder(1), 5);
    SaveManager::SubTrashesInHolder(2);
    EXPECT_EQ(SaveManager::GetTrashesInHolder(2), 0);
}

TEST_F(PoolSave, MoneyPileCountStopsAtZero) {
    SaveManager::AddMoneyMoneyCollector("DeskMoneyPile");
    SaveManager::SubMoneyFromMoneyCollector("DeskMoneyPile");
    SaveManager::SubMoneyFromMoneyCollector("DeskMoneyPile");
    // The fallback -9 tells a stored zero apart from a key that is missing.
    EXPECT_EQ(store.GetInt("moneyCollectorDeskMoneyPile", -9), 0);
}

TEST_F(PoolSave, UpgradePricesFollowLevelsAndTheEconomy) {
    // With no level stored the price is the start price, and each level adds it once more: 35,
    // then 70 for the robot; 40, then 3 * 40 = 120 after two magnet levels.
    EXPECT_FLOAT_EQ(SaveManager::GetRobotLevelPrice(2), 35.0f);
    SaveManager::IncrementRobotLevel(2);
    EXPECT_FLOAT_EQ(SaveManager::GetRobotLevelPrice(2), 70.0f);
    EXPECT_FLOAT_EQ(SaveManager::GetMagnetLevelPrice(2), 40.0f);
    SaveManager::IncrementMagnetLevel(2);
    SaveManager::IncrementMagnetLevel(2);
    EXPECT_FLOAT_EQ(SaveManager::GetMagnetLevelPrice(2), 120.0f);
    EXPECT_FLOAT_EQ(SaveManager::GetTrashHolderPrice(), 25.0f);
    SaveManager::IncrementTrashHolderCapcityLevel();
    EXPECT_FLOAT_EQ(SaveManager::GetTrashHolderPrice(), 50.0f);

    // The setting is in place before the component that brings it into the prices is created. The
    // robot level is still 1 from above, so the new price is 10 * 2 = 20.
    config.SetInt("I_ECO_INITIAL_LENGTH_UPGRADE", 10);
    scene().CreateObject("Economy")->AddComponent<EconomyController>();
    EXPECT_FLOAT_EQ(SaveManager::GetRobotLevelPrice(2), 20.0f);
}

TEST_F(PoolSave, KeysKeepTheirStoredForms) {
    SaveManager::IncrementRobotLevel(1);
    SaveManager::IncrementMagnetLevel(1);
    SaveManager::AddChunkID(1);
    SaveManager::SetPoolClean(1);
    SaveManager::SetPoolUnlock(1);
    SaveManager::AddPoolPrice(1, 7);
    SaveManager::AddPoolPrice(1, 3);
    SaveManager::SetPlayerMissedMoneyBag(1);
    SaveManager::WaterParkTutorialDone();
    // The match is exact, so a renamed key and an extra one both fail. A renamed key would leave
    // progress in existing saves unread.
    std::vector<std::string> keys;
    for (const auto& e : store.All()) keys.push_back(e.key);
    EXPECT_THAT(
        keys, ::testing::UnorderedElementsAre("poolID_1_RobotLevel", "poolID_1_magnetLevel",
                                              "poolID_1_chunk_ID", "poolID_1_isClean", "poolID_1_isUnlocked",
                                              "poolPrice_1", "PlayerMissedMoneyBag_1", "waterParkTutorial",
                                              // the unlock event brings the play time up to date
                                              "playTimeSeconds", "loginDate"));
    EXPECT_EQ(SaveManager::GetPoolPrice(1), 10);
    EXPECT_TRUE(SaveManager::IsPlayerMissedMoneyBag(1));
    EXPECT_TRUE(SaveManager::IsWaterParkTutorialDone());
    SaveManager::ResetChunkID(1);
    EXPECT_EQ(SaveManager::GetChunkID(1), 0);
}

TEST_F(PoolSave, CleanAndUnlockSendTheirEvents) {
    SaveManager::SetPoolClean(0);
    EXPECT_TRUE(SaveManager::IsPoolClean(0));
    SaveManager::SetPoolUnlock(0);
    EXPECT_TRUE(SaveManager::IsPoolUnlocked(0));
    // Both calls for pool 0 have run by now, so a single event means that it came from the
    // cleaning. The assertion also guards the index below.
    ASSERT_EQ(analytics.Events().size(), 1u) << "unlocking pool 0 sends nothing";
    EXPECT_EQ(analytics.Events()[0].name, "Pool-0-Reached-By-User");
    EXPECT_FLOAT_EQ(analytics.Events()[0].value, 0.0f);

    store.SetInt("playTimeSeconds", 100);
    // Moving the login date to now makes the 42 s below the whole elapsed time, so the event
    // carries 100 + 42 = 142.
    GamePreferences::SetLoginDate(clock.Now());
    clock.Advance(std::chrono::seconds(42));
    SaveManager::SetPoolUnlock(3);
    ASSERT_EQ(analytics.Events().size(), 2u);
    EXPECT_EQ(analytics.Events()[1].name, "UnlockedPool:Pool_3");
    EXPECT_FLOAT_EQ(analytics.Events()[1].value, 142.0f);
    SaveManager::SetPoolDirty(0);
    EXPECT_FALSE(SaveManager::IsPoolClean(0));
}

TEST_F(PoolSave, StoredValuesAboveOneStillReadAsSet) {
    // The 5 rules out a test for exactly 1, and the -1 below rules out a test for anything but
    // zero.
    store.SetInt("poolID_2_isClean", 5);
    store.SetInt("poolID_2_isUnlocked", -1);
    EXPECT_TRUE(SaveManager::IsPoolClean(2));
    EXPECT_FALSE(SaveManager::IsPoolUnlocked(2));
}

}  // namespace
}  // namespace pp::test
