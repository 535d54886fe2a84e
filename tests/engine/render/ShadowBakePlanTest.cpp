#include "engine/render/ShadowBakePlan.h"

#include <gtest/gtest.h>

#include <vector>

namespace pp {
namespace {

using Caster = ShadowBakePlan::Caster;
constexpr int kMap = 1024;

Caster At(uint64_t key, glm::vec4 rect = {-0.5f, -0.5f, 0.5f, 0.5f}, bool small = false) {
    return {key, rect, small};
}

// A park in small: a deck and a wall that never move, and a robot that moves every frame.
class ShadowBakePlanTest : public ::testing::Test {
  protected:
    std::vector<Caster> Frame(int n) const {
        return {At(1), At(2), At(1000 + static_cast<uint64_t>(n), {0.0f, 0.0f, 0.1f, 0.1f})};
    }
    // Runs frames `from` to `to` (not included) and counts the bakes.
    int Run(int from, int to) {
        int bakes = 0;
        for (int n = from; n < to; ++n) {
            plan.Plan(Frame(n), light, kMap);
            bakes += plan.Rebake() ? 1 : 0;
        }
        return bakes;
    }
    ShadowBakePlan plan;
    glm::mat4 light{1.0f};
};

TEST_F(ShadowBakePlanTest, StillCastersStayBakedAndMovingOnesAreDrawnEachFrame) {
    plan.Plan(Frame(0), light, kMap);
    EXPECT_TRUE(plan.Rebake()) << "the first frame bakes";
    // The second frame finds the robot gone from where it was baked: one more bake, without it.
    EXPECT_EQ(Run(1, 2), 1);
    EXPECT_EQ(Run(2, 200), 0) << "nothing still moved: no further bake";
    EXPECT_EQ(plan.Baked(), (std::vector<bool>{true, true, false}));
}

TEST_F(ShadowBakePlanTest, BakesAgainWhenTheLightTheMapOrABakedCasterChanges) {
    Run(0, 40);
    plan.Plan(Frame(40), glm::mat4(2.0f), kMap);
    EXPECT_TRUE(plan.Rebake()) << "the light moved";
    plan.Plan(Frame(41), glm::mat4(2.0f), kMap / 2);
    EXPECT_TRUE(plan.Rebake()) << "the map's size changed";
    light = glm::mat4(2.0f);
    Run(42, 80);
    plan.Plan({At(2), At(1080)}, light, kMap / 2);
    EXPECT_TRUE(plan.Rebake()) << "the deck went away";
    plan.Plan({At(2), At(1081)}, light, kMap / 2);
    EXPECT_FALSE(plan.Rebake());
    plan.Forget();
    plan.Plan({At(2), At(1082)}, light, kMap / 2);
    EXPECT_TRUE(plan.Rebake()) << "the maps were made again";
}

TEST_F(ShadowBakePlanTest, SmallCastersAndBriefPausesBringAboutNoBake) {
    Run(0, 40);
    // A bottle that lies still for a long time, then is sucked up: never baked, so no bake.
    for (int n = 40; n < 100; ++n) {
        std::vector<Caster> frame = Frame(n);
        frame.push_back(At(7, {0.2f, 0.2f, 0.21f, 0.21f}, true));
        plan.Plan(frame, light, kMap);
        EXPECT_FALSE(plan.Rebake()) << "frame " << n;
        EXPECT_FALSE(plan.Baked().back());
    }
    EXPECT_EQ(Run(100, 101), 0);
    // The robot pauses for fewer frames than a bake waits for, then moves on.
    int bakes = 0;
    for (int n = 101; n < 101 + ShadowBakePlan::kStillFrames - 2; ++n) {
        plan.Plan(Frame(101), light, kMap);
        bakes += plan.Rebake() ? 1 : 0;
    }
    bakes += Run(200, 260);
    EXPECT_EQ(bakes, 0);
}

TEST_F(ShadowBakePlanTest, CastersThatCameToRestJoinTheBake) {
    Run(0, 40);
    int bakes = 0;
    for (int n = 40; n < 40 + 2 * ShadowBakePlan::kStillFrames; ++n) {
        plan.Plan(Frame(40), light, kMap);
        bakes += plan.Rebake() ? 1 : 0;
    }
    EXPECT_EQ(bakes, 1);
    EXPECT_EQ(plan.Baked(), (std::vector<bool>{true, true, true}));
}

TEST_F(ShadowBakePlanTest, RestoresAllAfterABakeThenWhereTheMovingCastersWere) {
    plan.Plan(Frame(0), light, kMap);
    EXPECT_EQ(plan.TakeRestore(kMap), glm::ivec4(0, 0, kMap, kMap));
    Run(1, 40);
    EXPECT_EQ(plan.TakeRestore(kMap), glm::ivec4(0, 0, kMap, kMap)) << "baked again at frame 1";
    // The robot covers x and y from 0 to 0.1 of the light's view: texels 512 up to 564, and one
    // more each side. A posed figure adds its own area.
    plan.Plan(Frame(40), light, kMap);
    plan.AddMoving({-1.5f, 0.9f, -0.9f, 1.5f});
    EXPECT_EQ(plan.TakeRestore(kMap), glm::ivec4(511, 511, 565, 565)) << "the last frame's robot";
    plan.Plan(Frame(41), light, kMap);
    EXPECT_EQ(plan.TakeRestore(kMap), glm::ivec4(0, 511, 565, kMap)) << "robot and figure, in the map";
    plan.Plan({At(1), At(2)}, light, kMap);
    EXPECT_EQ(plan.TakeRestore(kMap), glm::ivec4(511, 511, 565, 565));
    EXPECT_EQ(plan.TakeRestore(kMap), glm::ivec4(0)) << "nothing moved: nothing to restore";
}

}  // namespace
}  // namespace pp
