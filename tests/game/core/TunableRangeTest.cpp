/*
 * Checks that each whole-number setting read from the remote config is used only when it lies in
 * its range, and that otherwise the shipped default stands with one warning. A first test compares
 * the game's table of ranges with a separate list of keys and defaults. The second test crosses
 * that list with kinds of values: it writes a small JSON file, loads it as the active config, and
 * reads the setting before and after an economy is created. The expected result is worked out from
 * the range itself, so the rows need no results of their own.
 */
#include "engine/services/JsonRemoteConfig.h"
#include "engine/services/LogCapture.h"
#include "engine/services/TempDir.h"
#include "game/core/DVR.h"
#include "game/core/EconomyController.h"
#include "support/WorldFixture.h"

#include <gmock/gmock.h>

#include <climits>
#include <tuple>

namespace pp::test {
namespace {

// Each integer tunable by its key, read through its own property, with the default the game
// ships; the table in the game is checked against this one.
struct Tunable {
    const char* key;
    // Points at the game's own getter, so a test reads the setting the way the game does, with its
    // range check and warning.
    int (*read)();
    int def;
};

const Tunable kTunables[] = {
    {"I_ECO_POOL_PRICE_TWO", DVR::ECO_POOL_PRICE_TWO, 25},
    {"I_ECO_POOL_PRICE_THREE", DVR::ECO_POOL_PRICE_THREE, 500},
    {"I_ECO_POOL_PRICE_FOUR", DVR::ECO_POOL_PRICE_FOUR, 1200},
    {"I_ECO_SUITCASE_TWO", DVR::ECO_SUITCASE_TWO, 100},
    {"I_ECO_SUITCASE_THREE", DVR::ECO_SUITCASE_THREE, 200},
    {"I_ECO_INITIAL_LENGTH_UPGRADE", DVR::ECO_INITIAL_LENGTH_UPGRADE, 35},
    {"I_ECO_INITIAL_POWER_UPGRADE", DVR::ECO_INITIAL_POWER_UPGRADE, 40},
    {"I_ECO_TRASH_VALUE", DVR::ECO_TRASH_VALUE, 5},
    {"I_ECO_ENTRY_PRICE", DVR::ECO_ENTRY_PRICE, 2},
    {"I_INTERSTITIAL_TIMER", DVR::INTERSTITIAL_TIMER, 90},
    {"I_RV_UNLIMITED_PROBABILITY", DVR::RV_UNLIMITED_PROBABILITY, 50},
};

// Returns a reference into the game's table, so that table must outlive the call. There is no
// empty reference to return for an unknown key, so it throws and the test fails with the key in
// the message.
const DVR::IntTunable& RangeOf(const std::string& key) {
    for (const DVR::IntTunable& t : DVR::IntTunables())
        if (key == t.key) return t;
    throw std::runtime_error("no range for " + key);
}

TEST(TunableRanges, EveryKeyHasItsDefaultInsideARangeThatKeepsTheGamePlayable) {
    // Equal sizes make the check work both ways: a setting added to the game without a row here
    // fails, and a row without a range makes RangeOf throw.
    ASSERT_EQ(DVR::IntTunables().size(), std::size(kTunables));
    for (const Tunable& t : kTunables) {
        SCOPED_TRACE(t.key);
        const DVR::IntTunable& r = RangeOf(t.key);
        EXPECT_EQ(r.def, t.def);
        EXPECT_LE(r.min, r.def);
        EXPECT_GE(r.max, r.def);
        // Twice the highest still fits: a purse at a price's worth plus a bag cannot wrap.
        EXPECT_LE(r.max, INT_MAX / 2);
        // The probability is the one setting where 0 is a legal choice. It runs from 0 to 100.
        if (std::string(t.key) == "I_RV_UNLIMITED_PROBABILITY") {
            EXPECT_EQ(r.min, 0);
            EXPECT_EQ(r.max, 100);
        } else {
            EXPECT_GE(r.min, 1) << "prices, rewards and counts are at least 1";
        }
    }
    EXPECT_GE(RangeOf("I_INTERSTITIAL_TIMER").min, 30) << "no interstitials back to back";
}

// Kinds may coincide for a given key. With a lowest value of 0, Lowest equals Zero and BelowLowest
// equals MinusOne, so a kind alone does not say whether its value is accepted.
enum class Kind {
    Lowest,
    BelowLowest,
    Zero,
    MinusOne,
    IntMin,
    IntMax,
    Highest,
    AboveHighest,
    NaN,
    Text,
    Fraction
};

struct Value {
    Kind kind;
    const char* name;
};

const Value kValues[] = {{Kind::Lowest, "Lowest"},    {Kind::BelowLowest, "BelowLowest"},
                         {Kind::Zero, "Zero"},        {Kind::MinusOne, "MinusOne"},
                         {Kind::IntMin, "IntMin"},    {Kind::IntMax, "IntMax"},
                         {Kind::Highest, "Highest"},  {Kind::AboveHighest, "AboveHighest"},
                         {Kind::NaN, "NaN"},          {Kind::Text, "Text"},
                         {Kind::Fraction, "Fraction"}};

class TunableValues : public WorldFixture, public ::testing::WithParamInterface<std::tuple<Tunable, Value>> {
  protected:
    // The JSON text for the row's value, and the number it stands for when it is one.
    static std::pair<std::string, std::optional<long long>> Text(const DVR::IntTunable& r, Kind kind) {
        // Works in long long so that one below the lowest and one above the highest cannot
        // overflow on the way to text.
        const auto number = [](long long v) { return std::make_pair(std::to_string(v), std::optional(v)); };
        switch (kind) {
            case Kind::Lowest:
                return number(r.min);
            case Kind::BelowLowest:
                return number(static_cast<long long>(r.min) - 1);
            case Kind::Zero:
                return number(0);
            case Kind::MinusOne:
                return number(-1);
            case Kind::IntMin:
                return number(INT_MIN);
            case Kind::IntMax:
                return number(INT_MAX);
            case Kind::Highest:
                return number(r.max);
            case Kind::AboveHighest:
                return number(static_cast<long long>(r.max) + 1);
            case Kind::NaN:
                return {"NaN", std::nullopt};
            case Kind::Text:
                // Quotes a number that would be accepted without the quotes, so the JSON type is
                // the only thing wrong with it.
                return {"\"" + std::to_string(r.min) + "\"", std::nullopt};
            case Kind::Fraction:
                // The size is within the range, for example 1.5 for a lowest value of 1, so it
                // must be refused for not being whole.
                return {std::to_string(r.min) + ".5", std::nullopt};
        }
        return {};
    }
};

// A value the game cannot play with keeps the default, says so once naming the key, and the
// economy built from it holds the default too.
TEST_P(TunableValues, AValueOutsideItsRangeKeepsTheDefaultWithOneLineNamingTheKey) {
    const auto& [tunable, value] = GetParam();
    const DVR::IntTunable& range = RangeOf(tunable.key);
    const auto [text, number] = Text(range, value.kind);
    TempDir dir;
    WriteFile(dir / "config.json", std::string("{\"") + tunable.key + "\": " + text + "}");
    JsonRemoteConfig json;
    json.LoadFile(dir / "config.json");
    Services::SetConfig(&json);
    // Capturing starts after the file has loaded, so the counts below hold what reading the
    // settings logs and not what loading did.
    LogCapture log;

    // Decided by the number and not by the kind: Zero is in range for the probability and out of
    // range for a price. A value without a number is never in range.
    const bool inRange = number && *number >= range.min && *number <= range.max;
    const int expected = inRange ? static_cast<int>(*number) : tunable.def;
    EXPECT_EQ(tunable.read(), expected) << text;
    EXPECT_EQ(tunable.read(), expected) << "a second read";
    EXPECT_NE(scene().CreateObject("Economy")->AddComponent<EconomyController>(), nullptr);
    EXPECT_EQ(tunable.read(), expected) << "after the economy's own read";
    if (inRange || value.kind == Kind::NaN) {
        // NaN is no JSON: the whole file was refused when it loaded, every key at its default.
        EXPECT_EQ(log.Count(Log::Level::Warning, ""), 0u) << log.Lines().front();
        return;
    }
    // The setting has been read three times here and once more by the economy, so a warning on
    // every read would show up as a higher count.
    ASSERT_EQ(log.Count(Log::Level::Warning, ""), 1u) << "one line, however often the value is read";
    EXPECT_THAT(log.Lines(), ::testing::Contains(::testing::HasSubstr(tunable.key)));
    // The quoted and the fractional value carry no number, so for them only the key's name in the
    // log is checked.
    if (number) {
        EXPECT_TRUE(log.Contains("remote config: " + std::string(tunable.key) + " = " + text +
                                 " is outside " + std::to_string(range.min) + ".." +
                                 std::to_string(range.max) + "; keeping " + std::to_string(tunable.def)))
            << log.Lines().front();
    }
}

// 11 settings times 11 values give 121 tests.
INSTANTIATE_TEST_SUITE_P(EveryKey, TunableValues,
                         ::testing::Combine(::testing::ValuesIn(kTunables), ::testing::ValuesIn(kValues)),
                         [](const auto& info) {
                             // Joins key and kind into a name such as I_ECO_TRASH_VALUE_Zero,
                             // which keeps the names unique as GoogleTest requires.
                             return std::string(std::get<0>(info.param).key) + "_" +
                                    std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace pp::test
