/*
 * Turns trigger contacts into the state and events that the rest of the game works from. Entering
 * handles one-time contacts such as upgrade pads, pump machines and the money bag; staying names
 * the working zone in fillingType and its pointer, which the action loop then reads; leaving
 * clears them. Each kind of working zone has a gate flag, and while the tutorial is pending the
 * stay handler opens and closes these gates as it moves the guide arrow from station to station.
 */
#include "game/meta/CharacterControl.h"

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "engine/services/Log.h"
#include "game/core/DVR.h"
#include "game/core/GamePreferences.h"
#include "game/core/Park.h"
#include "game/core/PlayEvents.h"
#include "game/core/SaveManager.h"
#include "game/meta/LockedItem.h"
#include "game/meta/MoneyBagController.h"
#include "game/meta/MoneyCollector.h"
#include "game/meta/PickUpArea.h"
#include "game/meta/PoolController.h"
#include "game/meta/PumpMachineController.h"
#include "game/meta/ShredderController.h"
#include "game/monetisation/VantroAdsManager.h"

#include <string>

namespace pp {

namespace {

// The zone's component sits on the trigger's object or above it.
template <class T>
T* ZoneOf(Collider& other) {
    return other.Object().GetComponentInParent<T>();
}

}  // namespace

// Last step of the tutorial: moves the arrow from the unlock station to pool 1's pump machine and
// records the tutorial as done. OnTriggerStay reaches it by two ways, standing on pool 1's station
// or finding that pool already unlocked.
void CharacterControl::FinishTutorialAtPoolOne() {
    GuideArrow("unlockPool", false);
    GuideArrow("poolOne", true);
    GamePreferences::TutorialDone();
    Log::Info("unlock pool 1 and tutorial done");
}

void CharacterControl::OnTriggerEnter(Collider& other) {
    ForgetDestroyed();
    // Sitting down clears canCollide, so contacts made while seated or being moved to the seat are
    // ignored.
    if (!canCollide) return;
    const SceneObject& zone = other.Object();
    PlayEvents& events = PlayEvents::Current();

    if (zone.CompareTag("RobotUpgrade")) {
        if (!canColliderWithUpgrades) return;
        events.UpgradePadTouched.Emit("robot", true);
        // The pad sells the robot of the pool the character is nearest to: that pool's rows of
        // the pump panel, without its go button (the character is not at the machine).
        robotPadPoolID_ = RobotPadPool();
        if (robotPadPoolID_ >= 0) events.RobotPadRowsShown.Emit(true, robotPadPoolID_);
        if (GuideArrowShowing("robotUpgrades")) GuideArrow("robotUpgrades", false);
    } else if (zone.CompareTag("PlayerUpgrades")) {
        if (!canColliderWithUpgrades) return;
        events.UpgradePadTouched.Emit("player", true);
        if (GuideArrowShowing("playerUpgrades")) GuideArrow("playerUpgrades", false);
    } else if (zone.CompareTag("PumpMachine")) {
        if (!canColliderWithVaccum) return;
        PumpMachineController* pump = ZoneOf<PumpMachineController>(other);
        if (!pump) return;
        // The machine is remembered before the clean test, so a clean pool's machine becomes
        // current too, while _currentVaccumID changes for pools still to clean and no panel is
        // asked for otherwise.
        _currentPumpMachineController = pump;
        const int id = pump->ID;
        if (SaveManager::IsPoolClean(id)) {
            Log::Info("THIS POOL WITH ID: " + std::to_string(id) + " is Clear");
            return;
        }
        _currentVaccumID = id;
        events.PumpMachineTouched.Emit(true, id);
        if (id == 1) GuideArrow("poolOne", false);
    } else if (zone.CompareTag("MoneyBag")) {
        // Freeze only when the offer can open: its buttons release the character.
        bool opened = false;
        // The listener answers through opened. If nobody sets it, it stays false and the character
        // keeps moving.
        events.MoneyBagOfferAsked.Emit(ZoneOf<MoneyBagController>(other), opened);
        if (!opened) return;
        disableInput = true;
    }
}

// Sets the working zone again on each call rather than once on entry, so a gate that opens while
// the character already stands inside takes effect without stepping out and back in.
void CharacterControl::OnTriggerStay(Collider& other) {
    ForgetDestroyed();
    if (!canCollide) return;
    const SceneObject& zone = other.Object();
    // Read once, so the whole call sees one answer even if FinishTutorialAtPoolOne ends the
    // tutorial partway.
    const bool pending = !TutorialIsDone();

    if (zone.CompareTag("LockedItem")) {
        if (!canCollideWithLockedItem) return;
        LockedItem* station = ZoneOf<LockedItem>(other);
        if (!station || !station->poolController) return;
        const int p = station->poolController->ID;
        // A station whose pool cannot be unlocked yet leaves fillingType alone, so the loop makes
        // no payment for it.
        if (!Park::Current().CanUnlock(p)) {
            Log::Info("this locker cant be opened now");
            return;
        }
        fillingType = FillingType::lockedItem;
        currentLockerItem = station;
        if (p == 1 && pending) FinishTutorialAtPoolOne();
    } else if (zone.CompareTag("MoneyCollector")) {
        MoneyCollector* pile = ZoneOf<MoneyCollector>(other);
        if (canColliderWithMoneyCollector && pile) {
            fillingType = FillingType::collectingMoney;
            currentMoneyCollector = pile;
            // The ad is asked for when there is money on the pile, the tutorial is over and the
            // setting allows it.
            if (ChildCount(pile) >= 1 && !pending && DVR::INTERSTITIAL_MONEY_COLLECTION()) {
                if (VantroAdsManager* ads = VantroAdsManager::Instance)
                    ads->ShowInterstitialAd("CollectMoney");
            }
        }
        // Hiding the arrow makes this run once, though the stay handler is called repeatedly. It
        // opens the station and pump machine gates for the next steps.
        if (pending && GuideArrowShowing("money")) {
            GuideArrow("money", false);
            GuideArrow("unlockPool", true);
            canCollideWithLockedItem = true;
            canColliderWithVaccum = true;
            PlayEvents& events = PlayEvents::Current();
            events.StartScreenReleased.Emit();
            // Input is cut before the tour is announced, and the animator's magnitude is set to
            // zero so that no walking pose remains while the character is held.
            disableInput = true;
            if (_characterAnimator) _characterAnimator->SetFloat("InputMagnitude", 0.0f);
            events.WaterParkTourDue.Emit();
            // A pool 1 already unlocked (paid for under a higher price than the one now set)
            // hides its station: there is nothing to stand on, so the tutorial moves on now.
            if (SaveManager::IsPoolUnlocked(1) && SaveManager::IsPoolClean(0)) FinishTutorialAtPoolOne();
        }
    } else if (zone.CompareTag("Shredder")) {
        if (!canColliderWithShredder) return;
        if (ShredderController* shredder = ZoneOf<ShredderController>(other)) {
            fillingType = FillingType::shredderArea;
            currentShredderController = shredder;
        }
    } else if (zone.CompareTag("PickupArea")) {
        PickUpArea* area = ZoneOf<PickUpArea>(other);
        if (canColliderWithTrashHolder && area) {
            fillingType = FillingType::pickupArea;
            currentPickupArea = area;
        }
        // In the tutorial an emptied area ends the gathering step: its gate closes and the
        // shredder's opens. Bags still on the area keep the step going.
        if (pending && currentPickupArea && ChildCount(currentPickupArea) == 0) {
            canColliderWithTrashHolder = false;
            GuideArrow("trashHolder", false);
            GuideArrow("shredder", true);
            canColliderWithShredder = true;
        }
    }
}

// Does not test canCollide, so a zone left while collisions are off is still cleared. The gate
// flags still apply.
void CharacterControl::OnTriggerExit(Collider& other) {
    ForgetDestroyed();
    const SceneObject& zone = other.Object();
    PlayEvents& events = PlayEvents::Current();

    if (zone.CompareTag("LockedItem")) {
        if (!canCollideWithLockedItem) return;
        currentLockerItem = nullptr;
        fillingType = FillingType::nothing;
    } else if (zone.CompareTag("MoneyCollector")) {
        if (!canColliderWithMoneyCollector) return;
        currentMoneyCollector = nullptr;
        fillingType = FillingType::nothing;
    } else if (zone.CompareTag("PickupArea")) {
        if (!canColliderWithTrashHolder) return;
        // The area's pointer stays, because DropTrash falls back on its pool for a bag that has no
        // entry in carried.
        fillingType = FillingType::nothing;
    } else if (zone.CompareTag("Shredder")) {
        if (!canColliderWithShredder) return;
        currentShredderController = nullptr;
        fillingType = FillingType::nothing;
        // During the tutorial leaving the shredder closes its gate again. Standing in an emptied
        // pick-up area opens it once more.
        if (!TutorialIsDone()) canColliderWithShredder = false;
    } else if (zone.CompareTag("RobotUpgrade")) {
        if (canColliderWithUpgrades) {
            events.UpgradePadTouched.Emit("robot", false);
            // Sent just when rows were shown on entry, since the ID is -1 otherwise.
            if (robotPadPoolID_ >= 0) events.RobotPadRowsShown.Emit(false, robotPadPoolID_);
        }
        // Reset even with the gate closed, so no pool is reported while the character is off the
        // pad.
        robotPadPoolID_ = -1;
    } else if (zone.CompareTag("PlayerUpgrades")) {
        if (canColliderWithUpgrades) events.UpgradePadTouched.Emit("player", false);
    } else if (zone.CompareTag("PumpMachine")) {
        if (canColliderWithVaccum) events.PumpMachineTouched.Emit(false, _currentVaccumID);
    }
}

// Ends payment from outside the trigger handlers: the loop's next pass finds no station. If the
// character still stands on a station that can be unlocked, OnTriggerStay names it again.
void CharacterControl::ExitLockItem() {
    currentLockerItem = nullptr;
    fillingType = FillingType::nothing;
}

// Picks a pool by two keys, first whether it still needs cleaning, then distance. Locked pools are
// skipped, and -1 means none is unlocked.
int CharacterControl::RobotPadPool() const {
    // Nearest first among the pools still to clean (a clean pool is never cleaned again, so its
    // robot is no use); when every open pool is clean, the nearest open one.
    const glm::vec3 here = GetTransform().Position();
    int best = -1;
    bool bestDirty = false;
    float bestDistance = 0.0f;
    for (const PumpMachineController* pump : PumpMachineController::All()) {
        if (!pump || !SaveManager::IsPoolUnlocked(pump->ID)) continue;
        const bool dirty = !SaveManager::IsPoolClean(pump->ID);
        const float distance = glm::distance(here, pump->GetTransform().Position());
        // A clean pool at 5 is replaced by a dirty one at 30, and that by a dirty one at 12. A
        // clean one at 1 then changes nothing, because distance counts just between pools in the
        // same state. On equal distance the earlier pool stays.
        if (best < 0 || (dirty && !bestDirty) || (dirty == bestDirty && distance < bestDistance)) {
            best = pump->ID;
            bestDirty = dirty;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace pp
