/*
 * Holds a rig at a set height over a followed transform and adds a positional shake and zoom
 * steps. OnStart hands the configured target to SetNewTarget, which switches the follow on; from
 * then on the one update hook that matches Type runs FollowStep. The stored pointer is read
 * through Target(), so the follow stops quietly once the target's object is destroyed.
 */
#include "game/camera/CameraController.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/services/Log.h"
#include "engine/services/Random.h"
#include "engine/time/Time.h"
#include "game/camera/CameraZoom.h"

#include <string>

namespace pp {

void CameraController::RegisterFields(FieldList& f) {
    f.Add("Type", &CameraController::Type)
        .Add("targetObject", &CameraController::targetObject)
        .Add("YoffsetWithMagnet", &CameraController::YoffsetWithMagnet, "m")
        .Add("shakeDuration", &CameraController::shakeDuration, "s")
        .Add("shakeAmount", &CameraController::shakeAmount, "m")
        .Add("decreaseFactor", &CameraController::decreaseFactor)
        .Add("zoom_Camera", &CameraController::zoom_Camera)
        .Add("zoom_Value", &CameraController::zoom_Value, "m")
        .Add("zoom_Time", &CameraController::zoom_Time, "s")
        .Add("zoom_Max", &CameraController::zoom_Max)
        .Method("Shake", &CameraController::Shake)
        .Method("ZoomOut", &CameraController::ZoomOut)
        .Method("ZoomIn", &CameraController::ZoomIn)
        .Method("ToggleFollowChar", &CameraController::ToggleFollowChar);
}
PP_REGISTER_COMPONENT(CameraController);

void CameraController::OnCreate() {
    instance = this;
}

void CameraController::OnStart() {
    if (targetObject) SetNewTarget(targetObject);
}

void CameraController::OnFixedUpdate() {
    if (Type == CameraFollowType::FixedUpdate) FollowStep();
}

void CameraController::OnUpdate() {
    if (Type == CameraFollowType::Update) FollowStep();
}

void CameraController::OnLateUpdate() {
    if (Type == CameraFollowType::LateUpdate) FollowStep();
}

void CameraController::OnDestroy() {
    // A controller created later takes over the pointer, so an older one must not clear it.
    if (instance == this) instance = nullptr;
}

void CameraController::SetNewTarget(Transform* NewTarget) {
    target = NewTarget;
    // A null target leaves an empty token, which counts as expired, so FollowStep does nothing
    // even though the flag below is set.
    targetLife = NewTarget ? NewTarget->Object().LifeToken() : std::weak_ptr<bool>();
    _followMagnet = true;
}

Transform* CameraController::Target() const {
    return targetLife.expired() ? nullptr : target;
}

void CameraController::FollowStep() {
    if (!_followMagnet) return;
    const Transform* followed = Target();
    if (!followed) return;
    Transform& rig = Object().GetTransform();
    glm::vec3 p = rig.Position();
    // Set outright, without smoothing: a target at y 3 with an offset of 5 puts the rig at 8.
    p.y = followed->Position().y + YoffsetWithMagnet;
    rig.SetPosition(p);
}

void CameraController::ToggleFollowChar(bool enable) {
    _followCharacter = enable;
    Log::Info(std::string("follow Character is ") + (enable ? "True" : "False"));
}

void CameraController::Shake() {
    if (Type == CameraFollowType::LateUpdate) ToggleFollowChar(false);
    // Taken before the routine starts, because each jitter is measured from this point and not
    // from the previous jitter, so the offsets don't add up.
    originalPos = Object().GetTransform().Position();
    StartRoutine("ShakeCamera", ShakeCamera());
}

Routine CameraController::ShakeCamera() {
    float remaining = shakeDuration;
    while (remaining > 0.0f) {
        // A world position applied as a local one: the same on a rig without a parent.
        Object().GetTransform().SetLocalPosition(originalPos + Random::InsideUnitSphere() * shakeAmount);
        // decreaseFactor scales how fast the time runs out: 0.2 s at a factor of 2 lasts about 0.1
        // s. The loop ends only if the factor is positive.
        remaining -= Time::deltaTime * decreaseFactor;
        co_await Wait::NextFrame();
    }
}

void CameraController::ZoomOut() {
    CameraZoom::Out(zoom_Camera, zoom_Value, zoom_Time, zoom_Max, zoomFactor, actualZoomLocation);
}

void CameraController::ZoomIn() {
    CameraZoom::In(zoom_Camera, zoom_Value, zoom_Time, zoomFactor, actualZoomLocation);
}

}  // namespace pp
