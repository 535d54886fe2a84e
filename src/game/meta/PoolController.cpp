/*
 * Shows a pool as locked, dirty or clean by switching lists of scene objects, and hands out the
 * places inside it. OnStart sets the state from the save without animation; later calls may grow
 * the unlocked items or shrink the pump machine. Those tweens share ownScales, which holds an
 * object's full scale while a tween of it runs. The callbacks carry the pool's life token, because
 * a tween can end after the pool is gone.
 */
#include "game/meta/PoolController.h"

#include "engine/fx/ParticleEffect.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"
#include "game/core/SaveManager.h"
#include "game/meta/PosInsidePoolController.h"

namespace pp {

void PoolController::RegisterFields(FieldList& f) {
    f.Add("ID", &PoolController::ID)
        .Add("initialItemValue", &PoolController::initialItemValue)
        .Add("timeTorReachPool", &PoolController::timeTorReachPool, "s")
        .Add("minTimeOfBotInPool", &PoolController::minTimeOfBotInPool, "s")
        .Add("maxTimeOfBotInPool", &PoolController::maxTimeOfBotInPool, "s")
        .Add("playerPosNearPool", &PoolController::playerPosNearPool)
        .Add("maxNumberOfBotsToDirtyPool", &PoolController::maxNumberOfBotsToDirtyPool)
        .Add("posInsidePoolList", &PoolController::posInsidePoolList)
        .Add("objectsInDirtyPoolList", &PoolController::objectsInDirtyPoolList)
        .Add("objectsInCleanPoolList", &PoolController::objectsInCleanPoolList)
        .Add("pumpMachineObjectList", &PoolController::pumpMachineObjectList)
        .Add("pathPoolParent", &PoolController::pathPoolParent)
        .Add("itemsToShowUnlockList", &PoolController::itemsToShowUnlockList)
        .Add("itemsToHideUnlockList", &PoolController::itemsToHideUnlockList)
        .Add("magicParticles", &PoolController::magicParticles)
        .Add("cloudPoofParticle", &PoolController::cloudPoofParticle)
        .Add("useMoneyBag", &PoolController::useMoneyBag)
        .Add("MoneyBag", &PoolController::MoneyBag);
}
PP_REGISTER_COMPONENT(PoolController);

namespace {

void SetAllActive(const std::vector<SceneObject*>& objects, bool active) {
    for (SceneObject* o : objects)
        if (o) o->SetActive(active);
}

}  // namespace

void PoolController::OnStart() {
    currentNumberOfBotsEnteredPool = 0;
    ToggleMagicParticle(false);
    if (pathPoolParent) {
        for (int i = 0; i < pathPoolParent->ChildCount(); ++i)
            pathToPoolList.push_back(pathPoolParent->GetChild(i));
    }
    ToggleUnlockPool(!SaveManager::IsPoolUnlocked(ID), false);
    // Comes after the unlock step, which would switch a machine on again if it were also in
    // itemsToHideUnlockList.
    if (SaveManager::IsPoolClean(ID)) TogglePumpMachineObject(false, false);
}

// True shows the clean set, false the dirty one. The hiding comes first, so an object in both
// lists ends up active.
void PoolController::ToggleObjectsInDirtyPool(bool enable) {
    if (enable) {
        SetAllActive(objectsInDirtyPoolList, false);
        SetAllActive(objectsInCleanPoolList, true);
    } else {
        SetAllActive(objectsInCleanPoolList, false);
        SetAllActive(objectsInDirtyPoolList, true);
    }
}

// The first call stores the scale and later ones return it until the tween ends. An object of
// scale 2 caught halfway at 1 still gives 2, so interrupted tweens do not shrink it for good.
glm::vec3 PoolController::OwnScale(SceneObject& o) {
    auto it = ownScales.find(&o);
    if (it != ownScales.end()) return it->second;
    const glm::vec3 scale = o.GetTransform().LocalScale();
    ownScales.emplace(&o, scale);
    return scale;
}

void PoolController::StartShrink(SceneObject& o) {
    const glm::vec3 own = OwnScale(o);
    Tweens::Kill(o.GetTransform());
    SceneObject* target = &o;
    std::weak_ptr<bool> self = Object().LifeToken();
    Tweens::Scale(o.GetTransform(), glm::vec3(0.0f), 0.25f)
        .SetEase(Ease::Linear)
        .OnComplete([this, self, target, own] {
            // Hidden before the scale is put back, so the object does not flash at full size.
            target->SetActive(false);
            target->GetTransform().SetLocalScale(own);
            if (self.expired()) return;
            ownScales.erase(target);
        });
}

void PoolController::StartGrow(SceneObject& o) {
    // Read before the scale is set to zero, or zero would be stored as the full scale.
    const glm::vec3 own = OwnScale(o);
    Tweens::Kill(o.GetTransform());
    o.GetTransform().SetLocalScale(glm::vec3(0.0f));
    SceneObject* target = &o;
    std::weak_ptr<bool> self = Object().LifeToken();
    Tweens::Scale(o.GetTransform(), own, 0.5f).SetEase(Ease::Linear).OnComplete([this, self, target] {
        if (self.expired()) return;
        ownScales.erase(target);
        // LockedItem saves the unlock before it asks for the animation, so after an unlock this
        // passes false and shows the dirty set.
        ToggleObjectsInDirtyPool(!SaveManager::IsPoolUnlocked(ID));
    });
}

void PoolController::TogglePumpMachineObject(bool showPump, bool withPoof) {
    for (SceneObject* o : pumpMachineObjectList) {
        if (!o) continue;
        if (showPump) {
            // A shrink still running would hide the machine again when it ends.
            auto it = ownScales.find(o);
            if (it != ownScales.end()) {
                Tweens::Kill(o->GetTransform());
                o->GetTransform().SetLocalScale(it->second);
                ownScales.erase(it);
            }
            o->SetActive(true);
        } else if (withPoof) {
            if (cloudPoofParticle) {
                cloudPoofParticle->Stop();
                cloudPoofParticle->Play();
            }
            StartShrink(*o);
        } else {
            o->SetActive(false);
        }
    }
}

// True is the locked view, false the unlocked one; withAnim has an effect only when unlocking.
void PoolController::ToggleUnlockPool(bool showLockedItem, bool withAnim) {
    SetAllActive(itemsToShowUnlockList, showLockedItem);
    for (SceneObject* o : itemsToHideUnlockList) {
        if (!o) continue;
        o->SetActive(!showLockedItem);
        if (withAnim && !showLockedItem) StartGrow(*o);
    }
}

// Claims the first free slot at once, so a second call cannot get the same one until
// SetEmptyPosInPool gives the index back. Returns -1 when no slot is free.
int PoolController::GetEmptyPosInPool() {
    for (size_t i = 0; i < posInsidePoolList.size(); ++i) {
        PosInsidePoolController* slot = posInsidePoolList[i];
        if (slot && slot->isEmpty) {
            slot->isEmpty = false;
            return static_cast<int>(i);
        }
    }
    return -1;
}

void PoolController::SetEmptyPosInPool(int id) {
    // Lets a caller pass on the -1 of a failed claim without effect.
    if (id < 0 || id >= static_cast<int>(posInsidePoolList.size())) return;
    if (PosInsidePoolController* slot = posInsidePoolList[static_cast<size_t>(id)]) slot->isEmpty = true;
}

bool PoolController::AddBotToDirtyPool() const {
    // Tests without adding: with a limit of 5, a count of 5 or more gives true. Pool 0 gives false
    // at any count.
    return ID != 0 && currentNumberOfBotsEnteredPool >= maxNumberOfBotsToDirtyPool;
}

void PoolController::ToggleMagicParticle(bool enable) {
    if (magicParticles) magicParticles->SetActive(enable);
}

void PoolController::ToggleMoneyBag(bool enable) {
    // Without useMoneyBag the bag keeps its state, even when asked to hide.
    if (MoneyBag && useMoneyBag) MoneyBag->SetActive(enable);
}

}  // namespace pp
