/*
 * Keeps an object's pose as local position, rotation and scale, and works out world values on each
 * call by walking up the parent chain. World setters run the other way: they convert the value
 * into the parent's axes and store the local result. Position and rotation writes pass through a
 * hook that remembers the pose a fixed step started from, which the drawn getters blend with the
 * current one. Reparenting changes both sides of the parent and child link, then tells the owning
 * object.
 */
#include "engine/scene/Transform.h"

#include "engine/scene/SceneObject.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace pp {

glm::quat Transform::EulerToQuat(const glm::vec3& d) {
    const glm::vec3 r = glm::radians(d);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // The rightmost factor acts first on a vector: z, then x, then y. QuatToEuler relies on this
    // order.
    return glm::normalize(qy * qx * qz);
}

glm::vec3 Transform::QuatToEuler(const glm::quat& qIn) {
    // Inverse of EulerToQuat (y * x * z order); angles in [0, 360).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // m = Ry * Rx * Rz; m[col][row]
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    // The third column is (sin y cos x, -sin x, cos y cos x), so x comes from its middle entry.
    // Without the clamp, rounding to just above 1 would make asin return NaN.
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Within about 0.8 degrees of x = ±90, y and z turn about nearly the same axis and can't
        // be told apart. All the turn goes to y: (90, 30, 10) comes back as (90, 20, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    auto wrap = [](float deg) {
        deg = std::fmod(deg, 360.0f);
        if (deg < 0) deg += 360.0f;
        // A tiny negative such as -0.0001 becomes 359.9999 above; it reads as 0 here.
        if (deg >= 359.9995f) deg = 0.0f;
        return deg;
    };
    return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

glm::vec3 Transform::LocalEulerAngles() const {
    return QuatToEuler(localRotation_);
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    WriteRotation(EulerToQuat(degrees));
}

// Runs before the new value is stored, so localPosition_ is still the old one. Only the first
// write in a step saves it: moves 0 to 1 to 3 in one step keep 0 as the start. Outside a step, a
// real change clears the stamp and ends the blending, while writing the same value leaves it
// alone.
void Transform::NotePosition(const glm::vec3& next) {
    if (FixedStepPoses::InStep()) {
        if (positionStep_ != FixedStepPoses::Serial()) {
            positionStep_ = FixedStepPoses::Serial();
            stepStartPosition_ = localPosition_;
        }
    } else if (next != localPosition_) {
        positionStep_ = 0;
    }
}

void Transform::NoteRotation(const glm::quat& next) {
    if (FixedStepPoses::InStep()) {
        if (rotationStep_ != FixedStepPoses::Serial()) {
            rotationStep_ = FixedStepPoses::Serial();
            stepStartRotation_ = localRotation_;
        }
    } else if (next != localRotation_) {
        rotationStep_ = 0;
    }
}

glm::vec3 Transform::DrawnLocalPosition() const {
    // Code running inside a step gets the current pose, as does an object that the latest step
    // didn't move.
    if (positionStep_ == 0 || positionStep_ != FixedStepPoses::Serial() || FixedStepPoses::InStep())
        return localPosition_;
    const glm::vec3 d = localPosition_ - stepStartPosition_;
    // Both sides are squared to spare a root. A longer move is drawn at its end, not swept through
    // the space between.
    if (glm::dot(d, d) > FixedStepPoses::kJumpDistance * FixedStepPoses::kJumpDistance) return localPosition_;
    // From x = 1.0 to 1.2 with Alpha 0.5, this draws 1.1.
    return stepStartPosition_ + d * FixedStepPoses::Alpha();
}

glm::quat Transform::DrawnLocalRotation() const {
    if (rotationStep_ == 0 || rotationStep_ != FixedStepPoses::Serial() || FixedStepPoses::InStep())
        return localRotation_;
    return glm::normalize(glm::slerp(stepStartRotation_, localRotation_, FixedStepPoses::Alpha()));
}

glm::vec3 Transform::DrawnPosition() const {
    glm::vec3 p(0.0f);
    // Starts at the object's own origin and blends each level separately, so a parent moved by the
    // step carries its children smoothly. Scale isn't blended.
    for (const Transform* t = this; t; t = t->parent_)
        p = t->DrawnLocalPosition() + t->DrawnLocalRotation() * (t->localScale_ * p);
    return p;
}

