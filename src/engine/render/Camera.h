#pragma once

#include "engine/scene/Behaviour.h"

#include <glm/glm.hpp>

namespace pp {

class FieldList;

// Where the world is seen from. Render math only: the OpenGL side asks it
// for its matrices.
//
// A camera looks along its object's +z with +y up and +x to the right of
// the picture, as Transform::Forward/Up/Right say. Seen on the screen those
// axes are left-handed, so the view space keeps them (forward is +z, not
// -z) and the projection maps z in [nearClip, farClip] to OpenGL's depth
// range [-1, 1]. A triangle wound counter-clockwise around a normal that
// faces the camera shows clockwise on the screen: the renderer takes
// clockwise as front-facing.
class Camera : public Behaviour {
  public:
    struct Ray {
        glm::vec3 origin{0.0f};
        // Unit length.
        glm::vec3 direction{0.0f, 0.0f, 1.0f};
        glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
    };

    // Vertical, in degrees.
    float fieldOfView = 60.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    bool orthographic = false;
    // Half the height of the view in world units, when orthographic.
    float orthographicSize = 5.0f;
    // Moves the picture across the screen without moving the camera (a lens
    // shift), in shares of half the view: (0, 0.2) shows the world a tenth of
    // the screen's height higher. Framing code sets it; every screen point
    // and ray below takes it into account.
    glm::vec2 lensShift{0.0f};

    static void RegisterFields(FieldList& f);

    // World to view: the camera's position and rotation undone (its scale is ignored).
    glm::mat4 ViewMatrix() const;
    // `aspect` is width / height.
    glm::mat4 ProjectionMatrix(float aspect) const;

    // x, y in pixels with the origin at the top-left; z is the distance in
    // front of the camera along its forward axis, negative behind it (where
    // x and y come out mirrored, so check z before placing a marker).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world, glm::vec2 screenSize) const;
    // The ray from the near plane through a pixel (origin top-left).
    Ray ScreenPointToRay(glm::vec2 screenPoint, glm::vec2 screenSize) const;

    // The active and enabled camera whose object is tagged "MainCamera" in
    // the current scene, or nullptr. Looked up on every call: cameras come
    // and go with mode switches.
    static Camera* Main();
};

}  // namespace pp
