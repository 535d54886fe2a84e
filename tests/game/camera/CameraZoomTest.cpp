#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/services/LogCapture.h"
#include "game/camera/CameraController.h"
#include "game/camera/CameraControllerNormalGP.h"
#include "support/WorldFixture.h"

#include <string>
#include <vector>

namespace pp::test {
namespace {

// Both pool camera controllers share the zoom, so every case runs on each.
template <class Controller>
class CameraZoomTest : public WorldFixture {
  protected:
    void Make(float cameraZ) {
        const std::string type = ComponentRegistry::TypeOf<Controller>().name;
        LoadLayout(R"({"objects": [
            {"name": "PoolCamRig", "position": [0, 30, -12], "components": [
                {"type": ")" +
                   type +
                   R"(", "zoom_Camera": "MainCamera", "zoom_Value": 2, "zoom_Time": 0.5, "zoom_Max": 2}],
             "children": [{"name": "MainCamera", "position": [0.5, 1.5, )" +
                   std::to_string(cameraZ) + R"(]}]}]})");
        controller = scene().Find("/PoolCamRig")->GetComponent<Controller>();
        ASSERT_NE(controller, nullptr);
        camera = &scene().Find("/PoolCamRig/MainCamera")->GetTransform();
    }
    Controller* controller = nullptr;
    Transform* camera = nullptr;
};

using Controllers = ::testing::Types<CameraController, CameraControllerNormalGP>;
TYPED_TEST_SUITE(CameraZoomTest, Controllers);

struct ZoomStep {
    bool out;
    int factor;       // zoom-out steps taken afterwards
    float settledZ;   // the camera's local z once the step's tween has ended
    const char* log;  // the line logged, or "" when the request is ignored
};

struct ZoomCase {
    const char* name;
    float startZ;
    std::vector<ZoomStep> steps;
};

// zoom_Max 2 allows three steps each way. Each step aims one zoom_Value
// beyond the previous aim and remembers the camera's position at the call:
// starting at z 0 the steps are even; from elsewhere the first one aims at
// -zoom_Value and the aims alternate between the two chains.
const std::vector<ZoomCase> kZoomCases = {
    {"FromZero",
     0.0f,
     {{true, 1, -2, "ZoomOut"},
      {true, 2, -4, "ZoomOut"},
      {true, 3, -6, "ZoomOut"},
      {true, 3, -6, ""},
      {false, 2, -4, "ZoomIn"},
      {false, 1, -2, "ZoomIn"},
      {false, 0, 0, "ZoomIn"},
      {false, 0, 0, ""}}},
    {"FromBehind",
     -10.0f,
     {{true, 1, -2, "ZoomOut"},
      {true, 2, -14, "ZoomOut"},
      {true, 3, -6, "ZoomOut"},
      {true, 3, -6, ""},
      {false, 2, -14, "ZoomIn"},
      {false, 1, -2, "ZoomIn"},
      {false, 0, -10, "ZoomIn"},
      {false, 0, -10, ""}}},
};

TYPED_TEST(CameraZoomTest, ThreeStepsEachWayThenFurtherRequestsAreIgnored) {
    for (const ZoomCase& c : kZoomCases) {
        SCOPED_TRACE(c.name);
        this->world.reset();
        this->world = std::make_unique<World>();
        this->Make(c.startZ);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const ZoomStep& s = c.steps[i];
            SCOPED_TRACE("step " + std::to_string(i));
            LogCapture log;
            s.out ? this->controller->ZoomOut() : this->controller->ZoomIn();
            EXPECT_EQ(this->controller->ZoomFactor(), s.factor);
            EXPECT_EQ(log.Lines(), std::string(s.log).empty() ? std::vector<std::string>{}
                                                              : std::vector<std::string>{s.log});
            this->Step(0.55);
            EXPECT_NEAR(this->camera->LocalPosition().z, s.settledZ, 1e-4f);
            // Only z is zoomed.
            EXPECT_FLOAT_EQ(this->camera->LocalPosition().x, 0.5f);
            EXPECT_FLOAT_EQ(this->camera->LocalPosition().y, 1.5f);
        }
    }
}

TYPED_TEST(CameraZoomTest, StepFollowsTheOutQuartCurveOverTheZoomTime) {
    this->Make(0.0f);
    this->controller->ZoomOut();
    this->Frames(15);  // half of the 0.5 s
    EXPECT_NEAR(this->camera->LocalPosition().z, -2.0f * 0.9375f, 1e-3f);
    this->Frames(14);
    EXPECT_GT(this->camera->LocalPosition().z, -2.0f);
    this->Frames(1);
    EXPECT_FLOAT_EQ(this->camera->LocalPosition().z, -2.0f);
}

TYPED_TEST(CameraZoomTest, WithoutAZoomCameraNothingIsCountedOrLogged) {
    this->Make(0.0f);
    this->controller->zoom_Camera = nullptr;
    LogCapture log;
    this->controller->ZoomOut();
    this->controller->ZoomIn();
    EXPECT_EQ(this->controller->ZoomFactor(), 0);
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace pp::test
