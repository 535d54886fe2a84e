/*
 * Builds Bullet capsules along a chosen local axis. Both the unit and the scaled shape go through
 * one helper, which turns the total height into Bullet's middle length.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/scene/ComponentRegistry.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace pp {

namespace {

// Height counts the caps, as in the layout; Bullet's counts only the middle.
std::unique_ptr<btCollisionShape> Capsule(int axis, float radius, float height) {
    const float r = std::max(radius, 1e-4f);
    // Radius 0.5 and height 2 leave a middle of 1. A height below twice the radius leaves 0, which
    // makes the capsule a sphere.
    const float middle = std::max(height - 2.0f * r, 0.0f);
    switch (axis) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(r, middle);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(r, middle);
        default:
            return std::make_unique<btCapsuleShape>(r, middle);
    }
}

}  // namespace

void CapsuleCollider::RegisterFields(FieldList& f) {
    Collider::RegisterFields(f);
    f.Add("radius", &CapsuleCollider::radius, "m")
        .Add("height", &CapsuleCollider::height, "m")
        .Add("direction", &CapsuleCollider::direction);
}
PP_REGISTER_COMPONENT(CapsuleCollider);

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape() const {
    return Capsule(direction, radius, height);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeScaledShape(const glm::vec3& scale) const {
    // Keeps the index into scale within its three components.
    const int axis = std::clamp(direction, 0, 2);
    // The radius grows with the larger of the two other axes.
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    // With axis 1, scale (2, 3, 1), radius 0.5 and height 2, this asks for radius 1 and height 6.
    return Capsule(axis, radius * across, height * scale[axis]);
}

glm::vec4 CapsuleCollider::ShapeSignature() const {
    return {radius, height, static_cast<float>(direction), 0.0f};
}

}  // namespace pp
