/*
 * Checks the GamePreferences functions in two ways. Those that keep progress and settings are
 * mostly compared with the raw keys in the fixture's store, which pins key names and stored forms
 * as well as values. Formatting, angle clamping and shuffling are checked by their results alone,
 * mainly from tables of cases. The expected figures count on a store that is empty when a test or
 * table row begins.
 */
#include "game/core/GamePreferences.h"
#include "support/WorldFixture.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace pp::test {
namespace {

class Preferences : public WorldFixture {};

TEST_F(Preferences, FreshInstallReadsTheDefaults) {
    EXPECT_EQ(GamePreferences::GetGameCoins(), 0);
    EXPECT_EQ(GamePreferences::GetTutorial(), 0);
    EXPECT_EQ(GamePreferences::GetLevel(), 0);
    EXPECT_EQ(GamePreferences::GetPlayerSpeedLevel(), 8);
    EXPECT_EQ(GamePreferences::GetPlayerCapacityLevel(), 8);
    EXPECT_TRUE(GamePreferences::IsVibrationOn());
    EXPECT_TRUE(GamePreferences::IsSoundOn());
    EXPECT_FLOAT_EQ(GamePreferences::GetSFxVolume(), 1.0f);
    EXPECT_FLOAT_EQ(GamePreferences::GetMusicVolume(), 1.0f);
    EXPECT_TRUE(store.All().empty()) << "reading must not write";
}

struct Subtract {
    int held, asked, left;
};
class SubtractCoins : public Preferences, public ::testing::WithParamInterface<Subtract> {};
// A subtraction is all or nothing: 9 coins with 10 asked stay 9, while 10 with 10 asked go to 0.
// The fallback of -1 tells a stored 0 from a missing key, so the row of zeros also requires that
// the key was written.
TEST_P(SubtractCoins, TakesOnlyWhatIsThere) {
    GamePreferences::AddGameCoins(GetParam().held);
    GamePreferences::SubtractGameCoins(GetParam().asked);
    EXPECT_EQ(store.GetInt("coins", -1), GetParam().left);
}
INSTANTIATE_TEST_SUITE_P(Cases, SubtractCoins,
                         ::testing::Values(Subtract{9, 10, 9}, Subtract{10, 10, 0}, Subtract{500, 35, 465},
                                           Subtract{0, 0, 0}));

// The setters take no level; each call adds one. The expected prices follow 25 * (level + 1): 225
// at the default level 8, 250 at 9 and 275 at 10.
TEST_F(Preferences, PlayerUpgradesRaiseTheLevelAndThePrice) {
    EXPECT_FLOAT_EQ(GamePreferences::GetPlayerSpeedPriceGrowth(), 225.0f);
    GamePreferences::SetPlayerSpeedLevel();
    EXPECT_EQ(store.GetInt("playerSpeed", 0), 9);
    EXPECT_FLOAT_EQ(GamePreferences::GetPlayerSpeedPriceGrowth(), 250.0f);
    GamePreferences::SetPlayerCapacityLevel();
    GamePreferences::SetPlayerCapacityLevel();
    EXPECT_EQ(store.GetInt("playerCapacity", 0), 10);
    EXPECT_FLOAT_EQ(GamePreferences::GetPlayerCapacityPriceGrowth(), 275.0f);
}

TEST_F(Preferences, StationKeysJoinNameDashAndId) {
    GamePreferences::SetFirstOpenStatus(2, 1);
    GamePreferences::SetLockerItemMoneyRequired(3, 40);
    EXPECT_EQ(store.GetInt("lockFirstOpen-2", 0), 1);
    EXPECT_EQ(store.GetInt("lockerItemMoneyRequired-3", 0), 40);
    EXPECT_TRUE(GamePreferences::GetLockerItemMoneyRequiredHasKey(3));
    // Id 2 already has a lockFirstOpen key, so the answer has to depend on the whole key and not
    // on the id alone.
    EXPECT_FALSE(GamePreferences::GetLockerItemMoneyRequiredHasKey(2));
    EXPECT_FALSE(GamePreferences::GetLockerItemEventSent(3));
    GamePreferences::SetLockerItemEventSent(3);
    EXPECT_TRUE(GamePreferences::GetLockerItemEventSent(3));
    EXPECT_TRUE(store.HasKey("eventSent-3"));
    EXPECT_FALSE(GamePreferences::GetLockerItemEventSent(1));
}

TEST_F(Preferences, SettingsAreOnOnlyWhenStoredAsOne) {
    GamePreferences::SetVibration(false);
    EXPECT_FALSE(GamePreferences::IsVibrationOn());
    // A nonzero value is not enough to count as on.
    store.SetInt("vibration", 2);
    EXPECT_FALSE(GamePreferences::IsVibrationOn());
    GamePreferences::SetSounds(false);
    EXPECT_EQ(store.GetInt("sound", -1), 0);
}

TEST_F(Preferences, DatesRoundTripAndAnAbsentDateIsNowWithoutStoring) {
    EXPECT_EQ(GamePreferences::GetFirstLoginDate(), clock.Now());
    EXPECT_FALSE(store.HasKey("firstLoginDate"));
    // The offset reaches another day and ends on odd seconds, so a stored form that dropped either
    // would not come back equal.
    const DateTime when = start + std::chrono::hours(30) + std::chrono::seconds(7);
    GamePreferences::SetLoginDate(when);
    EXPECT_EQ(GamePreferences::GetLoginDate(), when);
    EXPECT_TRUE(store.HasKey("loginDate"));
}

struct IntText {
    int value;
    const char* text;
};
class FormatInt : public Preferences, public ::testing::WithParamInterface<IntText> {};
TEST_P(FormatInt, CompactsWithOneDigit) {
    EXPECT_EQ(GamePreferences::FormatNumberText(GetParam().value), GetParam().text);
}
// 1250 is 1.25K and rounds up to 1.3K, and a zero after the point is dropped, so 1000 gives 1K.
// The unit is picked before rounding, which is why 999999 gives 1000K and not 1M. -5000 lies below
// the first threshold and stays in full.
INSTANTIATE_TEST_SUITE_P(Cases, FormatInt,
                         ::testing::Values(IntText{0, "0"}, IntText{999, "999"}, IntText{1000, "1K"},
                                           IntText{1500, "1.5K"}, IntText{1250, "1.3K"},
                                           IntText{999999, "1000K"}, IntText{1234567, "1.2M"},
                                           IntText{2000000000, "2B"}, IntText{-5000, "-5000"}));

struct FloatText {
    float value;
    const char* text;
};
class FormatFloat : public Preferences, public ::testing::WithParamInterface<FloatText> {};
TEST_P(FormatFloat, CompactsWithTwoDigits) {
    EXPECT_EQ(GamePreferences::FormatNumberText(GetParam().value), GetParam().text);
}
// The float field selects the two-digit overload. 2500000000 does not fit a 32-bit int, so that
// row would fail if the value passed through one.
INSTANTIATE_TEST_SUITE_P(Cases, FormatFloat,
                         ::testing::Values(FloatText{1234.0f, "1.23K"}, FloatText{12.5f, "12.5"},
                                           FloatText{999.0f, "999"}, FloatText{1000000.0f, "1M"},
                                           FloatText{2500000000.0f, "2.5B"}));

struct Clamp {
    float angle, min, max, result;
};
class ClampAngles : public Preferences, public ::testing::WithParamInterface<Clamp> {};
TEST_P(ClampAngles, WrapsThenClampsToTheNearerBound) {
    const Clamp& c = GetParam();
    EXPECT_FLOAT_EQ(GamePreferences::ClampAngle(c.angle, c.min, c.max), c.result);
}
// 350 wraps to -10 and -300 to 60, both inside their ranges. 200 wraps to -160, which is 115
// degrees from -45 and 155 from 45 going round the other way, so it ends at -45.
INSTANTIATE_TEST_SUITE_P(Cases, ClampAngles,
                         ::testing::Values(Clamp{350, -45, 45, -10}, Clamp{200, -45, 45, -45},
                                           Clamp{30, -45, 45, 30},
                                           Clamp{170, -45, 45, 45},  // -190 is nearer to 45 across the wrap
                                           Clamp{180, -90, 90, 90},  // a tie goes to max
                                           Clamp{100, 10, 80, 80}, Clamp{-300, 10, 80, 60},
                                           Clamp{5, 10, 80, 10}));

TEST_F(Preferences, ShufflesInPlaceIntoAPermutation) {
    // Eight different strings have 40320 orders, so an unchanged one is unlikely, but a new seed
    // or a different number of random draws could still produce it.
    std::vector<std::string> texts = {"a", "b", "c", "d", "e", "f", "g", "h"};
    const auto original = texts;
    auto& result = GamePreferences::ReshuffleStringArray(texts);
    EXPECT_EQ(&result, &texts);
    EXPECT_TRUE(std::is_permutation(texts.begin(), texts.end(), original.begin()));
    EXPECT_NE(texts, original);  // with seed 1 this order changes
    std::vector<SceneObject*> none;
    EXPECT_TRUE(GamePreferences::ReshuffleObjectArray(none).empty());
}

}  // namespace
}  // namespace pp::test
