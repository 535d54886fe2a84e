/*
 * Poses an arm of fixed-length segments so that its end follows a target. OnStart measures the
 * segments; each fixed step then picks a goal limited by speed and reach, optionally slides a
 * sphere toward it, and solves the joint positions with FABRIK before writing them to the
 * Transforms. The lengths measured at the start are kept from then on, so the solver cannot
 * stretch the arm.
 */
#include "engine/physics/JointChain.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ShapeSweep.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace pp {

namespace {

constexpr int kSolverPasses = 32;
constexpr float kSolverTolerance = 1e-4f;
// Kept between the end point's sphere and a wall.
constexpr float kEndSkin = 0.01f;

// The point `length` away from `from` in the direction of `toward`. When the two nearly coincide
// there is no direction to take, so `fallback`, which must have unit length, replaces a division
// by almost zero.
glm::vec3 Along(const glm::vec3& from, const glm::vec3& toward, float length, const glm::vec3& fallback) {
    const glm::vec3 d = toward - from;
    const float l = glm::length(d);
    return from + (l > 1e-6f ? d / l : fallback) * length;
}

}  // namespace

void JointChain::RegisterFields(FieldList& f) {
    f.Add("joints", &JointChain::joints)
        .Add("endPoint", &JointChain::endPoint)
        .Add("target", &JointChain::target)
        .Add("reach", &JointChain::reach, "m")
        .Add("speed", &JointChain::speed, "m/s")
        .Add("endRadius", &JointChain::endRadius, "m")
        .Add("bendHint", &JointChain::bendHint);
}
PP_REGISTER_COMPONENT(JointChain);

float JointChain::Reach() const {
    if (reach > 0.0f) return reach;
    if (!lengths_.empty()) return reach_;
    // Before OnStart: measured from the layout as it stands.
    float sum = 0.0f;
    glm::vec3 prev = GetTransform().Position();
    for (const Transform* j : joints) {
        if (!j) continue;
        sum += glm::distance(prev, j->Position());
        prev = j->Position();
    }
    if (endPoint) sum += glm::distance(prev, endPoint->Position());
    return sum;
}

// Length i belongs to the segment from point i to point i + 1, point 0 being the base and null
// joints being skipped. OnFixedUpdate indexes its points by this count, so `joints` has to keep
// its non-null entries after the start.
void JointChain::OnStart() {
    lengths_.clear();
    glm::vec3 prev = GetTransform().Position();
    for (const Transform* j : joints) {
        if (!j) continue;
        lengths_.push_back(glm::distance(prev, j->Position()));
        prev = j->Position();
    }
    float sum = 0.0f;
    if (endPoint) lengths_.push_back(glm::distance(prev, endPoint->Position()));
    for (float l : lengths_) sum += l;
    reach_ = reach > 0.0f ? reach : sum;
}

void JointChain::OnFixedUpdate() {
    if (!endPoint || lengths_.empty()) return;
    const Transform& baseT = GetTransform();
    const glm::vec3 base = baseT.Position();
    const glm::vec3 start = endPoint->Position();
    glm::vec3 goal = start;
    if (target) {
        const glm::vec3 toTarget = target->Position() - start;
        const float dist = glm::length(toTarget);
        // Speed 12 and a step of 0.02 s allow 0.24 units. A target within that distance is reached
        // exactly, which also keeps a distance of 0 out of the division below.
        const float step = std::max(speed, 0.0f) * Time::deltaTime;
        goal = dist <= step ? target->Position() : start + toTarget / dist * step;
    }
    const float maxReach = reach > 0.0f ? reach : reach_;
    const glm::vec3 fromBase = goal - base;
    const float len = glm::length(fromBase);
    if (len > maxReach && len > 1e-6f) goal = base + fromBase / len * maxReach;

    glm::vec3 end = goal;
    if (endRadius > 0.0f) {
        PhysicsWorld& w = PhysicsWorld::Of(Object().GetScene().GetWorld());
        const btSphereShape sphere(endRadius + kEndSkin);
        ShapeSweep::Filter filter;
        filter.ignoreRoot = &baseT;
        end = ShapeSweep(w.Dynamics()).Slide(sphere, start, goal - start, filter).end;
        // Sliding along a wall can carry the end point out of reach again, so it is clamped a
        // second time.
        const glm::vec3 d = end - base;
        const float l = glm::length(d);
        if (l > maxReach && l > 1e-6f) end = base + d / l * maxReach;
    }

    // FABRIK from a start bent toward the hint, so the bend side never flips.
    const size_t n = lengths_.size();
    const glm::vec3 hint = baseT.Rotation() * bendHint;
    std::vector<glm::vec3>& pts = points_;
    pts.resize(n + 1);
    pts[0] = base;
    const glm::vec3 line = end - base;
    float along = 0.0f;
    float total = 0.0f;
    for (float l : lengths_) total += l;
    for (size_t i = 1; i <= n; ++i) {
        along += lengths_[i - 1];
        const float t = total > 0.0f ? along / total : 0.0f;
        // The bulge is 0 at both ends and greatest midway: for two segments of length 1, the
        // middle joint has t = 0.5 and starts 2 * 0.25 = 0.5 along the hint.
        const float bulge = std::sin(t * 3.14159265f) * total * 0.25f;
        pts[i] = base + line * t + hint * bulge;
    }
    const glm::vec3 fallback = glm::length(line) > 1e-6f ? glm::normalize(line) : baseT.Forward();
    if (glm::length(line) >= total - kSolverTolerance) {
        // Stretched: a straight arm, which the solver would only creep toward.
        along = 0.0f;
        for (size_t i = 1; i <= n; ++i) {
            along += lengths_[i - 1];
            pts[i] = base + fallback * along;
        }
    }
    for (int pass = 0; pass < kSolverPasses; ++pass) {
        pts[n] = end;
        // The backward pass pins the end and restores the lengths toward the base; the forward
        // pass pins the base and restores them outward. The lengths hold after both, while the end
        // point approaches `end` pass by pass.
        for (size_t i = n; i-- > 0;) pts[i] = Along(pts[i + 1], pts[i], lengths_[i], -fallback);
        pts[0] = base;
        for (size_t i = 0; i < n; ++i) pts[i + 1] = Along(pts[i], pts[i + 1], lengths_[i], fallback);
        if (glm::distance(pts[n], end) < kSolverTolerance) break;
    }

    // Outward, so that nested joints carry the ones below them along.
    size_t k = 0;
    // `k` counts non-null joints as OnStart did: joint k sits at point k and faces point k + 1. A
    // segment without length leaves the rotation alone.
    for (Transform* j : joints) {
        if (!j) continue;
        ++k;
        j->SetPosition(pts[k]);
        const glm::vec3 next = pts[k + 1];
        if (glm::distance(next, pts[k]) > 1e-6f) j->LookAt(next, hint);
    }
    endPoint->SetPosition(pts[n]);
}

}  // namespace pp
