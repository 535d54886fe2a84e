/*
 * Builds each tween from two nested closures: a starter, which captures the start value when it
 * runs, and the applier it returns, which writes the value for a progress p. The transform tweens
 * go through Start, which ties them to their target's life token and hands them to the current
 * World's TweenManager. Float registers its tween directly, since it drives a setter and not a
 * transform. Appliers hold the transform by reference, so they must not run once its object is
 * gone; the life token is passed along for that reason.
 */
#include "engine/tween/Tweens.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/services/Log.h"
#include "engine/time/World.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace pp {

namespace {

// a*(1-p) + b*p rather than a + (b-a)*p: exact at both ends.
float Lerp(float a, float b, float p) {
    return a * (1.0f - p) + b * p;
}
glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float p) {
    return a * (1.0f - p) + b * p;
}

// Null when there is no current World. Callers must then return an empty handle, whose calls do
// nothing, instead of adding a tween.
TweenManager* Manager() {
    World* world = World::Current();
    if (!world) {
        Log::Warning("Tweens: no current World; the tween does not run");
        return nullptr;
    }
    return &world->Tweens();
}

// &t is the key that TweenManager::Kill compares by address, so killing by transform reaches
// whatever is started here. The last argument says that an owner stands behind the life token;
// Float passes false there when it has none.
TweenHandle Start(Transform& t, float duration, Tween::Starter starter) {
    TweenManager* manager = Manager();
    if (!manager) return {};
    const SceneObject& owner = t.Object();
    return manager->Add(std::make_shared<Tween>(std::move(starter), duration, &t, owner.LifeToken(), true));
}

// Height above the straight line for `count` equal parabolic hops of height
// `power`; zero at every landing, including p = 1.
float Hops(float p, float power, int count) {
    // No hops leaves the plain straight line. Otherwise s counts hops and its fraction f runs 0 to
    // 1 within each: with count 2 and p 0.25, s and f are 0.5 and the height is power * 4 * 0.25,
    // exactly power. At p = 1, s is 2 and f is 0.
    if (count <= 0) return 0.0f;
    const float s = p * static_cast<float>(count);
    const float f = s - std::floor(s);
    return power * 4.0f * f * (1.0f - f);
}

// The hop is added on top of the interpolated y, so start and end heights may differ: from y 0 to
// 2 with power 3 and one hop, p = 0.5 gives 1 + 3 = 4.
TweenHandle StartJump(Transform& t, glm::vec3 end, float power, int count, float duration, bool local) {
    return Start(t, duration, [&t, end, power, count, local]() -> Tween::Applier {
        const glm::vec3 start = local ? t.LocalPosition() : t.Position();
        return [&t, start, end, power, count, local](float p) {
            glm::vec3 v = Lerp(start, end, p);
            v.y += Hops(p, power, count);
            local ? t.SetLocalPosition(v) : t.SetPosition(v);
        };
    });
}

// FastBeyond360 interpolates the angles themselves, so going from 0 to 720 makes two full turns.
// The other path interpolates quaternions, which cannot tell 720 from 0, and reaches 350 from 0 by
// turning back 10 degrees.
TweenHandle StartRotate(Transform& t, glm::vec3 euler, float duration, RotateMode mode, bool local) {
    if (mode == RotateMode::FastBeyond360) {
        return Start(t, duration, [&t, euler, local]() -> Tween::Applier {
            const glm::vec3 start = local ? t.LocalEulerAngles() : t.EulerAngles();
            return [&t, start, euler, local](float p) {
                const glm::vec3 v = Lerp(start, euler, p);
                local ? t.SetLocalEulerAngles(v) : t.SetEulerAngles(v);
            };
        });
    }
    return Start(t, duration, [&t, euler, local]() -> Tween::Applier {
        const glm::quat start = local ? t.LocalRotation() : t.Rotation();
        const glm::quat end = Transform::EulerToQuat(euler);
        return [&t, start, end, local](float p) {
            // slerp takes the short way; the end is set as given so it is exact.
            const glm::quat q = p == 1.0f ? end : glm::slerp(start, end, p);
            local ? t.SetLocalRotation(q) : t.SetRotation(q);
        };
    });
}

}  // namespace

