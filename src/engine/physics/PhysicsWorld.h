#pragma once

#include "engine/physics/PhysicsBody.h"
#include "engine/time/World.h"

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace pp {

class CharacterMover;
class Collider;
class Rigidbody;
class Transform;

// The Bullet world of one World: made on first use, stepped as a fixed-step
// system, deleted after the scene. Physics-internal: only
// src/engine/physics/*.cpp include it.
class PhysicsWorld final : public FixedStepSystem, public WorldExtension {
  public:
    // Made (and registered with the world) on first use.
    static PhysicsWorld& Of(World& world);
    static PhysicsWorld* Find(const World& world);
    // Rigidbodies made since the last step: the world finds the new ones on
    // objects whose colliders are already in it.
    static void NoteNewRigidbody(Rigidbody* rb);
    static void ForgetRigidbody(Rigidbody* rb);

    explicit PhysicsWorld(World& world);
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    ~PhysicsWorld() override;

    void FixedStep(float dt) override;
    void OnSceneTeardown() override;

    void AddCollider(Collider& c);
    // Ends the collider's pairs (the other sides hear OnTriggerExit unless
    // `report` is false) and takes it out.
    void RemoveCollider(Collider& c, bool report = true);
    // Gives a Rigidbody its body now if its colliders are in the world already.
    void AdoptRigidbody(Rigidbody& rb);
    // The Rigidbody is going: its colliders become static (or join a body higher up).
    void ReleaseRigidbody(Rigidbody& rb);
    // Applies the Rigidbody's fields (kinematic, gravity, mass, drag) now.
    void ApplyRigidbody(Rigidbody& rb);

    // The mover's body, its shape re-made first if it changed; null when it
    // is not in the world. CharacterMover::Move slides it (ShapeSweep) and
    // hands the end pose back with PlaceMover.
    PhysicsBody* ReadyMover(CharacterMover& mover);
    // The world scale the collider's shape was last built at.
    static glm::vec3 BuiltScale(const Collider& c);
    // The mover's object moved by code: the body follows it (no teleport).
    void PlaceMover(PhysicsBody& body, const glm::vec3& position, const glm::quat& rotation);

    btDiscreteDynamicsWorld& Dynamics() { return *dynamics_; }
    size_t BodyCount() const { return bodies_.size(); }

  private:
    struct Slot {
        Collider* collider = nullptr;
        uint32_t serial = 0;  // 0: free
        int pairs = 0;        // trigger pairs not yet ended
    };
    enum class PairState : uint8_t { New, In, Out, Dead };
    struct TriggerPair {
        uint64_t key = 0;  // lower serial << 32 | higher serial
        int slotA = -1;
        int slotB = -1;
        uint32_t serialA = 0;
        uint32_t serialB = 0;
        PairState state = PairState::New;
        bool fresh = false;     // entered on this step: no stay yet
        uint8_t delivered = 0;  // bit 0: A's side heard the enter, bit 1: B's side
    };
    struct CollisionEvent {
        int slotA, slotB;
        uint32_t serialA, serialB;
        glm::vec3 point, normalOnB, velocityA, velocityB;
    };
    enum class Report : uint8_t { Enter, Stay, Exit };

    PhysicsBody* NewBody(BodyKind kind);
    void DestroyBody(PhysicsBody* body);
    void AddToBullet(PhysicsBody& body, float mass, const btVector3& inertia);
    void BuildSingle(PhysicsBody& body);
    void AttachCollider(Collider& c, const Rigidbody* exclude);
    void DetachCollider(Collider& c);
    void RebuildRigidbody(PhysicsBody& main);
    void DestroyRigidbodyBodies(PhysicsBody* main);
    bool ReshapeInPlace(PhysicsBody& body);
    void PushPose(PhysicsBody& body, const glm::vec3& p, const glm::quat& q, bool teleport);
    void MakeMoved(PhysicsBody& body);
    void ApplyDamping(PhysicsBody& body, float dt);
    Rigidbody* FindRigidbody(const Collider& c, const Rigidbody* exclude) const;
    void NoteBuilt(Collider& c);
    bool ShapeChanged(const Collider& c) const;

    void ProcessNewRigidbodies();
    void SyncBeforeStep(float dt);
    void WriteBack();
    void CollectTriggerPairs();
    void DeliverReports();
    void EndPairsOf(int slot);
    bool Valid(int slot, uint32_t serial) const {
        return slot >= 0 && slots_[static_cast<size_t>(slot)].serial == serial;
    }
    void DeliverTrigger(Report kind, int selfSlot, uint32_t selfSerial, int otherSlot, uint32_t otherSerial);
    void DeliverCollision(const CollisionEvent& e, bool sideA);
    void KillPair(TriggerPair& p);

    static void ContactStarted(btPersistentManifold* const& manifold);
    void OnContactStarted(btPersistentManifold& manifold);

    World* world_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;

    std::vector<std::unique_ptr<PhysicsBody>> bodies_;
    std::vector<Slot> slots_;
    std::vector<int> freeSlots_;
    uint32_t nextSerial_ = 1;

    std::vector<TriggerPair> pairs_;       // sorted by key
    std::vector<TriggerPair> candidates_;  // this step's overlaps
    std::vector<TriggerPair> merged_;
    std::vector<CollisionEvent> collisions_;
    std::vector<PhysicsBody*> scratchBodies_;
    bool delivering_ = false;
    bool tornDown_ = false;
};

}  // namespace pp
