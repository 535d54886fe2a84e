#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "game/camera/CameraFraming.h"
#include "support/WorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pp::test {
namespace {

// Walks its object at `velocity` metres a second, once a frame, as the character does.
class FramingWalker : public Behaviour {
  public:
    glm::vec3 velocity{0.0f};
    void OnUpdate() override {
        GetTransform().SetPosition(GetTransform().Position() + velocity * Time::deltaTime);
    }
};
PP_REGISTER_COMPONENT(FramingWalker);

struct Screen {
    const char* name;
    glm::vec2 size;
};

class CameraFramingFit : public ::testing::TestWithParam<Screen> {};

// Places the lens on a real camera and checks where its own projection puts the points.
TEST_P(CameraFramingFit, EveryPointLandsInTheFreeBandAndTheLensIsNoWiderThanNeeded) {
    const glm::vec2 size = GetParam().size;
    CameraFraming::View view;
    view.position = {0.0f, 22.0f, -14.0f};
    view.rotation = Transform::EulerToQuat({70.0f, 0.0f, 0.0f});
    view.aspect = size.x / size.y;
    const std::vector<glm::vec3> points{{-6, 0, -10}, {6, 0, -9}, {2, 3, 0}, {-1, 0, 6}, {0, 0.5f, -4}};
    const float bottom = 0.06f, top = 0.9f, side = 0.03f;
    for (bool low : {false, true}) {
        SCOPED_TRACE(low ? "low" : "middle");
        const CameraFraming::Lens lens = CameraFraming::Fit(view, points, bottom, top, side, low);
        World world;
        SceneObject* o = world.GetScene().CreateObject("cam");
        o->GetTransform().SetPosition(view.position);
        o->GetTransform().SetRotation(view.rotation);
        Camera* cam = o->AddComponent<Camera>();
        cam->fieldOfView = lens.fieldOfView;
        cam->lensShift = lens.shift;
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const glm::vec3& p : points) {
            const glm::vec3 s = cam->WorldToScreenPoint(p, size);
            ASSERT_GT(s.z, 0.0f);
            minX = std::min(minX, s.x / size.x);
            maxX = std::max(maxX, s.x / size.x);
            // Shares of the height from the bottom.
            minY = std::min(minY, 1.0f - s.y / size.y);
            maxY = std::max(maxY, 1.0f - s.y / size.y);
        }
        EXPECT_GE(minX, side - 1e-3f);
        EXPECT_LE(maxX, 1.0f - side + 1e-3f);
        EXPECT_GE(minY, bottom - 1e-3f);
        EXPECT_LE(maxY, top + 1e-3f);
        // Tight: the points reach the band's edges in one direction or the other.
        const bool fillsWidth = minX < side + 0.01f && maxX > 1.0f - side - 0.01f;
        const bool fillsHeight = minY < bottom + 0.01f && maxY > top - 0.01f;
        EXPECT_TRUE(fillsWidth || fillsHeight) << minX << " " << maxX << " " << minY << " " << maxY;
        // Centred across; when low, at the band's floor.
        EXPECT_NEAR(minX + maxX, 1.0f, 0.01f);
        if (low) {
            EXPECT_NEAR(minY, bottom, 0.01f);
        } else {
            EXPECT_NEAR(minY + maxY, bottom + top, 0.01f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraFramingFit,
                         ::testing::Values(Screen{"portrait", {720, 1280}}, Screen{"landscape", {1280, 720}},
                                           Screen{"square", {800, 800}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CameraFramingShift, ShowsThePointWhereAsked) {
    CameraFraming::View view;
    view.position = {3.0f, 20.0f, -15.0f};
    view.rotation = Transform::EulerToQuat({48.0f, 10.0f, 0.0f});
    view.aspect = 9.0f / 16.0f;
    const glm::vec3 point{1.0f, 1.0f, 2.0f};
    World world;
    SceneObject* o = world.GetScene().CreateObject("cam");
    o->GetTransform().SetPosition(view.position);
    o->GetTransform().SetRotation(view.rotation);
    Camera* cam = o->AddComponent<Camera>();
    cam->fieldOfView = 35.0f;
    for (glm::vec2 ndc : {glm::vec2(0.0f, 0.12f), glm::vec2(-0.3f, -0.5f), glm::vec2(0.0f)}) {
        cam->lensShift = CameraFraming::ShiftToShow(view, cam->fieldOfView, point, ndc);
        const glm::vec3 s = cam->WorldToScreenPoint(point, {900, 1600});
        EXPECT_NEAR(s.x / 900.0f, 0.5f + 0.5f * ndc.x, 1e-4f);
        EXPECT_NEAR(1.0f - s.y / 1600.0f, 0.5f + 0.5f * ndc.y, 1e-4f);
        // The ray back through that pixel passes through the point: taps see what is drawn.
        const Camera::Ray ray = cam->ScreenPointToRay(glm::vec2(s), {900, 1600});
        const glm::vec3 to = point - ray.origin;
        EXPECT_NEAR(glm::length(glm::cross(ray.direction, to)) / glm::length(to), 0.0f, 1e-3f);
    }
}

TEST(CameraFramingZoom, StartsAndEndsAtRestAndRestartsFromWhereItIs) {
    CameraFraming::Zoom zoom;
    zoom.Aim(60.0f, 35.0f, 1.0f);
    std::vector<float> fov{60.0f};
    for (int i = 0; i < 60; ++i) fov.push_back(zoom.Step(1.0f / 60.0f));
    EXPECT_FLOAT_EQ(fov.back(), 35.0f);
    // Monotonic, slow at both ends and fastest in the middle: no abrupt start or stop.
    std::vector<float> speed;
    for (size_t i = 1; i < fov.size(); ++i) {
        EXPECT_LE(fov[i], fov[i - 1]);
        speed.push_back(fov[i - 1] - fov[i]);
    }
    EXPECT_LT(speed.front(), 0.1f * speed[30]);
    EXPECT_LT(speed.back(), 0.1f * speed[30]);
    const auto fastest = std::max_element(speed.begin(), speed.end()) - speed.begin();
    EXPECT_GE(fastest, 25);
    EXPECT_LE(fastest, 35);
    // Held: it stays; the same goal again does not restart it.
    zoom.Aim(35.0f, 35.0f, 1.0f);
    EXPECT_FLOAT_EQ(zoom.Step(0.5f), 35.0f);
    // A new goal half-way through a move starts from the field of view reached, not from the old start.
    zoom.Aim(35.0f, 60.0f, 1.0f);
    const float mid = zoom.Step(0.5f);
    EXPECT_NEAR(mid, 47.5f, 1e-3f);
    zoom.Aim(mid, 35.0f, 1.0f);
    EXPECT_NEAR(zoom.Step(1.0f / 60.0f), mid, 0.05f);
}

// The park's rigs as the layout builds them, in a small park.
constexpr const char* kPark = R"({"objects": [
  {"name": "Character", "position": [0, 0, 0], "components": [{"type": "FramingWalker"}]},
  {"name": "MetaCamRig", "position": [0, 19.3, -17.4], "rotation": [48, 0, 0], "components": [
    {"type": "CameraFollower", "target": "/Character", "smoothFloat": 5.0, "xOffset": 0, "yOffset": 19.3,
     "zOffset": -17.4}],
   "children": [{"name": "Main Camera", "tag": "MainCamera", "components": [
    {"type": "Camera", "fieldOfView": 35},
    {"type": "CameraFraming", "parkFieldOfView": 35, "hudTop": 0.1, "bannerBottom": 0.06, "followHeight": 0.6,
     "lookAhead": 0.2, "maxLead": 1.5, "parkMin": [-30, -10], "parkMax": [30, 60], "edgeAllowance": 0.5}]}]}]})";

class CameraFramingPark : public WorldFixture {
  protected:
    void SetUp() override {
        Canvas::SetScreenSize({720, 1280});
        LoadLayout(kPark);
        walker = scene().Find("/Character")->GetComponent<FramingWalker>();
        camera = scene().Find("/MetaCamRig/Main Camera")->GetComponent<Camera>();
    }
    // The character's middle on the screen, shares of the width and of the height from the bottom.
    glm::vec2 OnScreen() const {
        const glm::vec3 s =
            camera->WorldToScreenPoint(walker->GetTransform().Position() + glm::vec3(0, 1, 0), {720, 1280});
        return {s.x / 720.0f, 1.0f - s.y / 1280.0f};
    }
    FramingWalker* walker = nullptr;
    Camera* camera = nullptr;
};

TEST_F(CameraFramingPark, TheCharacterKeepsItsPlaceAndTheViewLeadsTheWalk) {
    // The focus: 0.06 + 0.6 * 0.84 of the height.
    const float focus = 0.564f;
    Frames(90);
    EXPECT_NEAR(OnScreen().x, 0.5f, 1e-3f);
    EXPECT_NEAR(OnScreen().y, focus, 1e-3f);
    // A fast walk up the park, then to the right: the follower lags metres behind, yet the
    // character stays at its place, then a little behind it in the walking direction.
    walker->velocity = {0, 0, 20};
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        EXPECT_NEAR(OnScreen().x, 0.5f, 0.02f) << "frame " << i;
        EXPECT_GT(OnScreen().y, focus - 0.12f) << "frame " << i;
        EXPECT_LT(OnScreen().y, focus + 0.005f) << "frame " << i;
    }
    EXPECT_LT(OnScreen().y, focus - 0.02f) << "no lead up the screen";
    // 20 m: the park's edge stays out of sight.
    walker->velocity = {20, 0, 0};
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        EXPECT_GT(OnScreen().x, 0.2f) << "frame " << i;
        EXPECT_LT(OnScreen().x, 0.505f) << "frame " << i;
    }
    EXPECT_LT(OnScreen().x, 0.45f) << "no lead to the right";
    // Standing still, the lead eases away.
    walker->velocity = glm::vec3(0.0f);
    Frames(120);
    EXPECT_NEAR(OnScreen().x, 0.5f, 0.01f);
    EXPECT_NEAR(OnScreen().y, focus, 0.01f);
}

