/*
 * Checks how a Camera maps world points to pixels and back, and which camera counts as the main
 * one. The table cases load one camera each and compare its projection with positions worked out
 * by hand from the field of view and the aspect. A second test sends projected points back through
 * ScreenPointToRay, so the two directions must agree with each other.
 */
#include "engine/render/Camera.h"
#include "support/WorldFixture.h"

#include <cmath>
#include <ostream>
#include <string>

namespace pp::test {
namespace {

constexpr glm::vec2 kScreen{800, 600};  // landscape, so that a wrong aspect shows
// Half the screen's height at distance 1 for a field of view of 60 degrees; times kAspect it gives
// half the width.
const float kTan30 = std::tan(glm::radians(30.0f));
constexpr float kAspect = 800.0f / 600.0f;

struct ProjectCase {
    const char* what;
    // The camera object, with the Camera's fields.
    const char* camera;
    glm::vec3 world;
    // Pixels from the top left corner with y growing downwards; z is the distance along the view
    // direction in world units, negative behind the camera.
    glm::vec3 screen;
    bool checkXY;  // behind the camera only the distance is meaningful
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in place
// of its raw bytes.
void PrintTo(const ProjectCase& c, std::ostream* os) {
    *os << c.what;
}

class CameraProjection : public WorldFixture, public ::testing::WithParamInterface<ProjectCase> {};

TEST_P(CameraProjection, WorldToScreenPoint) {
    const ProjectCase& c = GetParam();
    // The case holds a single object, so it is wrapped here into a complete layout.
    LoadLayout(std::string(R"({"objects": [)") + c.camera + "]}");
    const Camera& cam = *scene().Find("/Cam")->GetComponent<Camera>();
    const glm::vec3 p = cam.WorldToScreenPoint(c.world, kScreen);
    if (c.checkXY) {
        EXPECT_NEAR(p.x, c.screen.x, 1e-2f);
        EXPECT_NEAR(p.y, c.screen.y, 1e-2f);
    }
    EXPECT_NEAR(p.z, c.screen.z, 1e-4f);
}

// The field of view is written out here; the turned cameras below leave it out, yet their expected
// values use kTan30 too, so they also rely on a default of 60.
constexpr const char* kAtOrigin = R"({"name": "Cam", "components": [{"type": "Camera", "fieldOfView": 60}]})";
// Turned right by 90 degrees: looks along +x, its right is -z.
constexpr const char* kTurnedRight =
    R"({"name": "Cam", "position": [0, 0, 0], "rotation": [0, 90, 0], "components": [{"type": "Camera"}]})";
// Above the origin looking down: its up is +z.
constexpr const char* kLookingDown =
    R"({"name": "Cam", "position": [0, 10, 0], "rotation": [90, 0, 0], "components": [{"type": "Camera"}]})";
// The size is half the visible height: y = 5 lands on the top edge. Depth counts from the camera
// at z = -3, so a point at z = 4 is 7 away.
constexpr const char* kOrtho = R"({"name": "Cam", "position": [0, 0, -3], "components": [{"type": "Camera",
    "orthographic": true, "orthographicSize": 5}]})";

