/*
 * Works out a collider's world box directly from its fields and its object's transform. The shared
 * part finds the position, rotation, absolute scale and centre, and then the first matching
 * collider type supplies the extents. Boxes, spheres, capsules and movers use formulas, while
 * hulls take the minimum and maximum over their transformed points.
 */
#include "engine/physics/ColliderBounds.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace pp {

namespace {

ColliderBounds Around(const glm::vec3& centre, const glm::vec3& extents) {
    return {centre - extents, centre + extents};
}

// The world extents of a box of half sizes `half` in the axes of `rotation`.
glm::vec3 RotatedExtents(const glm::mat3& rotation, const glm::vec3& half) {
    glm::vec3 e(0.0f);
    // Each rotated half axis adds its absolute reach along x, y and z. Half sizes (1, 1, 1) turned
    // 45 degrees about z give about (1.41, 1.41, 1).
    for (int axis = 0; axis < 3; ++axis) e += glm::abs(rotation[axis]) * half[axis];
    return e;
}

}  // namespace

ColliderBounds ColliderBounds::Of(const Collider& collider) {
    const Transform& t = collider.Object().GetTransform();
    const glm::vec3 position = t.Position();
    const glm::quat rotation = t.Rotation();
    // A mirrored object has negative scale, which would otherwise swap the minimum and maximum.
    const glm::vec3 scale = glm::abs(t.LossyScale());
    const glm::mat3 axes = glm::mat3_cast(rotation);
    // The offset is in local axes, so it is scaled before it is rotated.
    const glm::vec3 centre = position + rotation * (collider.center * scale);

    if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        return Around(centre, RotatedExtents(axes, glm::abs(box->size) * 0.5f * scale));
    }
    if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
        const float r = sphere->radius * std::max({scale.x, scale.y, scale.z});
        return Around(centre, glm::vec3(r));
    }
    if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
        const int axis = std::clamp(capsule->direction, 0, 2);
        const float r = capsule->radius * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        // A capsule is a segment with a sphere swept along it: the segment's reach plus the radius
        // on every axis. Radius 0.5 and height 2 give a half segment of 0.5, so an upright one
        // extends (0.5, 1, 0.5). A capsule too short for its caps is bounded as a sphere.
        const float halfMiddle = std::max(capsule->height * scale[axis] * 0.5f - r, 0.0f);
        return Around(centre, glm::abs(axes[axis]) * halfMiddle + glm::vec3(r));
    }
    if (const auto* mover = dynamic_cast<const CharacterMover*>(&collider)) {
        // Upright whatever the object's rotation, as the mover's capsule is.
        const float r = mover->radius * std::max(scale.x, scale.z);
        const float h = std::max(mover->height * scale.y, 2.0f * r);
        // Only the vertical part of the offset is used, and it is not rotated.
        const glm::vec3 upright = position + glm::vec3(0.0f, mover->center.y * scale.y, 0.0f);
        return Around(upright, glm::vec3(r, h * 0.5f, r));
    }
    if (const auto* mesh = dynamic_cast<const MeshCollider*>(&collider)) {
        std::vector<glm::vec3> points = mesh->points;
        if (points.empty()) {
            // A hull without points of its own borrows those of the rendered mesh on the same
            // object.
            if (const auto* renderer = mesh->Object().GetComponent<MeshRenderer>())
                points = MeshBuilder::Get(renderer->shape).positions;
        }
        if (!points.empty()) {
            // The box starts inside out, so the first point sets both corners.
            glm::vec3 lo(std::numeric_limits<float>::max());
            glm::vec3 hi(std::numeric_limits<float>::lowest());
            for (const glm::vec3& p : points) {
                const glm::vec3 w = centre + rotation * (p * scale);
                lo = glm::min(lo, w);
                hi = glm::max(hi, w);
            }
            return {lo, hi};
        }
    }
    // A shape with no size (a hull without points) is just its centre.
    return {centre, centre};
}

}  // namespace pp
