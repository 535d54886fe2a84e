#pragma once

#include <glm/glm.hpp>

namespace pp {

class Collider;

// A collider's axis-aligned box in world space, worked out from its fields
// and its object's transform rather than from the physics world: it is
// right before the first physics step, and for colliders that are off.
// Boxes and hulls are bounded exactly in every pose; spheres and capsules
// follow the same scale rules as the physics shapes.
struct ColliderBounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    static ColliderBounds Of(const Collider& collider);

    glm::vec3 Center() const { return (min + max) * 0.5f; }
    glm::vec3 Size() const { return max - min; }
};

}  // namespace pp
