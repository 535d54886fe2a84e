/*
 * These tests pin how PilotStyle reads a playing style from text, given either as a named style or
 * as KEY=VALUE pairs. Each row goes through Parse, and the result is checked by its Describe text
 * or by the exact error message.
 */
#include "game/autopilot/PilotStyle.h"

#include <gtest/gtest.h>

#include <string>

namespace pp::test {
namespace {

// A row fills either described or error. An empty error marks the text as one that must be
// accepted.
struct StyleCase {
    std::string text;
    // The style's pairs when accepted; else the error.
    std::string described;
    std::string error;
};

class PilotStyleTest : public ::testing::TestWithParam<StyleCase> {};

TEST_P(PilotStyleTest, ParsesOrNamesTheProblem) {
    const StyleCase& c = GetParam();
    std::string error;
    const auto style = PilotStyle::Parse(c.text, error);
    if (c.error.empty()) {
        // An assertion rather than an expectation, because the next line dereferences the style.
        ASSERT_TRUE(style) << error;
        EXPECT_EQ(style->Describe(), c.described);
    } else {
        EXPECT_FALSE(style);
        EXPECT_EQ(error, c.error);
    }
}

// The perfect style has offers=-1, which lies outside the 0 to 1 that a pair may give, so that
// value can come only from a named or starting style. NaN needs its own refusal because
// comparisons with it are false, so a check for values below 0 or above 60 would let it through.
// Names are case-sensitive, as the last row shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, PilotStyleTest,
    ::testing::Values(StyleCase{"perfect", "reaction=0,detours=0,offers=-1,upgrades=1", ""},
                      StyleCase{"typical", "reaction=1.2,detours=0.2,offers=0.5,upgrades=0.7", ""},
                      StyleCase{"slow", "reaction=3,detours=0.4,offers=0.25,upgrades=0.4", ""},
                      // Pairs start from the perfect player.
                      StyleCase{"offers=0,reaction=2", "reaction=2,detours=0,offers=0,upgrades=1", ""},
                      StyleCase{"offers=1.5", "", "offers=1.5: expected a chance from 0 to 1"},
                      StyleCase{"reaction=-1", "", "reaction=-1: expected seconds from 0 to 60"},
                      StyleCase{"reaction=fast", "", "reaction=fast: expected a number"},
                      StyleCase{"reaction=nan", "", "reaction=nan: expected a number"},
                      StyleCase{"speed=2", "", "unknown key speed (reaction, detours, offers, upgrades)"},
                      StyleCase{"reaction=1,,offers=1", "", "\"\" is not KEY=VALUE"},
                      StyleCase{"Typical", "",
                                "expected perfect, fast, typical, slow or KEY=VALUE pairs (reaction, "
                                "detours, offers, upgrades)"}));

}  // namespace
}  // namespace pp::test
