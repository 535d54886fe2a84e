/*
 * Takes coins towards a pool's price in steps and opens the pool when the stored total reaches
 * that price. The paid total lives in SaveManager under the pool ID, so a part payment is picked
 * up again at the next start. UnlockPool makes a step, and the one that completes the price
 * schedules PoolUnclocked, which records the unlock, switches the pool's looks and announces the
 * station.
 */
#include "game/meta/LockedItem.h"
#include "engine/math/Saturating.h"

#include "engine/physics/SphereCollider.h"
#include "engine/scene/Scene.h"
#include "engine/services/Log.h"
#include "engine/ui/Text.h"
#include "game/core/EconomyController.h"
#include "game/core/GameAudio.h"
#include "game/core/GamePreferences.h"
#include "game/core/Park.h"
#include "game/core/PlayEvents.h"
#include "game/core/SaveManager.h"
#include "game/meta/CharacterControl.h"
#include "game/meta/PoolController.h"
#include "game/monetisation/Analytics.h"
#include "game/monetisation/EventsDateTime.h"

#include <algorithm>
#include <string>

namespace pp {

namespace {
constexpr float kUnlockDelay = 0.5f;
// Above this many coins held and still to pay, a step pays ten items at once.
constexpr int kSmallStepLimit = 10;
}  // namespace

void LockedItem::RegisterFields(FieldList& f) {
    f.Add("poolController", &LockedItem::poolController)
        .Add("moneyTMPRO", &LockedItem::moneyTMPRO)
        .Add("moneyLandingTransform", &LockedItem::moneyLandingTransform)
        .Add("_sphereCollider", &LockedItem::_sphereCollider)
        .Add("priceOfPool", &LockedItem::priceOfPool);
}
PP_REGISTER_COMPONENT(LockedItem);

int LockedItem::PoolID() const {
    return poolController ? poolController->ID : -1;
}

// Worked out from the store on every call, so nothing here has to be kept in step: a price of 100
// with 30 paid gives 70.
int LockedItem::Remaining() const {
    return SaturatingSub(priceOfPool, SaveManager::GetPoolPrice(PoolID()));
}

void LockedItem::OnStart() {
    if (!poolController) Log::Warning("LockedItem " + Object().Path() + ": no poolController");
    // Must come before the label and the check below, as both use priceOfPool; without an
    // EconomyController the registered field value stays.
    if (EconomyController::instance) priceOfPool = EconomyController::instance->GetPriceUnlockPool(PoolID());
    RefreshMoneyTMPRO();
    // Paid in full but the unlock never ran (the game ended within the delay):
    // the station would refuse every payment and the pool would stay locked for good.
    if (poolController && Remaining() <= 0 && !SaveManager::IsPoolUnlocked(PoolID()))
        Invoke("PoolUnclocked", kUnlockDelay, [this] { PoolUnclocked(); });
}

void LockedItem::RefreshMoneyTMPRO() {
    if (moneyTMPRO) moneyTMPRO->text = std::to_string(Remaining());
}

void LockedItem::UnlockPool(int value) {
    Park& park = Park::Current();
    // An amount of zero or less ends the step before any money drops, the label changes or an
    // event goes out.
    const int amount = park.PaymentFor(PoolID(), priceOfPool, value, kSmallStepLimit);
    if (amount <= 0) return;

    if (CharacterControl::Instance) CharacterControl::Instance->DropMoneyInLockedItem(this);
    park.Pay(PoolID(), amount);
    // The label and the test below read the stored total, so both have to follow the payment.
    RefreshMoneyTMPRO();
    if (SaveManager::GetPoolPrice(PoolID()) >= priceOfPool)
        Invoke("PoolUnclocked", kUnlockDelay, [this] { PoolUnclocked(); });
    PlayEvents::Current().CoinsMoved.Emit();
}

// StationOpened goes out last, so its listeners find the unlock already stored and the pool's
// looks already switched.
void LockedItem::PoolUnclocked() {
    ToggleCollider(false);
    GameAudio::Play("pool_unlock");
    if (CharacterControl::Instance) CharacterControl::Instance->ExitLockItem();
    const int id = PoolID();
    // Sent once per pool: the mark is set with the first event.
    if (!GamePreferences::GetLockerItemEventSent(id)) {
        Analytics::TrackEvent("PoolUnlocked:" + std::to_string(id),
                              static_cast<float>(EventsDateTime::GetGameplayTime(DateTimeFormat::Seconds)));
        GamePreferences::SetLockerItemEventSent(id);
    }
    SaveManager::SetPoolUnlock(id);
    if (poolController) poolController->ToggleUnlockPool(false, true);
    PlayEvents::Current().StationOpened.Emit(id);
}

void LockedItem::ToggleCollider(bool enable) {
    if (_sphereCollider) _sphereCollider->SetEnabled(enable);
}

}  // namespace pp