glm::mat4 Transform::LocalToWorldMatrix() const {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    return parent_ ? parent_->LocalToWorldMatrix() * local : local;
}

glm::mat4 Transform::WorldToLocalMatrix() const {
    return glm::inverse(LocalToWorldMatrix());
}

glm::vec3 Transform::Position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const glm::vec3& p) {
    WritePosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

glm::quat Transform::Rotation() const {
    return parent_ ? glm::normalize(parent_->Rotation() * localRotation_) : localRotation_;
}

void Transform::SetRotation(const glm::quat& q) {
    // World rotation is parent * local, so the local one is inverse(parent) * world.
    WriteRotation(parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * q) : glm::normalize(q));
}

glm::vec3 Transform::EulerAngles() const {
    return QuatToEuler(Rotation());
}
void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(EulerToQuat(degrees));
}

glm::vec3 Transform::LossyScale() const {
    // Multiplies per axis and ignores rotation: under a parent scaled (2, 1, 1), a child turned 90
    // degrees about z still reports (2, 1, 1).
    return parent_ ? parent_->LossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::Forward() const {
    return Rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::Right() const {
    return Rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::Up() const {
    return Rotation() * glm::vec3(0, 1, 0);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    // Scale, rotate, translate up the chain: the same point as the composed
    // matrices give, without building a matrix per level (physics and the
    // renderer ask for thousands of positions a frame).
    glm::vec3 p = local;
    for (const Transform* t = this; t; t = t->parent_)
        p = t->localPosition_ + t->localRotation_ * (t->localScale_ * p);
    return p;
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    // Needs a nonzero scale on every axis up the chain, or the matrix has no inverse.
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const {
    // Rotation only, so scale never changes a direction's length.
    return Rotation() * local;
}
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const {
    return glm::inverse(Rotation()) * world;
}

void Transform::Translate(const glm::vec3& v, Space space) {
    if (space == Space::Self) {
        SetPosition(Position() + TransformDirection(v));
    } else {
        SetPosition(Position() + v);
    }
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space space) {
    const glm::quat delta = EulerToQuat(eulerDegrees);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; on the left, as below, about
        // the world's.
        SetLocalRotation(localRotation_ * delta);
    } else {
        SetRotation(delta * Rotation());
    }
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
    glm::vec3 dir = worldTarget - Position();
    // A target at the object's own position gives no direction, so the rotation stays.
    if (glm::length(dir) < 1e-6f) return;
    dir = glm::normalize(dir);
    glm::vec3 up = worldUp;
    // An up vector parallel to the view direction can't fix the roll, as when looking straight up
    // with the default up.
    if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
    // The left-handed form maps +z onto dir, matching Forward().
    SetRotation(glm::quatLookAtLH(dir, up));
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
    // These must be read before detaching, since each depends on the old parent chain.
    const glm::vec3 worldPos = Position();
    const glm::quat worldRot = Rotation();
    const glm::vec3 worldScale = LossyScale();
    const bool wasActive = object_->ActiveInHierarchy();
    DetachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        // parent_ is already the new one, so these setters convert into its axes.
        SetPosition(worldPos);
        SetRotation(worldRot);
        const glm::vec3 ps = parent_ ? parent_->LossyScale() : glm::vec3(1.0f);
        // World scale 6 under a parent of 2 gives 3. A zero parent axis takes the world value,
        // avoiding a division by zero.
        localScale_ = glm::vec3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                                ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                                ps.z != 0 ? worldScale.z / ps.z : worldScale.z);
    }
    // The pose before the step was in the old parent's axes: draw the new one as it is.
    positionStep_ = 0;
    // Cleared after the setters above, which would stamp a running step again.
    rotationStep_ = 0;
    object_->OnParentChanged(wasActive);
}

Transform* Transform::GetChild(int i) const {
    if (i < 0 || i >= ChildCount()) return nullptr;
    return children_[static_cast<size_t>(i)];
}

int Transform::SiblingIndex() const {
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // The index counts places after removal: moving A to 1 in [A, B, C] gives [B, A, C], and 99
    // puts it last.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "/a//b" equals "a/b" and an empty path returns this
        // transform.
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            current = current->parent_;
            if (!current) return nullptr;
            continue;
        }
        const Transform* next = nullptr;
        // Looks at direct children only; among equal names the first sibling wins.
        for (const Transform* c : current->children_) {
            if (c->object_->name == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

}  // namespace pp
