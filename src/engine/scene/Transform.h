#pragma once

#include "engine/scene/FixedStepPoses.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string_view>
#include <vector>

namespace pp {

class SceneObject;

enum class Space { Self, World };

// Position, rotation and scale of a scene object, relative to its parent.
// World values are composed on demand from the parent chain: the trees are
// shallow and nothing has to be kept in sync when a parent moves.
class Transform {
  public:
    explicit Transform(SceneObject& owner) : object_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Object() const { return *object_; }

    // Local values.
    glm::vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p) { WritePosition(p); }
    glm::quat LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q) { WriteRotation(glm::normalize(q)); }
    glm::vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s) { localScale_ = s; }
    // Euler angles in degrees, applied z, then x, then y.
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // World values.
    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& q);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    // Approximate world scale (exact without skewing parents).
    glm::vec3 LossyScale() const;
    glm::mat4 LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const;

    glm::vec3 Forward() const;  // +z
    glm::vec3 Right() const;    // +x
    glm::vec3 Up() const;       // +y

    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const;

    void Translate(const glm::vec3& v, Space space = Space::Self);
    void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    // Turns the forward axis toward a world point.
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = {0, 1, 0});

    // Hierarchy.
    Transform* Parent() const { return parent_; }
    // keepWorld: the object stays where it is in the world; otherwise its
    // local values are kept and it moves with the new parent.
    void SetParent(Transform* parent, bool keepWorld = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    Transform* Find(std::string_view relativePath) const;
    Transform* Root();
    bool IsChildOf(const Transform& ancestor) const;
    const std::vector<Transform*>& Children() const { return children_; }

    // Where the object is drawn (see FixedStepPoses): between its pose before
    // the last fixed step and its current one, when that step moved it and
    // nothing has moved it since; otherwise its current local pose.
    glm::vec3 DrawnLocalPosition() const;
    glm::quat DrawnLocalRotation() const;
    // The drawn world position, composed up the parent chain.
    glm::vec3 DrawnPosition() const;

    static glm::quat EulerToQuat(const glm::vec3& degrees);
    static glm::vec3 QuatToEuler(const glm::quat& q);

  private:
    friend class Scene;
    friend class LayoutLoader;
    void DetachFromParent();
    // Every write of the local pose goes through these, so that a move in a
    // fixed step keeps the pose it started from.
    void WritePosition(const glm::vec3& p) {
        if (FixedStepPoses::Recording()) NotePosition(p);
        localPosition_ = p;
    }
    void WriteRotation(const glm::quat& q) {
        if (FixedStepPoses::Recording()) NoteRotation(q);
        localRotation_ = q;
    }
    void NotePosition(const glm::vec3& next);
    void NoteRotation(const glm::quat& next);

    SceneObject* object_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    // The fixed step (FixedStepPoses::Serial) that last moved each, 0 when a
    // move outside the steps came after it; and the pose before that step.
    uint32_t positionStep_ = 0;
    uint32_t rotationStep_ = 0;
    glm::vec3 stepStartPosition_{0.0f};
    glm::quat stepStartRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace pp
