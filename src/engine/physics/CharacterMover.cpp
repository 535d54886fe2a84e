/*
 * Walks an upright capsule through the static world by sweeping it instead of simulating it. A
 * move first brings the Bullet body up to date with the fields, then frees the capsule from
 * overlaps, slides it along the displacement, and writes the result to the Transform and to the
 * Bullet body. Without an object, a physics world or a body, nothing moves and the result is
 * kCollidedNone.
 */
#include "engine/physics/CharacterMover.h"

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ShapeSweep.h"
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
    // `height` includes both caps, while btCapsuleShape takes the distance between the cap
    // centres: radius 0.5 and height 2 give 1. A height below the diameter ends up as a sphere.
    const float h = std::max(height * scale.y, 2.0f * r);
    return std::make_unique<btCapsuleShape>(r, h - 2.0f * r);
}

glm::vec4 CharacterMover::ShapeSignature() const {
    return {radius, height, skinWidth, 0.0f};
}

uint8_t CharacterMover::Move(const glm::vec3& displacement) {
    grounded_ = false;
    if (!HasObject()) return kCollidedNone;
    PhysicsWorld* w = PhysicsWorld::Find(Object().GetScene().GetWorld());
    if (!w) return kCollidedNone;
    PhysicsBody* body = w->ReadyMover(*this);
    if (!body) return kCollidedNone;
    Transform& t = GetTransform();
    const glm::vec3 s = PhysicsWorld::BuiltScale(*this);
    const float r = std::max(radius * std::max(s.x, s.z), 1e-4f);
    const float h = std::max(height * s.y, 2.0f * r);
    const float skin = std::max(skinWidth, 1e-4f);
    // The swept capsule carries the skin, so the real one stops that far short.
    const btCapsuleShape swept(r + skin, h - 2.0f * r);
    glm::vec3 p;
    glm::quat q;
    WorldPose(t, p, q);
    const glm::vec3 centre = p + q * (center * s);
    const ShapeSweep::Filter filter{body->object.get(), nullptr};
    ShapeSweep sweep(w->Dynamics());
    uint8_t flags = 0;
    const glm::vec3 free = sweep.Depenetrate(swept, centre, filter, flags);
    const ShapeSweep::SlideResult res = sweep.Slide(swept, free, displacement, filter);
    flags |= res.flags;
    // The sweep works on the capsule's centre, so the object's origin is shifted by the same
    // amount, push-out included.
    const glm::vec3 moved = p + (res.end - centre);
    t.SetPosition(moved);
    // The position is read back from the Transform because rounding under a parent may alter it,
    // and SyncBeforeStep compares poses exactly.
    w->PlaceMover(*body, t.Position(), q);
    grounded_ = (flags & kCollidedBelow) != 0;
    return flags;
}

}  // namespace pp
