/*
 * Gives a walking character its upright capsule and passes its moves to the physics world. The
 * world returns collision flags, from which the grounded state is taken, so that state describes
 * the latest Move and not the current pose.
 */
#include "engine/physics/CharacterMover.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace pp {

void CharacterMover::RegisterFields(FieldList& f) {
    Collider::RegisterFields(f);
    f.Add("radius", &CharacterMover::radius, "m")
        .Add("height", &CharacterMover::height, "m")
        .Add("skinWidth", &CharacterMover::skinWidth, "m");
}
PP_REGISTER_COMPONENT(CharacterMover);

std::unique_ptr<btCollisionShape> CharacterMover::MakeShape() const {
    return MakeScaledShape(glm::vec3(1.0f));
}

std::unique_ptr<btCollisionShape> CharacterMover::MakeScaledShape(const glm::vec3& scale) const {
    // Stays upright: the radius follows the larger horizontal scale.
    const float r = std::max(radius * std::max(scale.x, scale.z), 1e-4f);
    // At least two radii, so the middle length passed to Bullet cannot turn negative.
    const float h = std::max(height * scale.y, 2.0f * r);
    return std::make_unique<btCapsuleShape>(r, h - 2.0f * r);
}

glm::vec4 CharacterMover::ShapeSignature() const {
    // The skin width is part of the signature although the capsule's dimensions don't use it.
    return {radius, height, skinWidth, 0.0f};
}

uint8_t CharacterMover::Move(const glm::vec3& displacement) {
    // Cleared first, so a call that finds no object or physics world also leaves the character
    // ungrounded.
    grounded_ = false;
    if (!HasObject()) return kCollidedNone;
    PhysicsWorld* w = PhysicsWorld::Find(Object().GetScene().GetWorld());
    if (!w) return kCollidedNone;
    const uint8_t flags = w->MoveCharacter(*this, displacement);
    grounded_ = (flags & kCollidedBelow) != 0;
    return flags;
}

}  // namespace pp
