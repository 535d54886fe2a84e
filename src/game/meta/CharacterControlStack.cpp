/*
 * Runs the character's repeated work in a zone and the carried stack that work fills and empties.
 * The trigger handlers set fillingType and the current zone; UpdateCharacterCor reads them and
 * takes one action at a time, calling PickUpTrash or DropTrash for bags. The children of
 * gatherPoint are the real stack, while carried remembers each bag's pool and
 * numberOfPickUpsInHand gives the next free slot, so the three must change together. Tweens finish
 * the visible part later, after the counts have already moved.
 */
#include "game/meta/CharacterControl.h"

#include "engine/fx/ParticleEffect.h"
#include "engine/scene/Scene.h"
#include "engine/services/Random.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "game/core/GameAudio.h"
#include "game/core/GameManager.h"
#include "game/core/SaveManager.h"
#include "game/meta/LockedItem.h"
#include "game/meta/MoneyCollector.h"
#include "game/meta/MoneyCollectorItem.h"
#include "game/meta/PickUpArea.h"
#include "game/meta/PickUps.h"
#include "game/meta/PumpMachineController.h"
#include "game/meta/ShredderController.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace pp {

namespace {

// The child added last is the top of a pile. A null or empty pile gives null, which callers take
// as nothing to do.
Transform* TopOfStack(const Transform* t) {
    const int n = t ? t->ChildCount() : 0;
    return n > 0 ? t->GetChild(n - 1) : nullptr;
}
Transform* TopOfStack(const Component* c) {
    return c ? TopOfStack(&c->GetTransform()) : nullptr;
}

void VibrateForStack() {
    if (GameManager* gm = GameManager::instance) gm->VibrateMedium();
}

}  // namespace

// Endless loop that takes at most one action a pass, so the waits set the pace of each zone. Zone
// names are checked at the top of each pass because the zone may have been destroyed during the
// last wait.
Routine CharacterControl::UpdateCharacterCor() {
    while (true) {
        ForgetDestroyed();
        auto count = [this](FillingType kind) { ++loopActions[static_cast<size_t>(kind)]; };
        switch (fillingType) {
            case FillingType::lockedItem:
                if (canDoAction && currentLockerItem) {
                    // Without a template the station is paid in the default unit.
                    currentLockerItem->UnlockPool(moneyCollectorItem ? moneyCollectorItem->moneyItemValue
                                                                     : 1);
                    count(FillingType::lockedItem);
                }
                co_await Wait::Seconds(0.01f);
                break;
            case FillingType::collectingMoney:
                // Collecting money does not ask for canDoAction, unlike the other three working
                // zones. A top child without a MoneyCollectorItem is not counted, but the wait
                // still applies.
                if (Transform* top = TopOfStack(currentMoneyCollector)) {
                    if (auto* item = top->Object().GetComponent<MoneyCollectorItem>()) {
                        item->ActivateObject(currentMoneyCollector->moneyParentName);
                        count(FillingType::collectingMoney);
                    }
                    co_await Wait::Seconds(0.015f);
                }
                break;
            case FillingType::shredderArea:
                if (StackCount() >= 1 && canDoAction && currentShredderController) {
                    DropTrash();
                    count(FillingType::shredderArea);
                    co_await Wait::Seconds(0.075f);
                }
                break;
            case FillingType::pickupArea:
                // Capacity is tested against the bags really on the gather point. With maxPickUp 2
                // and one bag held, one more is taken; the next pass then finds 2 < 2 false and
                // stops.
                if (gatherPoint && StackCount() < maxPickUp && ChildCount(currentPickupArea) >= 1 &&
                    canDoAction) {
                    PickUpTrash();
                    count(FillingType::pickupArea);
                    co_await Wait::Seconds(0.075f);
                }
                break;
            case FillingType::nothing:
            case FillingType::ballGenerator:
                break;
        }
        // This wait is reached on each pass, including those where no case acted. Without it an
        // idle zone would spin the loop forever inside one frame.
        co_await Wait::NextFrame();
    }
}

