/*
 * Builds the Bullet sphere at the collider's own radius or at an object's scale, with a floor of
 * 1e-4 that keeps a zero or negative radius out of Bullet.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/scene/ComponentRegistry.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace pp {

void SphereCollider::RegisterFields(FieldList& f) {
    Collider::RegisterFields(f);
    f.Add("radius", &SphereCollider::radius, "m");
}
PP_REGISTER_COMPONENT(SphereCollider);

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape() const {
    return std::make_unique<btSphereShape>(std::max(radius, 1e-4f));
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeScaledShape(const glm::vec3& scale) const {
    // Radius 0.5 under scale (1, 3, 2) gives 1.5.
    return std::make_unique<btSphereShape>(std::max(radius * std::max({scale.x, scale.y, scale.z}), 1e-4f));
}

glm::vec4 SphereCollider::ShapeSignature() const {
    return {radius, 0.0f, 0.0f, 0.0f};
}

}  // namespace pp
