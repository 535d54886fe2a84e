/*
 * Keeps the shared pointers to the current magnet head valid while heads come and go, and does the
 * head's part of a catch. OnCreate makes the newest head the Instance, and OnDestroy withdraws a
 * head from both places that may still name it. CanSuck and PlaySuckEffects only read the lists
 * bound in RegisterFields.
 */
#include "game/poolclean/MagnetController.h"

#include "engine/anim/Animator.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/poolclean/PlayerController.h"

#include <algorithm>

namespace pp {

void MagnetController::RegisterFields(FieldList& f) {
    f.Add("id", &MagnetController::id)
        .Add("attractionForce", &MagnetController::attractionForce, "N")
        .Add("headAnimator", &MagnetController::headAnimator)
        .Add("itemsIdList", &MagnetController::itemsIdList)
        .Add("useGoldHead", &MagnetController::useGoldHead)
        .Add("goldhead", &MagnetController::goldhead)
        .Add("normalHead", &MagnetController::normalHead)
        .Add("suckEffects", &MagnetController::suckEffects);
}
PP_REGISTER_COMPONENT(MagnetController);

void MagnetController::OnCreate() {
    Instance = this;
}

void MagnetController::OnDestroy() {
    // A newer head may already have taken Instance, so a departing head clears it only if it is
    // still the one named.
    if (Instance == this) Instance = nullptr;
    // The robot control keeps using its head for the attraction force; a
    // head that is gone must not be read.
    if (PlayerController::Instance && PlayerController::Instance->currentMagnetController == this)
        PlayerController::Instance->currentMagnetController = nullptr;
}

void MagnetController::TurnOnGoldHead() {
    // Without the flag both head objects keep the state the template gave them.
    if (!useGoldHead) return;
    if (goldhead) goldhead->SetActive(true);
    if (normalHead) normalHead->SetActive(false);
}

// A linear search; an empty list sucks nothing.
bool MagnetController::CanSuck(int itemId) const {
    return std::find(itemsIdList.begin(), itemsIdList.end(), itemId) != itemsIdList.end();
}

void MagnetController::PlaySuckEffects() {
    for (ParticleEffect* fx : suckEffects) {
        if (!fx) continue;
        fx->Stop();
        fx->Play();
    }
}

}  // namespace pp
