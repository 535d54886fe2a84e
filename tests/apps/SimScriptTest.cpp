/*
 * Pins down the grammar of the simulator's script language, first line by line and then for whole
 * texts. SimScript::ParseLine is run over a table of accepted lines, with the expected command
 * fields, and a table of refused lines, with the exact message. SimScript::Parse is then checked
 * for what it adds: skipping lines without a command, keeping source line numbers, and putting the
 * number of the first bad line before its message.
 */
#include "SimScript.h"

#include <gtest/gtest.h>

#include <string>

namespace pp::test {
namespace {

using Kind = ScriptCommand::Kind;

// Expected result for one line; fields that a command does not use are expected to be 0 or empty.
struct GoodLine {
    const char* text;
    Kind kind;
    double x;
    double y;
    const char* name;
};

class SimScriptGoodLineTest : public ::testing::TestWithParam<GoodLine> {};

TEST_P(SimScriptGoodLineTest, Parses) {
    const GoodLine& g = GetParam();
    // Starts as true so that the check below proves ParseLine wrote to it.
    bool blank = true;
    std::string error;
    const auto c = SimScript::ParseLine(g.text, blank, error);
    ASSERT_TRUE(c) << g.text << ": " << error;
    EXPECT_FALSE(blank);
    EXPECT_EQ(c->kind, g.kind) << g.text;
    EXPECT_DOUBLE_EQ(c->x, g.x) << g.text;
    EXPECT_DOUBLE_EQ(c->y, g.y) << g.text;
    EXPECT_EQ(c->name, g.name) << g.text;
}

// The rows also fix the spacing rules: tabs and leading blanks separate words, a carriage return
// at the end is dropped, and a # starts a comment even when it touches a word. A button name keeps
// its inner space but loses trailing ones, so "Close Panel  " gives "Close Panel".
INSTANTIATE_TEST_SUITE_P(
    Lines, SimScriptGoodLineTest,
    ::testing::Values(GoodLine{"wait 2.5", Kind::Wait, 2.5, 0, ""}, GoodLine{"wait 0", Kind::Wait, 0, 0, ""},
                      GoodLine{"  wait\t.5  # half a second", Kind::Wait, 0.5, 0, ""},
                      GoodLine{"stick -1 0.25", Kind::Stick, -1, 0.25, ""},
                      GoodLine{"stick 0 0", Kind::Stick, 0, 0, ""}, GoodLine{"press", Kind::Press, 0, 0, ""},
                      GoodLine{"release\r", Kind::Release, 0, 0, ""}, GoodLine{"tap", Kind::Tap, 0, 0, ""},
                      GoodLine{"button GoButton", Kind::Button, 0, 0, "GoButton"},
                      GoodLine{"button Close Panel  ", Kind::Button, 0, 0, "Close Panel"},
                      GoodLine{"goto PumpMachine1#the first", Kind::Goto, 0, 0, "PumpMachine1"},
                      GoodLine{"clean", Kind::Clean, 0, 0, ""},
                      GoodLine{"snapshot", Kind::Snapshot, 0, 0, ""},
                      GoodLine{"quit", Kind::Quit, 0, 0, ""}));

struct BadLine {
    const char* text;
    const char* error;
};

class SimScriptBadLineTest : public ::testing::TestWithParam<BadLine> {};

TEST_P(SimScriptBadLineTest, IsRefusedWithAReason) {
    bool blank = true;
    std::string error;
    EXPECT_FALSE(SimScript::ParseLine(GetParam().text, blank, error)) << GetParam().text;
    // A refused line must not look like a blank one, or a caller that skips blanks would miss the
    // error.
    EXPECT_FALSE(blank);
    EXPECT_EQ(error, GetParam().error);
}

// Number rows cover several ways to fail: 1e999 overflows a double, 1e18 fits but exceeds the
// stated limit of 1000000, nan is not accepted as a number, and 0.5x has text left over. "goto   #
// nowhere" has no argument once the comment is cut off.
INSTANTIATE_TEST_SUITE_P(
    Lines, SimScriptBadLineTest,
    ::testing::Values(BadLine{"jump", "unknown command \"jump\""},
                      BadLine{"Wait 1", "unknown command \"Wait\""},
                      BadLine{"wait", "wait needs one number of seconds"},
                      BadLine{"wait soon", "wait soon: expected a number of seconds, 0 to 1000000"},
                      BadLine{"wait -1", "wait -1: expected a number of seconds, 0 to 1000000"},
                      BadLine{"wait 1e999", "wait 1e999: expected a number of seconds, 0 to 1000000"},
                      BadLine{"wait 1e18", "wait 1e18: expected a number of seconds, 0 to 1000000"},
                      BadLine{"wait 1 2", "wait needs one number of seconds"},
                      BadLine{"stick 1", "stick needs two numbers, X and Y"},
                      BadLine{"stick 1 up", "stick 1 up: expected two numbers, X and Y"},
                      BadLine{"stick nan 0", "stick nan 0: expected two numbers, X and Y"},
                      BadLine{"stick 0.5x 0", "stick 0.5x 0: expected two numbers, X and Y"},
                      BadLine{"stick 1e300 0", "stick 1e300 0: expected two numbers, X and Y"},
                      BadLine{"press hard", "press takes no argument, got \"hard\""},
                      BadLine{"quit now", "quit takes no argument, got \"now\""},
                      BadLine{"button", "button needs the name of a button"},
                      BadLine{"goto   # nowhere", "goto needs the name of a zone"}));

TEST(SimScriptTest, CommentsAndBlankLinesAreSkippedButCounted) {
    std::string error;
    const auto script = SimScript::Parse("# a walk\n\nstick 0 1\n   \nwait 1 # go\nquit", error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->size(), 3u);
    EXPECT_EQ((*script)[0].line, 3);
    EXPECT_EQ((*script)[1].line, 5);
    EXPECT_EQ((*script)[2].kind, Kind::Quit);
    EXPECT_EQ((*script)[2].line, 6);
}

TEST(SimScriptTest, TheFirstBadLineIsNamedByItsNumber) {
    std::string error;
    EXPECT_FALSE(SimScript::Parse("wait 1\n# fine\nstick 1 0\nhop\nwait x\n", error));
    EXPECT_EQ(error, "4: unknown command \"hop\"");
}

TEST(SimScriptTest, AnEmptyScriptHasNoCommands) {
    std::string error;
    const auto script = SimScript::Parse("# nothing to do\n\n", error);
    // Success with an empty list, which is different from the false result of a failed parse.
    ASSERT_TRUE(script);
    EXPECT_TRUE(script->empty());
}

}  // namespace
}  // namespace pp::test
