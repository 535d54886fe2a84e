// The first run's guides as a player sees them: the hands move, the arrows bounce, the edge
// badge points the right way, and the "too heavy" hint waits for a real failure.
#include "game/tutorial/GuideBob.h"
#include "game/tutorial/HandAnimation.h"
#include "game/tutorial/TutorialGuide.h"
#include "game/ui/HeavyDirtHint.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace pp::test {
namespace {

TEST(HandAnimationTest, BothGesturesMoveTheHandWithinASecond) {
    for (const auto gesture : {HandAnimation::Gesture::Press, HandAnimation::Gesture::Drag}) {
        HandAnimation hand;
        hand.gesture = gesture;
        hand.period = 1.1f;
        std::vector<HandAnimation::Pose> poses;
        // Ten samples from 0.0 to 0.9 s stay inside one 1.1 s period, and both spreads are
        // measured from the pose at 0, so no repeat can flatter them.
        for (float t = 0.0f; t < 1.0f; t += 0.1f) poses.push_back(hand.PoseAt(t));
        float spread = 0.0f, scales = 0.0f;
        for (const auto& p : poses) {
            spread = std::max(spread, glm::length(p.offset - poses.front().offset));
            scales = std::max(scales, std::abs(p.scale - poses.front().scale));
        }
        EXPECT_GT(spread, 20.0f) << "the hand travels";
        if (gesture == HandAnimation::Gesture::Press) {
            EXPECT_GT(scales, 0.1f) << "and squeezes as it presses";
            EXPECT_TRUE(std::any_of(poses.begin(), poses.end(), [](const auto& p) {
                return p.ripple > 0.3f;
            })) << "a ring spreads from the fingertip";
        }
        // One period plus 0.3 s must give the pose of 0.3 s. The tolerance absorbs the float
        // rounding of 1.4 wrapped by 1.1.
        const HandAnimation::Pose again = hand.PoseAt(1.1f + 0.3f), first = hand.PoseAt(0.3f);
        EXPECT_NEAR(again.offset.x, first.offset.x, 1e-3f) << "it repeats every period";
        EXPECT_NEAR(again.offset.y, first.offset.y, 1e-3f);
    }
}

TEST(GuideBobTest, BouncesBetweenItsRestAndItsHeight) {
    GuideBob bob;
    bob.height = 0.6f;
    bob.period = 0.8f;
    float low = 1e9f, high = -1e9f;
    // Two full periods in steps of 0.02 s, 40 samples each, so a sample falls at or beside both
    // the rest and the top at 0.4 s.
    for (float t = 0.0f; t < 1.6f; t += 0.02f) {
        low = std::min(low, bob.LiftAt(t));
        high = std::max(high, bob.LiftAt(t));
    }
    EXPECT_NEAR(low, 0.0f, 1e-3f);
    EXPECT_NEAR(high, 0.6f, 0.01f);
    EXPECT_NEAR(bob.LiftAt(0.4f), 0.6f, 1e-3f) << "top halfway through a bounce";
}

// A negative screen.z stands for a goal behind the camera. The mark and centre count only in
// visible rows, as the test returns early for a hidden badge.
struct EdgeCase {
    const char* name;
    glm::vec3 screen;
    bool visible;
    char mark;
    glm::vec2 centre;
};

class EdgePointer : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(EdgePointer, SitsOnTheEdgeTowardTheGoalAndOnlyWhileItIsOutOfSight) {
    const EdgeCase& c = GetParam();
    const auto p = TutorialGuide::PlaceOnEdge(c.screen, {720, 1280}, 70);
    EXPECT_EQ(p.visible, c.visible);
    if (!c.visible) return;
    EXPECT_EQ(p.mark, c.mark);
    EXPECT_NEAR(p.centre.x, c.centre.x, 0.5f);
    EXPECT_NEAR(p.centre.y, c.centre.y, 0.5f);
}

// A margin of 70 on 720 x 1280 keeps the badge within x 70 to 650 and y 70 to 1210. In
// farLeftAndBelow the goal is (-1360, 2360) from the centre (360, 640). The left edge is met
// first, after 290 / 1360 of the way, so y is 640 + 503 = 1143 and the mark is '<'. Behind the
// camera the direction flips: a goal above the centre puts the badge at the bottom.
INSTANTIATE_TEST_SUITE_P(
    Guide, EdgePointer,
    ::testing::Values(EdgeCase{"onScreen", {300, 500, 10}, false, ' ', {}},
                      EdgeCase{"underTheEdgesMargin", {680, 640, 10}, true, '>', {650, 640}},
                      EdgeCase{"farRight", {2000, 640, 10}, true, '>', {650, 640}},
                      EdgeCase{"aboveTheTop", {360, -900, 10}, true, '^', {360, 70}},
                      EdgeCase{
                          "farLeftAndBelow", {-1000, 3000, 10}, true, '<', {70, 640 + 2360 * 290 / 1360.0f}},
                      EdgeCase{"behindTheCameraMirrored", {360, 100, -5}, true, 'v', {360, 1210}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HeavyDirtHintTest, ShowsAfterAHeldFailureAndLingersBriefly) {
    float held = 0.0f, free = 0.0f;
    bool shown = false;
    const float dt = 0.1f;
    // Nine steps make 0.9 s, just short of the 1.0 s wait.
    for (int i = 0; i < 9; ++i) shown = HeavyDirtHint::Step(true, dt, held, free, shown, 1.0f, 1.5f);
    EXPECT_FALSE(shown) << "a brush with a can is no failure yet";
    // Two steps take the hold to 1.1 s, clear of the rounding in ten sums of 0.1.
    shown = HeavyDirtHint::Step(true, dt, held, free, shown, 1.0f, 1.5f);
    shown = HeavyDirtHint::Step(true, dt, held, free, shown, 1.0f, 1.5f);
    EXPECT_TRUE(shown);
    // 1.4 s free is still inside the 1.5 s linger, and the two steps after it pass the end at 1.6
    // s.
    for (int i = 0; i < 14; ++i) shown = HeavyDirtHint::Step(false, dt, held, free, shown, 1.0f, 1.5f);
    EXPECT_TRUE(shown) << "long enough to be read";
    for (int i = 0; i < 2; ++i) shown = HeavyDirtHint::Step(false, dt, held, free, shown, 1.0f, 1.5f);
    EXPECT_FALSE(shown);
    // One step of 0.1 s would show the hint at once if the earlier hold were still counted.
    shown = HeavyDirtHint::Step(true, dt, held, free, shown, 1.0f, 1.5f);
    EXPECT_FALSE(shown) << "a new hold starts its wait again";
}

}  // namespace
}  // namespace pp::test
