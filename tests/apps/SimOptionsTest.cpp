#include "SimOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pp::test {
namespace {

struct OptionCase {
    std::vector<std::string> args;
    bool autoplay;
    std::string error;  // empty: accepted
};

class SimOptionsAutoplayTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(SimOptionsAutoplayTest, ParsesOrNamesTheProblem) {
    const OptionCase& c = GetParam();
    std::string error;
    const auto options = ParseSimOptions(c.args, error);
    if (c.error.empty()) {
        ASSERT_TRUE(options) << error;
        EXPECT_EQ(options->autoplay, c.autoplay);
    } else {
        EXPECT_FALSE(options);
        EXPECT_EQ(error, c.error);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SimOptionsAutoplayTest,
    ::testing::Values(OptionCase{{"--data-dir", "d"}, false, ""},
                      OptionCase{{"--data-dir", "d", "--autoplay", "--until", "all-clean"}, true, ""},
                      OptionCase{{"--autoplay", "--data-dir", "d"}, true, ""},
                      OptionCase{{"--data-dir", "d", "--autoplay", "--script", "s.txt"},
                                 false,
                                 "--autoplay and --script cannot be combined"},
                      OptionCase{{"--script", "s.txt", "--data-dir", "d", "--autoplay"},
                                 false,
                                 "--autoplay and --script cannot be combined"},
                      OptionCase{{"--autoplay"}, false, "--data-dir is required"},
                      OptionCase{{"--data-dir", "d", "--autoplay", "--player", "slow"}, true, ""},
                      OptionCase{{"--data-dir", "d", "--player", "slow"}, false, "--player needs --autoplay"},
                      OptionCase{{"--data-dir", "d", "--autoplay", "--player", "lazy"},
                                 false,
                                 "--player lazy: expected perfect, fast, typical, slow or KEY=VALUE pairs "
                                 "(reaction, detours, offers, upgrades)"}));

}  // namespace
}  // namespace pp::test
