#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/services/LogCapture.h"
#include "game/camera/CameraControllerNormalGP.h"
#include "support/ExpectVec.h"
#include "support/WorldFixture.h"

#include <ostream>
#include <string>
#include <vector>

namespace pp::test {
namespace {

// A rig 10 above and 20 behind a robot's end point, following it once per
// frame, so that one frame is one follow step.
std::string Layout(const std::string& fields) {
    return R"({"objects": [
        {"name": "Robot", "children": [{"name": "EndPoint"}]},
        {"name": "Rig", "position": [0, 10, -20], "components": [
            {"type": "CameraControllerNormalGP", "Type": "Update", "followMagnet": true,
             "targetObject": "/Robot/EndPoint", "smoothSpeed": 0.5)" +
           fields + R"(}]}]})";
}

class CameraControllerNormalGPTest : public WorldFixture {
  protected:
    void Make(const std::string& fields = "") {
        LoadLayout(Layout(fields));
        cam = CameraControllerNormalGP::instance;
        ASSERT_NE(cam, nullptr);
        rig = &scene().Find("/Rig")->GetTransform();
        robot = &scene().Find("/Robot")->GetTransform();
        endPoint = &scene().Find("/Robot/EndPoint")->GetTransform();
    }
    CameraControllerNormalGP* cam = nullptr;
    Transform* rig = nullptr;
    Transform* robot = nullptr;
    Transform* endPoint = nullptr;
};

TEST_F(CameraControllerNormalGPTest, StartTakesTheTargetItsOffsetAndTheStartPosition) {
    for (int tutorial : {0, 1}) {
        SCOPED_TRACE(tutorial);
        world.reset();
        world = std::make_unique<World>();
        store.SetInt("tutorial", tutorial);
        Make();
        EXPECT_EQ(cam->Target(), nullptr) << "taken when first active";
        Frames(1);
        EXPECT_EQ(cam->Target(), endPoint);
        ExpectVec(cam->Offset(), {0, 10, -20});
        ExpectVec(cam->OriginalCamPos(), {0, 10, -20});
        EXPECT_EQ(cam->isTutorialShowOn, tutorial == 0);
        ExpectVec(rig->Position(), {0, 10, -20});  // already at its desired place
    }
}

TEST_F(CameraControllerNormalGPTest, SetNewTargetKeepsTheFollowSwitchAsItIs) {
    Make(R"(, "followMagnet": false, "followXaxis": true)");
    Frames(1);
    robot->SetPosition({8, 4, 3});
    cam->SetNewTarget(endPoint);
    ExpectVec(cam->Offset(), {-8, 6, -23});
    EXPECT_FALSE(cam->followMagnet);
    robot->SetPosition({20, 20, 20});
    Frames(3);
    ExpectVec(rig->Position(), {0, 10, -20});
}

TEST_F(CameraControllerNormalGPTest, OffsetInTheTargetsAxesWhenRotatingWithIt) {
    Make(R"(, "rotateWithTargetOnY": true, "followXaxis": true, "smoothSpeed": 1)");
    Frames(1);
    // Turned a quarter about y, the target's local z points along world x.
    robot->SetLocalEulerAngles({0, 90, 0});
    robot->SetPosition({0, 0, 20});
    rig->SetPosition({2, 0, 20});
    cam->SetNewTarget(endPoint);
    ExpectVec(cam->Offset(), {0, 0, 2});
    // The offset is added in world axes: the rig lines up with the target's x.
    Frames(1);
    ExpectVec(rig->Position(), {0, 0, 20});
}

// ---- Smoothing by tracked axes -----------------------------------------------

struct AxisCase {
    const char* name;
    bool x;
    bool y;
    float smoothSpeed;
    glm::vec3 offsetWithMagnet;
    glm::vec3 afterOne;
    glm::vec3 afterTwo;
};

void PrintTo(const AxisCase& c, std::ostream* os) {
    *os << c.name;
}

class CameraControllerNormalGPAxes : public CameraControllerNormalGPTest,
                                     public ::testing::WithParamInterface<AxisCase> {};

// The rig starts at (0, 10, -20) with an offset of (0, 10, -20); the end
// point then jumps to (8, 4, 3), so the desired place is (8, 14, -17).
TEST_P(CameraControllerNormalGPAxes, ClosesTheShareOfTheWayOnTheTrackedAxes) {
    const AxisCase& c = GetParam();
    Make(std::string(R"(, "followXaxis": )") + (c.x ? "true" : "false") + R"(, "followYaxis": )" +
         (c.y ? "true" : "false") + R"(, "smoothSpeed": )" + std::to_string(c.smoothSpeed));
    Frames(1);
    cam->offsetWithMagnet = c.offsetWithMagnet;
    robot->SetPosition({8, 4, 3});
    Frames(1);
    ExpectVec(rig->Position(), c.afterOne);
    Frames(1);
    ExpectVec(rig->Position(), c.afterTwo);
}

INSTANTIATE_TEST_SUITE_P(
    Camera, CameraControllerNormalGPAxes,
    ::testing::Values(
        AxisCase{"XAndY", true, true, 0.5f, {}, {4, 12, -20}, {6, 13, -20}},
        AxisCase{"XOnly", true, false, 0.5f, {}, {4, 10, -20}, {6, 10, -20}},
        AxisCase{"YOnly", false, true, 0.5f, {}, {0, 12, -20}, {0, 13, -20}},
        // The extra offset is added on every step: x drifts, y settles higher.
        AxisCase{"YOnlyWithExtraOffset", false, true, 0.5f, {1, 0.5f, 0}, {1, 12.5f, -20}, {2, 13.75f, -20}},
        AxisCase{"SpeedAboveOneSnaps", true, true, 3.0f, {}, {8, 14, -20}, {8, 14, -20}},
        AxisCase{"NegativeSpeedHolds", true, true, -1.0f, {}, {0, 10, -20}, {0, 10, -20}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraControllerNormalGPTest, YOnlyExtraHeightSettlesAtItsShareOfTheSpeedAbove) {
    Make(R"(, "offsetWithMagnet": [0, 0.5, 0])");
    Step(2.0);
    // 0.5 / 0.5 above the desired height of 10.
    EXPECT_NEAR(rig->Position().y, 11.0f, 1e-3f);
}

// ---- Neither axis tracked: back to the start ---------------------------------

class CameraControllerNormalGPReturn : public CameraControllerNormalGPTest {
  protected:
    // Follows the end point away from the start, then stops tracking.
    void LeaveTheStart() {
        Make(R"(, "followXaxis": true, "smoothSpeed": 1)");
        Frames(1);
        robot->SetPosition({12, 0, 0});
        Frames(1);
        ExpectVec(rig->Position(), {12, 10, -20});
        cam->followXaxis = false;
        cam->followYaxis = false;
    }
};

TEST_F(CameraControllerNormalGPReturn, OneStepGlidesLinearlyToTheStartInOneSecond) {
    LeaveTheStart();
    Frames(1);
    cam->ToggleFollowMagent(false);  // no further step starts another glide
    Frames(29);
    ExpectVec(rig->Position(), {6, 10, -20}, 1e-3f);
    Frames(30);
    ExpectVec(rig->Position(), {0, 10, -20});
}

TEST_F(CameraControllerNormalGPReturn, EveryStepRestartsTheGlideFromWhereTheRigIs) {
    LeaveTheStart();
    float previous = rig->Position().x;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        const float x = rig->Position().x;
        ASSERT_LT(x, previous) << "frame " << i;
        ASSERT_GT(x, 0.0f) << "no overshoot, frame " << i;
        previous = x;
    }
    // Newer glides start nearer, so after one second most of the way is behind it...
    EXPECT_LT(rig->Position().x, 12.0f * 0.2f);
    // ...and it settles on the start.
    Step(4.0);
    ExpectVec(rig->Position(), {0, 10, -20}, 1e-3f);
}

TEST_F(CameraControllerNormalGPReturn, TrackingAgainStopsTheGlide) {
    LeaveTheStart();
    Frames(10);
    cam->followXaxis = true;
    cam->smoothSpeed = 0.5f;
    const float before = rig->Position().x;
    Frames(1);
    // Half the way to the end point's x and nothing pulling back.
    EXPECT_NEAR(rig->Position().x, before + (12.0f - before) * 0.5f, 1e-4f);
    Frames(30);
    EXPECT_NEAR(rig->Position().x, 12.0f, 1e-3f);
}

// ---- Losing the target and the follow switch ---------------------------------

TEST_F(CameraControllerNormalGPTest, DestroyedTargetLeavesTheRigWhereItIs) {
    struct Row {
        const char* name;
        const char* fields;
    };
    // y-only tracking with an extra offset would drift on every step it ran.
    for (const Row& row : {Row{"XAndY", R"(, "followXaxis": true)"},
                           Row{"YOnlyWithExtraOffset", R"(, "offsetWithMagnet": [1, 0, 1])"}}) {
        SCOPED_TRACE(row.name);
        world.reset();
        world = std::make_unique<World>();
        Make(row.fields);
        Frames(1);
        scene().Destroy(scene().Find("/Robot"));
        Frames(1);  // destroyed at the end of this frame
        EXPECT_EQ(cam->Target(), nullptr);
        const glm::vec3 left = rig->Position();
        Frames(60);
        ExpectVec(rig->Position(), left);
    }
}

TEST_F(CameraControllerNormalGPTest, ToggleFollowMagentSwitchesTheFollowAndLogsIt) {
    Make(R"(, "followMagnet": false, "followXaxis": true, "smoothSpeed": 1)");
    Frames(1);
    robot->SetPosition({4, 0, 0});
    LogCapture log;
    cam->ToggleFollowMagent(true);
    Frames(1);
    EXPECT_FLOAT_EQ(rig->Position().x, 4.0f);
    cam->ToggleFollowMagent(false);
    robot->SetPosition({9, 0, 0});
    Frames(1);
    EXPECT_FLOAT_EQ(rig->Position().x, 4.0f);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"followMagenr is True", "followMagenr is False"}));
}

TEST_F(CameraControllerNormalGPTest, DisabledControllerDoesNotMoveTheRig) {
    Make(R"(, "followXaxis": true, "smoothSpeed": 1)");
    Frames(1);
    cam->SetEnabled(false);
    robot->SetPosition({4, 0, 0});
    Frames(5);
    EXPECT_FLOAT_EQ(rig->Position().x, 0.0f);
}

}  // namespace
}  // namespace pp::test
