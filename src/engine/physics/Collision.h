#pragma once

#include <glm/glm.hpp>

namespace pp {

class Collider;
class Rigidbody;
class SceneObject;

// What a collision-enter report says: the other side of the contact.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // the other collider's body, if it has one
    SceneObject* gameObject = nullptr;
    glm::vec3 point{0.0f};             // a contact point, world space
    glm::vec3 normal{0.0f};            // from the other side toward this one
    glm::vec3 relativeVelocity{0.0f};  // this side's velocity minus the other's
};

}  // namespace pp
