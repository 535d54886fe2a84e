/*
 * Tests a shared random generator for repeatable sequences, for bounds and for an even spread. The
 * tests that draw in bulk seed it first, so their statistics come out the same at each run, and
 * their tolerances are wide compared with the expected scatter. A change to the generator changes
 * all these draws, so a check near its limit could then fail by chance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <ostream>
#include <vector>

#include "engine/services/Random.h"

namespace pp {
namespace {

// Seeds the generator anew and collects count draws, so two calls with the same seed can be
// compared whatever was drawn between them.
template <typename Draw>
auto Sequence(uint64_t seed, int count, Draw draw) {
    Random::Seed(seed);
    std::vector<decltype(draw())> values;
    for (int i = 0; i < count; ++i) values.push_back(draw());
    return values;
}

TEST(Random, ASeedAlwaysGivesTheSameSequenceAndAnotherSeedAnother) {
    auto ints = [] { return Random::Range(0, 1000000); };
    auto floats = [] { return Random::Value(); };
    EXPECT_EQ(Sequence(42, 50, ints), Sequence(42, 50, ints));
    // Seed 0 has to work like any other, and the last check makes sure that it is not treated as
    // seed 1.
    EXPECT_EQ(Sequence(0, 50, floats), Sequence(0, 50, floats));
    EXPECT_NE(Sequence(42, 50, ints), Sequence(43, 50, ints));
    EXPECT_NE(Sequence(0, 50, floats), Sequence(1, 50, floats));
}

// The bounds of one case: min can be drawn, max cannot.
struct IntRange {
    int min;
    int max;
};

void PrintTo(const IntRange& k, std::ostream* os) {
    *os << "[" << k.min << ", " << k.max << ")";
}

class RandomIntRange : public testing::TestWithParam<IntRange> {};

TEST_P(RandomIntRange, StaysInsideHalfOpenRangeAndReachesBothEnds) {
    const auto [min, max] = GetParam();
    Random::Seed(7);
    // Both start at the opposite extreme, so the first draw replaces them.
    int lowest = std::numeric_limits<int>::max();
    int highest = std::numeric_limits<int>::min();
    for (int i = 0; i < 20000; ++i) {
        const int v = Random::Range(min, max);
        ASSERT_GE(v, min);
        ASSERT_LT(v, max);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    // Widened before subtracting, because the span from the smallest to the largest int does not
    // fit an int. With at most 100 values, 20000 draws are practically certain to hit both ends.
    if (static_cast<int64_t>(max) - min <= 100) {
        EXPECT_EQ(lowest, min);
        EXPECT_EQ(highest, max - 1);
    } else {
        // Wide ranges: the draws spread over most of it.
        const double span = static_cast<double>(max) - min;
        // About 200 of the draws should fall into the lowest hundredth of the span, and as many
        // into the highest.
        EXPECT_LT(lowest - static_cast<double>(min), span * 0.01);
        EXPECT_LT(static_cast<double>(max) - highest, span * 0.01);
    }
}

// {0, 1} leaves 0 as the single answer. The last two spans are wider than the largest int, so a
// width computed in int would overflow.
INSTANTIATE_TEST_SUITE_P(
    Ranges, RandomIntRange,
    testing::Values(IntRange{0, 1}, IntRange{0, 6}, IntRange{-3, 3}, IntRange{-10, -5}, IntRange{0, 100},
                    IntRange{std::numeric_limits<int>::min(), std::numeric_limits<int>::max()},
                    IntRange{-5, std::numeric_limits<int>::max()}));

TEST(Random, AnEmptyOrReversedIntRangeAnswersItsMinimum) {
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, -2), 5);
    EXPECT_EQ(Random::Range(std::numeric_limits<int>::max(), std::numeric_limits<int>::min()),
              std::numeric_limits<int>::max());
}

TEST(Random, IntsAreSpreadEvenly) {
    Random::Seed(99);
    constexpr int kBuckets = 10;
    constexpr int kDraws = 100000;
    std::vector<int> counts(kBuckets);
    for (int i = 0; i < kDraws; ++i) ++counts[Random::Range(0, kBuckets)];
    // Expects 10000 per bucket, give or take 500, which is about five standard deviations.
    for (int count : counts) EXPECT_NEAR(count, kDraws / kBuckets, kDraws / kBuckets * 0.05);
}

TEST(Random, FloatsStayInsideTheClosedRangeWhicheverBoundIsLarger) {
    Random::Seed(3);
    float lowest = 1.0f;
    float highest = 0.0f;
    double sum = 0;
    for (int i = 0; i < 20000; ++i) {
        const float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        sum += v;
        const float r = Random::Range(0.1f, 0.3f);
        ASSERT_GE(r, 0.1f);
        ASSERT_LE(r, 0.3f);
        // Unlike the int version, which answers its first argument for reversed bounds, the float
        // version draws between them in either order.
        const float reversed = Random::Range(4.0f, -2.0f);
        ASSERT_GE(reversed, -2.0f);
        ASSERT_LE(reversed, 4.0f);
    }
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
    // The mean of 20000 even draws scatters by about 0.002, so 0.01 leaves ample room.
    EXPECT_NEAR(sum / 20000, 0.5, 0.01);
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

TEST(Random, PointsInsideTheUnitSphereFillTheWholeBall) {
    Random::Seed(11);
    constexpr int kDraws = 20000;
    glm::vec3 sum(0.0f);
    int outerShell = 0;  // between radius 0.8 and 1: 48.8% of the ball's volume
    int octants[8] = {};
    for (int i = 0; i < kDraws; ++i) {
        const glm::vec3 p = Random::InsideUnitSphere();
        const float length = glm::length(p);
        // Leaves a little room for rounding in the length.
        ASSERT_LE(length, 1.0f + 1e-6f);
        outerShell += length > 0.8f;
        // Packs the three signs into an index from 0 to 7, with x as the lowest bit: (0.2, -0.1,
        // 0.5) gives 1 + 0 + 4 = 5.
        ++octants[(p.x > 0) | (p.y > 0) << 1 | (p.z > 0) << 2];
        sum += p;
    }
    // Catches points that crowd towards the centre: an evenly drawn radius would put just 20% into
    // this shell.
    EXPECT_NEAR(outerShell / double(kDraws), 0.488, 0.02);
    for (int count : octants) EXPECT_NEAR(count, kDraws / 8, kDraws / 8 * 0.1);
    // In an even ball the points cancel out, so their average lies close to the centre.
    EXPECT_LT(glm::length(sum / float(kDraws)), 0.02f);
}

}  // namespace
}  // namespace pp
