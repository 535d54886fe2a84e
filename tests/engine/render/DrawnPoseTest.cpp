#include "engine/render/Camera.h"
#include "engine/render/RenderList.h"
#include "engine/scene/FixedStepPoses.h"
#include "support/WorldFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace pp::test {
namespace {

// Moves its object in the fixed steps, as physics moves a body: `perStep`
// along x every step, with an optional jump of `jump` at step `jumpAt`.
class StepMover : public Behaviour {
  public:
    glm::vec3 perStep{0.1f, 0.0f, 0.0f};
    int jumpAt = -1;
    glm::vec3 jump{0.0f};
    int steps = 0;
    void OnFixedUpdate() override {
        Transform& t = GetTransform();
        t.SetLocalPosition(t.LocalPosition() + perStep + (steps == jumpAt ? jump : glm::vec3(0.0f)));
        t.SetLocalRotation(t.LocalRotation() * glm::angleAxis(0.05f, glm::vec3(0, 1, 0)));
        ++steps;
    }
};
PP_REGISTER_COMPONENT(StepMover);

// Moves its object once a frame (in the update), as the character walks.
class FrameMover : public Behaviour {
  public:
    void OnUpdate() override {
        GetTransform().SetLocalPosition(GetTransform().LocalPosition() + glm::vec3(0, 0, 0.1f));
    }
};
PP_REGISTER_COMPONENT(FrameMover);

class DrawnPoseTest : public WorldFixture {
  protected:
    DrawnPoseTest() { FixedStepPoses::SetRecording(true); }
    ~DrawnPoseTest() override { FixedStepPoses::SetRecording(false); }

    SceneObject* Body(const char* name = "body") {
        SceneObject* o = scene().CreateObject(name);
        mover = o->AddComponent<StepMover>();
        return o;
    }
    StepMover* mover = nullptr;
};

TEST_F(DrawnPoseTest, ABodyMovedInFixedStepsAdvancesOnEveryDisplayFrame) {
    Transform& t = Body()->GetTransform();
    float last = -1.0f;
    for (int frame = 0; frame < 60; ++frame) {
        Frames(1);
        const float drawn = t.DrawnLocalPosition().x;
        EXPECT_GT(drawn, last + 1e-4f) << "frame " << frame << " shows no movement";
        // Between the pose before the last step and the current one.
        EXPECT_LE(drawn, t.LocalPosition().x + 1e-5f);
        EXPECT_GE(drawn, t.LocalPosition().x - mover->perStep.x - 1e-5f);
        last = drawn;
    }
    // 50 steps a second at 60 frames: at an even speed, 0.1 per 1/50 s.
    EXPECT_NEAR(t.DrawnLocalPosition().x - last, 0.0f, 1e-6f);
}

TEST_F(DrawnPoseTest, TheDrawnPoseIsTheBlendOfTheStepsPosesByTheElapsedShare) {
    Transform& t = Body()->GetTransform();
    // 3 frames of 1/60 s: 2 steps run (0.04 s), 0.01 s of the next step elapsed.
    Frames(3);
    ASSERT_EQ(mover->steps, 2);
    EXPECT_NEAR(FixedStepPoses::Alpha(), 0.5f, 1e-3f);
    EXPECT_NEAR(t.DrawnLocalPosition().x, 0.15f, 1e-4f);
    const glm::quat half = glm::angleAxis(0.075f, glm::vec3(0, 1, 0));
    EXPECT_NEAR(glm::dot(t.DrawnLocalRotation(), half), 1.0f, 1e-5f);
}

TEST_F(DrawnPoseTest, RecordingChangesNothingTheGameReads) {
    std::vector<glm::vec3> withRecording;
    Transform& t = Body()->GetTransform();
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        withRecording.push_back(t.LocalPosition());
    }
    // The same run in a new world, without recording.
    FixedStepPoses::SetRecording(false);
    world.reset();
    world = std::make_unique<World>();
    Transform& u = Body()->GetTransform();
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        EXPECT_EQ(u.LocalPosition(), withRecording[static_cast<size_t>(i)]) << "frame " << i;
        // Without recording everything is drawn where it is.
        EXPECT_EQ(u.DrawnLocalPosition(), u.LocalPosition());
    }
}

TEST_F(DrawnPoseTest, AJumpIsDrawnAtOnceNotSmeared) {
    Transform& t = Body()->GetTransform();
    mover->jumpAt = 2;
    mover->jump = glm::vec3(0, 0, 10);
    Frames(3);  // steps 0 and 1, then half of step 2 elapsed
    Frames(1);  // step 2: the jump
    ASSERT_EQ(mover->steps, 3);
    EXPECT_EQ(t.DrawnLocalPosition(), t.LocalPosition());
}

TEST_F(DrawnPoseTest, AMoveOutsideTheStepsOrANewParentIsDrawnAsItIs) {
    Transform& t = Body()->GetTransform();
    Frames(3);
    ASSERT_NE(t.DrawnLocalPosition(), t.LocalPosition());
    // The same value written again outside a step (a script setting it every frame) keeps the blend.
    t.SetLocalPosition(t.LocalPosition());
    EXPECT_NE(t.DrawnLocalPosition(), t.LocalPosition());
    t.SetLocalPosition(t.LocalPosition() + glm::vec3(0, 1, 0));
    EXPECT_EQ(t.DrawnLocalPosition(), t.LocalPosition());

    Frames(3);
    ASSERT_NE(t.DrawnLocalPosition(), t.LocalPosition());
    SceneObject* parent = scene().CreateObject("parent");
    parent->GetTransform().SetPosition({5, 0, 0});
    t.SetParent(&parent->GetTransform());
    EXPECT_EQ(t.DrawnLocalPosition(), t.LocalPosition());
    EXPECT_EQ(t.DrawnLocalRotation(), t.LocalRotation());
}

TEST_F(DrawnPoseTest, WhatMovesOncePerFrameIsDrawnWhereItIs) {
    SceneObject* o = scene().CreateObject("walker");
    o->AddComponent<FrameMover>();
    for (int i = 0; i < 10; ++i) {
        Frames(1);
        EXPECT_EQ(o->GetTransform().DrawnLocalPosition(), o->GetTransform().LocalPosition());
    }
}

TEST_F(DrawnPoseTest, TheRenderListDrawsBodiesAndTheCameraBetweenSteps) {
    LoadLayout(R"({"objects": [
        {"name": "Rig", "position": [0, 10, 0], "components": [{"type": "StepMover"}], "children": [
            {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]}]},
        {"name": "Ball", "components": [{"type": "StepMover"},
            {"type": "MeshRenderer", "shape": "sphere", "colour": "#ff0000"}]}]})");
    RenderList list;
    Frames(3);
    list.Build(scene(), 720.0f / 1280.0f, 0.0);
    const auto& balls = list.Opaque(MeshShape::Sphere).instances;
    ASSERT_EQ(balls.size(), 1u);
    EXPECT_NEAR(balls[0].model[3].x, 0.15f, 1e-4f);
    EXPECT_NEAR(list.GetView().position.x, 0.15f, 1e-4f);
    EXPECT_NEAR(list.GetView().position.y, 10.0f, 1e-4f);
    // The view matrix puts the drawn camera at the origin of view space.
    const glm::vec4 eye = list.GetView().view * glm::vec4(list.GetView().position, 1.0f);
    EXPECT_NEAR(glm::length(glm::vec3(eye)), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace pp::test