// Moves the top bag of the current area onto the gather point and records which pool it came from,
// so that DropTrash can lower the right saved count later.
void CharacterControl::PickUpTrash() {
    ForgetDestroyed();
    Transform* bag = TopOfStack(currentPickupArea);
    if (!bag || !gatherPoint) return;
    if (auto* pickUp = bag->Object().GetComponent<PickUps>()) pickUp->ToggleCollider(false);

    // The count before this bag is its slot. At a spacing of 1.2 the first bag (n = 0) lands at
    // height 0 and the second (n = 1) at 1.2.
    const int n = numberOfPickUpsInHand;
    numberOfPickUpsInHand = n + 1;
    // A tween still running on the bag would fight the jump started below.
    Tweens::Kill(*bag);
    bag->SetParent(gatherPoint, true);
    Tweens::LocalJump(*bag, glm::vec3(0.0f, distanceBetweenObjectsUpward * static_cast<float>(n), 0.0f), 4.0f,
                      1, 0.2f);
    Tweens::LocalRotate(*bag, glm::vec3(0.0f), 0.2f, RotateMode::Fast);

    // The area cannot be null here, since the bag was found in it. An area without a pump machine
    // records -1, and such a bag lowers no saved count when dropped.
    const PumpMachineController* pump = currentPickupArea->thisPumpMachineController;
    carried.push_back({bag, bag->Object().LifeToken(), pump ? pump->ID : -1});
    GameAudio::Play("bag_pickup");
    VibrateForStack();
}

// Sends the top bag to the shredder. Stack and saved count change at once, while the money appears
// about 0.8 seconds later, after the 0.3 second jump and the 0.5 second sink.
void CharacterControl::DropTrash() {
    VibrateForStack();
    ForgetDestroyed();
    ShredderController* shredder = currentShredderController;
    Transform* bag = TopOfStack(gatherPoint);
    if (!bag || !shredder) return;

    // A shredder without a target point takes the bag at its own position.
    Transform* mouth = shredder->targetTransform ? shredder->targetTransform : &shredder->GetTransform();
    // A bag dropped while its pick-up jump still runs would be pulled two ways.
    Tweens::Kill(*bag);
    bag->SetParent(mouth, true);
    Tweens::LocalJump(*bag, glm::vec3(0.0f), 1.0f, 1, 0.3f);

    // The callbacks run after this call has returned, when the character or the shredder may be
    // gone. The tokens let them notice: a dead character ends the chain, a dead shredder just pays
    // no money.
    const std::weak_ptr<bool> self = Object().LifeToken();
    const std::weak_ptr<bool> shredderLife = shredder->Object().LifeToken();
    Tweens::LocalRotate(*bag, glm::vec3(0.0f), 0.3f, RotateMode::Fast)
        .SetEase(Ease::Linear)
        .OnComplete([this, bag, shredder, self, shredderLife] {
            if (self.expired()) return;
            glm::vec3 below = bag->Position();
            below.y -= 2.0f;
            Tweens::Move(*bag, below, 0.5f)
                .SetEase(Ease::Linear)
                .OnComplete([this, bag, shredder, self, shredderLife] {
                    if (self.expired()) return;
                    bag->SetLocalScale(glm::vec3(0.0f));
                    GameAudio::Play("bag_shred");
                    if (!shredderLife.expired()) shredder->DropMoney();
                    if (auto* pickUp = bag->Object().GetComponent<PickUps>()) pickUp->DestroyThisObject();
                    // The shrunk bag is gone for good once its component is: without this every
                    // bag ever shredded would stay in the scene.
                    bag->Object().GetScene().Destroy(&bag->Object(), 1.5f);
                    // The arrow works as a one-time latch. The first bag shredded in the tutorial
                    // hides it and opens money collection; bags finishing later find it hidden and
                    // skip this step.
                    if (!TutorialIsDone() && GuideArrowShowing("shredder")) {
                        GuideArrow("shredder", false);
                        GuideArrow("money", true);
                        canColliderWithMoneyCollector = true;
                    }
                });
            if (shredderParticleSystem) {
                // Stopping first makes the effect start over for each bag, even when bags arrive
                // faster than it plays out.
                if (shredderParticleSystem->IsPlaying()) shredderParticleSystem->Stop();
                shredderParticleSystem->Play();
            }
        });

    numberOfPickUpsInHand = std::max(0, numberOfPickUpsInHand - 1);
    // The bag lowers the count of the pool it was taken from, which need not
    // be the area last visited when the stack mixes bags of two pools.
    int pool = -1;
    // Looks the bag up by its transform. Its entry is erased so that carried lists just the bags
    // still in hand.
    auto entry =
        std::find_if(carried.begin(), carried.end(), [bag](const CarriedBag& c) { return c.bag == bag; });
    if (entry != carried.end()) {
        pool = entry->poolID;
        carried.erase(entry);
    } else if (currentPickupArea && currentPickupArea->thisPumpMachineController) {
        pool = currentPickupArea->thisPumpMachineController->ID;
    }
    // Saved counts stay untouched during the tutorial, and a pool of -1 means there is no count to
    // lower.
    if (TutorialIsDone() && pool >= 0) SaveManager::SubTrashesInHolder(pool);
}

