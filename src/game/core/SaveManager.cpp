/*
 * Keeps the progress of pools, money piles and upgrades as numbers in the key-value store, under
 * keys built from a pool number or a pile name. Counters go through one helper that reads, adds
 * with saturation and writes back, while flags are stored as 1 and 0. Upgrade prices are not saved
 * but worked out from the stored level at each request. The static operations do not use the
 * instance, so they work without the component in a scene. Marking a pool clean or unlocked also
 * reports to analytics.
 */
#include "game/core/SaveManager.h"

#include "engine/math/Saturating.h"
#include "engine/scene/Scene.h"
#include "engine/services/Services.h"
#include "game/core/EconomyController.h"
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

void Add(const std::string& key, int delta) {
    // An absent key counts as 0, and a negative delta lowers the number without a floor at 0. The
    // methods that take one away therefore clamp for themselves.
    Store().SetInt(key, SaturatingAdd(Store().GetInt(key, 0), delta));
}

// A level's price grows with the level; a stored level at the int limits
// gives the largest price, never a wrapped or negative one.
float LevelPrice(int start, int level) {
    // Level 0 costs the start price and each level adds it once more: a start of 35 gives 35 at
    // level 0 and 105 at level 2.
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
    // If a newer instance has already taken the pointer, destroying the older one leaves it alone.
    if (Instance == this) Instance = nullptr;
}

std::string SaveManager::PoolKey(int poolID, const char* suffix) {
    // PoolKey(3, "_RobotLevel") gives "poolID_3_RobotLevel".
    return "poolID_" + std::to_string(poolID) + suffix;
}

int SaveManager::GetTrashesInHolder(int poolID) {
    // This key has no underscore before the number, "poolID3_trashsSavedInHolder", so PoolKey
    // cannot build it. The getter, the adder and the subtractor must keep the same spelling or
    // they would count separately.
    return Store().GetInt("poolID" + std::to_string(poolID) + "_trashsSavedInHolder", 0);
}
void SaveManager::SetTrashesInHolder(int poolID, int value) {
    Add("poolID" + std::to_string(poolID) + "_trashsSavedInHolder", value);
}
void SaveManager::SubTrashesInHolder(int poolID) {
    const std::string key = "poolID" + std::to_string(poolID) + "_trashsSavedInHolder";
    Store().SetInt(key, std::max(0, SaturatingSub(Store().GetInt(key, 0), 1)));
}

int SaveManager::GetMoneyFromMoneyCollector(const std::string& name) {
    return Store().GetInt("moneyCollector" + name, 0);
}
void SaveManager::AddMoneyMoneyCollector(const std::string& name) {
    Add("moneyCollector" + name, 1);
}
void SaveManager::SubMoneyFromMoneyCollector(const std::string& name) {
    // A pile never holds fewer than no items: a negative count would make the
    // next rebuild of the pile skip real money.
    const std::string key = "moneyCollector" + name;
    // The clamp also repairs a negative count already in the save: -4 becomes 0.
    Store().SetInt(key, std::max(0, SaturatingSub(Store().GetInt(key, 0), 1)));
}

int SaveManager::GetRobotLevel(int poolID) {
    return Store().GetInt(PoolKey(poolID, "_RobotLevel"), 0);
}
void SaveManager::IncrementRobotLevel(int poolID) {
    Add(PoolKey(poolID, "_RobotLevel"), 1);
}
float SaveManager::GetRobotLevelPrice(int poolID) {
    // The price belongs to the next upgrade. Read it before IncrementRobotLevel, because
    // afterwards it is already one step higher.
    return LevelPrice(StartPriceLength(), GetRobotLevel(poolID));
}
int SaveManager::GetMagnetLevel(int poolID) {
    return Store().GetInt(PoolKey(poolID, "_magnetLevel"), 0);
}
void SaveManager::IncrementMagnetLevel(int poolID) {
    Add(PoolKey(poolID, "_magnetLevel"), 1);
}
float SaveManager::GetMagnetLevelPrice(int poolID) {
    return LevelPrice(StartPricePower(), GetMagnetLevel(poolID));
}

int SaveManager::GetTrashHolderCapacityLevel() {
    return Store().GetInt(trashHolderCapcityLevel, 0);
}
void SaveManager::IncrementTrashHolderCapcityLevel() {
    Add(trashHolderCapcityLevel, 1);
}
float SaveManager::GetTrashHolderPrice() {
    // The start price is fixed here and does not come from the economy: level 3 costs 25 * 4 =
    // 100.
    return LevelPrice(25, GetTrashHolderCapacityLevel());
}

int SaveManager::GetChunkID(int poolID) {
    return Store().GetInt(PoolKey(poolID, "_chunk_ID"), 0);
}
void SaveManager::AddChunkID(int poolID) {
    Add(PoolKey(poolID, "_chunk_ID"), 1);
}
void SaveManager::ResetChunkID(int poolID) {
    Store().SetInt(PoolKey(poolID, "_chunk_ID"), 0);
}
bool SaveManager::IsPoolClean(int poolID) {
    return Store().GetInt(PoolKey(poolID, "_isClean"), 0) > 0;
}
void SaveManager::SetPoolClean(int poolID) {
    Store().SetInt(PoolKey(poolID, "_isClean"), 1);
    // The event goes out on every call, including one for a pool that is already clean.
    Analytics::TrackEvent("Pool-" + std::to_string(poolID) + "-Reached-By-User");
}
void SaveManager::SetPoolDirty(int poolID) {
    Store().SetInt(PoolKey(poolID, "_isClean"), 0);
}

bool SaveManager::IsPoolUnlocked(int poolID) {
    return Store().GetInt(PoolKey(poolID, "_isUnlocked"), 0) > 0;
}
void SaveManager::SetPoolUnlock(int poolID) {
    Store().SetInt(PoolKey(poolID, "_isUnlocked"), 1);
    // Pool 0 is unlocked without an event. For the others a repeated call sends the event again.
    if (poolID > 0) {
        Analytics::TrackEvent("UnlockedPool:Pool_" + std::to_string(poolID),
                              static_cast<float>(EventsDateTime::GetGameplayTime(DateTimeFormat::Seconds)));
    }
}
int SaveManager::GetPoolPrice(int poolID) {
    return Store().GetInt("poolPrice_" + std::to_string(poolID), 0);
}
// Adds to the stored amount: 100 followed by 50 leaves 150, and a negative value lowers it.
void SaveManager::AddPoolPrice(int poolID, int value) {
    Add("poolPrice_" + std::to_string(poolID), value);
}

void SaveManager::SetPlayerMissedMoneyBag(int poolID) {
    Store().SetInt("PlayerMissedMoneyBag_" + std::to_string(poolID), 1);
}
bool SaveManager::IsPlayerMissedMoneyBag(int poolID) {
    // An absent key means not missed. Once set, the mark stays, as no method here takes it back.
    return Store().GetInt("PlayerMissedMoneyBag_" + std::to_string(poolID), 0) != 0;
}

void SaveManager::WaterParkTutorialDone() {
    Store().SetInt(waterParkTutorial, 1);
}
bool SaveManager::IsWaterParkTutorialDone() {
    return Store().GetInt(waterParkTutorial, 0) > 0;
}

}  // namespace pp
