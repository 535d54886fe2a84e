/*
 * Drops a ball on a floor and checks how rigid bodies move, collide, sleep and react to changes
 * made from code. SetUp loads that scene before each test; the tests then change fields,
 * transforms or components, run fixed steps of 0.02 s and read the result from the transform, the
 * body or the recorded reports. Many expected values are a single step of gravity, 9.81 * 0.02 =
 * 0.196 m/s, or a resting height, which is the top of the support plus half the shape's size. Step
 * counts are generous so that bodies have landed and settled before a resting height is read.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsFixture.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"

#include <gmock/gmock.h>

namespace pp::test {
namespace {

using ::testing::ElementsAre;

// A floor whose top is at y = 0 and a ball of radius 0.25 above it.
constexpr const char* kFloorAndBall = R"({"objects": [
    {"name": "Floor", "position": [0, -0.5, 0], "components": [
        {"type": "BoxCollider", "size": [20, 1, 20]}, {"type": "TriggerLog", "label": "floor"}]},
    {"name": "Ball", "position": [0, 2, 0], "components": [
        {"type": "Rigidbody", "mass": 2},
        {"type": "SphereCollider", "radius": 0.25},
        {"type": "TriggerLog", "label": "ball"}]}]})";

class RigidbodyTest : public PhysicsFixture {
  protected:
    void SetUp() override { LoadLayout(kFloorAndBall); }
    Rigidbody& Ball() { return *Get<Rigidbody>("/Ball"); }
    float BallY() { return T("/Ball").Position().y; }
};

TEST_F(RigidbodyTest, FallsUnderGravityAndRestsOnTheFloorWrittenBackToTheTransform) {
    Steps(1);
    // After one step from rest the velocity is exactly one step of gravity, which shows that the
    // frame ran one fixed step and no more.
    EXPECT_NEAR(Ball().Velocity().y, -9.81f * 0.02f, 1e-4f);
    EXPECT_LT(BallY(), 2.0f);
    // The 1.75 m fall takes about 0.6 s, or 30 steps. The other 120 let the ball come to rest and
    // fall asleep.
    Steps(150);
    EXPECT_NEAR(BallY(), 0.25f, 0.02f);
    EXPECT_TRUE(Ball().IsSleeping());
}

TEST_F(RigidbodyTest, CollisionEnterOnceToBothSidesWithTheContactFilledIn) {
    Steps(200);
    // The ball lies on the floor for most of the 200 steps, yet each side gets one report in
    // total, not one per step.
    EXPECT_THAT(CallsWith("Collision"),
                ::testing::UnorderedElementsAre(::testing::HasSubstr("ball Collision Floor"),
                                                ::testing::HasSubstr("floor Collision Ball")));
    const auto& onBall = At("/Ball")->GetComponent<TriggerLog>()->collisions;
    const auto& onFloor = At("/Floor")->GetComponent<TriggerLog>()->collisions;
    ASSERT_EQ(onBall.size(), 1u);
    ASSERT_EQ(onFloor.size(), 1u);
    EXPECT_EQ(onBall[0].collider, Get<BoxCollider>("/Floor"));
    // The floor has no Rigidbody, so the ball's report carries a null one.
    EXPECT_EQ(onBall[0].rigidbody, nullptr);
    EXPECT_EQ(onFloor[0].rigidbody, &Ball());
    EXPECT_EQ(onFloor[0].gameObject, At("/Ball"));
    // Normals point from the other side toward the receiver.
    EXPECT_GT(onBall[0].normal.y, 0.99f);
    EXPECT_LT(onFloor[0].normal.y, -0.99f);
    EXPECT_NEAR(onBall[0].point.y, 0.0f, 0.05f);
    // Falling from 1.75 m: about 5.9 m/s at the floor.
    EXPECT_NEAR(onBall[0].relativeVelocity.y, -5.8f, 0.3f);
    // The value is the receiver's velocity minus the other side's, so the two reports have
    // opposite signs.
    EXPECT_NEAR(onFloor[0].relativeVelocity.y, 5.8f, 0.3f);
}

TEST_F(RigidbodyTest, GravityAndKinematicSwitchesTakeEffectAtOnce) {
    Ball().SetUseGravity(false);
    Steps(10);
    // Exact equality is meant: with gravity off from the start the ball must not drift at all.
    EXPECT_FLOAT_EQ(BallY(), 2.0f);
    Ball().SetUseGravity(true);
    Steps(1);
    EXPECT_NEAR(Ball().Velocity().y, -9.81f * 0.02f, 1e-4f);

    // The ball is already falling at this point, so holding still also requires that its speed is
    // dropped.
    Ball().SetKinematic(true);
    const float held = BallY();
    Steps(10);
    EXPECT_FLOAT_EQ(BallY(), held);
    // Kinematic: it follows its transform.
    T("/Ball").SetPosition({1, 3, 0});
    Steps(1);
    EXPECT_FLOAT_EQ(BallY(), 3.0f);
    Ball().SetKinematic(false);
    Steps(1);
    // One step of gravity and nothing else: neither the earlier fall nor the jump to the new
    // position may turn into speed on release.
    EXPECT_NEAR(Ball().Velocity().y, -9.81f * 0.02f, 1e-4f);
    EXPECT_LT(BallY(), 3.0f);
}

TEST_F(RigidbodyTest, FieldsWrittenDirectlyApplyAtTheNextStep) {
    // The fields are set without their setters, so the body has to read them when the step begins.
    Ball().useGravity = false;
    // With a step of 0.02 s this takes off a tenth: 10 m/s becomes 9.
    Ball().drag = 5.0f;
    Ball().SetVelocity({10, 0, 0});
    Steps(1);
    // Drag is per second: the velocity falls by drag * dt each step.
    EXPECT_NEAR(Ball().Velocity().x, 10.0f * (1.0f - 5.0f * 0.02f), 1e-3f);
    EXPECT_NEAR(Ball().Velocity().y, 0.0f, 1e-5f);
}

// One force mode with the velocities it should give. Force divides by the mass and lasts a step: 6
// / 2 * 0.02 = 0.06. Acceleration ignores the mass: 3 * 0.02 = 0.06. Impulse divides by the mass
// but acts at once: 2 / 2 = 1. VelocityChange is added at once as it stands.
struct ForceCase {
    const char* what;
    ForceMode mode;
    glm::vec3 input;
    glm::vec3 velocityAtOnce;  // right after AddForce
    glm::vec3 afterOneStep;    // and after the next step
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes, so it has to stay in the same namespace as ForceCase.
void PrintTo(const ForceCase& c, std::ostream* os) {
    *os << c.what;
}

class ForceModes : public RigidbodyTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, VelocityAtOnceAndAfterTheStep) {
    const ForceCase& c = GetParam();
    // Without gravity the velocity comes from the applied force alone.
    Ball().SetUseGravity(false);
    Steps(1);
    Ball().AddForce(c.input, c.mode);
    // Read before any step, which is what separates the instant modes from the continuous ones.
    const glm::vec3 now = Ball().Velocity();
    Steps(1);
    const glm::vec3 after = Ball().Velocity();
    Steps(1);  // continuous forces do not carry over
    const glm::vec3 later = Ball().Velocity();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(now[i], c.velocityAtOnce[i], 1e-4f) << "axis " << i;
        EXPECT_NEAR(after[i], c.afterOneStep[i], 1e-4f) << "axis " << i;
        EXPECT_NEAR(later[i], c.afterOneStep[i], 1e-4f) << "axis " << i;
    }
}

// The ball weighs 2 kg; a step is 0.02 s.
INSTANTIATE_TEST_SUITE_P(
    Physics, ForceModes,
    ::testing::Values(ForceCase{"force_m_times_a", ForceMode::Force, {6, 0, 0}, {0, 0, 0}, {0.06f, 0, 0}},
                      ForceCase{"acceleration", ForceMode::Acceleration, {0, 3, 0}, {0, 0, 0}, {0, 0.06f, 0}},
                      ForceCase{"impulse", ForceMode::Impulse, {0, 0, 2}, {0, 0, 1}, {0, 0, 1}},
                      ForceCase{
                          "velocity_change", ForceMode::VelocityChange, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}}),
    [](const ::testing::TestParamInfo<ForceCase>& info) { return std::string(info.param.what); });

TEST_F(RigidbodyTest, ASleepingBodyWakesForAForceAndForAVelocity) {
    Steps(200);
    ASSERT_TRUE(Ball().IsSleeping());
    // 400 N on 2 kg for one step gives 4 m/s, less 0.2 for gravity, so the check for more than 1
    // has ample room.
    Ball().AddForce({0, 400, 0});
    EXPECT_FALSE(Ball().IsSleeping());
    Steps(1);
    EXPECT_GT(Ball().Velocity().y, 1.0f);
    Steps(200);
    ASSERT_TRUE(Ball().IsSleeping());
    Ball().SetVelocity({2, 0, 0});
    Steps(1);
    // One step at 2 m/s covers 0.04 m; the lower limit allows for friction with the floor.
    EXPECT_GT(T("/Ball").Position().x, 0.03f);
}

TEST_F(RigidbodyTest, SettingTheTransformTeleportsAndWakes) {
    Steps(200);
    ASSERT_TRUE(Ball().IsSleeping());
    T("/Ball").SetPosition({5, 4, -3});
    Steps(1);
    const glm::vec3 p = T("/Ball").Position();
    EXPECT_NEAR(p.x, 5.0f, 1e-4f);
    EXPECT_NEAR(p.z, -3.0f, 1e-4f);
    // The step updates the velocity first and then moves by it, so the drop is g * dt * dt =
    // 0.0039 and not half of that. It also shows that the ball starts from rest.
    EXPECT_NEAR(p.y, 4.0f - 9.81f * 0.02f * 0.02f, 1e-3f);
    Steps(150);
    EXPECT_NEAR(BallY(), 0.25f, 0.02f);
}

TEST_F(RigidbodyTest, ABodyUnderAMovingParentWritesItsWorldPose) {
    SceneObject* parent = scene().CreateObject("Parent");
    parent->GetTransform().SetPosition({5, 0, 0});
    parent->GetTransform().SetLocalScale(glm::vec3(2.0f));
    SceneObject* child = scene().CreateObject("Child", parent);
    child->GetTransform().SetPosition({5, 3, 0});
    child->AddComponent<Rigidbody>();
    // Set after the collider was added, so the shape has to pick up the later value.
    child->AddComponent<SphereCollider>()->radius = 0.125f;  // 0.25 at the parent's scale
    Steps(200);
    EXPECT_NEAR(child->GetTransform().Position().y, 0.25f, 0.02f);
    EXPECT_NEAR(child->GetTransform().Position().x, 5.0f, 0.02f);
    // The world height of 0.25 has to be divided by the parent's scale of 2 when it is written
    // back as a local position.
    EXPECT_NEAR(child->GetTransform().LocalPosition().y, 0.125f, 0.01f);
}

TEST_F(RigidbodyTest, ARigidbodyAddedOrRemovedAtRunTimeTakesOver) {
    SceneObject* box = scene().CreateObject("Crate");
    box->GetTransform().SetPosition({3, 1, 0});
    box->AddComponent<BoxCollider>()->size = glm::vec3(0.5f);
    Steps(5);
    EXPECT_FLOAT_EQ(box->GetTransform().Position().y, 1.0f);  // static so far
    auto* rb = box->AddComponent<Rigidbody>();
    EXPECT_FALSE(rb->IsSleeping());  // the body exists at once
    Steps(100);
    // Half the crate's size of 0.5, so it now lies on the floor.
    EXPECT_NEAR(box->GetTransform().Position().y, 0.25f, 0.03f);
    scene().Destroy(rb);
    Steps(1);
    box->GetTransform().SetPosition({3, 1, 0});
    Steps(20);
    EXPECT_FLOAT_EQ(box->GetTransform().Position().y, 1.0f);  // static again, and still solid:
    T("/Ball").SetPosition({3, 2, 0});
    Steps(100);
    // The crate hangs at y = 1 with nothing below it. Its top is at 1.25, and the ball's radius
    // comes on top of that.
    EXPECT_NEAR(BallY(), 1.25f + 0.25f, 0.03f);
}

TEST_F(RigidbodyTest, AShrinkingObjectShrinksItsCollider) {
    Steps(150);
    ASSERT_NEAR(BallY(), 0.25f, 0.02f);
    for (int i = 1; i <= 10; ++i) {
        // The scale goes from 0.95 down to 0.5 in ten stages, with a few steps after each so that
        // the ball can follow its shrinking shape down.
        T("/Ball").SetLocalScale(glm::vec3(1.0f - 0.05f * static_cast<float>(i)));
        Steps(3);
    }
    Steps(60);
    EXPECT_NEAR(BallY(), 0.125f, 0.02f);
    // A shape set from code after the collider was added counts too.
    Get<SphereCollider>("/Ball")->radius = 1.0f;
    Steps(60);
    // The new radius of 1 is still scaled by the object's 0.5.
    EXPECT_NEAR(BallY(), 0.5f, 0.03f);
}

TEST_F(RigidbodyTest, AClonedBodyIsABodyOfItsOwn) {
    // The quaternion is the identity, as glm takes w first. The copy appears 4 m to the side,
    // where the two balls cannot touch.
    SceneObject* copy = scene().Instantiate(*At("/Ball"), glm::vec3(4, 2, 0), glm::quat(1, 0, 0, 0));
    auto* rb = copy->GetComponent<Rigidbody>();
    ASSERT_NE(rb, &Ball());
    rb->SetVelocity({0, 5, 0});
    Steps(1);
    // The copy keeps 5 - 0.196 m/s while the original falls, so a body shared between them would
    // fail one of the two checks.
    EXPECT_GT(rb->Velocity().y, 4.0f);
    EXPECT_LT(Ball().Velocity().y, 0.0f);
    EXPECT_GT(copy->GetTransform().Position().y, 2.0f);
    EXPECT_LT(BallY(), 2.0f);
}

TEST_F(RigidbodyTest, FreezeRotationKeepsTheBodyUpright) {
    auto* stick = scene().CreateObject("Stick");
    stick->GetTransform().SetPosition({-4, 1, 0});
    auto* rb = stick->AddComponent<Rigidbody>();
    rb->freezeRotation = true;
    stick->AddComponent<BoxCollider>()->size = {0.2f, 1.0f, 0.2f};
    Steps(1);
    // A spin set directly must not turn the body either, and the sideways push would tip a thin
    // stick that was free to rotate.
    rb->SetAngularVelocity({0, 0, 5});
    rb->AddForce({3, 0, 0}, ForceMode::Impulse);
    Steps(30);
    const glm::quat q = stick->GetTransform().Rotation();
    // A w of 1 or -1 is the same unrotated pose, hence the absolute value.
    EXPECT_NEAR(std::abs(q.w), 1.0f, 1e-4f);
}

TEST_F(RigidbodyTest, CenterOffsetsTheShapeOfBodiesAndOfStaticColliders) {
    // A dynamic body whose sphere sits 0.5 m above its origin.
    SceneObject* high = scene().CreateObject("High");
    high->GetTransform().SetPosition({-3, 2, 3});
    high->AddComponent<Rigidbody>();
    auto* s = high->AddComponent<SphereCollider>();
    s->radius = 0.25f;
    s->center = {0, 0.5f, 0};
    // A static step whose box is shifted up by its center.
    SceneObject* step = scene().CreateObject("Step");
    step->GetTransform().SetPosition({3, 0, 3});
    auto* box = step->AddComponent<BoxCollider>();
    box->size = {1, 1, 1};
    box->center = {0, 0.5f, 0};
    T("/Ball").SetPosition({3, 3, 3});
    Steps(200);
    // The sphere's centre rests at 0.25 and the origin lies 0.5 below it, so the object itself
    // ends up under the floor's surface.
    EXPECT_NEAR(high->GetTransform().Position().y, -0.25f, 0.02f);
    // The box spans y = 0 to 1 because of its center, and the ball rests its radius above that.
    EXPECT_NEAR(BallY(), 1.25f, 0.02f);
}

struct HullCase {
    const char* what;
    bool fromRenderer;
};

class MeshHull : public RigidbodyTest, public ::testing::WithParamInterface<HullCase> {};

TEST_P(MeshHull, AHullOfACubeRestsOnItsFace) {
    SceneObject* o = scene().CreateObject("Hull");
    o->GetTransform().SetPosition({-6, 2, 0});
    o->AddComponent<Rigidbody>();
    if (GetParam().fromRenderer) {
        o->AddComponent<MeshRenderer>()->shape = MeshShape::Box;
        // No points are given here, so the hull has to come from the box shape of the renderer on
        // the same object.
        o->AddComponent<MeshCollider>();
    } else {
        auto* m = o->AddComponent<MeshCollider>();
        // Each bit of i picks the sign on one axis, which yields the eight corners of a unit cube:
        // i = 5 gives (0.5, -0.5, 0.5).
        for (int i = 0; i < 8; ++i)
            m->points.push_back({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
    }
    Steps(150);
    EXPECT_NEAR(o->GetTransform().Position().y, 0.5f, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Physics, MeshHull,
                         ::testing::Values(HullCase{"points", false}, HullCase{"renderer", true}),
                         [](const ::testing::TestParamInfo<HullCase>& info) {
                             return std::string(info.param.what);
                         });

TEST_F(RigidbodyTest, SeveralCollidersBelowOneBodyFallAsOne) {
    // This adds to the scene from SetUp. The floor is still there and reaches x = 10, so it lies
    // under both ends of the dumbbell.
    LoadLayout(R"({"objects": [{"name": "Dumbbell", "position": [8, 2, 0], "components": [
        {"type": "Rigidbody"}, {"type": "TriggerLog", "label": "dumbbell"}], "children": [
            {"name": "Left", "position": [-0.5, 0, 0], "components": [{"type": "SphereCollider", "radius": 0.25}]},
            {"name": "Right", "position": [0.5, 0, 0], "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]}]}]})");
    Steps(200);
    EXPECT_NEAR(T("/Dumbbell").Position().y, 0.25f, 0.03f);
    // The left child stays 0.5 from the body's x of 8, so the pair came down level and did not
    // swing round.
    EXPECT_NEAR(T("/Dumbbell/Left").Position().x, 7.5f, 0.05f);
    // Collision reports reach the body's object too.
    EXPECT_FALSE(CallsWith("dumbbell Collision Floor").empty());
}

}  // namespace
}  // namespace pp::test
