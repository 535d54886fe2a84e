/*
 * Finds where a convex shape may go by querying the Bullet world, and hands positions back without
 * moving any object in it. Slide sweeps from the current position, stops just short of the first
 * blocking hit, turns the rest of the move along the walls met so far and sweeps again.
 * Depenetrate puts a temporary probe at a position and shifts it out along its deepest contact
 * until little or no overlap is left. Both choose obstacles with SweepBlocks and name the touched
 * side with SweepFlagFor, so they agree on what is solid and what counts as below.
 */
#include "engine/physics/ShapeSweep.h"

#include "engine/physics/CharacterMover.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsMath.h"

#include <algorithm>

namespace pp {

namespace {

// The normal points from the obstacle toward the shape, so an upward one means contact below. The
// limit lies near 45 degrees: a 45 degree slope has y = 0.707 and counts as below, a 50 degree one
// has 0.643 and counts as a side.
uint8_t SweepFlagFor(const glm::vec3& normal) {
    if (normal.y > 0.7f) return kCollidedBelow;
    if (normal.y < -0.7f) return kCollidedAbove;
    return kCollidedSides;
}

// Blocks a swept shape: solid, not moved by the world, not filtered out.
bool SweepBlocks(const btCollisionObject* co, const ShapeSweep::Filter& filter) {
    if (co == filter.self) return false;
    const auto* b = co ? static_cast<const PhysicsBody*>(co->getUserPointer()) : nullptr;
    // An object without a PhysicsBody in its user pointer blocks nothing.
    if (!b || b->trigger || b->kind == BodyKind::Dynamic || b->kind == BodyKind::Follower) return false;
    if (filter.ignoreRoot && b->transform && b->transform->IsChildOf(*filter.ignoreRoot)) return false;
    return true;
}

// Keeps the nearest hit that opposes the motion. The direction is normalized here, so `from` and
// `to` must differ; Slide leaves its loop before a move gets that short.
class SlideSweepCallback : public btCollisionWorld::ClosestConvexResultCallback {
  public:
    SlideSweepCallback(const btVector3& from, const btVector3& to, const ShapeSweep::Filter& filter)
        : ClosestConvexResultCallback(from, to), filter_(filter), dir_((to - from).normalized()) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return SweepBlocks(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter_);
    }

    // Returning the unchanged closest fraction for an ignored contact keeps the search open for a
    // real hit farther along.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Touching something while moving along or away from it is no hit.
        if (n.dot(dir_) > -1e-4f) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }

  private:
    const ShapeSweep::Filter& filter_;
    btVector3 dir_;
};

class SweepOverlapCallback : public btCollisionWorld::ContactResultCallback {
  public:
    SweepOverlapCallback(const btCollisionObject* probe, const ShapeSweep::Filter& filter)
        : probe_(probe), filter_(filter) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return SweepBlocks(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter_);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // Negative when the objects overlap. Since `deepest` starts at 0, contacts that are merely
        // near leave `push` zero.
        const float d = cp.getDistance();
        if (d < deepest) {
            deepest = d;
            // The normal points from the second object toward the first.
            push = a->getCollisionObject() == probe_ ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        }
        return 0;
    }

    float deepest = 0.0f;
    btVector3 push{0, 0, 0};

  private:
    const btCollisionObject* probe_;
    const ShapeSweep::Filter& filter_;
};

}  // namespace

ShapeSweep::SlideResult ShapeSweep::Slide(const btConvexShape& shape, const glm::vec3& start,
                                          const glm::vec3& displacement, const Filter& filter,
                                          int iterations) {
    SlideResult r;
    r.end = start;
    glm::vec3 remaining = displacement;
    glm::vec3 planes[2];
    int planeCount = 0;
    for (int it = 0; it < iterations; ++it) {
        const float len = glm::length(remaining);
        // Also keeps the division below away from zero.
        if (len < 1e-6f) break;
        const glm::vec3 dir = remaining / len;
        const btTransform from(btQuaternion::getIdentity(), ToBt(r.end));
        const btTransform to(btQuaternion::getIdentity(), ToBt(r.end + remaining));
        SlideSweepCallback cb(from.getOrigin(), to.getOrigin(), filter);
        world_.convexSweepTest(&shape, from, to, cb);
        if (!cb.hasHit()) {
            r.end += remaining;
            break;
        }
        const glm::vec3 n = glm::normalize(ToGlm(cb.m_hitNormalWorld));
        r.flags |= SweepFlagFor(n);
        // Stop a hair short of the hit: the swept shape already carries the skin.
        const float travel = std::max(0.0f, cb.m_closestHitFraction * len - 1e-4f);
        // For example, a remaining (3, 0, 4) that hits a wall with normal (-1, 0, 0) at fraction
        // 0.5 travels 2.4999 of its 5 units. About (1.5, 0, 2) is left, and removing the part
        // along the normal gives (0, 0, 2).
        r.end += dir * travel;
        glm::vec3 rest = remaining - dir * travel;
        bool known = false;
        // Normals within about 2.6 degrees count as the same wall, so meeting one again does not
        // use up a plane.
        for (int k = 0; k < planeCount; ++k) known = known || glm::dot(planes[k], n) > 0.999f;
        if (!known) {
            if (planeCount == 2) break;  // a third wall: a corner that holds it
            planes[planeCount++] = n;
        }
        if (planeCount == 1) {
            rest -= n * glm::dot(rest, n);
        } else {
            // Along the crease of both walls, so sliding off one never pushes into the other.
            glm::vec3 crease = glm::cross(planes[0], planes[1]);
            const float cl = glm::length(crease);
            // The length is the sine of the angle between the normals. Equal normals were merged
            // above, so a value near zero means walls facing each other, which have no usable
            // crease.
            if (cl < 1e-4f) {
                rest -= n * glm::dot(rest, n);
            } else {
                crease /= cl;
                rest = crease * glm::dot(rest, crease);
            }
        }
        remaining = rest;
    }
    return r;
}

glm::vec3 ShapeSweep::Depenetrate(const btConvexShape& shape, const glm::vec3& centre, const Filter& filter,
                                  uint8_t& flags) {
    // The probe is never added to the world; it only lends the shape a position for the contact
    // query.
    btCollisionObject probe;
    probe.setCollisionShape(const_cast<btConvexShape*>(&shape));
    glm::vec3 c = centre;
    // Leaving one obstacle can push the shape into another, hence several passes. After the fourth
    // the position is returned even if some overlap remains.
    for (int it = 0; it < 4; ++it) {
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(c)));
        SweepOverlapCallback cb(&probe, filter);
        world_.contactTest(&probe, cb);
        // Without a contact `push` is zero and could not be normalized, so this exit must come
        // first.
        if (cb.deepest > -1e-4f) break;
        const glm::vec3 push = glm::normalize(ToGlm(cb.push));
        flags |= SweepFlagFor(push);
        // An overlap 0.05 deep moves the centre by 0.0501.
        c += push * (-cb.deepest + 1e-4f);
    }
    return c;
}

}  // namespace pp
