/*
 * Ties a collider's life to the physics world: enabling adds it, disabling removes it, and the
 * destructor removes one that is still registered. The world keeps its bookkeeping in the
 * collider's private fields.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace pp {

Collider::Collider() = default;

// Copies only the settings. The body, slot and built values keep their defaults, so the copy
// starts out unregistered even when the source is in the world.
Collider::Collider(const Collider& other)
    : Behaviour(other), isTrigger(other.isTrigger), center(other.center) {}

Collider::~Collider() {
    // Normally OnDisable has taken it out already; a collider torn down
    // without one leaves quietly.
    if (slot_ >= 0 && HasObject()) {
        if (PhysicsWorld* w = PhysicsWorld::Find(Object().GetScene().GetWorld()))
            w->RemoveCollider(*this, false);
    }
}

void Collider::RegisterFields(FieldList& f) {
    f.Add("isTrigger", &Collider::isTrigger).Add("center", &Collider::center, "m");
}

Rigidbody* Collider::AttachedRigidbody() const {
    // Once the collider belongs to a body, that body's answer is used, even a null one. Before
    // that, the object hierarchy is searched.
    if (body_) return body_->rigidbody;
    if (!HasObject()) return nullptr;
    return Object().GetComponentInParent<Rigidbody>();
}

void Collider::OnEnable() {
    PhysicsWorld::Of(Object().GetScene().GetWorld()).AddCollider(*this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Find(Object().GetScene().GetWorld())) w->RemoveCollider(*this);
}

std::unique_ptr<btCollisionShape> Collider::MakeScaledShape(const glm::vec3& scale) const {
    std::unique_ptr<btCollisionShape> shape = MakeShape();
    // MakeShape may return null, which is passed on to the caller.
    if (shape) shape->setLocalScaling(ToBt(scale));
    return shape;
}

}  // namespace pp
