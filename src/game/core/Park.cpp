/*
 * Applies the rules for coins, piles, pools and upgrades on top of a key-value store; the object
 * itself holds only a store pointer and its signals. A change is written before its signal is
 * emitted, so a listener that reads the park back finds the new value. Coin changes all pass
 * through SetCoins. A station payment is sized by PaymentFor and then carried out by Pay.
 */
#include "game/core/Park.h"

#include "engine/math/Saturating.h"
#include "engine/services/Services.h"
#include "game/core/SaveSchema.h"

#include <algorithm>

namespace pp {

namespace {

using S = SaveSchema;

void AddTo(KeyValueStore& store, const IndexedSaveKey<int>& key, int id, int delta) {
    key.Set(store, id, SaturatingAdd(key.Get(store, id), delta));
}

}  // namespace

Park& Park::Current() {
    static Park park;
    return park;
}

// Looked up on each call, so a park built without a store follows whatever Services::Store()
// returns. A store passed in is not owned and must outlive the park.
KeyValueStore& Park::Store() {
    return store_ ? *store_ : Services::Store();
}

void Park::SetCoins(int coins) {
    S::coins.Set(Store(), coins);
    CoinsChanged.Emit(coins);
}

int Park::Coins() {
    return S::coins.Get(Store());
}
int Park::Pile(const std::string& name) {
    return S::moneyCollector.Get(Store(), name);
}
int Park::PoolPaidSoFar(int poolID) {
    return S::poolPrice.Get(Store(), poolID);
}
bool Park::IsPoolUnlocked(int poolID) {
    return S::poolUnlocked.Get(Store(), poolID) > 0;
}
bool Park::IsPoolClean(int poolID) {
    return S::poolClean.Get(Store(), poolID) > 0;
}
int Park::TutorialStage() {
    return S::tutorial.Get(Store());
}

// poolID matters only for RobotLength and MagnetPower, whose levels are saved per pool.
int Park::UpgradeLevel(Upgrade upgrade, int poolID) {
    switch (upgrade) {
        case Upgrade::PlayerSpeed:
            return S::playerSpeed.Get(Store());
        case Upgrade::PlayerCapacity:
            return S::playerCapacity.Get(Store());
        case Upgrade::TrashHolder:
            return S::trashHolderCapacityLevel.Get(Store());
        case Upgrade::RobotLength:
            return S::robotLevel.Get(Store(), poolID);
        case Upgrade::MagnetPower:
            return S::magnetLevel.Get(Store(), poolID);
    }
    return 0;
}

void Park::Credit(int coins) {
    SetCoins(SaturatingAdd(Coins(), coins));
}

bool Park::Spend(int price) {
    const int held = Coins();
    // A price of 0 succeeds and still announces the coins.
    if (price < 0 || held < price) return false;
    SetCoins(held - price);
    return true;
}

// Payment comes first, so a refusal leaves the level untouched; on success CoinsChanged fires
// before UpgradeBought.
bool Park::Buy(Upgrade upgrade, int poolID, int price) {
    if (!Spend(price)) return false;
    LevelUp(upgrade, poolID);
    return true;
}

void Park::LevelUp(Upgrade upgrade, int poolID) {
    KeyValueStore& store = Store();
    const int level = SaturatingAdd(UpgradeLevel(upgrade, poolID), 1);
    switch (upgrade) {
        case Upgrade::PlayerSpeed:
            S::playerSpeed.Set(store, level);
            break;
        case Upgrade::PlayerCapacity:
            S::playerCapacity.Set(store, level);
            break;
        case Upgrade::TrashHolder:
            S::trashHolderCapacityLevel.Set(store, level);
            break;
        case Upgrade::RobotLength:
            S::robotLevel.Set(store, poolID, level);
            break;
        case Upgrade::MagnetPower:
            S::magnetLevel.Set(store, poolID, level);
            break;
    }
    // Player and holder upgrades report -1 whatever poolID the caller passed, so listeners can
    // rely on it.
    const bool perPool = upgrade == Upgrade::RobotLength || upgrade == Upgrade::MagnetPower;
    UpgradeBought.Emit(upgrade, perPool ? poolID : -1, level);
}

// With a price of 500, 100 already paid, a step of 5 and a limit of 100, holding 150 coins gives
// 50, holding 30 gives 5 and holding 3 gives 3.
int Park::PaymentFor(int poolID, int price, int step, int smallStepLimit) {
    const int coins = Coins();
    if (coins <= 0) return 0;
    const int remaining = SaturatingSub(price, PoolPaidSoFar(poolID));
    if (remaining <= 0) return 0;
    const int amount = (coins <= smallStepLimit || remaining <= smallStepLimit) ? step : 10 * step;
    // Never more than is held (the purse would refuse it while the paid total
    // still grew) nor more than is still to pay.
    return std::max(0, std::min({amount, coins, remaining}));
}

// The result of Spend is not looked at, so amount must lie between 0 and the coins held, as
// PaymentFor ensures. PoolPaid fires before CoinsChanged.
void Park::Pay(int poolID, int amount) {
    AddPaid(poolID, amount);
    Spend(amount);
}

void Park::AddPaid(int poolID, int amount) {
    AddTo(Store(), S::poolPrice, poolID, amount);
    PoolPaid.Emit(poolID, PoolPaidSoFar(poolID));
}

void Park::AddToPile(const std::string& name) {
    KeyValueStore& store = Store();
    const int items = SaturatingAdd(S::moneyCollector.Get(store, name), 1);
    S::moneyCollector.Set(store, name, items);
    PileChanged.Emit(name, items);
}

void Park::TakeFromPile(const std::string& name) {
    // A pile never holds fewer than no items: a negative count would make the
    // next rebuild of the pile skip real money.
    KeyValueStore& store = Store();
    const int items = std::max(0, SaturatingSub(S::moneyCollector.Get(store, name), 1));
    S::moneyCollector.Set(store, name, items);
    // Emitted even when the pile was already empty, with a count of 0.
    PileChanged.Emit(name, items);
}

// Relies on consecutive pool IDs: pool 3 depends on pool 2's clean flag alone.
bool Park::CanUnlock(int poolID) {
    return IsPoolClean(poolID - 1);
}

// Does not consult CanUnlock or the paid total; the caller checks those first.
void Park::Unlock(int poolID) {
    S::poolUnlocked.Set(Store(), poolID, 1);
    PoolUnlocked.Emit(poolID);
}

void Park::Clean(int poolID) {
    S::poolClean.Set(Store(), poolID, 1);
    PoolCleaned.Emit(poolID);
}

// Also makes CanUnlock false again for the next pool, though a pool already unlocked keeps its
// flag.
void Park::Dirty(int poolID) {
    S::poolClean.Set(Store(), poolID, 0);
    PoolDirtied.Emit(poolID);
}

void Park::FinishTutorial() {
    S::tutorial.Set(Store(), 1);
    TutorialFinished.Emit();
}

void Park::AnnounceCoins() {
    CoinsChanged.Emit(Coins());
}

}  // namespace pp
