/*
 * Bends a chain of three 1 m segments so that its end follows a target object, and checks the
 * end's position, speed and reach. Load fills the placeholders in the scene text, loads it and
 * runs one step; a test then moves the target and steps on. Whatever the target does, the segments
 * must keep their lengths, because the arm may turn its joints but not stretch.
 */
#include "engine/physics/JointChain.h"
#include "engine/physics/PhysicsFixture.h"
#include "engine/scene/Scene.h"

#include <gmock/gmock.h>

namespace pp::test {
namespace {

// Base at the origin, three 1 m segments laid out along +z, nested.
constexpr const char* kArm = R"({"objects": [
    {"name": "Target", "position": [0, 0, 3]},
    {"name": "Base", "components": [{"type": "JointChain", "joints": ["J0", "J0/J1"], "endPoint": "J0/J1/End",
                                     "target": "/Target", "speed": 12, "endRadius": %RADIUS%, "reach": %REACH%}],
     "children": [{"name": "J0", "position": [0, 0, 1], "children": [
        {"name": "J1", "position": [0, 0, 1], "children": [{"name": "End", "position": [0, 0, 1]}]}]}]}%EXTRA%]})";

class JointChainTest : public PhysicsFixture {
  protected:
    void Load(float radius = 0.0f, float reach = 0.0f, const std::string& extra = "") {
        std::string s = kArm;
        // Replaces the first occurrence only. The key has to be present, since replace throws when
        // find returns npos.
        auto put = [&s](const std::string& key, const std::string& value) {
            s.replace(s.find(key), key.size(), value);
        };
        put("%RADIUS%", std::to_string(radius));
        put("%REACH%", std::to_string(reach));
        // Lands after the Base object inside the array, so a non-empty text must start with a
        // comma.
        put("%EXTRA%", extra);
        LoadLayout(s);
        // The target still sits on the end point at (0, 0, 3), so the end has nowhere to go in
        // this step.
        Steps(1);  // OnStart measures the segments
    }
    glm::vec3 P(const char* path) { return T(path).Position(); }
    void ExpectSegmentsKept() {
        EXPECT_NEAR(glm::distance(P("/Base"), P("/Base/J0")), 1.0f, 1e-3f);
        EXPECT_NEAR(glm::distance(P("/Base/J0"), P("/Base/J0/J1")), 1.0f, 1e-3f);
        EXPECT_NEAR(glm::distance(P("/Base/J0/J1"), P("/Base/J0/J1/End")), 1.0f, 1e-3f);
    }
};

TEST_F(JointChainTest, TheEndReachesATargetWithinReachAndTheJointsFaceAlongTheArm) {
    Load();
    // A reach of 0 in the scene means the sum of the segments.
    EXPECT_FLOAT_EQ(Get<JointChain>("/Base")->Reach(), 3.0f);
    const glm::vec3 goal(1.2f, 0.5f, 1.5f);
    T("/Target").SetPosition(goal);
    // The end is about 2 m from the goal and covers at most 12 * 0.02 = 0.24 m a step, so some
    // nine steps would do and the rest let it settle.
    Steps(30);
    EXPECT_LT(glm::distance(P("/Base/J0/J1/End"), goal), 1e-3f);
    ExpectSegmentsKept();
    const glm::vec3 toJ1 = glm::normalize(P("/Base/J0/J1") - P("/Base/J0"));
    const glm::vec3 toEnd = glm::normalize(P("/Base/J0/J1/End") - P("/Base/J0/J1"));
    EXPECT_GT(glm::dot(T("/Base/J0").Forward(), toJ1), 0.999f);
    EXPECT_GT(glm::dot(T("/Base/J0/J1").Forward(), toEnd), 0.999f);
    // Bent toward the hint (+y), not below the line from base to end.
    const glm::vec3 mid = P("/Base/J0");
    // The right side is the height of the straight line from base to goal at the joint's
    // horizontal distance, about 0.26 per metre here.
    EXPECT_GT(mid.y, goal.y * glm::length(glm::vec2(mid.x, mid.z)) / glm::length(glm::vec2(goal.x, goal.z)));
}

TEST_F(JointChainTest, MovesAtMostSpeedTimesTheStep) {
    Load();
    // About 4.2 m away, so the speed limit and not the target decides the first step.
    T("/Target").SetPosition({3, 0, 0});
    const glm::vec3 before = P("/Base/J0/J1/End");
    Steps(1);
    EXPECT_NEAR(glm::distance(P("/Base/J0/J1/End"), before), 12.0f * 0.02f, 1e-3f);
}

// A reach of 0 falls back to the full 3 m, and a smaller one holds the end back even though the
// segments could go further.
struct ReachCase {
    const char* what;
    float reach;
    float expected;
};

class Reach : public JointChainTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(Reach, AFarTargetLeavesTheEndAtTheReachTowardIt) {
    Load(0.0f, GetParam().reach);
    // Some 14 m from the base, well out of reach in both cases.
    T("/Target").SetPosition({10, 0, 10});
    Steps(60);
    const glm::vec3 end = P("/Base/J0/J1/End");
    EXPECT_NEAR(glm::length(end), GetParam().expected, 2e-3f);
    EXPECT_GT(glm::dot(glm::normalize(end), glm::normalize(glm::vec3(1, 0, 1))), 0.999f);
    ExpectSegmentsKept();
}

INSTANTIATE_TEST_SUITE_P(Physics, Reach,
                         ::testing::Values(ReachCase{"sum_of_segments", 0.0f, 3.0f},
                                           ReachCase{"shorter", 2.0f, 2.0f}),
                         [](const ::testing::TestParamInfo<ReachCase>& info) {
                             return std::string(info.param.what);
                         });

TEST_F(JointChainTest, WithAnEndRadiusTheEndStopsAtAWall) {
    // A wall whose face is the plane x = 1.5; the target is behind it.
    Load(0.2f, 0.0f, R"(, {"name": "Wall", "position": [2, 0, 0], "components": [
        {"type": "BoxCollider", "size": [1, 6, 6]}]})");
    T("/Target").SetPosition({2.5f, 0, 1});
    Steps(60);
    const glm::vec3 end = P("/Base/J0/J1/End");
    // The end acts as a ball of radius 0.2, so its centre may come no closer than x = 1.3 to the
    // face at 1.5.
    EXPECT_LE(end.x, 1.5f - 0.2f + 1e-3f);
    EXPECT_GT(end.x, 1.2f);
    // It slid along the wall toward the target's side.
    EXPECT_NEAR(end.z, 1.0f, 0.05f);
    ExpectSegmentsKept();
}

}  // namespace
}  // namespace pp::test