// Example for "right_and_below": at distance 10 the half width is 10 * kTan30 * kAspect, and the
// point lies at half of that, so x = 400 + 200 = 600. It is also half the half height below the
// centre, so y = 300 + 150 = 450.
INSTANTIATE_TEST_SUITE_P(
    Render, CameraProjection,
    ::testing::Values(
        ProjectCase{"straight_ahead", kAtOrigin, {0, 0, 10}, {400, 300, 10}, true},
        ProjectCase{"right_edge", kAtOrigin, {10 * kTan30 * kAspect, 0, 10}, {800, 300, 10}, true},
        ProjectCase{"top_edge", kAtOrigin, {0, 10 * kTan30, 10}, {400, 0, 10}, true},
        ProjectCase{
            "right_and_below", kAtOrigin, {5 * kTan30 * kAspect, -5 * kTan30, 10}, {600, 450, 10}, true},
        ProjectCase{"behind", kAtOrigin, {1, 0, -5}, {0, 0, -5}, false},
        ProjectCase{"turned_ahead", kTurnedRight, {10, 0, 0}, {400, 300, 10}, true},
        ProjectCase{"turned_right_edge", kTurnedRight, {10, 0, -kAspect * 10 * kTan30}, {800, 300, 10}, true},
        ProjectCase{"turned_behind", kTurnedRight, {-2, 0, 0}, {0, 0, -2}, false},
        ProjectCase{"down_centre", kLookingDown, {0, 0, 0}, {400, 300, 10}, true},
        ProjectCase{"down_top_edge", kLookingDown, {0, 0, 10 * kTan30}, {400, 0, 10}, true},
        ProjectCase{"ortho_corner", kOrtho, {5 * kAspect, 5, 4}, {800, 0, 7}, true},
        ProjectCase{
            "ortho_keeps_size_with_distance", kOrtho, {-2.5f * kAspect, -2.5f, 97}, {200, 450, 100}, true}),
    [](const ::testing::TestParamInfo<ProjectCase>& info) { return std::string(info.param.what); });

class CameraScene : public WorldFixture {};

TEST_F(CameraScene, RayThroughAPixelPassesThroughWhatProjectsThere) {
    LoadLayout(R"({"objects": [
        {"name": "Persp", "position": [1, 4, -6], "rotation": [20, -35, 0],
         "components": [{"type": "Camera", "nearClip": 0.5}]},
        {"name": "Ortho", "position": [1, 4, -6], "rotation": [20, -35, 0],
         "components": [{"type": "Camera", "nearClip": 0.5, "orthographic": true}]}]})");
    for (const char* path : {"/Persp", "/Ortho"}) {
        const Camera& cam = *scene().Find(path)->GetComponent<Camera>();
        for (const glm::vec3 world : {glm::vec3(0, 0, 0), glm::vec3(-3, 1, 4), glm::vec3(2, -1, 1)}) {
            const glm::vec3 s = cam.WorldToScreenPoint(world, kScreen);
            // A point behind the camera has no meaningful pixel to send a ray through.
            ASSERT_GT(s.z, 0.0f) << path;
            const Camera::Ray ray = cam.ScreenPointToRay(glm::vec2(s), kScreen);
            // The dot product is the distance along the ray to the point nearest to world, which
            // holds only while the direction has unit length.
            const glm::vec3 closest = ray.GetPoint(glm::dot(world - ray.origin, ray.direction));
            EXPECT_LT(glm::distance(closest, world), 1e-3f) << path;
            // The ray starts on the near plane.
            EXPECT_NEAR(glm::dot(ray.origin - cam.GetTransform().Position(), cam.GetTransform().Forward()),
                        0.5f, 1e-4f)
                << path;
        }
    }
}

// Each candidate fails one condition at a time: no tag, an inactive object, then a disabled
// component. With Cam disabled the result is null, so the untagged camera is no fallback. Old is
// found once active because Cam is still disabled.
TEST_F(CameraScene, MainIsTheActiveEnabledOneTaggedMainCamera) {
    LoadLayout(R"({"objects": [
        {"name": "Untagged", "components": [{"type": "Camera"}]},
        {"name": "Old", "tag": "MainCamera", "active": false, "components": [{"type": "Camera"}]},
        {"name": "Rig", "children": [{"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]}]}]})");
    Camera* cam = scene().Find("/Rig/Cam")->GetComponent<Camera>();
    EXPECT_EQ(Camera::Main(), cam);
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    scene().Find("/Old")->SetActive(true);
    EXPECT_EQ(Camera::Main(), scene().Find("/Old")->GetComponent<Camera>());
}

}  // namespace
}  // namespace pp::test
