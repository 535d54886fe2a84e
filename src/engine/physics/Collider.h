#pragma once

#include "engine/scene/Behaviour.h"

#include <glm/glm.hpp>

#include <memory>

class btCollisionShape;

namespace pp {

class FieldList;
class Rigidbody;
class PhysicsWorld;
struct PhysicsBody;

// A shape in the physics world, placed by its object's transform (scale
// included). A collider with a Rigidbody on its object (or on an ancestor)
// moves with that body; one without is static, but may still be moved by
// code: the physics world follows its transform before every step.
//
// Trigger reports: a trigger collider reports every collider it overlaps
// (enter once, stay on every fixed step, exit once) to the behaviours on
// both objects (and on the body's object when the collider sits below it).
// When a collider is disabled, deactivated or destroyed, every pair it was
// part of ends at once: the other side gets OnTriggerExit while this
// collider is still intact; its own side gets nothing. Collision-enter is
// reported once per new contact between two solid colliders, to both sides.
class Collider : public Behaviour {
  public:
    bool isTrigger = false;
    // Offset of the shape from the object's origin, in its local axes.
    glm::vec3 center{0.0f};

    Collider();
    Collider(const Collider& other);
    ~Collider() override;

    static void RegisterFields(FieldList& f);

    Rigidbody* AttachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

    // The Bullet shape for this collider at unit scale; the world scales it.
    virtual std::unique_ptr<btCollisionShape> MakeShape() const = 0;

  private:
    friend class PhysicsWorld;
    // The shape at the object's world scale (every axis above 0). The default
    // scales MakeShape's; primitives build theirs exactly.
    virtual std::unique_ptr<btCollisionShape> MakeScaledShape(const glm::vec3& scale) const;
    // The shape's own values: the world re-makes the shape when they change.
    virtual glm::vec4 ShapeSignature() const = 0;

    // Runtime only, never copied.
    PhysicsBody* body_ = nullptr;
    int slot_ = -1;
    glm::vec3 builtScale_{1.0f};
    glm::vec3 builtCenter_{0.0f};
    glm::vec4 builtSignature_{0.0f};
    bool builtTrigger_ = false;
};

}  // namespace pp
