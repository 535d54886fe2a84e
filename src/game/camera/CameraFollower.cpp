#include "game/camera/CameraFollower.h"

#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

#include <algorithm>

namespace pp {

void CameraFollower::RegisterFields(FieldList& f) {
    f.Add("target", &CameraFollower::target)
        .Add("smoothFloat", &CameraFollower::smoothFloat, "1/s")
        .Add("xOffset", &CameraFollower::xOffset, "m")
        .Add("yOffset", &CameraFollower::yOffset, "m")
        .Add("zOffset", &CameraFollower::zOffset, "m");
}
PP_REGISTER_COMPONENT(CameraFollower);

void CameraFollower::OnCreate() {
    instance = this;
}

void CameraFollower::OnDestroy() {
    if (instance == this) instance = nullptr;
}

const Transform* CameraFollower::LiveTarget() {
    // Others assign `target` directly, so a new value is noticed here; its life
    // token then tells whether the object has been destroyed since.
    if (target != watchedTarget) {
        watchedTarget = target;
        watchedLife = target ? target->Object().LifeToken() : std::weak_ptr<bool>();
    }
    if (!target || watchedLife.expired()) return nullptr;
    return target;
}

void CameraFollower::OnUpdate() {
    const Transform* followed = LiveTarget();
    if (!followed) return;
    const float t = std::clamp(smoothFloat * Time::deltaTime, 0.0f, 1.0f);
    const glm::vec3 goal = followed->Position() + glm::vec3(xOffset, yOffset, zOffset);
    Transform& rig = Object().GetTransform();
    const glm::vec3 current = rig.Position();
    // Exactly the goal when t is 1, without rounding of current + (goal - current).
    rig.SetPosition(t >= 1.0f ? goal : current + (goal - current) * t);
}

}  // namespace pp
