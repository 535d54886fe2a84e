/*
 * Turns world points into screen pixels and pixels back into world rays. Both directions multiply
 * the same projection and view matrices, with the aspect taken from the screen size, so a change
 * to either matrix, lens shift included, reaches both. The matrices are rebuilt from the transform
 * and the fields on every call.
 */
#include "engine/render/Camera.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace pp {
namespace {

float Aspect(glm::vec2 screenSize) {
    return screenSize.x > 0 && screenSize.y > 0 ? screenSize.x / screenSize.y : 1.0f;
}

}  // namespace

void Camera::RegisterFields(FieldList& f) {
    f.Add("fieldOfView", &Camera::fieldOfView, "deg")
        .Add("nearClip", &Camera::nearClip, "m")
        .Add("farClip", &Camera::farClip, "m")
        .Add("orthographic", &Camera::orthographic)
        .Add("orthographicSize", &Camera::orthographicSize, "m")
        .Add("lensShift", &Camera::lensShift);
}
PP_REGISTER_COMPONENT(Camera);

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    // The conjugate inverts a unit quaternion. Translating inside it moves a point by -position
    // first and rotates it afterwards.
    const glm::mat4 rotation = glm::mat4_cast(glm::conjugate(t.Rotation()));
    return glm::translate(rotation, -t.Position());
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    glm::mat4 p(1.0f);
    if (orthographic) {
        const float h = orthographicSize;
        p = glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, nearClip, farClip);
    } else {
        p = glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
    }
    // Clip x and y gain the shift times w, so that after the divide every point moves by the shift.
    for (int c = 2; c < 4; ++c) {
        // Only columns 2 and 3 can feed w: perspective takes it from z, orthographic has a
        // constant 1.
        p[c][0] += lensShift.x * p[c][3];
        p[c][1] += lensShift.y * p[c][3];
    }
    return p;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world, glm::vec2 screenSize) const {
    const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = ProjectionMatrix(Aspect(screenSize)) * view;
    // A point in the camera's own plane has no picture; nudge it off the plane
    // rather than divide by zero.
    float w = clip.w;
    // Keeping the sign of w leaves the point on its own side of the camera.
    if (std::abs(w) < 1e-6f) w = std::signbit(w) ? -1e-6f : 1e-6f;
    const glm::vec2 ndc = glm::vec2(clip) / w;
    // NDC y points up while pixels run down: on an 800x600 screen, ndc (0, 0.5) lands on (400,
    // 150).
    return {(ndc.x * 0.5f + 0.5f) * screenSize.x, (0.5f - ndc.y * 0.5f) * screenSize.y, view.z};
}

Camera::Ray Camera::ScreenPointToRay(glm::vec2 screenPoint, glm::vec2 screenSize) const {
    const glm::mat4 toWorld = glm::inverse(ProjectionMatrix(Aspect(screenSize)) * ViewMatrix());
    // An axis without size falls back to the centre of the view.
    const glm::vec2 ndc{screenSize.x > 0 ? screenPoint.x / screenSize.x * 2.0f - 1.0f : 0.0f,
                        screenSize.y > 0 ? 1.0f - screenPoint.y / screenSize.y * 2.0f : 0.0f};
    const glm::vec4 nearPoint = toWorld * glm::vec4(ndc, -1.0f, 1.0f);
    const glm::vec4 farPoint = toWorld * glm::vec4(ndc, 1.0f, 1.0f);
    const glm::vec3 a = glm::vec3(nearPoint) / nearPoint.w;
    const glm::vec3 b = glm::vec3(farPoint) / farPoint.w;
    return Ray{a, glm::normalize(b - a)};
}

Camera* Camera::Main() {
    const Scene* scene = Scene::Current();
    if (!scene) return nullptr;
    for (SceneObject* o : scene->FindAllWithTag("MainCamera")) {
        for (Camera* c : o->GetComponents<Camera>()) {
            if (c->IsActiveAndEnabled()) return c;
        }
    }
    return nullptr;
}

}  // namespace pp
