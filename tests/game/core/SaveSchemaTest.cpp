// The save's table against saves written before it existed: every key keeps
// its text byte for byte, so an old save opens with all its progress.
#include "engine/services/SqliteKeyValueStore.h"
#include "game/core/GamePreferences.h"
#include "game/core/Park.h"
#include "game/core/SaveManager.h"
#include "game/core/SaveSchema.h"
#include "support/WorldFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <set>
#include <string>
#include <variant>

namespace pp::test {
namespace {

namespace fs = std::filesystem;

// Maps the alternative held by a stored value to the type named in the table. A value that is
// neither an int nor a float counts as a string.
SaveType TypeOf(const KeyValueStore::Entry& e) {
    if (std::holds_alternative<int32_t>(e.value)) return SaveType::Int;
    if (std::holds_alternative<float>(e.value)) return SaveType::Float;
    return SaveType::String;
}

TEST(SaveSchemaTest, EveryRowHasItsOwnTextAndAMeaning) {
    std::set<std::string> texts;
    for (const SaveKeyInfo& row : SaveSchema::Table()) {
        // A key's text is before, then a number or a name, then after. The # marks the place of
        // that middle part, so rows sharing a start such as poolID_ still differ by their ending.
        // insert returns false in second when the pair was already there.
        EXPECT_TRUE(texts.insert(std::string(row.before) + "#" + std::string(row.after)).second)
            << row.before;
        EXPECT_FALSE(row.meaning.empty()) << row.before;
        EXPECT_FALSE(row.defaultText.empty()) << row.before;
    }
    EXPECT_EQ(texts.size(), SaveSchema::Table().size());
}

TEST(SaveSchemaTest, KeysAreBuiltInBothPoolFormsAndTheStationForm) {
    // Pool keys exist both as poolID0_ and as poolID_2_. The two forms must stay apart, because a
    // key spelled differently would no longer find the value an old save holds.
    EXPECT_EQ(SaveSchema::trashesInHolder.Text(0), "poolID0_trashsSavedInHolder");
    EXPECT_EQ(SaveSchema::robotLevel.Text(2), "poolID_2_RobotLevel");
    EXPECT_EQ(SaveSchema::poolClean.Text(3), "poolID_3_isClean");
    EXPECT_EQ(SaveSchema::poolPrice.Text(1), "poolPrice_1");
    EXPECT_EQ(SaveSchema::eventSent.Text(2), "eventSent-2");
    EXPECT_EQ(SaveSchema::moneyCollector.Text("DeskMoneyPile"), "moneyCollectorDeskMoneyPile");
    EXPECT_EQ(GamePreferences::lockFirstOpen, "lockFirstOpen");
    EXPECT_EQ(SaveManager::trashHolderCapcityLevel, "TrashHolderCapacityLevel");
    // Each text finds its own row, not a neighbour's with the same start.
    EXPECT_EQ(SaveSchema::Find("poolID0_trashsSavedInHolder")->after, "_trashsSavedInHolder");
    EXPECT_EQ(SaveSchema::Find("poolID_0_chunk_ID")->after, "_chunk_ID");
    // The middle part must be a number for a pool key, and a key without a middle part must match
    // to its end. Neither text may fall back to a row that merely starts the same way.
    EXPECT_EQ(SaveSchema::Find("poolID_x_isClean"), nullptr);
    EXPECT_EQ(SaveSchema::Find("coinsX"), nullptr);
}

// Runs the game's accessors on a copy of a stored save, so whatever a test writes never reaches
// the file kept with the tests.
class OldSave : public WorldFixture {
  protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // The process id keeps test processes running side by side out of each other's directory.
        // A leftover directory with the same id is removed before the copy.
        dir = fs::temp_directory_path() / ("pp-oldsave-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy_file(fs::path(POOLPARK_TEST_DIR) / "game/core/saves/landed-pool2.db", dir / "save.db");
        save = SqliteKeyValueStore::Open(dir / "save.db");
        // The services get a raw pointer while this fixture keeps the ownership, so save has to
        // stay alive until another store is set.
        Services::SetStore(save.get());
    }
    void TearDown() override {
        // The order matters: the services go back to the fixture's own store before the database
        // they point at is closed, and the database is closed before its directory is deleted.
        Services::SetStore(&store);
        save.reset();
        fs::remove_all(dir);
        WorldFixture::TearDown();
    }
    fs::path dir;
    std::unique_ptr<SqliteKeyValueStore> save;
};

// Written by the build before the table, autoplaying until pool 2 opened.
TEST_F(OldSave, EveryStoredKeyIsInTheTableWithItsType) {
    const auto entries = save->All();
    // Without this an empty save would pass, since the loop below would check nothing.
    ASSERT_GT(entries.size(), 20u);
    for (const auto& e : entries) {
        const SaveKeyInfo* row = SaveSchema::Find(e.key);
        ASSERT_NE(row, nullptr) << e.key;
        EXPECT_EQ(row->type, TypeOf(e)) << e.key;
    }
}

TEST_F(OldSave, OpensWithAllItsProgress) {
    Park& park = Park::Current();
    EXPECT_EQ(park.Coins(), 5);
    // The same number is read through the park and through the older static functions. Both routes
    // have to end at the same key.
    EXPECT_EQ(GamePreferences::GetGameCoins(), 5);
    EXPECT_EQ(park.TutorialStage(), 1);
    EXPECT_TRUE(SaveManager::IsWaterParkTutorialDone());
    EXPECT_TRUE(park.IsPoolUnlocked(0));
    EXPECT_TRUE(park.IsPoolUnlocked(1));
    EXPECT_TRUE(park.IsPoolUnlocked(2));
    EXPECT_FALSE(park.IsPoolUnlocked(3));
    EXPECT_TRUE(park.IsPoolClean(0));
    EXPECT_TRUE(park.IsPoolClean(1));
    EXPECT_FALSE(park.IsPoolClean(2));
    // Pool 2 may be unlocked because pool 1 is clean. Pool 3 may not, because pool 2 is still
    // dirty.
    EXPECT_TRUE(park.CanUnlock(2));
    EXPECT_FALSE(park.CanUnlock(3));
    EXPECT_EQ(park.PoolPaidSoFar(1), 25);
    EXPECT_EQ(park.PoolPaidSoFar(2), 500);
    EXPECT_EQ(park.UpgradeLevel(Upgrade::RobotLength, 1), 1);
    EXPECT_EQ(SaveManager::GetRobotLevel(1), 1);
    EXPECT_EQ(park.UpgradeLevel(Upgrade::MagnetPower, 1), 0);
    EXPECT_EQ(park.UpgradeLevel(Upgrade::PlayerSpeed), 8);
    EXPECT_EQ(park.Pile("DeskMoneyPile"), 4);
    EXPECT_EQ(SaveManager::GetTrashesInHolder(0), 9);
    EXPECT_EQ(GamePreferences::GetPlayTimeSeconds(), 299);
    EXPECT_EQ(GamePreferences::GetFirstTimeEntry(), 1);
    EXPECT_EQ(GamePreferences::GetFirstOpenStatus(1), 1);
    EXPECT_TRUE(GamePreferences::GetLockerItemEventSent(2));
    EXPECT_FALSE(GamePreferences::GetLockerItemEventSent(3));
}

}  // namespace
}  // namespace pp::test
