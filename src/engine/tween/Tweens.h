#pragma once

#include "engine/tween/RotateMode.h"
#include "engine/tween/TweenHandle.h"

#include <glm/glm.hpp>

#include <functional>

namespace pp {

class SceneObject;
class Transform;

// Starts tweens in the current World. Each tween reads its start value when
// it starts (after any delay) and lands exactly on its end value; it ends
// silently if its object is destroyed first. Without a current World
// nothing starts and the handle is already dead.
class Tweens {
  public:
    Tweens() = delete;

    // World position / local position.
    static TweenHandle Move(Transform& t, glm::vec3 target, float duration);
    static TweenHandle LocalMove(Transform& t, glm::vec3 target, float duration);
    // Local z only; x and y stay free for other tweens or code.
    static TweenHandle LocalMoveZ(Transform& t, float z, float duration);
    // x and z go straight to `end`; y does the same plus `count` hops, each
    // a parabola `power` high, landing exactly on `end`.
    static TweenHandle Jump(Transform& t, glm::vec3 end, float power, int count, float duration);
    static TweenHandle LocalJump(Transform& t, glm::vec3 end, float power, int count, float duration);
    // To Euler angles in degrees (world / local rotation).
    static TweenHandle Rotate(Transform& t, glm::vec3 eulerDegrees, float duration,
                              RotateMode mode = RotateMode::Fast);
    static TweenHandle LocalRotate(Transform& t, glm::vec3 eulerDegrees, float duration,
                                   RotateMode mode = RotateMode::Fast);
    static TweenHandle Scale(Transform& t, glm::vec3 localScale, float duration);
    // Local scale y only.
    static TweenHandle ScaleY(Transform& t, float y, float duration);
    // A plain value: setter gets from..to. With an owner it ends, silently,
    // when the owner is destroyed.
    static TweenHandle Float(float from, float to, float duration, std::function<void(float)> setter,
                             const SceneObject* owner = nullptr);

    // Ends every tween on t; complete: each jumps to its end value and
    // calls OnComplete.
    static void Kill(Transform& t, bool complete = false);
};

}  // namespace pp