// Empties the hands by destroying the bags, without paying money or lowering a saved trash count.
// Used when the character sits down.
void CharacterControl::DropTrashBackToTrashHolder() {
    if (gatherPoint) {
        // The list is copied because detaching a bag changes the gather point's children during
        // the walk.
        std::vector<Transform*> bags = gatherPoint->Children();
        Scene& scene = Object().GetScene();
        for (Transform* bag : bags) {
            Tweens::Kill(*bag);
            bag->SetParent(nullptr, true);
            scene.Destroy(&bag->Object());
        }
    }
    // Cleared along with the bags, or the entries would name destroyed transforms and the next
    // pick-up would start above slot 0.
    carried.clear();
    numberOfPickUpsInHand = 0;
}

// Shows one money item flying from the character to the station. It is display only: no balance
// changes here.
void CharacterControl::DropMoneyInLockedItem(LockedItem* _lockedItem) {
    if (!moneyCollectorItem || !_lockedItem) return;
    Scene& scene = Object().GetScene();
    const SceneObject& original = moneyCollectorItem->Object();
    SceneObject* money =
        scene.Instantiate(original, GetTransform().Position(), original.GetTransform().Rotation());
    moneyCollectorItem->ToggleCollider(false);
    if (!money) return;
    // Flying money must not be collected or hit anything on its way.
    if (auto* item = money->GetComponent<MoneyCollectorItem>()) item->ToggleCollider(false);
    money->SetActive(true);

    // Without a landing point the money flies to the station's own position.
    const Transform* landing = _lockedItem->moneyLandingTransform;
    const glm::vec3 target = landing ? landing->Position() : _lockedItem->GetTransform().Position();
    // The lambda holds just the clone and no character pointer, so the landing does not depend on
    // the character still existing.
    Tweens::Jump(money->GetTransform(), target, 4.0f, 1, 0.45f).SetEase(Ease::InOutExpo).OnComplete([money] {
        GameAudio::Play("pay_tick");
        VibrateForStack();
        money->SetActive(false);
        money->GetScene().Destroy(money);
    });
}

// Throws 14 notes out of the character and pulls them back in. Each flies to a random point up to
// 3 units to the sides and 4 to 9 up in 0.3 seconds, then returns and shrinks to nothing in
// another 0.3.
void CharacterControl::StartMoneyAnim() {
    if (!moneyForAnimPrefab) return;
    Scene& scene = Object().GetScene();
    for (int i = 0; i < 14; ++i) {
        SceneObject* note = scene.Instantiate(*moneyForAnimPrefab, &Object());
        if (!note) continue;
        Transform& t = note->GetTransform();
        t.SetLocalPosition(glm::vec3(0.0f));
        t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        const glm::vec3 burst(Random::Range(-3.0f, 3.0f), Random::Range(4.0f, 9.0f),
                              Random::Range(-3.0f, 3.0f));
        const glm::vec3 spin(static_cast<float>(Random::Range(0, 360)),
                             static_cast<float>(Random::Range(0, 360)),
                             static_cast<float>(Random::Range(0, 360)));
        Tweens::LocalJump(t, burst, 1.0f, 1, 0.3f).SetEase(Ease::OutSine).OnComplete([note] {
            Transform& nt = note->GetTransform();
            Tweens::LocalMove(nt, glm::vec3(0.0f), 0.3f).SetEase(Ease::InSine);
            // Return and shrink last equally long, so destroying the note when the shrink ends
            // does not cut its flight short.
            Tweens::Scale(nt, glm::vec3(0.0f), 0.3f).SetEase(Ease::Linear).OnComplete([note] {
                note->GetScene().Destroy(note);
            });
        });
        Tweens::LocalRotate(t, spin, 0.3f, RotateMode::Fast);
    }
}

// Lines the carried bags up again from slot 0. With three bags at 0, 1.2 and 2.4, losing the
// middle one moves the last down to 1.2 and sets the count to 2, so the next bag goes to 2.4.
void CharacterControl::SetStackToCarriedBags() {
    // A bag taken away from the middle of the stack closes the gap, so that
    // the next bag goes on top of the others, not into one of them.
    numberOfPickUpsInHand = StackCount();
    for (int i = 0; i < numberOfPickUpsInHand; ++i) {
        Transform* bag = gatherPoint->GetChild(i);
        // A pick-up jump still running would carry the bag on to its old slot after it is placed
        // here.
        Tweens::Kill(*bag);
        bag->SetLocalPosition(glm::vec3(0.0f, distanceBetweenObjectsUpward * static_cast<float>(i), 0.0f));
        bag->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

}  // namespace pp
