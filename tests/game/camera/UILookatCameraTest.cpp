#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/camera/UILookatCamera.h"
#include "support/WorldFixture.h"

#include <glm/gtc/quaternion.hpp>

namespace pp::test {
namespace {

// Turns its object a little in every per-frame update, as a camera rig does.
class TurnEveryFrame : public Behaviour {
  public:
    void OnUpdate() override { GetTransform().Rotate({3.0f, 7.0f, 1.0f}, Space::World); }
};

void ExpectSameOrientation(const Transform& a, const Transform& b) {
    const float tol = 1e-4f;
    EXPECT_NEAR(glm::distance(a.Forward(), b.Forward()), 0.0f, tol);
    EXPECT_NEAR(glm::distance(a.Up(), b.Up()), 0.0f, tol);
}

// The label comes first in the layout, so its per-frame update would run
// before the camera's: only the late update sees the camera of the same frame.
constexpr const char* kLayout = R"({"objects": [
    {"name": "Label", "position": [4, 1, 8], "rotation": [0, 180, 20], "components": [{"type": "UILookatCamera"}]},
    {"name": "Cam", "tag": "MainCamera", "position": [0, 12, -6], "rotation": [50, -30, 0],
        "components": [{"type": "Camera"}]}]})";

class UILookatCameraTest : public WorldFixture {
  protected:
    void SetUp() override {
        LoadLayout(kLayout);
        label = &scene().Find("/Label")->GetTransform();
        cam = &scene().Find("/Cam")->GetTransform();
    }
    Transform* label = nullptr;
    Transform* cam = nullptr;
};

TEST_F(UILookatCameraTest, TakesTheCameraOrientationAndKeepsItsPosition) {
    Frames(1);
    ExpectSameOrientation(*label, *cam);
    EXPECT_EQ(label->Position(), glm::vec3(4, 1, 8));
}

TEST_F(UILookatCameraTest, FollowsACameraTurnedInTheSameFrame) {
    cam->Object().AddComponent<TurnEveryFrame>();
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        ExpectSameOrientation(*label, *cam);
    }
}

TEST_F(UILookatCameraTest, FacesTheNextMainCameraWhenItsCameraIsDestroyed) {
    Frames(1);
    scene().Destroy(&cam->Object());
    Frames(1);
    const glm::quat held = label->Rotation();
    Frames(2);  // no main camera: the label keeps its orientation
    EXPECT_NEAR(glm::abs(glm::dot(held, label->Rotation())), 1.0f, 1e-5f);

    SceneObject* next = scene().CreateObject("Cam2");
    next->tag = "MainCamera";
    next->GetTransform().SetEulerAngles({-10, 90, 5});
    next->AddComponent<Camera>();
    Frames(1);
    ExpectSameOrientation(*label, next->GetTransform());
}

}  // namespace
}  // namespace pp::test
