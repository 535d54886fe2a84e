/*
 * Plays a short camera show the first time its object starts, and remembers in the save that it
 * was seen. The routine takes the input and the camera target, waits, shows particles and panels,
 * waits again and hands both back. Disabling or destroying the object midway goes through the same
 * hand-back, with showRunning marking whether one is due.
 */
#include "game/meta/AnimateCamOnUnlock.h"

#include "engine/fx/ParticleEffect.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"
#include "game/camera/CameraFollower.h"
#include "game/core/GamePreferences.h"
#include "game/meta/CharacterControl.h"
#include "game/poolclean/PlayerController.h"

namespace pp {

void AnimateCamOnUnlock::RegisterFields(FieldList& f) {
    f.Add("waitForReset", &AnimateCamOnUnlock::waitForReset, "s")
        .Add("waitForAnimation", &AnimateCamOnUnlock::waitForAnimation, "s")
        .Add("fisrtOpenLockId", &AnimateCamOnUnlock::fisrtOpenLockId)
        .Add("particlesToShow", &AnimateCamOnUnlock::particlesToShow)
        .Add("uiToShow", &AnimateCamOnUnlock::uiToShow)
        .Add("uiToOpen", &AnimateCamOnUnlock::uiToOpen);
}
PP_REGISTER_COMPONENT(AnimateCamOnUnlock);

void AnimateCamOnUnlock::OnStart() {
    if (GamePreferences::GetFirstOpenStatus(fisrtOpenLockId) == 0) StartRoutine("CamAnimator", CamAnimator());
    // Opened on every start, whether or not the show runs.
    if (uiToOpen) uiToOpen->SetActive(true);
}

void AnimateCamOnUnlock::OnDisable() {
    // Switched off midway the show ends: hand the character and the camera back.
    if (!showRunning) return;
    StopRoutines("CamAnimator");
    EndShow();
}

void AnimateCamOnUnlock::OnDestroy() {
    if (showRunning) EndShow();
}

Routine AnimateCamOnUnlock::CamAnimator() {
    // Stored before the first wait, so a show cut short is not played again.
    GamePreferences::SetFirstOpenStatus(fisrtOpenLockId, 1);
    showRunning = true;
    if (CharacterControl::Instance) CharacterControl::Instance->disableInput = true;
    if (CameraFollower* follower = CameraFollower::instance) {
        targetBeforeShow = follower->target;
        // The old target may be destroyed during the waits. Its life token lets EndShow find that
        // out without touching the pointer.
        if (targetBeforeShow) targetBeforeShowAlive = targetBeforeShow->Object().LifeToken();
        follower->target = &GetTransform();
    }
    co_await Wait::Seconds(waitForAnimation);

    for (ParticleEffect* particles : particlesToShow)
        if (particles) particles->Play();
    for (SceneObject* ui : uiToShow) {
        if (!ui) continue;
        // Flattened before it is activated, so the panel does not appear at full height before it
        // grows over half a second.
        ui->GetTransform().SetLocalScale({1.0f, 0.0f, 1.0f});
        ui->SetActive(true);
        Tweens::ScaleY(ui->GetTransform(), 1.0f, 0.5f);
    }
    co_await Wait::Seconds(waitForReset);

    EndShow();
    for (SceneObject* ui : uiToShow)
        if (ui) ui->SetActive(false);
}

void AnimateCamOnUnlock::EndShow() {
    // Cleared first, so that a later OnDisable or OnDestroy does not hand back a second time and
    // overwrite a newer camera target.
    showRunning = false;
    if (CharacterControl::Instance) CharacterControl::Instance->disableInput = false;
    if (CameraFollower* follower = CameraFollower::instance) {
        // Without the player the camera goes back to what it followed before the show.
        Transform* before = targetBeforeShowAlive.expired() ? nullptr : targetBeforeShow;
        follower->target = PlayerController::Instance ? &PlayerController::Instance->GetTransform() : before;
    }
}

}  // namespace pp
