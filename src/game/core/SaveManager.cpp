/*
 * Reads and changes the save's values per pool and per money pile, along two routes. Trash counts,
 * chunk counts, missed money bags and the park tutorial's flag go straight to the key-value store
 * through the keys of SaveSchema, while piles, upgrades, payments, locks and cleanliness are
 * passed to the current Park. Upgrade prices are not stored: each request works them out from the
 * level the Park reports. Marking a pool clean or unlocking it changes the Park first and sends
 * the analytics event afterwards.
 */
#include "game/core/SaveManager.h"

#include "engine/math/Saturating.h"
#include "engine/scene/Scene.h"
#include "engine/services/Services.h"
#include "game/core/EconomyController.h"
#include "game/core/Park.h"
#include "game/core/SaveSchema.h"
#include "game/monetisation/Analytics.h"
#include "game/monetisation/EventsDateTime.h"

#include <algorithm>

namespace pp {

void SaveManager::RegisterFields(FieldList&) {}
PP_REGISTER_COMPONENT(SaveManager);

namespace {

KeyValueStore& Store() {
    return Services::Store();
}

using S = SaveSchema;

// An absent key reads as its default of 0, so the first call stores `delta` itself. The sum stops
// at the int limits, but nothing here holds it at 0 or above.
void Add(const IndexedSaveKey<int>& key, int poolID, int delta) {
    key.Set(Store(), poolID, SaturatingAdd(key.Get(Store(), poolID), delta));
}

// A level's price grows with the level; a stored level at the int limits
// gives the largest price, never a wrapped or negative one.
float LevelPrice(int start, int level) {
    // With a start of 40, level 0 costs 40 and level 2 costs 40 * 3 = 120. A damaged level of -5
    // would give -160, which the max turns into 0.
    return static_cast<float>(std::max(0, SaturatingMul(start, SaturatingAdd(level, 1))));
}

// The prices need the economy's values; without the scene object (tools,
// tests of this class alone) its defaults stand in.
int StartPriceLength() {
    return EconomyController::instance ? EconomyController::instance->startPriceLengthUpgrade : 35;
}
int StartPricePower() {
    return EconomyController::instance ? EconomyController::instance->startPricePowerUpgrade : 40;
}

}  // namespace

void SaveManager::OnCreate() {
    Instance = this;
}
void SaveManager::OnDestroy() {
    // A newer instance may have taken the pointer already; destroying the older one must then
    // leave it alone.
    if (Instance == this) Instance = nullptr;
}

int SaveManager::GetTrashesInHolder(int poolID) {
    return S::trashesInHolder.Get(Store(), poolID);
}
void SaveManager::SetTrashesInHolder(int poolID, int value) {
    // A change, not a total: with 3 bags stored, a value of 2 leaves 5.
    Add(S::trashesInHolder, poolID, value);
}
void SaveManager::SubTrashesInHolder(int poolID) {
    S::trashesInHolder.Set(Store(), poolID, std::max(0, SaturatingSub(GetTrashesInHolder(poolID), 1)));
}

int SaveManager::GetMoneyFromMoneyCollector(const std::string& name) {
    return Park::Current().Pile(name);
}
void SaveManager::AddMoneyMoneyCollector(const std::string& name) {
    Park::Current().AddToPile(name);
}
void SaveManager::SubMoneyFromMoneyCollector(const std::string& name) {
    Park::Current().TakeFromPile(name);
}

int SaveManager::GetRobotLevel(int poolID) {
    return Park::Current().UpgradeLevel(Upgrade::RobotLength, poolID);
}
void SaveManager::IncrementRobotLevel(int poolID) {
    Park::Current().LevelUp(Upgrade::RobotLength, poolID);
}
float SaveManager::GetRobotLevelPrice(int poolID) {
    return LevelPrice(StartPriceLength(), GetRobotLevel(poolID));
}
int SaveManager::GetMagnetLevel(int poolID) {
    return Park::Current().UpgradeLevel(Upgrade::MagnetPower, poolID);
}
void SaveManager::IncrementMagnetLevel(int poolID) {
    Park::Current().LevelUp(Upgrade::MagnetPower, poolID);
}
float SaveManager::GetMagnetLevelPrice(int poolID) {
    return LevelPrice(StartPricePower(), GetMagnetLevel(poolID));
}

int SaveManager::GetTrashHolderCapacityLevel() {
    return Park::Current().UpgradeLevel(Upgrade::TrashHolder);
}
void SaveManager::IncrementTrashHolderCapcityLevel() {
    Park::Current().LevelUp(Upgrade::TrashHolder);
}
float SaveManager::GetTrashHolderPrice() {
    // The start price is fixed here, not taken from the economy: 25 at level 0, 50 at level 1, 75
    // at level 2.
    return LevelPrice(25, GetTrashHolderCapacityLevel());
}

int SaveManager::GetChunkID(int poolID) {
    return S::chunkID.Get(Store(), poolID);
}
void SaveManager::AddChunkID(int poolID) {
    Add(S::chunkID, poolID, 1);
}
void SaveManager::ResetChunkID(int poolID) {
    S::chunkID.Set(Store(), poolID, 0);
}
bool SaveManager::IsPoolClean(int poolID) {
    return Park::Current().IsPoolClean(poolID);
}
void SaveManager::SetPoolClean(int poolID) {
    Park::Current().Clean(poolID);
    Analytics::TrackEvent("Pool-" + std::to_string(poolID) + "-Reached-By-User");
}
void SaveManager::SetPoolDirty(int poolID) {
    Park::Current().Dirty(poolID);
}

bool SaveManager::IsPoolUnlocked(int poolID) {
    return Park::Current().IsPoolUnlocked(poolID);
}
void SaveManager::SetPoolUnlock(int poolID) {
    Park::Current().Unlock(poolID);
    if (poolID > 0) {
        Analytics::TrackEvent("UnlockedPool:Pool_" + std::to_string(poolID),
                              static_cast<float>(EventsDateTime::GetGameplayTime(DateTimeFormat::Seconds)));
    }
}
int SaveManager::GetPoolPrice(int poolID) {
    // The coins already paid toward the pool, not what it costs or what is left to pay.
    return Park::Current().PoolPaidSoFar(poolID);
}
void SaveManager::AddPoolPrice(int poolID, int value) {
    Park::Current().AddPaid(poolID, value);
}

void SaveManager::SetPlayerMissedMoneyBag(int poolID) {
    // One way: no method of this class sets the flag back to 0.
    S::playerMissedMoneyBag.Set(Store(), poolID, 1);
}
bool SaveManager::IsPlayerMissedMoneyBag(int poolID) {
    return S::playerMissedMoneyBag.Get(Store(), poolID) != 0;
}

void SaveManager::WaterParkTutorialDone() {
    S::waterParkTutorial.Set(Store(), 1);
}
bool SaveManager::IsWaterParkTutorialDone() {
    return S::waterParkTutorial.Get(Store()) > 0;
}

}  // namespace pp
