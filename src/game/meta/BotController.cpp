/*
 * Gives a customer one random look out of its list and plays its particle effects. Picking a look
 * also sets the current animator and cloth controller, which therefore always belong to the look
 * chosen last.
 */
#include "game/meta/BotController.h"

#include "engine/anim/Animator.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/scene/Scene.h"
#include "engine/services/Log.h"
#include "engine/services/Random.h"
#include "game/core/GameAudio.h"
#include "game/meta/QueueController.h"
#include "game/meta/SkinClothController.h"

namespace pp {

void BotController::RegisterFields(FieldList& f) {
    f.Add("skinList", &BotController::skinList)
        .Add("turnPS", &BotController::turnPS)
        .Add("waterPS", &BotController::waterPS);
}
PP_REGISTER_COMPONENT(BotController);

void BotController::OnDestroy() {
    // The queue keeps plain pointers to its customers.
    if (QueueController::instance) QueueController::instance->ForgetBot(this);
}

void BotController::GetRandomSkin() {
    if (skinList.empty()) {
        Log::Warning("BotController: no look to pick on " + Object().name);
        return;
    }
    const int k = Random::Range(0, static_cast<int>(skinList.size()));
    // Every look is switched, not just the chosen one, so the previous look disappears when a new
    // one is picked.
    for (size_t i = 0; i < skinList.size(); ++i)
        if (skinList[i]) skinList[i]->SetActive(static_cast<int>(i) == k);
    SceneObject* look = skinList[static_cast<size_t>(k)];
    // Cleared before the null check, so an empty list entry does not leave pointers to the look
    // just hidden.
    currentAnim = nullptr;
    currentSkinClothController = nullptr;
    if (!look) return;
    currentAnim = look->GetComponentInChildren<Animator>(true);
    currentSkinClothController = look->GetComponentInChildren<SkinClothController>(true);
}

void BotController::TurnOnTurnPS() {
    if (!turnPS) return;
    // Stopping first lets an effect that is still playing begin again.
    turnPS->Stop();
    turnPS->Play();
}

void BotController::ToggleWaterPS(bool enable) {
    if (!waterPS) return;
    if (enable) {
        GameAudio::Play("splash");
        waterPS->Stop();
        waterPS->Play();
    } else if (waterPS->IsPlaying()) {
        waterPS->Stop();
    }
}

}  // namespace pp
