#include "engine/services/Clock.h"
#include "engine/services/DateTimeText.h"
#include "engine/time/Time.h"
#include "engine/time/World.h"

#include <gtest/gtest.h>

namespace pp::test {
namespace {

// Runs of whole seconds in frames of 1/60 s must read whole seconds: adding 1/60 in floating
// point read 59.999... after a minute, and the save's play time lost a second per launch.
class FrameClock : public ::testing::TestWithParam<int> {};

TEST_P(FrameClock, WholeSecondsOfFramesAreExactlyWholeSeconds) {
    const int seconds = GetParam();
    World world;
    const DateTime start = *ParseIsoDateTime("2026-12-24T09:00:00");
    SimulatedClock clock(start, [] { return Time::realtimeSinceStartup; });
    for (int f = 0; f < seconds * 60; ++f) world.TickFrame(60);
    EXPECT_EQ(Time::realtimeSinceStartup, static_cast<double>(seconds));
    EXPECT_EQ(Time::frameCount, seconds * 60);
    EXPECT_EQ(clock.Now() - start, std::chrono::seconds(seconds));
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, 1.0f / 60);
}

INSTANTIATE_TEST_SUITE_P(Runs, FrameClock, ::testing::Values(3, 5, 7, 30, 60, 3600));

TEST(FrameClockMix, ATickRunStartsWhereVariableFramesLeftOff) {
    World world;
    world.Frame(0.25);
    world.Frame(0.25);
    for (int f = 0; f < 120; ++f) world.TickFrame(60);
    EXPECT_EQ(Time::realtimeSinceStartup, 2.5);
    world.RunFor(7.0);
    EXPECT_EQ(Time::realtimeSinceStartup, 9.5);
}

}  // namespace
}  // namespace pp::test
