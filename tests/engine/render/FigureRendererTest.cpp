/*
 * Drives a FigureRenderer through Animator parameters and judges the result by the geometry of the
 * parts it appends, not by its internal state. Each pose case builds a figure, reduces its parts
 * to a few heights and directions, and compares them with a standing figure taken at the same
 * time. The hop test instead keeps one figure and asks it for parts at successive times, since a
 * started jump has to carry over from one call to the next.
 */
#include "engine/anim/Animator.h"
#include "engine/render/FigureRenderer.h"
#include "support/WorldFixture.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace pp::test {
namespace {

using Part = FigureRenderer::Part;

// What a pose looks like, measured on the parts of a 1 m figure at the origin facing +z.
struct Shape {
    float headHeight;
    float headForward;
    // Which way a limb points from its joint (the capsule's -y axis).
    glm::vec3 leftThigh, rightThigh, leftArm, torsoUp;
};

// Column 1 of the model matrix is the part's own y axis in world space. It carries the part's
// scale as well, hence the normalizing. A sign of -1 gives the way a limb hangs from its joint, +1
// the way the torso rises.
glm::vec3 Along(const RenderInstance& i, float sign) {
    return glm::normalize(glm::vec3(i.model[1]) * sign);
}

// Indexes the list by Part without a bounds check, so it needs a complete set of parts.
Shape Measure(const std::vector<RenderInstance>& parts) {
    return {parts[Part::Head].model[3].y,      parts[Part::Head].model[3].z,
            Along(parts[Part::LeftThigh], -1), Along(parts[Part::RightThigh], -1),
            Along(parts[Part::LeftArm], -1),   Along(parts[Part::Torso], 1)};
}

struct PoseCase {
    const char* what;
    std::function<void(Animator&)> set;
    bool lower;        // head well below standing height
    bool lying;        // body along +z
    bool legsApart;    // one thigh ahead of the other
    bool armsForward;  // holding something in front
};

void PrintTo(const PoseCase& c, std::ostream* os) {
    *os << c.what;
}

class FigurePose : public WorldFixture, public ::testing::WithParamInterface<PoseCase> {
  protected:
    // Every call adds another figure to the scene, but the returned list holds only the parts of
    // the new one. An empty set leaves the Animator without parameters, which gives the standing
    // pose.
    std::vector<RenderInstance> Pose(double time, const std::function<void(Animator&)>& set) {
        SceneObject* o = scene().CreateObject("Figure");
        auto* figure = o->AddComponent<FigureRenderer>();
        // With a height of 1 the thresholds in the test read as shares of the body height.
        figure->height = 1.0f;
        // A game's own parameter names, as the park's character has them.
        figure->walkParameter = "InputMagnitude";
        // These names add to the built-in ones and don't replace them: the cases that set "sit",
        // "walk" or "carry" run with the same configuration.
        figure->holdParameter = "Holding";
        figure->sitParameter = "sitBool";
        auto* animator = o->AddComponent<Animator>();
        if (set) set(*animator);
        std::vector<RenderInstance> parts;
        figure->AppendParts(parts, time);
        return parts;
    }
};

TEST_P(FigurePose, AnimatorParametersPoseTheParts) {
    const PoseCase& c = GetParam();
    // A quarter of a stride in, where walking legs are furthest apart.
    const double t = 0.25 / 1.7;
    const std::vector<RenderInstance> parts = Pose(t, c.set);
    ASSERT_EQ(parts.size(), FigureRenderer::kPartCount);
    // Uses the same t as the posed figure, so that the pose is the only difference between the
    // two.
    const Shape standing = Measure(Pose(t, nullptr));
    const Shape s = Measure(parts);

    // Each measurement is compared with a flag, so a case also fails when it shows a pose it
    // should not have. For unit vectors, z > 0.9 means within about 26 degrees of +z.
    EXPECT_EQ(s.headHeight < standing.headHeight - 0.15f, c.lower) << "head at " << s.headHeight;
    EXPECT_EQ(s.torsoUp.z > 0.9f, c.lying) << "torso up axis z " << s.torsoUp.z;
    // The absolute difference lets either leg be the leading one.
    EXPECT_EQ(std::abs(s.leftThigh.z - s.rightThigh.z) > 0.3f, c.legsApart);
    EXPECT_EQ(s.leftArm.z > 0.9f, c.armsForward) << "arm along z " << s.leftArm.z;
    if (c.lying) {
        EXPECT_GT(s.headForward, 0.2f) << "head first along +z";
    }
    // Seated thighs both point forward, so their difference stays small and legsApart is false,
    // just as when standing. Only their direction tells the two apart.
    if (std::string(c.what) == "sit") {
        EXPECT_GT(s.leftThigh.z, 0.95f) << "thighs forward";
        EXPECT_GT(s.rightThigh.z, 0.95f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Render, FigurePose,
    ::testing::Values(
        PoseCase{"standing", nullptr, false, false, false, false},
        PoseCase{"sit", [](Animator& a) { a.SetBool("sit", true); }, true, false, false, false},
        PoseCase{"swim", [](Animator& a) { a.SetBool("swim", true); }, true, true, false, false},
        // Names are matched without regard to case.
        PoseCase{"isWalking", [](Animator& a) { a.SetBool("IsWalking", true); }, false, false, true, false},
        PoseCase{"speed", [](Animator& a) { a.SetFloat("Speed", 2.0f); }, false, false, true, false},
        PoseCase{"creeping", [](Animator& a) { a.SetFloat("speed", 0.05f); }, false, false, false, false},
        PoseCase{"walk_off", [](Animator& a) { a.SetBool("walk", false); }, false, false, false, false},
        PoseCase{"carry_walking",
                 [](Animator& a) {
                     a.SetBool("carry", true);
                     a.SetBool("walk", true);
                 },
                 false, false, true, true},
        PoseCase{"configured_walk", [](Animator& a) { a.SetFloat("InputMagnitude", 3.0f); }, false, false,
                 true, false},
        PoseCase{"configured_still", [](Animator& a) { a.SetFloat("InputMagnitude", 0.0f); }, false, false,
                 false, false},
        PoseCase{"configured_hold", [](Animator& a) { a.SetBool("Holding", true); }, false, false, false,
                 true},
        PoseCase{"configured_sit", [](Animator& a) { a.SetBool("sitBool", true); }, true, false, false,
                 false},
        PoseCase{"swim_wins_over_sit",
                 [](Animator& a) {
                     // Both poses lower the head, so it is the lying flag that shows which one
                     // won.
                     a.SetBool("sit", true);
                     a.SetBool("swim", true);
                 },
                 true, true, false, false}),
    [](const ::testing::TestParamInfo<PoseCase>& info) { return std::string(info.param.what); });

class FigureHop : public WorldFixture {};

TEST_F(FigureHop, AJumpTriggerIsOneHop) {
    SceneObject* o = scene().CreateObject("Figure");
    o->GetTransform().SetLocalPosition({3, 0, -2});
    auto* figure = o->AddComponent<FigureRenderer>();
    auto* animator = o->AddComponent<Animator>();
    // Each call fills a new list from the same figure, so only the figure's own state links the
    // calls. The x check shows that a hop leaves the figure above its object's position.
    const auto headAt = [&](double time) {
        std::vector<RenderInstance> parts;
        figure->AppendParts(parts, time);
        EXPECT_NEAR(parts[Part::Head].model[3].x, 3.0f, 1e-4f);
        return parts[Part::Head].model[3].y;
    };
    const float rest = headAt(10.0);
    animator->SetTrigger("Jump");
    // This call is the one that takes the trigger and starts the hop at time 10.0, so it must come
    // before the GetTrigger check.
    EXPECT_FLOAT_EQ(headAt(10.0), rest) << "the hop starts at the ground";
    EXPECT_FALSE(animator->GetTrigger("Jump")) << "the figure consumed it";
    EXPECT_GT(headAt(10.2), rest + 0.1f);
    EXPECT_FLOAT_EQ(headAt(11.0), rest) << "and lands";
    // A hop started again at 11.0 would be 0.2 s old here, as high as the first one was at 10.2.
    EXPECT_FLOAT_EQ(headAt(11.2), rest) << "one hop per trigger";
}

}  // namespace
}  // namespace pp::test
