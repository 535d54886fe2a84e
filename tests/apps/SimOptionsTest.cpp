/*
 * Checks how the simulator's command line becomes options, and which data folder it falls back to.
 * The table cases cover --autoplay together with --script and --player: each is either accepted or
 * refused with one exact message. The fixture below them sets and unsets environment variables to
 * follow the default folder, and puts the process's own values back afterwards, since other tests
 * in the same process see the same environment.
 */
#include "SimOptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pp::test {
namespace {

// One command line and its outcome. The autoplay value is compared only when error is empty; in a
// refused case it has no effect.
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
        // ASSERT rather than EXPECT, because the next line dereferences options.
        ASSERT_TRUE(options) << error;
        EXPECT_EQ(options->autoplay, c.autoplay);
    } else {
        EXPECT_FALSE(options);
        EXPECT_EQ(error, c.error);
    }
}

// The clash of --autoplay with --script is given in both orders, so it has to be found whichever
// option comes first. A lone --autoplay is accepted because --data-dir has a default, and --player
// is refused without --autoplay even though "slow" is a valid player.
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
                      OptionCase{{"--autoplay"}, true, ""},
                      OptionCase{{"--data-dir", "d", "--autoplay", "--player", "slow"}, true, ""},
                      OptionCase{{"--data-dir", "d", "--player", "slow"}, false, "--player needs --autoplay"},
                      OptionCase{{"--data-dir", "d", "--autoplay", "--player", "lazy"},
                                 false,
                                 "--player lazy: expected perfect, fast, typical, slow or KEY=VALUE pairs "
                                 "(reaction, detours, offers, upgrades)"}));

// Without --data-dir the simulator plays the window's save, in the folder SDL would report.
class SimDataDirDefault : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
            const char* v = std::getenv(name);
            // Copied into a string, since a later setenv may invalidate the pointer from getenv.
            // nullopt marks a variable that was not set, as distinct from one set to "".
            saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                // A variable that was unset at the start is removed again, not left behind as an
                // empty string.
                unsetenv(name.c_str());
            }
        }
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(SimDataDirDefault, FollowsXdgDataHomeThenHomeAsSdlDoes) {
    std::string error;
    // Both variables are set, with different folders, so the result shows that XDG_DATA_HOME wins.
    setenv("XDG_DATA_HOME", "/x/data", 1);
    setenv("HOME", "/home/p", 1);
    auto o = ParseSimOptions({"--seconds", "1"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->dataDir, std::filesystem::path("/x/data/poolpark"));
    EXPECT_EQ(o->formerDataDir, std::filesystem::path("/x/data/poolpark/poolpark"));
    // Now HOME decides: "/home/p" gains ".local/share" and then "poolpark", and the former folder
    // is one more "poolpark" inside that.
    unsetenv("XDG_DATA_HOME");
    o = ParseSimOptions({"--seconds", "1"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->dataDir, std::filesystem::path("/home/p/.local/share/poolpark"));
    EXPECT_EQ(o->formerDataDir, std::filesystem::path("/home/p/.local/share/poolpark/poolpark"));
    o = ParseSimOptions({"--data-dir", "mine"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->dataDir, std::filesystem::path("mine"));
    // A folder given on the command line is used as it is: nothing moves into it.
    EXPECT_TRUE(o->formerDataDir.empty());
    // No folder to default to is not a bad option: the program refuses it as an unusable folder.
    unsetenv("HOME");
    // With both variables gone, parsing still succeeds and the empty dataDir is the only sign that
    // no folder was found.
    o = ParseSimOptions({"--seconds", "1"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->dataDir.empty());
}

}  // namespace
}  // namespace pp::test
