#pragma once

#include "engine/physics/ForceMode.h"
#include "engine/scene/Component.h"

#include <glm/glm.hpp>

namespace pp {

class FieldList;
class PhysicsWorld;
struct PhysicsBody;

// Makes the colliders of its object (and of descendants without a body of
// their own) one moving body. Dynamic bodies are moved by the physics world
// and write their pose back into the transform after each step; kinematic
// ones follow their transform and push dynamic bodies aside. Setting the
// transform of a dynamic body from code teleports it.
class Rigidbody : public Component {
  public:
    float mass = 1.0f;       // kg
    bool useGravity = true;  // world gravity is -9.81 along y
    bool isKinematic = false;
    float drag = 0.0f;  // linear damping, per second
    float angularDrag = 0.05f;
    bool freezeRotation = false;
    // The body enters the world asleep: a resting item costs nothing until
    // something touches it, pulls it or wakes it.
    bool startAsleep = false;

    Rigidbody();
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    static void RegisterFields(FieldList& f);

    // Changes take effect at once (no need to wait for the next step).
    void SetUseGravity(bool on);
    void SetKinematic(bool on);
    bool UseGravity() const { return useGravity; }
    bool IsKinematic() const { return isKinematic; }

    // Continuous modes act over the next fixed step; the force is cleared
    // after it. Wakes a sleeping body.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);

    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& v);
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(const glm::vec3& w);
    bool IsSleeping() const;
    void WakeUp();

  private:
    friend class PhysicsWorld;
    // The body, made now if the colliders are in the world already.
    PhysicsBody* Body();
    PhysicsBody* body_ = nullptr;  // runtime only
    bool everBuilt_ = false;       // runtime only: startAsleep applies to the first build
};

}  // namespace pp
