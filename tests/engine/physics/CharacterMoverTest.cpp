/*
 * Moves a capsule character through small box scenes and checks where it ends up and which
 * collision flags each Move returns. A test joins wall fragments onto Layout's floor and hero,
 * loads the result, and then either calls Move directly, sometimes twice in one frame, or uses
 * Walk to run a frame after each move. With the height of 2 used here the hero's position is the
 * bottom of its capsule, so its head is at y + 2. Expected resting distances are the radius plus a
 * skin of 0.02.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/PhysicsFixture.h"
#include "engine/scene/Scene.h"

#include <gmock/gmock.h>

#include <cmath>
#include <string>

namespace pp::test {
namespace {

using ::testing::ElementsAre;

// Must equal the radius written in Layout's JSON, because the expected distances are computed from
// it.
constexpr float kRadius = 0.5f;
constexpr float kEps = 1e-3f;

// A floor (top at y = 0) and a character of radius 0.5, height 2 standing on it.
std::string Layout(const std::string& walls) {
    // The hero starts 0.05 above the floor, so it has to move down before it touches anything. The
    // walls text is pasted straight after the hero inside the array, so a non-empty fragment must
    // begin with a comma.
    return R"({"objects": [
        {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
        {"name": "Hero", "position": [0, 0.05, 0], "components": [
            {"type": "CharacterMover", "radius": 0.5, "height": 2.0}, {"type": "TriggerLog", "label": "hero"}]})" +
           walls + "]}";
}

// Builds one fragment for Layout, leading comma included. The position is the box's centre: a wall
// at x = 2.5 with size 1 has its near face at x = 2. The yaw is in degrees about y.
std::string Wall(const char* name, glm::vec3 pos, glm::vec3 size, float yaw = 0.0f) {
    auto v = [](glm::vec3 x) {
        return "[" + std::to_string(x.x) + "," + std::to_string(x.y) + "," + std::to_string(x.z) + "]";
    };
    return std::string(R"(, {"name": ")") + name + R"(", "position": )" + v(pos) + R"(, "rotation": [0, )" +
           std::to_string(yaw) + R"(, 0], "components": [{"type": "BoxCollider", "size": )" + v(size) + "}]}";
}

class CharacterMoverTest : public PhysicsFixture {
  protected:
    CharacterMover& Hero() { return *Get<CharacterMover>("/Hero"); }
    glm::vec3 Pos() { return T("/Hero").Position(); }
    // Moves once a frame, as a character controller does.
    void Walk(const glm::vec3& perFrame, int frames) {
        for (int i = 0; i < frames; ++i) {
            Hero().Move(perFrame);
            Frames(1);
        }
    }
};

TEST_F(CharacterMoverTest, LandsOnTheFloorAndReportsWhatItTouched) {
    LoadLayout(Layout(Wall("Ceiling", {0, 3.5f, 0}, {4, 1, 4})));
    // Asks for 1 m down with only 0.05 m free, so the floor has to cut the move short.
    uint8_t flags = Hero().Move({0, -1, 0});
    EXPECT_EQ(flags, kCollidedBelow);
    EXPECT_TRUE(Hero().IsGrounded());
    EXPECT_NEAR(Pos().y, 0.02f, 2e-3f);  // the skin width above the floor
    flags = Hero().Move({0.5f, 0, 0});
    // The floor is just a skin width below, yet a purely sideways move reports nothing. The flags
    // and IsGrounded describe the latest move, so a character that wants to stay grounded has to
    // keep pressing down.
    EXPECT_EQ(flags, kCollidedNone);
    EXPECT_FALSE(Hero().IsGrounded());
    // The ceiling's underside is at 3.5 - 0.5 = 3, so the head stops at 2.98 and the feet at 0.98.
    flags = Hero().Move({0, 5, 0});
    EXPECT_EQ(flags, kCollidedAbove);
    EXPECT_NEAR(Pos().y + 2.0f, 3.0f - 0.02f, 2e-3f);
}

TEST_F(CharacterMoverTest, ASecondMoveInTheSameFrameStartsWhereTheFirstEnded) {
    LoadLayout(Layout(Wall("Wall", {3, 1, 0}, {1, 4, 10})));
    Hero().Move({1.5f, 0, 0});
    // No frame runs between the two moves. Starting from x = 1.5 this one meets the wall and stops
    // at 2.5 - 0.5 - 0.02 = 1.98; starting again from 0 it would end at 1.5 and touch nothing.
    const uint8_t flags = Hero().Move({1.5f, 0, 0});
    EXPECT_EQ(flags, kCollidedSides);
    EXPECT_NEAR(Pos().x, 2.5f - kRadius - 0.02f, 2e-3f);
}

TEST_F(CharacterMoverTest, WalkingIntoAnInsideCornerNeverPenetrates) {
    LoadLayout(Layout(Wall("WallX", {2.5f, 1, 0}, {1, 4, 20}) + Wall("WallZ", {0, 1, 2.5f}, {20, 4, 1})));
    for (int i = 0; i < 200; ++i) {
        // The unequal steps reach the two walls in different frames, x after about 12 and z after
        // about 14. The downward part adds the floor as a third contact, and the remaining frames
        // keep pushing into the corner.
        Hero().Move({0.13f, -0.05f, 0.11f});
        Frames(1);
        const glm::vec3 p = Pos();
        ASSERT_GE(2.0f - p.x, kRadius - kEps) << "frame " << i;
        ASSERT_GE(2.0f - p.z, kRadius - kEps) << "frame " << i;
        ASSERT_GE(p.y, -kEps) << "frame " << i;
    }
    // The faces are at 2, so the centre comes to rest near 2 - 0.5; the tolerance leaves room for
    // the skin.
    EXPECT_NEAR(Pos().x, 1.5f, 0.03f);
    EXPECT_NEAR(Pos().z, 1.5f, 0.03f);
}

TEST_F(CharacterMoverTest, SlidingAlongAWallKeepsTheTangentialPart) {
    LoadLayout(Layout(Wall("Wall", {2.5f, 1, 0}, {1, 4, 60})));
    Walk({0.3f, 0, 0.3f}, 10);  // reaches the wall
    const float z0 = Pos().z;
    Walk({0.3f, 0, 0.3f}, 10);
    // Ten frames of 0.3 along z give the full 3.0, so contact with the wall must not slow the
    // sideways part.
    EXPECT_NEAR(Pos().z - z0, 3.0f, 0.01f);
    EXPECT_LE(Pos().x, 1.5f + kEps);
}

// The capsule is 1.0 wide, so the gaps are chosen around that. The text in what becomes part of
// the test's name and has to be valid there.
struct GapCase {
    const char* what;
    float gap;
    bool passes;
};

class Gaps : public CharacterMoverTest, public ::testing::WithParamInterface<GapCase> {};

TEST_P(Gaps, OnlyAGapWiderThanTheCapsulePasses) {
    const GapCase& c = GetParam();
    // Two blocks along x with a gap around x = 0, from z = 3 to z = 4.
    const float half = c.gap / 2.0f;
    // Each block is 10 wide and centred 5 beyond the gap's edge. A gap of 0.9 puts the left block
    // from -10.45 to -0.45.
    LoadLayout(Layout(Wall("Left", {-half - 5.0f, 1, 3.5f}, {10, 4, 1}) +
                      Wall("Right", {half + 5.0f, 1, 3.5f}, {10, 4, 1})));
    // Unhindered this would cover 12 m in z, far past the blocks, so a hero that stays behind was
    // stopped by them.
    Walk({0.02f, 0, 0.2f}, 60);  // slightly off-centre, so it has to slide into the gap
    if (c.passes) {
        EXPECT_GT(Pos().z, 5.0f);
    } else {
        // It may nestle into the mouth of the gap, touching both edges, no further.
        const float nestled = 3.0f - std::sqrt(kRadius * kRadius - half * half);
        // A circle touching both edges has its centre sqrt(r * r - half * half) in front of them.
        // For a gap of 0.9 that is 0.218 with the bare radius, so z = 2.782, and 0.261 with the
        // skin added, so z = 2.739. The hero must end between these, give or take the tolerances.
        const float withSkin = 3.0f - std::sqrt((kRadius + 0.02f) * (kRadius + 0.02f) - half * half);
        EXPECT_LT(Pos().z, nestled + kEps);
        EXPECT_GT(Pos().z, withSkin - 0.01f);
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, Gaps,
                         ::testing::Values(GapCase{"narrower", 0.9f, false},
                                           GapCase{"just_narrower", 0.99f, false},
                                           GapCase{"wider", 1.2f, true}),
                         [](const ::testing::TestParamInfo<GapCase>& info) {
                             return std::string(info.param.what);
                         });

TEST_F(CharacterMoverTest, OneLargeMoveDoesNotTunnelThroughAThinWall) {
    LoadLayout(Layout(Wall("Sheet", {0, 1, 5}, {10, 4, 0.02f})));
    const uint8_t flags = Hero().Move({0, 0, 40});
    // Masked, so that a flag for some other contact does not matter here.
    EXPECT_EQ(flags & kCollidedSides, kCollidedSides);
    // The sheet is only 0.02 thick with its near face at 4.99, so the centre has to stay below
    // 4.49 although the move asks for 40.
    EXPECT_LT(Pos().z, 5.0f - 0.01f - kRadius + kEps);
    EXPECT_GT(Pos().z, 4.0f);
}

TEST_F(CharacterMoverTest, ARotatedBoxIsAWallToo) {
    // A wall turned 45 degrees about y (its local x now points along (1, 0, -1)),
    // its face through (3, 0, 0).
    const glm::vec3 normal = glm::normalize(glm::vec3(-1, 0, 1));  // out of the wall, toward the hero
    // Half the wall's thickness behind the face, which puts the face itself through (3, 0, 0).
    const glm::vec3 centre = glm::vec3(3, 1, 0) - normal * 0.5f;
    LoadLayout(Layout(Wall("Turned", centre, {1, 4, 20}, 45.0f)));
    for (int i = 0; i < 60; ++i) {
        Hero().Move({0.15f, 0, 0});
        Frames(1);
        // Signed distance from the face, positive on the hero's side. A plain x limit would not
        // do, because the allowed x grows as the hero slides toward +z.
        const float distance = glm::dot(Pos() - glm::vec3(3, 0, 0), normal);
        ASSERT_GE(distance, kRadius - kEps) << "frame " << i;
    }
    // It slid along the face (toward +z), not stuck.
    EXPECT_GT(Pos().z, 1.0f);
}

TEST_F(CharacterMoverTest, StartingInsideAWallPushesOut) {
    LoadLayout(Layout(Wall("Wall", {2.5f, 1, 0}, {1, 4, 10})));
    T("/Hero").SetPosition({1.8f, 0.05f, 0});  // 0.3 m deep in the wall
    // A move of zero length still has to resolve the overlap.
    Hero().Move({0, 0, 0});
    EXPECT_LE(Pos().x, 1.5f + kEps);
}

TEST_F(CharacterMoverTest, TakesPartInTriggerReports) {
    LoadLayout(Layout(R"(, {"name": "Zone", "position": [0, 1, 4], "components": [
        {"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true}, {"type": "TriggerLog", "label": "zone"}]})"));
    // Covers 8 m, so the hero goes in and out of a zone that spans z = 3 to 5.
    Walk({0, 0, 0.1f}, 80);
    // The search is case-sensitive: "Hero" finds the zone's reports about the object, while the
    // hero's own reports carry the label "hero".
    const auto zone = CallsWith("Hero");
    ASSERT_GE(zone.size(), 2u);
    EXPECT_THAT(zone.front(), ::testing::HasSubstr("zone Enter Hero"));
    EXPECT_THAT(zone.back(), ::testing::HasSubstr("zone Exit Hero"));
    // Exactly one Enter, however many frames the hero spends inside.
    EXPECT_THAT(CallsWith("hero Enter"), ElementsAre(::testing::HasSubstr("hero Enter Zone")));
}

TEST_F(CharacterMoverTest, PushesDynamicBodiesButDoesNotStopForThem) {
    LoadLayout(Layout(R"(, {"name": "Crate", "position": [0, 0.25, 2], "components": [
        {"type": "Rigidbody", "mass": 0.2}, {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]})"));
    Walk({0, 0, 0.05f}, 60);
    // The walk is 3 m long and the crate's near face starts at 1.75, so getting past 2.9 means the
    // crate gave way without costing the hero its distance.
    EXPECT_GT(Pos().z, 2.9f);
    EXPECT_GT(T("/Crate").Position().z, 2.5f);
}

}  // namespace
}  // namespace pp::test