TEST_F(CameraFramingPark, ThePictureStaysOnThePark) {
    // At the park's near edge the ground's edge sits at the banner's top, not above it: the
    // character is drawn lower instead.
    walker->GetTransform().SetPosition({0, 0, -9});
    Frames(200);
    const glm::vec3 edge = camera->WorldToScreenPoint({0, 0, -10.5f}, {720, 1280});
    EXPECT_NEAR(1.0f - edge.y / 1280.0f, 0.06f, 0.01f);
    EXPECT_LT(OnScreen().y, 0.5f);
    // Far inside the park nothing holds it back.
    walker->GetTransform().SetPosition({0, 0, 25});
    Frames(200);
    EXPECT_NEAR(OnScreen().y, 0.564f, 0.01f);
}

}  // namespace
}  // namespace pp::test

namespace pp::test {
namespace {

// The pool rig over a level 24 m long whose only dirt lies near the robot's wall.
constexpr const char* kPoolRig = R"({"objects": [
  {"name": "Level", "position": [0, -60, 0], "components": [{"type": "LevelInfo"}], "children": [
    {"name": "Floor", "position": [0, -0.5, 0], "scale": [16, 1, 24]},
    {"name": "Dirt", "tag": "Item", "position": [2, 0.3, -9]}]},
  {"name": "PoolCamRig", "position": [0, -37, -14], "rotation": [70, 0, 0], "components": [
    {"type": "CameraController"}],
   "children": [{"name": "Main Camera", "tag": "MainCamera", "components": [
    {"type": "Camera", "fieldOfView": 35},
    {"type": "CameraFraming", "hudTop": 0.14, "bannerBottom": 0.06}]}]}]})";

