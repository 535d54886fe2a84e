/*
 * Holds the settings of a simulated body and passes velocity, force and wake calls on to its
 * Bullet object. Both constructors announce the component to PhysicsWorld, which gives it a body
 * later, so a Rigidbody can exist for a while without one. Methods that need the body go through
 * Body(), which tries to get it on demand. Without a body, setters change at most the stored field
 * and getters return a default.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace pp {

void Rigidbody::RegisterFields(FieldList& f) {
    f.Add("mass", &Rigidbody::mass, "kg")
        .Add("useGravity", &Rigidbody::useGravity)
        .Add("isKinematic", &Rigidbody::isKinematic)
        .Add("drag", &Rigidbody::drag, "1/s")
        .Add("angularDrag", &Rigidbody::angularDrag, "1/s")
        .Add("freezeRotation", &Rigidbody::freezeRotation)
        .Add("startAsleep", &Rigidbody::startAsleep);
}
PP_REGISTER_COMPONENT(Rigidbody);

Rigidbody::Rigidbody() {
    PhysicsWorld::NoteNewRigidbody(this);
}

// Copies the settings only: body_ is left out, so two components never share one body, and the
// copy is announced as new to get its own.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass(other.mass),
      useGravity(other.useGravity),
      isKinematic(other.isKinematic),
      drag(other.drag),
      angularDrag(other.angularDrag),
      freezeRotation(other.freezeRotation),
      startAsleep(other.startAsleep) {
    PhysicsWorld::NoteNewRigidbody(this);
}

Rigidbody::~Rigidbody() {
    PhysicsWorld::ForgetRigidbody(this);
    if (body_) body_->world->ReleaseRigidbody(*this);
}

// May return null, when there is no object, no physics world or adoption gave no body, so callers
// check the result.
PhysicsBody* Rigidbody::Body() {
    // Added from code to an object whose colliders are in the world already.
    if (!body_ && HasObject()) {
        if (PhysicsWorld* w = PhysicsWorld::Find(Object().GetScene().GetWorld())) w->AdoptRigidbody(*this);
    }
    return body_;
}

// The field is set before the call because ApplyRigidbody reads it from this component.
void Rigidbody::SetUseGravity(bool on) {
    useGravity = on;
    if (PhysicsBody* b = Body()) b->world->ApplyRigidbody(*this);
}

void Rigidbody::SetKinematic(bool on) {
    isKinematic = on;
    if (PhysicsBody* b = Body()) b->world->ApplyRigidbody(*this);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    PhysicsBody* b = Body();
    if (!b || b->kind != BodyKind::Dynamic) return;
    btRigidBody& o = *b->object;
    const btVector3 v = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            o.applyCentralForce(v);
            break;
        case ForceMode::Acceleration:
            // Bullet multiplies a force by the inverse mass, so dividing by it here cancels the
            // mass: at 2 kg the inverse is 0.5, and an acceleration of 3 becomes a force of 6.
            o.applyCentralForce(v / o.getInvMass());
            break;
        case ForceMode::Impulse:
            o.applyCentralImpulse(v);
            break;
        case ForceMode::VelocityChange:
            o.setLinearVelocity(o.getLinearVelocity() + v * o.getLinearFactor());
            break;
    }
    // Bullet does not integrate a sleeping body, so without this the push would have no effect
    // until something else woke it.
    o.activate(true);
}

glm::vec3 Rigidbody::Velocity() const {
    const PhysicsBody* b = const_cast<Rigidbody*>(this)->Body();
    return b ? ToGlm(b->object->getLinearVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    PhysicsBody* b = Body();
    if (!b || b->kind != BodyKind::Dynamic) return;
    b->object->setLinearVelocity(ToBt(v));
    b->object->activate(true);
}

glm::vec3 Rigidbody::AngularVelocity() const {
    const PhysicsBody* b = const_cast<Rigidbody*>(this)->Body();
    return b ? ToGlm(b->object->getAngularVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
    PhysicsBody* b = Body();
    if (!b || b->kind != BodyKind::Dynamic) return;
    // The angular factor zeroes the spin about locked axes, which a direct velocity write would
    // otherwise bypass.
    b->object->setAngularVelocity(ToBt(w) * b->object->getAngularFactor());
    b->object->activate(true);
}

bool Rigidbody::IsSleeping() const {
    const PhysicsBody* b = const_cast<Rigidbody*>(this)->Body();
    // No body counts as asleep.
    return !b || b->object->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (PhysicsBody* b = Body()) b->object->activate(true);
}

}  // namespace pp
