/*
 * Builds Bullet boxes from a full size, either at unit scale or with the object's scale multiplied
 * in first.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/scene/ComponentRegistry.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace pp {

namespace {

std::unique_ptr<btCollisionShape> Box(const glm::vec3& size) {
    // Bullet takes half sizes. Negative sizes count as positive, and a flat side keeps a little
    // thickness: size (1, 2, 0) gives halves (0.5, 1, 0.0001).
    const btVector3 half(std::max(std::abs(size.x) * 0.5f, 1e-4f), std::max(std::abs(size.y) * 0.5f, 1e-4f),
                         std::max(std::abs(size.z) * 0.5f, 1e-4f));
    auto box = std::make_unique<btBoxShape>(half);
    // Bullet keeps its margin inside the box; a thin box needs a thinner one.
    box->setMargin(std::min(0.04f, 0.5f * std::min({half.x(), half.y(), half.z()})));
    return box;
}

}  // namespace

void BoxCollider::RegisterFields(FieldList& f) {
    Collider::RegisterFields(f);
    f.Add("size", &BoxCollider::size, "m");
}
PP_REGISTER_COMPONENT(BoxCollider);

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape() const {
    return Box(size);
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeScaledShape(const glm::vec3& scale) const {
    // Scaling the size beforehand lets the minimum thickness and the margin follow the final
    // dimensions.
    return Box(size * scale);
}

glm::vec4 BoxCollider::ShapeSignature() const {
    return {size, 0.0f};
}

}  // namespace pp
