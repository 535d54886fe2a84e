/*
 * Runs Bullet for one World: it turns colliders and Rigidbodies into Bullet bodies, keeps the
 * poses on both sides in step and reports contacts to behaviours. A fixed step adopts new
 * Rigidbodies, pushes changed shapes and poses into Bullet, simulates, writes dynamic poses back,
 * collects trigger overlaps and then delivers the reports. Colliders hold numbered slots with a
 * serial for the current occupant, and pairs and events refer to these instead of to pointers.
 * Bodies may be destroyed and re-made while a collider keeps its slot, so its trigger pairs carry
 * on.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsMath.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/services/Log.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <cmath>

namespace pp {

namespace {

// Collision groups. Static colliders meet dynamic bodies and triggers (a
// sensor on a moving arm feels the walls); kinematic things meet dynamic
// bodies and triggers; triggers meet everything, each other included.
constexpr int kGroupDynamic = 1 << 6;
constexpr int kGroupStatic = 1 << 7;
constexpr int kGroupKinematic = 1 << 8;
constexpr int kGroupMover = 1 << 9;
constexpr int kGroupTrigger = 1 << 10;

// The trigger flag outranks the kind: a Rigidbody with nothing but triggers has a Dynamic or
// Kinematic body, yet filters as a trigger.
int GroupOf(const PhysicsBody& b) {
    if (b.trigger) return kGroupTrigger;
    switch (b.kind) {
        case BodyKind::Static:
        case BodyKind::Moved:
            return kGroupStatic;
        case BodyKind::Kinematic:
            return kGroupKinematic;
        case BodyKind::Dynamic:
            return kGroupDynamic;
        case BodyKind::Mover:
            return kGroupMover;
        case BodyKind::Follower:
            return kGroupTrigger;
    }
    return kGroupStatic;
}

// The masks must stay symmetric, because Bullet lets two bodies meet only if each one's group is
// in the other's mask. Static, kinematic and mover bodies leave each other out, so a character's
// capsule makes no contact with a wall here; the sweep in CharacterMover::Move deals with walls.
int MaskOf(int group) {
    switch (group) {
        case kGroupDynamic:
            return kGroupDynamic | kGroupStatic | kGroupKinematic | kGroupMover | kGroupTrigger;
        case kGroupStatic:
            return kGroupDynamic | kGroupTrigger;
        case kGroupKinematic:
            return kGroupDynamic | kGroupTrigger;
        case kGroupMover:
            return kGroupDynamic | kGroupTrigger;
        default:
            return kGroupDynamic | kGroupStatic | kGroupKinematic | kGroupMover | kGroupTrigger;
    }
}

// The user pointer is set in AddToBullet, to a PhysicsBody whose address stays the same for as
// long as the body lives.
PhysicsBody* BodyOf(const btCollisionObject* o) {
    return o ? static_cast<PhysicsBody*>(o->getUserPointer()) : nullptr;
}

// Bullet's damping scales velocity by (1 - d)^dt each step; this d makes
// that factor 1 - drag * dt.
float DampingFor(float drag, float dt) {
    if (drag <= 0.0f || dt <= 0.0f) return 0.0f;
    // With drag 2 and dt 0.02 the wanted factor is 0.96. Then d = 1 - 0.96^50, about 0.87, and
    // Bullet's (1 - d)^0.02 gives 0.96 back. A drag of 1 / dt or more stops the body within one
    // step.
    const float perStep = drag * dt;
    if (perStep >= 1.0f) return 1.0f;
    return std::clamp(1.0f - std::pow(1.0f - perStep, 1.0f / dt), 0.0f, 1.0f);
}

// The tolerance is a thousandth of `b`, so rounding in a world scale worked out through the
// parents does not count as a new shape. For b = 2, a difference of up to 0.002 is ignored.
bool ScaleDiffers(const glm::vec3& a, const glm::vec3& b) {
    for (int i = 0; i < 3; ++i) {
        if (std::abs(a[i] - b[i]) > 1e-3f * std::max(std::abs(b[i]), 1e-3f)) return true;
    }
    return false;
}

// The address of this constant, not its value, is the key under which a World keeps its physics.
const char kExtensionKey = 0;
// Bullet's contact callback is a plain function without a user argument, so it finds the world
// being stepped here. FixedStep sets it just for the length of the simulation call.
PhysicsWorld* g_stepping = nullptr;

// One list serves every World, because an entry may have no object yet and so belong to none.
// Being local to the function, the list exists from its first use, whatever the order of static
// initialisation.
std::vector<Rigidbody*>& PendingRigidbodies() {
    static std::vector<Rigidbody*> pending;
    return pending;
}

}  // namespace

// ---------------------------------------------------------------------------
// Lifetime

PhysicsWorld& PhysicsWorld::Of(World& world) {
    if (WorldExtension* e = world.Extension(&kExtensionKey)) return static_cast<PhysicsWorld&>(*e);
    return static_cast<PhysicsWorld&>(
        world.AddExtension(&kExtensionKey, std::make_unique<PhysicsWorld>(world)));
}

// Unlike Of, this creates nothing: the result is null while the World has no physics.
PhysicsWorld* PhysicsWorld::Find(const World& world) {
    return static_cast<PhysicsWorld*>(world.Extension(&kExtensionKey));
}

void PhysicsWorld::NoteNewRigidbody(Rigidbody* rb) {
    PendingRigidbodies().push_back(rb);
}

// Has to run before a pending Rigidbody is freed, since ProcessNewRigidbodies dereferences the
// entries. Their order carries no meaning, so the last entry fills the gap.
void PhysicsWorld::ForgetRigidbody(Rigidbody* rb) {
    auto& pending = PendingRigidbodies();
    auto it = std::find(pending.begin(), pending.end(), rb);
    if (it != pending.end()) {
        *it = pending.back();
        pending.pop_back();
    }
}

PhysicsWorld::PhysicsWorld(World& world)
    : world_(&world),
      config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      dynamics_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                          config_.get())) {
    dynamics_->setGravity(btVector3(0, -9.81f, 0));
    // Resting bodies keep their boxes; whatever the world moves itself gets
    // its box updated where it is moved.
    dynamics_->setForceUpdateAllAabbs(false);
    world.AddFixedStepSystem(this);
}

// Bullet holds raw pointers to the bodies, so they leave its world before they are freed. The
// colliders' pointers are cleared because a collider may outlive this world.
PhysicsWorld::~PhysicsWorld() {
    world_->RemoveFixedStepSystem(this);
    for (auto& b : bodies_) {
        if (b->object) dynamics_->removeRigidBody(b->object.get());
        for (Collider* c : b->colliders) c->body_ = nullptr;
    }
    bodies_.clear();
}

// From here on DestroyBody wakes no neighbours, and EndPairsOf and DeliverReports call no hooks.
// Slots and bodies are still tidied up as usual.
void PhysicsWorld::OnSceneTeardown() {
    tornDown_ = true;
}

// ---------------------------------------------------------------------------
// Bodies

PhysicsBody* PhysicsWorld::NewBody(BodyKind kind) {
    // The body is allocated on its own, so its address survives growth and reordering of bodies_;
    // Bullet's user pointer and the colliders' `body_` depend on that. It has no Bullet object
    // until AddToBullet.
    auto body = std::make_unique<PhysicsBody>();
    body->world = this;
    body->kind = kind;
    body->index = static_cast<int>(bodies_.size());
    bodies_.push_back(std::move(body));
    return bodies_.back().get();
}

// Frees the body but leaves the pointers that colliders and a Rigidbody hold to it; callers have
// to clear or replace those. It also reorders bodies_, so it must not be called from a loop that
// walks that list.
void PhysicsWorld::DestroyBody(PhysicsBody* body) {
    if (btRigidBody* o = body->object.get()) {
        // What rested on it must not float in the air. (An awake body's
        // island is awake already.)
        if (!body->trigger && !tornDown_ && (body->kind != BodyKind::Dynamic || !o->isActive())) {
            // This has to come before the removal, which discards the body's manifolds and with
            // them the record of who touched it.
            const int n = dispatcher_->getNumManifolds();
            for (int i = 0; i < n; ++i) {
                btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
                if (m->getBody0() == o) const_cast<btCollisionObject*>(m->getBody1())->activate();
                if (m->getBody1() == o) const_cast<btCollisionObject*>(m->getBody0())->activate();
            }
        }
        dynamics_->removeRigidBody(o);
    }
    const int index = body->index;
    // The last body fills the gap and gets its new index. When the body is itself the last one
    // there is nothing to move.
    if (index != static_cast<int>(bodies_.size()) - 1) {
        bodies_[static_cast<size_t>(index)] = std::move(bodies_.back());
        bodies_[static_cast<size_t>(index)]->index = index;
    }
    bodies_.pop_back();
}

// Makes the Bullet object from a body whose kind, trigger flag, shape, offset and pushed pose are
// already set. Mass and inertia are zero for everything but dynamic bodies.
void PhysicsWorld::AddToBullet(PhysicsBody& body, float mass, const btVector3& inertia) {
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, body.shape.get(), inertia);
    auto object = std::make_unique<btRigidBody>(info);
    object->setUserPointer(&body);
    const btTransform t = ToBtPose(body.pushedPosition, body.pushedRotation) * body.offset;
    object->setWorldTransform(t);
    // Bullet derives a kinematic body's velocity from the gap between this transform and the world
    // transform. Left at the identity, it would make a new body appear to shoot in from the
    // origin.
    object->setInterpolationWorldTransform(t);
    int flags = object->getCollisionFlags();
    if (body.kind == BodyKind::Static) {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    } else if (body.kind != BodyKind::Dynamic) {
        // Bullet marks an object of zero mass as static by itself, so that flag is cleared before
        // the kinematic one is set.
        flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    if (body.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    if (body.kind == BodyKind::Dynamic) {
        // Set before addRigidBody, which hands the world's gravity to a dynamic body without this
        // flag.
        if (!body.useGravity) object->setFlags(object->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        if (body.freezeRotation) object->setAngularFactor(0.0f);
        object->setDamping(DampingFor(body.drag, body.dampingStep),
                           DampingFor(body.angularDrag, body.dampingStep));
    } else if (body.kind != BodyKind::Static) {
        // Moved from code: always processed, so that they meet sleeping bodies.
        object->setActivationState(DISABLE_DEACTIVATION);
    }
    // The collision flags must be final by now, because addRigidBody looks at them to tell static
    // bodies from the ones it has to process.
    const int group = GroupOf(body);
    dynamics_->addRigidBody(object.get(), group, MaskOf(group));
    if (body.kind == BodyKind::Dynamic && !body.useGravity) object->setGravity(btVector3(0, 0, 0));
    body.object = std::move(object);
}

// Records the values the next shape is made from. It has to run before BuildSingle and
// RebuildRigidbody, which read `builtScale_`, and ShapeChanged later compares against the record.
void PhysicsWorld::NoteBuilt(Collider& c) {
    c.builtScale_ = SafeScale(c.GetTransform().LossyScale());
    c.builtCenter_ = c.center;
    c.builtSignature_ = c.ShapeSignature();
    c.builtTrigger_ = c.isTrigger;
}

// Trigger flag, centre and signature are compared exactly, the scale with the tolerance of
// ScaleDiffers.
bool PhysicsWorld::ShapeChanged(const Collider& c) const {
    return c.isTrigger != c.builtTrigger_ || c.center != c.builtCenter_ ||
           c.ShapeSignature() != c.builtSignature_ ||
           ScaleDiffers(SafeScale(c.GetTransform().LossyScale()), c.builtScale_);
}

namespace {

// A collider without a shape still gets a body, so the code that handles bodies need not allow for
// a null shape.
std::unique_ptr<btCollisionShape> ShapeOrEmpty(std::unique_ptr<btCollisionShape> s, const Collider& c) {
    if (s) return s;
    Log::Warning("physics: " + c.Object().Path() + ": " + c.TypeName() +
                 " has no shape; it collides with nothing");
    return std::make_unique<btEmptyShape>();
}

}  // namespace

// Bullet's pose of a collider's shape: its object's pose moved by `center`.
static btTransform ColliderPose(const Collider& c, const glm::vec3& scale) {
    glm::vec3 p;
    glm::quat q;
    WorldPose(c.GetTransform(), p, q);
    return ToBtPose(p + q * (c.center * scale), q);
}

// Builds a body that holds one collider and follows that collider's own object. Kind, transform
// and collider must be set, and NoteBuilt must have run. The offset is the scaled centre without
// rotation: a centre of (0, 1, 0) at scale 2 puts the shape 2 units up the object's local y axis.
void PhysicsWorld::BuildSingle(PhysicsBody& body) {
    Collider& c = *body.colliders.front();
    body.trigger = c.isTrigger;
    body.childShapes.clear();
    body.shape = ShapeOrEmpty(c.MakeScaledShape(c.builtScale_), c);
    body.offset = btTransform(btQuaternion::getIdentity(), ToBt(c.center * c.builtScale_));
    body.inverseOffset = body.offset.inverse();
    WorldPose(*body.transform, body.pushedPosition, body.pushedRotation);
    AddToBullet(body, 0.0f, btVector3(0, 0, 0));
    c.body_ = &body;
}

// Re-makes a Rigidbody's Bullet object and followers from `attached`, which must not be empty.
// Solid colliders form the main shape and triggers beside them become followers; if there are only
// triggers, they form the main shape themselves. The PhysicsBody stays the same one, so pointers
// to it remain good.
void PhysicsWorld::RebuildRigidbody(PhysicsBody& main) {
    Rigidbody& rb = *main.rigidbody;
    btVector3 linear(0, 0, 0), angular(0, 0, 0);
    // Velocity carries over just from dynamic to dynamic. A body that was kinematic, or becomes
    // so, starts without it.
    const bool keepMotion = main.object && main.kind == BodyKind::Dynamic && !rb.isKinematic;
    if (main.object) {
        linear = main.object->getLinearVelocity();
        angular = main.object->getAngularVelocity();
        dynamics_->removeRigidBody(main.object.get());
        main.object.reset();
    }
    for (PhysicsBody* f : main.followers) DestroyBody(f);
    main.followers.clear();

    main.kind = rb.isKinematic ? BodyKind::Kinematic : BodyKind::Dynamic;
    main.colliders.clear();
    for (Collider* c : main.attached) {
        if (!c->isTrigger) main.colliders.push_back(c);
    }
    main.trigger = main.colliders.empty();
    if (main.trigger) main.colliders = main.attached;

    glm::vec3 rp;
    glm::quat rq;
    WorldPose(*main.transform, rp, rq);
    // Placing each shape relative to the body's pose handles colliders on child objects, however
    // they are moved or turned below the Rigidbody.
    const btTransform inverseBodyPose = ToBtPose(rp, rq).inverse();
    main.childShapes.clear();
    main.shape.reset();
    // A single shape needs no compound, and its place goes into the offset. Bullet takes the
    // body's origin as its centre of mass, so that lies at the shape's centre here but at the
    // object's origin for a compound.
    if (main.colliders.size() == 1) {
        Collider& c = *main.colliders.front();
        main.shape = ShapeOrEmpty(c.MakeScaledShape(c.builtScale_), c);
        main.offset = inverseBodyPose * ColliderPose(c, c.builtScale_);
    } else {
        auto compound = std::make_unique<btCompoundShape>();
        // btCompoundShape keeps raw pointers, so `childShapes` owns the children. They are added
        // in the order of `colliders`, which ColliderAt needs to turn a child index into a
        // collider.
        for (Collider* c : main.colliders) {
            main.childShapes.push_back(ShapeOrEmpty(c->MakeScaledShape(c->builtScale_), *c));
            compound->addChildShape(inverseBodyPose * ColliderPose(*c, c->builtScale_),
                                    main.childShapes.back().get());
        }
        main.shape = std::move(compound);
        main.offset = btTransform::getIdentity();
    }
    main.inverseOffset = main.offset.inverse();
    main.pushedPosition = rp;
    main.pushedRotation = rq;
    // Recording the present local pose keeps the next SyncBeforeStep from taking it for a move by
    // code.
    main.writtenPosition = main.transform->LocalPosition();
    main.writtenRotation = main.transform->LocalRotation();
    main.writtenParent = main.transform->Parent();

    // Bullet treats zero mass as immovable, hence the floor. The comparisons in SyncBeforeStep and
    // ApplyRigidbody apply the same floor, or a mass of 0 would look changed on every step.
    main.mass = std::max(rb.mass, 1e-3f);
    main.drag = rb.drag;
    main.angularDrag = rb.angularDrag;
    main.freezeRotation = rb.freezeRotation;
    main.kinematic = rb.isKinematic;
    main.useGravity = rb.useGravity;
    if (main.kind == BodyKind::Dynamic) {
        btVector3 inertia(0, 0, 0);
        // Inertia left at zero gives Bullet an inverse inertia of zero, so no contact can turn a
        // body with frozen rotation.
        if (!main.freezeRotation) main.shape->calculateLocalInertia(main.mass, inertia);
        AddToBullet(main, main.mass, inertia);
        if (keepMotion) {
            main.object->setLinearVelocity(linear);
            main.object->setAngularVelocity(angular);
        }
        // `startAsleep` counts for the first build alone. A later rebuild, for instance after a
        // change of mass, wakes the body so that it responds.
        if (rb.startAsleep && !rb.everBuilt_)
            main.object->setActivationState(ISLAND_SLEEPING);
        else
            main.object->activate(true);
    } else {
        AddToBullet(main, 0.0f, btVector3(0, 0, 0));
    }
    rb.everBuilt_ = true;
    for (Collider* c : main.colliders) c->body_ = &main;

    // A main body made of triggers already contains them all, so no followers are needed.
    if (main.trigger) return;
    for (Collider* c : main.attached) {
        if (!c->isTrigger) continue;
        PhysicsBody* f = NewBody(BodyKind::Follower);
        f->rigidbody = &rb;
        f->transform = &c->GetTransform();
        f->colliders = {c};
        BuildSingle(*f);
        // A Rigidbody's triggers are not meant to meet its own solid shape. CollectTriggerPairs
        // drops such pairs as well; this spares Bullet the contacts.
        f->object->setIgnoreCollisionCheck(main.object.get(), true);
        main.followers.push_back(f);
    }
}

// The followers go first because `main` holds the list of them. The attached colliders still point
// at freed bodies afterwards, so the caller has to reset or re-attach them.
void PhysicsWorld::DestroyRigidbodyBodies(PhysicsBody* main) {
    for (PhysicsBody* f : main->followers) DestroyBody(f);
    main->followers.clear();
    if (main->rigidbody) main->rigidbody->body_ = nullptr;
    DestroyBody(main);
}

// Swaps the shape of a body with one collider and keeps its Bullet object. False means the caller
// must rebuild: there are several colliders, the trigger flag switched, or the new shape is
// missing or of another type. NoteBuilt may already have run by then, so ShapeChanged can no
// longer tell that work is left.
bool PhysicsWorld::ReshapeInPlace(PhysicsBody& body) {
    if (body.colliders.size() != 1 || !body.object) return false;
    Collider& c = *body.colliders.front();
    if (c.isTrigger != body.trigger) return false;
    NoteBuilt(c);
    std::unique_ptr<btCollisionShape> shape = c.MakeScaledShape(c.builtScale_);
    if (!shape || shape->getShapeType() != body.shape->getShapeType()) return false;
    // Same kind of shape: Bullet's pair algorithms stay valid, and so do the
    // contacts, so nothing reports a new touch.
    const btTransform objectPose = body.object->getWorldTransform() * body.inverseOffset;
    // Bullet gets the new shape before the old one is freed by the assignment below.
    body.object->setCollisionShape(shape.get());
    body.shape = std::move(shape);
    // A Rigidbody's collider may sit on a child object, so its place is worked out relative to the
    // body's pose. A follower has its own collider's transform and needs just the centre.
    if (body.rigidbody) {
        glm::vec3 rp;
        glm::quat rq;
        WorldPose(*body.transform, rp, rq);
        body.offset = body.kind == BodyKind::Follower
                          ? btTransform(btQuaternion::getIdentity(), ToBt(c.center * c.builtScale_))
                          : ToBtPose(rp, rq).inverse() * ColliderPose(c, c.builtScale_);
    } else {
        body.offset = btTransform(btQuaternion::getIdentity(), ToBt(c.center * c.builtScale_));
    }
    body.inverseOffset = body.offset.inverse();
    if (body.kind == BodyKind::Dynamic) {
        btVector3 inertia(0, 0, 0);
        if (!body.freezeRotation) body.shape->calculateLocalInertia(body.mass, inertia);
        // The inertia follows from the shape, so a resized body needs it anew. setMassProps stores
        // it in local axes; updateInertiaTensor brings the world-space form up to date.
        body.object->setMassProps(body.mass, inertia);
        body.object->updateInertiaTensor();
        body.object->activate(true);
    }
    // `objectPose` was taken with the old offset, so the object stays where Bullet had it and a
    // new centre shifts just the shape.
    body.object->setWorldTransform(objectPose * body.offset);
    // A plain update keeps a leaf's box when the new one fits inside it, so a
    // shrunk shape would go on meeting everything its old size did.
    btVector3 lo, hi;
    body.shape->getAabb(body.object->getWorldTransform(), lo, hi);
    const btVector3 slack(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    broadphase_->setAabbForceUpdate(body.object->getBroadphaseHandle(), lo - slack, hi + slack,
                                    dispatcher_.get());
    return true;
}

// Hands the object's pose to Bullet. Without `teleport` the interpolation transform stays behind,
// and Bullet reads the gap as the velocity with which a kinematic body pushes what it meets. With
// it, as used for dynamic bodies, both transforms jump, the body wakes, and the local pose is
// recorded so that the move is not detected again. A dynamic body keeps its velocity.
void PhysicsWorld::PushPose(PhysicsBody& body, const glm::vec3& p, const glm::quat& q, bool teleport) {
    const btTransform t = ToBtPose(p, q) * body.offset;
    body.object->setWorldTransform(t);
    if (teleport) {
        body.object->setInterpolationWorldTransform(t);
        body.object->activate(true);
        body.writtenPosition = body.transform->LocalPosition();
        body.writtenRotation = body.transform->LocalRotation();
        body.writtenParent = body.transform->Parent();
    }
    body.pushedPosition = p;
    body.pushedRotation = q;
    dynamics_->updateSingleAabb(body.object.get());
}

void PhysicsWorld::MakeMoved(PhysicsBody& body) {
    // A static collider that code moves: from now on a kinematic object that
    // never sleeps, so it meets (and wakes) resting bodies where it goes.
    dynamics_->removeRigidBody(body.object.get());
    body.object.reset();
    body.kind = BodyKind::Moved;
    const glm::vec3 p = body.pushedPosition;
    const glm::quat q = body.pushedRotation;
    // The new object starts at the last pushed pose. The PushPose that follows in SyncBeforeStep
    // then makes the change count as motion.
    AddToBullet(body, 0.0f, btVector3(0, 0, 0));
    body.pushedPosition = p;
    body.pushedRotation = q;
}

// Damping depends on the length of the step, so `dt` is remembered and SyncBeforeStep calls this
// again when it differs. Until the first step it is 0, for which DampingFor gives no damping.
void PhysicsWorld::ApplyDamping(PhysicsBody& body, float dt) {
    body.dampingStep = dt;
    if (body.object && body.kind == BodyKind::Dynamic)
        body.object->setDamping(DampingFor(body.drag, dt), DampingFor(body.angularDrag, dt));
}

// Finds the nearest Rigidbody from the collider's object upward. `exclude` lets ReleaseRigidbody
// look past the one that is leaving while it is still among its object's components.
Rigidbody* PhysicsWorld::FindRigidbody(const Collider& c, const Rigidbody* exclude) const {
    for (const Transform* t = &c.GetTransform(); t; t = t->Parent()) {
        for (const auto& comp : t->Object().Components()) {
            auto* rb = dynamic_cast<Rigidbody*>(comp.get());
            if (rb && rb != exclude) return rb;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Colliders and Rigidbodies coming and going

void PhysicsWorld::AddCollider(Collider& c) {
    // Holding a slot means being in the world already, so a second call changes nothing.
    if (c.slot_ >= 0) return;
    int slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<int>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[static_cast<size_t>(slot)];
    s.collider = &c;
    // Slots are reused, and the serial tells their occupants apart, so a report meant for an
    // earlier one can be dropped. RemoveCollider sets 0 for an empty slot, which is why the
    // counter skips 0 when it wraps.
    s.serial = nextSerial_++;
    if (nextSerial_ == 0) nextSerial_ = 1;
    s.pairs = 0;
    c.slot_ = slot;
    NoteBuilt(c);
    AttachCollider(c, nullptr);
}

// Gives the collider a body, by the first case that fits. A CharacterMover gets its own even below
// a Rigidbody; other colliders join the nearest Rigidbody; the rest stand alone, triggers as Moved
// and solid ones as Static.
void PhysicsWorld::AttachCollider(Collider& c, const Rigidbody* exclude) {
    if (dynamic_cast<CharacterMover*>(&c)) {
        PhysicsBody* b = NewBody(BodyKind::Mover);
        b->transform = &c.GetTransform();
        b->colliders = {&c};
        BuildSingle(*b);
        return;
    }
    if (Rigidbody* rb = FindRigidbody(c, exclude)) {
        PhysicsBody* main = rb->body_;
        // A Rigidbody has no body while it has no colliders; the first one to arrive creates it.
        if (!main) {
            main = NewBody(rb->isKinematic ? BodyKind::Kinematic : BodyKind::Dynamic);
            main->rigidbody = rb;
            main->transform = &rb->GetTransform();
            rb->body_ = main;
        }
        main->attached.push_back(&c);
        RebuildRigidbody(*main);
        return;
    }
    PhysicsBody* b = NewBody(c.isTrigger ? BodyKind::Moved : BodyKind::Static);
    b->transform = &c.GetTransform();
    b->colliders = {&c};
    BuildSingle(*b);
}

// Takes the collider out of its body but leaves its slot and trigger pairs, so that it can be
// attached again without new reports. A Rigidbody is rebuilt around the colliders that remain, or
// loses its body with the last one.
void PhysicsWorld::DetachCollider(Collider& c) {
    PhysicsBody* b = c.body_;
    if (!b) return;
    c.body_ = nullptr;
    if (b->rigidbody) {
        // `b` may be a follower, whereas the list of attached colliders is on the main body. The
        // rebuild can free `b`, so it is not used after this.
        PhysicsBody* main = b->rigidbody->body_;
        std::erase(main->attached, &c);
        if (main->attached.empty()) {
            DestroyRigidbodyBodies(main);
        } else {
            RebuildRigidbody(*main);
        }
    } else {
        DestroyBody(b);
    }
}

void PhysicsWorld::RemoveCollider(Collider& c, bool report) {
    const int slot = c.slot_;
    if (slot < 0) return;
    if (report) {
        // The exit reports go out first, while slot, serial and body are still in place, because
        // delivery checks the serial and reads the collider from its slot.
        EndPairsOf(slot);
    } else {
        for (TriggerPair& p : pairs_) {
            if (p.state != PairState::Dead && (p.slotA == slot || p.slotB == slot)) KillPair(p);
        }
    }
    DetachCollider(c);
    // Looked up only now, since hooks run by EndPairsOf may have added colliders and made slots_
    // grow.
    Slot& s = slots_[static_cast<size_t>(slot)];
    s.collider = nullptr;
    s.serial = 0;
    s.pairs = 0;
    freeSlots_.push_back(slot);
    c.slot_ = -1;
}

// Gives a Rigidbody without a body the colliders that are already in the world and have it as
// their nearest Rigidbody. If it is inactive or has none, nothing happens, and a collider added
// later creates the body through AttachCollider.
void PhysicsWorld::AdoptRigidbody(Rigidbody& rb) {
    if (rb.body_ || !rb.HasObject() || !rb.Object().IsLive() || !rb.Object().ActiveInHierarchy()) return;
    std::vector<Collider*> mine;
    for (Collider* c : rb.Object().GetComponentsInChildren<Collider>()) {
        // A mover keeps its own body, and a collider below a nested Rigidbody belongs to that one,
        // so both are left out.
        if (c->slot_ >= 0 && c->body_ && c->body_->kind != BodyKind::Mover &&
            FindRigidbody(*c, nullptr) == &rb)
            mine.push_back(c);
    }
    if (mine.empty()) return;
    // The colliders may have belonged to a Rigidbody further up, whose body is rebuilt or
    // destroyed as they leave.
    for (Collider* c : mine) DetachCollider(*c);
    PhysicsBody* main = NewBody(rb.isKinematic ? BodyKind::Kinematic : BodyKind::Dynamic);
    main->rigidbody = &rb;
    main->transform = &rb.GetTransform();
    main->attached = std::move(mine);
    rb.body_ = main;
    RebuildRigidbody(*main);
}

void PhysicsWorld::ReleaseRigidbody(Rigidbody& rb) {
    PhysicsBody* main = rb.body_;
    if (!main) return;
    // A copy, because the next line frees `main` together with its list.
    std::vector<Collider*> colliders = main->attached;
    DestroyRigidbodyBodies(main);
    // Same slots, so their trigger pairs go on without a new enter.
    for (Collider* c : colliders) {
        c->body_ = nullptr;
        AttachCollider(*c, &rb);
    }
}

// Carries the Rigidbody's present values over to its body, or tries to create the body if there is
// none.
void PhysicsWorld::ApplyRigidbody(Rigidbody& rb) {
    PhysicsBody* main = rb.body_;
    if (!main) {
        AdoptRigidbody(rb);
        return;
    }
    // These values decide kind, mass or inertia, so they take a rebuild; drag and gravity are
    // changed on the live object below. Mass is ignored for a kinematic body, which Bullet gets
    // with mass 0.
    if (rb.isKinematic != main->kinematic || rb.freezeRotation != main->freezeRotation ||
        (!rb.isKinematic && std::max(rb.mass, 1e-3f) != main->mass)) {
        RebuildRigidbody(*main);
        return;
    }
    if (rb.drag != main->drag || rb.angularDrag != main->angularDrag) {
        main->drag = rb.drag;
        main->angularDrag = rb.angularDrag;
        ApplyDamping(*main, main->dampingStep);
    }
    if (rb.useGravity != main->useGravity && main->kind == BodyKind::Dynamic) {
        main->useGravity = rb.useGravity;
        btRigidBody& o = *main->object;
        if (rb.useGravity) {
            // The flag alone is not enough: the body keeps the gravity it was last given until it
            // is set anew. Waking it afterwards matters because a sleeping body would not start to
            // fall.
            o.setFlags(o.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            o.setGravity(dynamics_->getGravity());
        } else {
            o.setFlags(o.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            o.setGravity(btVector3(0, 0, 0));
        }
        o.activate(true);
    }
    // Recorded for a kinematic body too; otherwise SyncBeforeStep would see a difference and queue
    // it on every step.
    main->useGravity = rb.useGravity;
}

// ---------------------------------------------------------------------------
// The step

void PhysicsWorld::FixedStep(float dt) {
    // Adoption comes first, so that the colliders of a new Rigidbody already move as one body in
    // this step.
    ProcessNewRigidbodies();
    SyncBeforeStep(dt);
    collisions_.clear();
    g_stepping = this;
    // The callback is a global of Bullet, so it is set just around the simulation and cleared
    // before hooks run.
    gContactStartedCallback = &PhysicsWorld::ContactStarted;
    // With 0 substeps Bullet advances by exactly `dt` in a single step and keeps no remainder of
    // its own.
    dynamics_->stepSimulation(dt, 0, dt);
    gContactStartedCallback = nullptr;
    g_stepping = nullptr;
    // Transforms are written before the reports, so hooks see the objects where the step left
    // them. Delivery is last because hooks may add or remove bodies.
    WriteBack();
    CollectTriggerPairs();
    DeliverReports();
}

// Entries without an object or from another World stay in the list. A removed entry is replaced by
// the last one, so the index stands still to look at that one next.
void PhysicsWorld::ProcessNewRigidbodies() {
    auto& pending = PendingRigidbodies();
    for (size_t i = 0; i < pending.size();) {
        Rigidbody* rb = pending[i];
        if (!rb->HasObject() || &rb->Object().GetScene().GetWorld() != world_) {
            ++i;
            continue;
        }
        pending[i] = pending.back();
        pending.pop_back();
        AdoptRigidbody(*rb);
    }
}

// Works in two passes. The first walks bodies_, pushes poses and queues bodies whose shape or
// Rigidbody values changed; the second re-makes those. They cannot be merged, because re-making
// adds and destroys bodies and so reorders the list being walked.
void PhysicsWorld::SyncBeforeStep(float dt) {
    scratchBodies_.clear();
    auto queue = [this](PhysicsBody* b) {
        // Rebuilding a main body frees its followers, so the main body is queued in a follower's
        // place. The flag keeps it from being queued twice.
        if (b->rigidbody && b->kind == BodyKind::Follower) b = b->rigidbody->body_;
        if (!b->queued) {
            b->queued = true;
            scratchBodies_.push_back(b);
        }
    };
    for (size_t i = 0; i < bodies_.size(); ++i) {
        PhysicsBody& b = *bodies_[i];
        bool reshape = false;
        for (const Collider* c : b.colliders) reshape = reshape || ShapeChanged(*c);
        if (reshape) {
            queue(&b);
            continue;
        }
        Transform& t = *b.transform;
        if (b.kind == BodyKind::Dynamic || b.kind == BodyKind::Kinematic) {
            const Rigidbody& rb = *b.rigidbody;
            if (rb.isKinematic != b.kinematic || rb.useGravity != b.useGravity || rb.drag != b.drag ||
                rb.angularDrag != b.angularDrag || rb.freezeRotation != b.freezeRotation ||
                (b.kind == BodyKind::Dynamic && std::max(rb.mass, 1e-3f) != b.mass)) {
                queue(&b);
                continue;
            }
        }
        if (b.kind == BodyKind::Dynamic) {
            if (b.dampingStep != dt) ApplyDamping(b, dt);
            // Code moved it: teleport there.
            if (t.LocalPosition() != b.writtenPosition || t.LocalRotation() != b.writtenRotation ||
                t.Parent() != b.writtenParent) {
                // Local pose and parent are what count, so a parent that merely moves does not
                // teleport the body; while awake, it is put back at its simulated pose by
                // WriteBack.
                glm::vec3 p;
                glm::quat q;
                WorldPose(t, p, q);
                PushPose(b, p, q, true);
            }
            continue;
        }
        glm::vec3 p;
        glm::quat q;
        WorldPose(t, p, q);
        if (p == b.pushedPosition && q == b.pushedRotation) continue;
        if (b.kind == BodyKind::Static) MakeMoved(b);
        PushPose(b, p, q, false);
    }
    for (PhysicsBody* b : scratchBodies_) {
        b->queued = false;
        bool changed = false;
        for (const Collider* c : b->colliders) changed = changed || ShapeChanged(*c);
        if (b->rigidbody) {
            for (const PhysicsBody* f : b->followers)
                changed = changed || ShapeChanged(*f->colliders.front());
            if (changed) {
                // ReshapeInPlace deals with the main shape alone, so a body with followers is
                // rebuilt as a whole. NoteBuilt runs for the attached colliders first because the
                // rebuild reads the recorded scales.
                if (!ReshapeInPlace(*b) || !b->followers.empty()) {
                    for (Collider* c : b->attached) NoteBuilt(*c);
                    RebuildRigidbody(*b);
                }
            }
            // After a rebuild the stored values already match and this does nothing. After a
            // reshape in place, or with no change of shape, it applies the changed mass, drag or
            // gravity.
            ApplyRigidbody(*b->rigidbody);
            if (b->rigidbody->body_ && b->rigidbody->body_->kind == BodyKind::Dynamic) ApplyDamping(*b, dt);
        } else if (changed && !ReshapeInPlace(*b)) {
            // Trigger switched or the kind of shape changed: a new body.
            Collider& c = *b->colliders.front();
            // A trigger without a Rigidbody is Moved, so one that has switched to solid stays
            // Moved here and does not become Static.
            const BodyKind kind = b->kind == BodyKind::Mover   ? BodyKind::Mover
                                  : c.isTrigger                ? BodyKind::Moved
                                  : b->kind == BodyKind::Moved ? BodyKind::Moved
                                                               : BodyKind::Static;
            // This frees `b`, which is why its kind was read beforehand. The slot stays, so the
            // trigger pairs go on.
            DetachCollider(c);
            NoteBuilt(c);
            PhysicsBody* nb = NewBody(kind);
            nb->transform = &c.GetTransform();
            nb->colliders = {&c};
            BuildSingle(*nb);
        }
    }
    scratchBodies_.clear();
}

// Copies the poses of awake dynamic bodies to their Transforms, taking the offset out again. A
// sleeping body has not moved, so its Transform is left alone.
void PhysicsWorld::WriteBack() {
    for (size_t i = 0; i < bodies_.size(); ++i) {
        PhysicsBody& b = *bodies_[i];
        if (b.kind != BodyKind::Dynamic || !b.object->isActive()) continue;
        const btTransform t = b.object->getWorldTransform() * b.inverseOffset;
        const glm::vec3 p = ToGlm(t.getOrigin());
        const glm::quat q = ToGlm(t.getRotation());
        Transform& tr = *b.transform;
        tr.SetPosition(p);
        tr.SetRotation(q);
        // The local pose is read back instead of derived from `p` and `q`, because SyncBeforeStep
        // compares it exactly and a rounding difference would count as a move by code.
        b.writtenPosition = tr.LocalPosition();
        b.writtenRotation = tr.LocalRotation();
        b.writtenParent = tr.Parent();
        b.pushedPosition = p;
        b.pushedRotation = q;
    }
}

void PhysicsWorld::ContactStarted(btPersistentManifold* const& manifold) {
    if (g_stepping) g_stepping->OnContactStarted(*manifold);
}

// Runs in the middle of Bullet's step, so it just records the contact and leaves the hooks to
// DeliverReports. Contacts with a trigger or without a dynamic body are dropped.
void PhysicsWorld::OnContactStarted(btPersistentManifold& m) {
    const PhysicsBody* a = BodyOf(m.getBody0());
    const PhysicsBody* b = BodyOf(m.getBody1());
    if (!a || !b || a->trigger || b->trigger || m.getNumContacts() == 0) return;
    if (a->kind != BodyKind::Dynamic && b->kind != BodyKind::Dynamic) return;
    // Bullet calls back when a manifold gets its first point; that point is the last one in it.
    const btManifoldPoint& pt = m.getContactPoint(m.getNumContacts() - 1);
    const Collider* ca = a->ColliderAt(pt.m_index0);
    const Collider* cb = b->ColliderAt(pt.m_index1);
    if (&ca->Object() == &cb->Object()) return;
    CollisionEvent e;
    e.slotA = ca->slot_;
    e.slotB = cb->slot_;
    // The serials are stored because hooks that run before this event is delivered may remove
    // either collider and let another take its slot.
    e.serialA = slots_[static_cast<size_t>(e.slotA)].serial;
    e.serialB = slots_[static_cast<size_t>(e.slotB)].serial;
    e.point = ToGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
    e.normalOnB = ToGlm(pt.m_normalWorldOnB);
    // Taken during collision detection, before the solver acts. After the step, the bounce would
    // already be part of these velocities.
    e.velocityA = ToGlm(a->object->getLinearVelocity());
    e.velocityB = ToGlm(b->object->getLinearVelocity());
    collisions_.push_back(e);
}

// Gathers the overlapping trigger pairs from Bullet's manifolds and compares them with those of
// the last step, which marks each as new, continuing or ended. No hooks run here.
void PhysicsWorld::CollectTriggerPairs() {
    candidates_.clear();
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const PhysicsBody* a = BodyOf(m->getBody0());
        const PhysicsBody* b = BodyOf(m->getBody1());
        if (!a || !b || (!a->trigger && !b->trigger)) continue;
        // With one collider on both sides, the first touching point settles the pair and the loop
        // stops. In a compound, different points may belong to different colliders, so all are
        // looked at.
        const bool compound = a->colliders.size() > 1 || b->colliders.size() > 1;
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            // Bullet also keeps points for shapes that are merely close, with a positive distance.
            // Those are not overlaps.
            if (pt.getDistance() > 0.0f) continue;
            const Collider* ca = a->ColliderAt(pt.m_index0);
            const Collider* cb = b->ColliderAt(pt.m_index1);
            // Colliders on the same object, or of the same Rigidbody, do not report each other.
            // The null test is needed because two bodies without a Rigidbody would otherwise count
            // as sharing one.
            if (&ca->Object() != &cb->Object() && (!a->rigidbody || a->rigidbody != b->rigidbody)) {
                TriggerPair p;
                int sa = ca->slot_, sb = cb->slot_;
                uint32_t ea = slots_[static_cast<size_t>(sa)].serial,
                         eb = slots_[static_cast<size_t>(sb)].serial;
                // The lower serial goes first, so a pair has the same key whichever body Bullet
                // lists first: serials 7 and 3 both ways give (3 << 32) | 7.
                if (eb < ea) {
                    std::swap(sa, sb);
                    std::swap(ea, eb);
                }
                p.key = (static_cast<uint64_t>(ea) << 32) | eb;
                p.slotA = sa;
                p.slotB = sb;
                p.serialA = ea;
                p.serialB = eb;
                candidates_.push_back(p);
            }
            if (!compound) break;
        }
    }
    // Several points can name the same pair. The merge below needs each key once and in ascending
    // order.
    std::sort(candidates_.begin(), candidates_.end(),
              [](const TriggerPair& x, const TriggerPair& y) { return x.key < y.key; });
    candidates_.erase(std::unique(candidates_.begin(), candidates_.end(),
                                  [](const TriggerPair& x, const TriggerPair& y) { return x.key == y.key; }),
                      candidates_.end());

    // Merge with the pairs of the last step (both sorted by key).
    merged_.clear();
    // If pairs_ holds keys 10 and 20 and the candidates are 20 and 30, then 10 becomes Out, 20
    // becomes In and 30 becomes New, and the result is sorted again for the next step.
    size_t i = 0, j = 0;
    while (i < pairs_.size() || j < candidates_.size()) {
        // Pairs killed since the last merge were settled at that time, so they are dropped without
        // an exit.
        if (i < pairs_.size() && pairs_[i].state == PairState::Dead) {
            ++i;
            continue;
        }
        if (j == candidates_.size() || (i < pairs_.size() && pairs_[i].key < candidates_[j].key)) {
            merged_.push_back(pairs_[i++]);
            merged_.back().state = PairState::Out;
        } else if (i == pairs_.size() || candidates_[j].key < pairs_[i].key) {
            merged_.push_back(candidates_[j++]);
            TriggerPair& p = merged_.back();
            p.state = PairState::New;
            p.delivered = 0;
            // The count of live pairs per slot lets EndPairsOf return early. KillPair takes it
            // down again.
            slots_[static_cast<size_t>(p.slotA)].pairs++;
            slots_[static_cast<size_t>(p.slotB)].pairs++;
        } else {
            // The old entry is kept rather than the candidate, because it carries `delivered`,
            // which EndPairsOf needs.
            merged_.push_back(pairs_[i++]);
            merged_.back().state = PairState::In;
            ++j;
        }
    }
    pairs_.swap(merged_);
}

// ---------------------------------------------------------------------------
// Reports

void PhysicsWorld::KillPair(TriggerPair& p) {
    if (p.state == PairState::Dead) return;
    // The pair is marked and not erased, since DeliverReports may be walking the list by index
    // while a hook leads here.
    p.state = PairState::Dead;
    slots_[static_cast<size_t>(p.slotA)].pairs--;
    slots_[static_cast<size_t>(p.slotB)].pairs--;
}

// Ends the pairs of a collider that is leaving and tells the other side. The collider must still
// be in its slot, as its serial is checked on delivery.
void PhysicsWorld::EndPairsOf(int slot) {
    if (slots_[static_cast<size_t>(slot)].pairs == 0) return;
    const uint32_t serial = slots_[static_cast<size_t>(slot)].serial;
    for (size_t i = 0; i < pairs_.size(); ++i) {
        TriggerPair& p = pairs_[i];
        if (p.state == PairState::Dead || (p.slotA != slot && p.slotB != slot)) continue;
        const bool goneIsA = p.slotA == slot;
        // In `delivered`, the value 1 stands for side A and 2 for side B. A side whose Enter was
        // not yet sent gets no Exit either.
        const bool otherHeard = (p.delivered & (goneIsA ? 2 : 1)) != 0;
        const int otherSlot = goneIsA ? p.slotB : p.slotA;
        const uint32_t otherSerial = goneIsA ? p.serialB : p.serialA;
        // Killed before the hook runs, so that a hook which removes the other collider does not
        // end this pair again. What the report needs has been copied out already.
        KillPair(p);
        if (otherHeard && !tornDown_) DeliverTrigger(Report::Exit, otherSlot, otherSerial, slot, serial);
        if (slots_[static_cast<size_t>(slot)].pairs == 0) break;
    }
}

namespace {
// Calls `deliver` on every enabled behaviour with the hook on the collider's
// object and, for a collider below its Rigidbody, on the body's object.
// `stillValid` is asked before each call: an earlier hook may have taken
// either collider out.
template <class Valid, class Deliver>
void ForEachReceiver(const Collider& self, const Rigidbody* body, uint32_t hook, Valid&& stillValid,
                     Deliver&& deliver) {
    SceneObject* targets[2] = {&self.Object(), nullptr};
    if (body && &body->Object() != targets[0]) targets[1] = &body->Object();
    for (SceneObject* o : targets) {
        if (!o || !o->IsLive()) continue;
        const auto& comps = o->Components();
        // An index and a size read anew on each round, because a hook may add or remove components
        // while the list is walked.
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* comp = comps[i].get();
            const ComponentType* type = comp ? comp->Type() : nullptr;
            // The cast to Behaviour relies on this test: a component type with a hook bit has to
            // be a Behaviour.
            if (!type || !(type->hookMask & hook)) continue;
            auto* b = static_cast<Behaviour*>(comp);
            if (!b->IsActiveAndEnabled()) continue;
            if (!stillValid()) return;
            deliver(*b);
        }
    }
}
}  // namespace

// Reports to one side of a pair; callers make a second call with the sides swapped. The serials
// are checked before the slots are read, since either collider may have gone after the report was
// recorded.
void PhysicsWorld::DeliverTrigger(Report kind, int selfSlot, uint32_t selfSerial, int otherSlot,
                                  uint32_t otherSerial) {
    auto valid = [&] { return Valid(selfSlot, selfSerial) && Valid(otherSlot, otherSerial); };
    if (!valid()) return;
    Collider* self = slots_[static_cast<size_t>(selfSlot)].collider;
    Collider* other = slots_[static_cast<size_t>(otherSlot)].collider;
    const Rigidbody* body = self->body_ ? self->body_->rigidbody : nullptr;
    ForEachReceiver(*self, body, kHookTrigger, valid, [&](Behaviour& b) {
        switch (kind) {
            case Report::Enter:
                b.OnTriggerEnter(*other);
                break;
            case Report::Stay:
                b.OnTriggerStay(*other);
                break;
            case Report::Exit:
                b.OnTriggerExit(*other);
                break;
        }
    });
}

void PhysicsWorld::DeliverCollision(const CollisionEvent& e, bool sideA) {
    const int selfSlot = sideA ? e.slotA : e.slotB;
    const int otherSlot = sideA ? e.slotB : e.slotA;
    const uint32_t selfSerial = sideA ? e.serialA : e.serialB;
    const uint32_t otherSerial = sideA ? e.serialB : e.serialA;
    auto valid = [&] { return Valid(selfSlot, selfSerial) && Valid(otherSlot, otherSerial); };
    if (!valid()) return;
    Collider* self = slots_[static_cast<size_t>(selfSlot)].collider;
    Collider* other = slots_[static_cast<size_t>(otherSlot)].collider;
    Collision c;
    c.collider = other;
    c.rigidbody = other->body_ ? other->body_->rigidbody : nullptr;
    c.gameObject = &other->Object();
    c.point = e.point;
    // Bullet's normal points from B toward A, which is already the direction side A expects; side
    // B gets it reversed.
    c.normal = sideA ? e.normalOnB : -e.normalOnB;
    // If A falls at (0, -5, 0) onto a resting B, side A gets (0, -5, 0) and side B gets (0, 5, 0).
    c.relativeVelocity = sideA ? e.velocityA - e.velocityB : e.velocityB - e.velocityA;
    const Rigidbody* body = self->body_ ? self->body_->rigidbody : nullptr;
    ForEachReceiver(*self, body, kHookCollision, valid, [&](Behaviour& b) { b.OnCollisionEnter(c); });
}

// Sends the step's reports: exits, then trigger enters, collision enters and stays. Hooks may
// remove colliders at any point, so the state of a pair is looked at again before its second side
// is told.
void PhysicsWorld::DeliverReports() {
    if (tornDown_) return;
    delivering_ = true;
    // Pairs are only marked dead while reports go out, never moved, so the
    // indices below stay good whatever the hooks do.
    for (size_t i = 0; i < pairs_.size(); ++i) {
        TriggerPair& p = pairs_[i];
        if (p.state != PairState::Out) continue;
        // The pair is dead before its hooks run, so a hook that removes one of the colliders
        // triggers no second Exit. The copy supplies the slots and serials.
        const TriggerPair copy = p;
        KillPair(p);
        DeliverTrigger(Report::Exit, copy.slotA, copy.serialA, copy.slotB, copy.serialB);
        DeliverTrigger(Report::Exit, copy.slotB, copy.serialB, copy.slotA, copy.serialA);
    }
    for (size_t i = 0; i < pairs_.size(); ++i) {
        if (pairs_[i].state != PairState::New) continue;
        pairs_[i].state = PairState::In;
        // Keeps the pair out of the Stay loop below, so Enter and the first Stay come in different
        // steps.
        pairs_[i].fresh = true;
        const TriggerPair copy = pairs_[i];
        // Set before the call: if a hook of A removes B's collider, EndPairsOf finds this bit and
        // sends A the matching Exit.
        pairs_[i].delivered |= 1;
        DeliverTrigger(Report::Enter, copy.slotA, copy.serialA, copy.slotB, copy.serialB);
        // A state other than In means that side A's hooks ended the pair, so B does not hear of
        // it.
        if (pairs_[i].state != PairState::In) continue;
        pairs_[i].delivered |= 2;
        DeliverTrigger(Report::Enter, copy.slotB, copy.serialB, copy.slotA, copy.serialA);
    }
    for (const CollisionEvent& e : collisions_) {
        DeliverCollision(e, true);
        DeliverCollision(e, false);
    }
    for (size_t i = 0; i < pairs_.size(); ++i) {
        if (pairs_[i].state != PairState::In || pairs_[i].fresh) continue;
        const TriggerPair copy = pairs_[i];
        DeliverTrigger(Report::Stay, copy.slotA, copy.serialA, copy.slotB, copy.serialB);
        if (pairs_[i].state != PairState::In) continue;
        DeliverTrigger(Report::Stay, copy.slotB, copy.serialB, copy.slotA, copy.serialA);
    }
    delivering_ = false;
    // No loop holds an index any more, so dead pairs can go. Erasing keeps the order by key that
    // the next merge needs.
    std::erase_if(pairs_, [](const TriggerPair& p) { return p.state == PairState::Dead; });
    for (TriggerPair& p : pairs_) p.fresh = false;
    collisions_.clear();
}

// ---------------------------------------------------------------------------
// The character mover's body (its slide is CharacterMover::Move's)

PhysicsBody* PhysicsWorld::ReadyMover(CharacterMover& mover) {
    // A mover outside the world has no body, and Move then gives up. For one inside, a changed
    // shape is applied at once instead of at the next step, so sweep and body agree in size.
    if (mover.slot_ < 0 || !mover.body_) return nullptr;
    if (ShapeChanged(mover)) {
        PhysicsBody& old = *mover.body_;
        if (!ReshapeInPlace(old)) {
            // This frees `old`. BuildSingle then points the mover at its new body, which is why
            // the return below reads `body_` afresh.
            DetachCollider(mover);
            NoteBuilt(mover);
            PhysicsBody* nb = NewBody(BodyKind::Mover);
            nb->transform = &mover.GetTransform();
            nb->colliders = {&mover};
            BuildSingle(*nb);
        }
    }
    return mover.body_;
}

glm::vec3 PhysicsWorld::BuiltScale(const Collider& c) {
    return c.builtScale_;
}

// Not a teleport, so Bullet sees the walk as kinematic motion and the capsule pushes dynamic
// bodies in its way.
void PhysicsWorld::PlaceMover(PhysicsBody& body, const glm::vec3& position, const glm::quat& rotation) {
    PushPose(body, position, rotation, false);
}

}  // namespace pp
