#pragma once

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace pp {

class Collider;
class PhysicsWorld;
class Rigidbody;
class Transform;

enum class BodyKind : uint8_t {
    Static,     // a solid collider without a body that has not moved yet: sleeps in Bullet
    Moved,      // a collider without a body that code moves, and every trigger without a body
    Kinematic,  // a kinematic Rigidbody
    Dynamic,    // a Rigidbody the world moves
    Mover,      // a CharacterMover's capsule
    Follower,   // a trigger of a Rigidbody that also has solid colliders; follows its own transform
};

// One Bullet collision object and the colliders whose shapes it carries.
// Physics-internal: only src/engine/physics/*.cpp include it.
struct PhysicsBody {
    PhysicsWorld* world = nullptr;
    BodyKind kind = BodyKind::Static;
    bool trigger = false;
    // The Rigidbody this is the main body or a follower of.
    Rigidbody* rigidbody = nullptr;
    // The object whose pose the body follows (or, when dynamic, writes).
    Transform* transform = nullptr;
    // The colliders in the shape, in compound-child order.
    std::vector<Collider*> colliders;
    // A Rigidbody's main body only: every enabled collider that belongs to it.
    std::vector<Collider*> attached;
    std::vector<PhysicsBody*> followers;

    std::unique_ptr<btRigidBody> object;
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> childShapes;
    // Bullet's pose = the object's world pose (without scale) * offset.
    btTransform offset = btTransform::getIdentity();
    btTransform inverseOffset = btTransform::getIdentity();

    // The object's world pose last given to Bullet.
    glm::vec3 pushedPosition{0.0f};
    glm::quat pushedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // Dynamic bodies: the local pose the world last wrote, to tell code's moves.
    glm::vec3 writtenPosition{0.0f};
    glm::quat writtenRotation{1.0f, 0.0f, 0.0f, 0.0f};
    const Transform* writtenParent = nullptr;

    // The Rigidbody's values the body was made with.
    float mass = 0.0f;
    float drag = -1.0f;
    float angularDrag = -1.0f;
    float dampingStep = 0.0f;
    bool freezeRotation = false;
    bool kinematic = false;
    bool useGravity = true;

    int index = -1;       // in PhysicsWorld's body list
    bool queued = false;  // waiting to be re-made before the step

    Collider* ColliderAt(int child) const {
        if (colliders.size() == 1 || child < 0 || child >= static_cast<int>(colliders.size()))
            return colliders.front();
        return colliders[static_cast<size_t>(child)];
    }
};

}  // namespace pp
