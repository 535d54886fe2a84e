#pragma once

#include "engine/scene/Transform.h"

#include <LinearMath/btTransform.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

// Conversions between glm and Bullet. Physics-internal.
namespace pp {

inline btVector3 ToBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline glm::quat ToGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
inline btTransform ToBtPose(const glm::vec3& p, const glm::quat& q) {
    return btTransform(ToBt(q), ToBt(p));
}

// The world pose the rest of the engine sees (without scale).
inline void WorldPose(const Transform& t, glm::vec3& position, glm::quat& rotation) {
    if (!t.Parent()) {
        position = t.LocalPosition();
        rotation = t.LocalRotation();
        return;
    }
    position = t.Position();
    rotation = t.Rotation();
}

// Shapes are made at the size of the absolute world scale, never flat: a
// tween that shrinks an object to nothing leaves a tiny shape.
inline glm::vec3 SafeScale(const glm::vec3& s) {
    return {std::max(std::abs(s.x), 1e-3f), std::max(std::abs(s.y), 1e-3f), std::max(std::abs(s.z), 1e-3f)};
}

}  // namespace pp
