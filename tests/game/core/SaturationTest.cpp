/*
 * Checks that whole-number arithmetic stops at the int limits instead of wrapping, first in the
 * Saturating helpers and then in the game code that works on stored values. The stored cases put
 * an extreme number straight into the fixture's store, call the game's own functions and read the
 * result back, so the write and the read are both covered. Upgrade levels share one parameterised
 * test, with a row of function pointers for each level. Coins, bag counts, pool payments, money
 * piles and play time have tests of their own.
 */
#include "engine/math/Saturating.h"
#include "game/core/EconomyController.h"
#include "game/core/GamePreferences.h"
#include "game/core/SaveManager.h"
#include "game/monetisation/EventsDateTime.h"
#include "support/WorldFixture.h"

#include <limits>

namespace pp::test {
namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

TEST(Saturating, StopsAtTheLimitsInsteadOfWrapping) {
    EXPECT_EQ(SaturatingAdd(kMax, 1), kMax);
    EXPECT_EQ(SaturatingAdd(kMin, -1), kMin);
    // Opposite limits cancel without clamping: 2147483647 - 2147483648 = -1.
    EXPECT_EQ(SaturatingAdd(kMax, kMin), -1);
    EXPECT_EQ(SaturatingSub(kMin, 1), kMin);
    // The lowest int has no positive counterpart. 0 - (-2147483648) is 2147483648, one above the
    // top, so the result clamps. Multiplying it by -1 below meets the same limit.
    EXPECT_EQ(SaturatingSub(0, kMin), kMax);
    EXPECT_EQ(SaturatingSub(5, 7), -2);
    EXPECT_EQ(SaturatingMul(kMax, 2), kMax);
    EXPECT_EQ(SaturatingMul(kMin, 2), kMin);
    EXPECT_EQ(SaturatingMul(kMin, -1), kMax);
    EXPECT_EQ(SaturatingMul(-3, 7), -21);
    EXPECT_EQ(SaturatingCast<int>(2147483647.0f), kMax) << "the float nearest 2^31 - 1 is 2^31";
    EXPECT_EQ(SaturatingCast<int>(-1e30), kMin);
    // NaN compares false with both limits, so range checks alone would let it through to an
    // undefined conversion. It has to come out as 0.
    EXPECT_EQ(SaturatingCast<int>(std::numeric_limits<double>::quiet_NaN()), 0);
    // The fraction is cut toward zero as in a plain cast, so -2.75 gives -2 and not -3.
    EXPECT_EQ(SaturatingCast<int>(-2.75), -2);
}

class StoredLimits : public WorldFixture {};

TEST_F(StoredLimits, CoinsSaturateAtTheTopAndNegativePricesPayNothing) {
    // Three below the top plus 10 would pass the limit by 7.
    store.SetInt("coins", kMax - 3);
    GamePreferences::AddGameCoins(10);
    EXPECT_EQ(GamePreferences::GetGameCoins(), kMax);
    GamePreferences::AddGameCoins(1);
    EXPECT_EQ(GamePreferences::GetGameCoins(), kMax);
    store.SetInt("coins", 100);
    GamePreferences::SubtractGameCoins(-2);
    EXPECT_EQ(GamePreferences::GetGameCoins(), 100) << "paying a negative price";
    // The lower end clamps too: adding -5 to the lowest int leaves it where it is.
    store.SetInt("coins", kMin);
    GamePreferences::AddGameCoins(-5);
    EXPECT_EQ(GamePreferences::GetGameCoins(), kMin);
}

// A level stored at either limit (a damaged or edited save) gives a price that is neither
// wrapped nor negative, and raising it stays at the top.
struct LevelLimit {
    const char* name;
    const char* key;
    // These are plain function pointers, so the lambdas in the rows can capture nothing and name
    // their pool number themselves.
    float (*price)();
    void (*raise)();
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name in failures instead
// of the struct's raw bytes.
void PrintTo(const LevelLimit& c, std::ostream* os) {
    *os << c.name;
}

class LevelAtLimits : public StoredLimits, public ::testing::WithParamInterface<LevelLimit> {};

TEST_P(LevelAtLimits, PriceIsTheLargestAtTheTopAndNeverNegative) {
    const LevelLimit& c = GetParam();
    store.SetInt(c.key, kMax);
    // The literal rounds to 2^31 as a float, so the price must reach at least that. The cast on
    // the next line then brings it back to the largest int.
    EXPECT_GE(c.price(), 2147483647.0f);
    EXPECT_EQ(SaturatingCast<int>(c.price()), kMax);
    c.raise();
    EXPECT_EQ(store.GetInt(c.key, 0), kMax);
    store.SetInt(c.key, kMin);
    EXPECT_GE(c.price(), 0.0f);
    // One below the top, adding one to the level still fits in an int, so this takes a different
    // path from the limit itself.
    store.SetInt(c.key, kMax - 1);
    EXPECT_GE(c.price(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, LevelAtLimits,
    ::testing::Values(
        LevelLimit{"RobotLevel", "poolID_2_RobotLevel", [] { return SaveManager::GetRobotLevelPrice(2); },
                   [] { SaveManager::IncrementRobotLevel(2); }},
        LevelLimit{"MagnetLevel", "poolID_2_magnetLevel", [] { return SaveManager::GetMagnetLevelPrice(2); },
                   [] { SaveManager::IncrementMagnetLevel(2); }},
        LevelLimit{"TrashHolder", "TrashHolderCapacityLevel",
                   [] { return SaveManager::GetTrashHolderPrice(); },
                   [] { SaveManager::IncrementTrashHolderCapcityLevel(); }},
        LevelLimit{"PlayerSpeed", "playerSpeed", [] { return GamePreferences::GetPlayerSpeedPriceGrowth(); },
                   [] { GamePreferences::SetPlayerSpeedLevel(); }},
        LevelLimit{"PlayerCapacity", "playerCapacity",
                   [] { return GamePreferences::GetPlayerCapacityPriceGrowth(); },
                   [] { GamePreferences::SetPlayerCapacityLevel(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The remote start price is at most a million (a value at the limit keeps the default), but a
// stored level can still be anything.
TEST_F(StoredLimits, ARemoteStartPriceAtItsHighestTimesAStoredLevelAtTheLimitStaysAtTheLimit) {
    // The price is set before the economy is added, so the economy is built from it.
    config.SetInt("I_ECO_INITIAL_LENGTH_UPGRADE", 1000000);
    scene().CreateObject("Economy")->AddComponent<EconomyController>();
    store.SetInt("poolID_1_RobotLevel", kMax);
    EXPECT_EQ(SaturatingCast<int>(SaveManager::GetRobotLevelPrice(1)), kMax) << "it wrapped";
}

TEST_F(StoredLimits, CountsAddedAtTheTopStayThere) {
    store.SetInt("poolID1_trashsSavedInHolder", kMax);
    SaveManager::SetTrashesInHolder(1, 3);
    EXPECT_EQ(SaveManager::GetTrashesInHolder(1), kMax);
    // Taking one from the lowest int would wrap to a large positive count. A negative count has to
    // end at 0 instead.
    store.SetInt("poolID1_trashsSavedInHolder", kMin);
    SaveManager::SubTrashesInHolder(1);
    EXPECT_EQ(SaveManager::GetTrashesInHolder(1), 0);
    store.SetInt("poolPrice_2", kMax);
    SaveManager::AddPoolPrice(2, 25);
    EXPECT_EQ(SaveManager::GetPoolPrice(2), kMax);
    store.SetInt("moneyCollectorDeskMoneyPile", kMax);
    SaveManager::AddMoneyMoneyCollector("DeskMoneyPile");
    EXPECT_EQ(SaveManager::GetMoneyFromMoneyCollector("DeskMoneyPile"), kMax);
    store.SetInt("moneyCollectorDeskMoneyPile", kMin);
    SaveManager::SubMoneyFromMoneyCollector("DeskMoneyPile");
    EXPECT_EQ(SaveManager::GetMoneyFromMoneyCollector("DeskMoneyPile"), 0);
}

TEST_F(StoredLimits, PlayTimeAtTheTopStaysThereAndAClockSetBackTakesNothing) {
    GamePreferences::SetLoginDate(start);
    store.SetInt("playTimeSeconds", kMax - 1);
    // 30 seconds on top of the largest int less 1 would pass the limit by 29.
    clock.Set(start + std::chrono::seconds(30));
    EXPECT_EQ(EventsDateTime::GetGameplayTime(DateTimeFormat::Seconds), kMax);
    store.SetInt("playTimeSeconds", 100);
    // 200 years are 6,307,200,000 seconds, more than an int holds, so a difference narrowed too
    // early could turn positive. The stored 100 must come back unchanged.
    clock.Set(start - std::chrono::hours(24 * 365 * 200));
    EXPECT_EQ(EventsDateTime::GetGameplayTime(DateTimeFormat::Seconds), 100);
}

}  // namespace
}  // namespace pp::test