// Each step writes all three coordinates, so other code that moves t meanwhile is overwritten.
TweenHandle Tweens::Move(Transform& t, glm::vec3 target, float duration) {
    return Start(t, duration, [&t, target]() -> Tween::Applier {
        const glm::vec3 start = t.Position();
        return [&t, start, target](float p) { t.SetPosition(Lerp(start, target, p)); };
    });
}

TweenHandle Tweens::LocalMove(Transform& t, glm::vec3 target, float duration) {
    return Start(t, duration, [&t, target]() -> Tween::Applier {
        const glm::vec3 start = t.LocalPosition();
        return [&t, start, target](float p) { t.SetLocalPosition(Lerp(start, target, p)); };
    });
}

TweenHandle Tweens::LocalMoveZ(Transform& t, float z, float duration) {
    return Start(t, duration, [&t, z]() -> Tween::Applier {
        const float start = t.LocalPosition().z;
        return [&t, start, z](float p) {
            // Read afresh at each step: a vector captured at the start would put its old x and y
            // back over whatever was written since.
            glm::vec3 v = t.LocalPosition();
            v.z = Lerp(start, z, p);
            t.SetLocalPosition(v);
        };
    });
}

TweenHandle Tweens::Jump(Transform& t, glm::vec3 end, float power, int count, float duration) {
    return StartJump(t, end, power, count, duration, false);
}

TweenHandle Tweens::LocalJump(Transform& t, glm::vec3 end, float power, int count, float duration) {
    return StartJump(t, end, power, count, duration, true);
}

TweenHandle Tweens::Rotate(Transform& t, glm::vec3 eulerDegrees, float duration, RotateMode mode) {
    return StartRotate(t, eulerDegrees, duration, mode, false);
}

TweenHandle Tweens::LocalRotate(Transform& t, glm::vec3 eulerDegrees, float duration, RotateMode mode) {
    return StartRotate(t, eulerDegrees, duration, mode, true);
}

TweenHandle Tweens::Scale(Transform& t, glm::vec3 localScale, float duration) {
    return Start(t, duration, [&t, localScale]() -> Tween::Applier {
        const glm::vec3 start = t.LocalScale();
        return [&t, start, localScale](float p) { t.SetLocalScale(Lerp(start, localScale, p)); };
    });
}

TweenHandle Tweens::ScaleY(Transform& t, float y, float duration) {
    return Start(t, duration, [&t, y]() -> Tween::Applier {
        const float start = t.LocalScale().y;
        return [&t, start, y](float p) {
            // Read again at each step, as in LocalMoveZ, so that changes to x and z survive.
            glm::vec3 s = t.LocalScale();
            s.y = Lerp(start, y, p);
            t.SetLocalScale(s);
        };
    });
}

TweenHandle Tweens::Float(float from, float to, float duration, std::function<void(float)> setter,
                          const SceneObject* owner) {
    // Checked before the setter, so a missing World is logged even when the setter is empty. An
    // empty setter alone gives a dead handle without a log line.
    TweenManager* manager = Manager();
    if (!manager || !setter) return {};
    // The setter is moved on into the applier, hence mutable. The starter can therefore serve one
    // call only; a second would pass on a moved-from setter.
    auto starter = [from, to, setter = std::move(setter)]() mutable -> Tween::Applier {
        return [from, to, setter = std::move(setter)](float p) { setter(Lerp(from, to, p)); };
    };
    // A missing owner leaves this pointer empty, which looks just as expired as a destroyed
    // owner's token. The owner != nullptr flag below tells the two apart.
    std::weak_ptr<bool> life = owner ? std::weak_ptr<bool>(owner->LifeToken()) : std::weak_ptr<bool>();
    return manager->Add(
        std::make_shared<Tween>(std::move(starter), duration, nullptr, std::move(life), owner != nullptr));
}

// Asks World directly, not through Manager(), so that killing without a World does nothing and
// logs no warning.
void Tweens::Kill(Transform& t, bool complete) {
    if (World* world = World::Current()) world->Tweens().Kill(t, complete);
}

}  // namespace pp
