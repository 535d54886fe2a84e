/*
 * Moves a rig after a target on the x axis, the y axis or both, closing part of the gap in each
 * step, and glides it back to its starting place when both axes are off. SetNewTarget records how
 * the rig stands to the target, and FollowStep, run from the update hook that Type selects, tries
 * to restore that distance. Following needs both followMagnet and a living target; without either,
 * the step leaves the rig untouched.
 */
#include "game/camera/CameraControllerNormalGP.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/services/Log.h"
#include "engine/tween/Tweens.h"
#include "game/camera/CameraZoom.h"
#include "game/core/GamePreferences.h"

#include <algorithm>
#include <string>

namespace pp {

void CameraControllerNormalGP::RegisterFields(FieldList& f) {
    f.Add("followMagnet", &CameraControllerNormalGP::followMagnet)
        .Add("followXaxis", &CameraControllerNormalGP::followXaxis)
        .Add("followYaxis", &CameraControllerNormalGP::followYaxis)
        .Add("Type", &CameraControllerNormalGP::Type)
        .Add("targetObject", &CameraControllerNormalGP::targetObject)
        .Add("rotateWithTargetOnY", &CameraControllerNormalGP::rotateWithTargetOnY)
        .Add("smoothSpeed", &CameraControllerNormalGP::smoothSpeed)
        .Add("offsetWithMagnet", &CameraControllerNormalGP::offsetWithMagnet, "m")
        .Add("zoom_Camera", &CameraControllerNormalGP::zoom_Camera)
        .Add("zoom_Value", &CameraControllerNormalGP::zoom_Value, "m")
        .Add("zoom_Time", &CameraControllerNormalGP::zoom_Time, "s")
        .Add("zoom_Max", &CameraControllerNormalGP::zoom_Max)
        .Method("ZoomOut", &CameraControllerNormalGP::ZoomOut)
        .Method("ZoomIn", &CameraControllerNormalGP::ZoomIn)
        .Method("ToggleFollowMagent", &CameraControllerNormalGP::ToggleFollowMagent);
}
PP_REGISTER_COMPONENT(CameraControllerNormalGP);

void CameraControllerNormalGP::OnCreate() {
    instance = this;
}

void CameraControllerNormalGP::OnStart() {
    if (targetObject) SetNewTarget(targetObject);
    // The place the rig glides back to when neither axis is followed. It is read once here, so
    // later moves of the rig don't change it.
    originalCamPos = Object().GetTransform().Position();
    if (GamePreferences::GetTutorial() == 0) isTutorialShowOn = true;
}

void CameraControllerNormalGP::OnFixedUpdate() {
    if (Type == CameraTwoFollowType::FixedUpdate) FollowStep();
}

void CameraControllerNormalGP::OnUpdate() {
    if (Type == CameraTwoFollowType::Update) FollowStep();
}

void CameraControllerNormalGP::OnLateUpdate() {
    if (Type == CameraTwoFollowType::LateUpdate) FollowStep();
}

void CameraControllerNormalGP::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void CameraControllerNormalGP::SetNewTarget(Transform* NewTarget) {
    // Unlike followMagnet, which has its own toggle, the target can change at any time; a null one
    // ends the following through its empty token and leaves the old offset unused.
    target = NewTarget;
    targetLife = NewTarget ? NewTarget->Object().LifeToken() : std::weak_ptr<bool>();
    if (!NewTarget) return;
    const glm::vec3 rig = Object().GetTransform().Position();
    // The offset comes from where the rig stands now, so place the rig before calling this. With a
    // rig at x 10 and a target at x 4, the plain difference is 6, and a target that moves to x 7
    // draws the rig towards 13.
    offset = rotateWithTargetOnY ? NewTarget->InverseTransformPoint(rig) : rig - NewTarget->Position();
}

Transform* CameraControllerNormalGP::Target() const {
    return targetLife.expired() ? nullptr : target;
}

void CameraControllerNormalGP::ToggleFollowMagent(bool enable) {
    followMagnet = enable;
    Log::Info(std::string("followMagenr is ") + (enable ? "True" : "False"));
}

void CameraControllerNormalGP::FollowStep() {
    if (!followMagnet) return;
    const Transform* followed = Target();
    if (!followed) return;
    Transform& rig = Object().GetTransform();
    const glm::vec3 current = rig.Position();
    // Added in world axes even when measured in the target's own, so the rig
    // never orbits with a turning target.
    const glm::vec3 desired = followed->Position() + offset;
    // smoothSpeed is the share of the gap closed per step, not a speed per second: at 0.1 a gap of
    // 10 shrinks to 9, then to 8.1. The clamp keeps the rig from overshooting; 1 snaps to the goal
    // and 0 holds still.
    const glm::vec3 smoothed = current + (desired - current) * std::clamp(smoothSpeed, 0.0f, 1.0f);

    if (!followXaxis && !followYaxis) {
        // A fresh tween each step; the newest one writes last, so the rig
        // keeps closing in on its start from wherever the others left it.
        Tweens::Move(rig, originalCamPos, 1.0f).SetEase(Ease::Linear);
        return;
    }
    // A glide back home would fight the follow.
    Tweens::Kill(rig);
    if (followXaxis && followYaxis) {
        // Depth stays the rig's own, so a target moving along z doesn't change the distance of the
        // view.
        rig.SetPosition({smoothed.x, smoothed.y, current.z});
    } else if (followXaxis) {
        rig.SetPosition({smoothed.x, current.y, current.z});
    } else {
        rig.SetPosition(glm::vec3(current.x, smoothed.y, current.z) + offsetWithMagnet);
    }
}

void CameraControllerNormalGP::ZoomOut() {
    // ZoomOut and ZoomIn pass the same step count and location members, so the two work from
    // shared state; only zooming out is given the zoom_Max limit.
    CameraZoom::Out(zoom_Camera, zoom_Value, zoom_Time, zoom_Max, zoomFactor, actualZoomLocation);
}

void CameraControllerNormalGP::ZoomIn() {
    CameraZoom::In(zoom_Camera, zoom_Value, zoom_Time, zoomFactor, actualZoomLocation);
}

}  // namespace pp