class CameraFramingPool : public WorldFixture {
  protected:
    // Shares of the width and height (from the bottom) where the camera draws a level point.
    glm::vec2 OnScreen(glm::vec2 screen, glm::vec3 levelPoint) {
        const Camera* camera = scene().Find("/PoolCamRig/Main Camera")->GetComponent<Camera>();
        const glm::vec3 s = camera->WorldToScreenPoint(levelPoint + glm::vec3(0, -60, 0), screen);
        return {s.x / screen.x, 1.0f - s.y / screen.y};
    }
};

TEST_F(CameraFramingPool, LandscapeShowsTheWholePoolPortraitTheDirt) {
    const std::vector<glm::vec3> corners = {{-8, 0, -12}, {8, 0, -12}, {-8, 0, 12}, {8, 0, 12}};
    Canvas::SetScreenSize({1280, 720});
    LoadLayout(kPoolRig);
    Frames(240);
    for (const glm::vec3& c : corners) {
        const glm::vec2 at = OnScreen({1280, 720}, c);
        EXPECT_GE(at.y, 0.06f - 1e-3f) << c.z;
        EXPECT_LE(at.y, 0.86f + 1e-3f) << c.z << ": the far end is cut under the HUD";
        EXPECT_GE(at.x, 0.0f);
        EXPECT_LE(at.x, 1.0f);
    }
    // A portrait picture frames the dirt, the pool's far end beyond its top.
    Canvas::SetScreenSize({720, 1280});
    Frames(240);
    const glm::vec2 dirt = OnScreen({720, 1280}, {2, 0.3f, -9});
    EXPECT_GT(dirt.y, 0.06f);
    EXPECT_LT(dirt.y, 0.86f);
    EXPECT_GT(OnScreen({720, 1280}, {0, 0, 12}).y, 1.0f);
    Canvas::SetScreenSize({720, 1280});
}

}  // namespace
}  // namespace pp::test
