/*
 * Feeds values at and just past the limits to the option parsers of both programs. Each row holds
 * the arguments and the exact error text, where an empty text means the parse must succeed. One
 * row type serves two parameterized suites, one calling ParseSimOptions and the other
 * ParseWindowOptions, so that shared options such as --seed are held to the same wording in both.
 */
#include "SimOptions.h"
#include "poolpark/WindowOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pp::test {
namespace {

// Values that used to end either program with an uncaught exception (exit 134) or wrap a
// counter: each must be refused with a one-line reason, which the programs print and exit 2.
struct RangeCase {
    // Becomes the last part of the test's name, so it must be unique within its suite and made of
    // characters GoogleTest accepts there.
    const char* name;
    std::vector<std::string> args;
    std::string error;  // empty: accepted
};
// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter. Without
// it a row would be shown as raw bytes.
void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << c.name;
}

class SimOptionRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(SimOptionRange, RefusesInOneLineOrAccepts) {
    // Goes ahead of the row's own arguments, so that a refusal comes from the value under test and
    // not from a missing data directory.
    std::vector<std::string> args = {"--data-dir", "d"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    std::string error;
    const auto o = ParseSimOptions(args, error);
    if (GetParam().error.empty()) {
        EXPECT_TRUE(o) << error;
    } else {
        EXPECT_FALSE(o);
        EXPECT_EQ(error, GetParam().error);
    }
}

// The common tail of the --set messages. Each row puts the option and its word in front, as in
// "--set coins=2147483648", so the message must repeat the input as typed.
const std::string kSetProblem =
    ": the value must be an integer within 32 bits, a float with a decimal point within a float's range or a "
    "text in double quotes";

// The integer rows sit on either side of the edge: 2147483647 is 2^31 - 1 and passes, 2147483648
// does not. 3.4e38 is just under the largest float, about 3.4028e38. "inf" needs its own row
// because common number parsers accept it as a valid value. So does the seed "-1": a plain
// unsigned conversion can turn it into 18446744073709551615, which is within the allowed range.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimOptionRange,
    ::testing::Values(
        RangeCase{"FloatBeyondRange", {"--set", "coins=1.0e999"}, "--set coins=1.0e999" + kSetProblem},
        RangeCase{
            "FloatBelowRange", {"--set", "sfxVolume=1.0e-999"}, "--set sfxVolume=1.0e-999" + kSetProblem},
        RangeCase{"IntBeyond32Bits", {"--set", "coins=2147483648"}, "--set coins=2147483648" + kSetProblem},
        RangeCase{"IntAtTheLimits", {"--set", "coins=2147483647", "--set", "level=-2147483648"}, ""},
        RangeCase{"FloatAtTheTop", {"--set", "sfxVolume=3.4e38"}, ""},
        RangeCase{"SecondsBeyondAnyRun",
                  {"--seconds", "1e18"},
                  "--seconds 1e18: expected a number of seconds, 0 to 1000000"},
        RangeCase{"SecondsInfinite",
                  {"--seconds", "inf"},
                  "--seconds inf: expected a number of seconds, 0 to 1000000"},
        RangeCase{"SecondsAtTheLimit", {"--seconds", "1000000"}, ""},
        RangeCase{"SeedBeyond64Bits",
                  {"--seed", "18446744073709551616"},
                  "--seed 18446744073709551616: expected a whole number, 0 to 18446744073709551615"},
        RangeCase{"SeedNegative",
                  {"--seed", "-1"},
                  "--seed -1: expected a whole number, 0 to 18446744073709551615"}),
    [](const auto& info) { return std::string(info.param.name); });

// A separate class, because TEST_P bodies belong to a suite: adding the window test to
// SimOptionRange would run it on the simulator's rows too.
class WindowOptionRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(WindowOptionRange, RefusesInOneLineOrAccepts) {
    std::string error;
    const auto o = ParseWindowOptions(GetParam().args, error);
    if (GetParam().error.empty()) {
        EXPECT_TRUE(o) << error;
    } else {
        EXPECT_FALSE(o);
        EXPECT_EQ(error, GetParam().error);
    }
}

// The --at rows also name a screenshot file, so the time is the only thing left to judge. 1000000
// is accepted, which makes the upper limit inclusive.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowOptionRange,
    ::testing::Values(
        RangeCase{"ScreenshotBeyondAnyRun",
                  {"--screenshot", "s.png", "--at", "1e18"},
                  "--at 1e18: expected a number of seconds, 0 to 1000000"},
        RangeCase{"ScreenshotAtTheLimit", {"--screenshot", "s.png", "--at", "1000000"}, ""},
        RangeCase{"SizeBeyond32Bits",
                  {"--size", "99999999999x10"},
                  "--size 99999999999x10: expected WIDTHxHEIGHT in pixels, each 64 to 16384, e.g. "
                  "720x1280"},
        RangeCase{"SeedBeyond64Bits",
                  {"--seed", "18446744073709551616"},
                  "--seed 18446744073709551616: expected a whole number, 0 to 18446744073709551615"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pp::test
