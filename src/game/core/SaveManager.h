#pragma once

#include "engine/scene/Behaviour.h"
#include "game/core/SaveSchema.h"

#include <string>

namespace pp {

class FieldList;

// The per-pool and per-money-pile part of the save (keys declared in
// SaveSchema). Like GamePreferences it writes through and caches nothing; the
// operations are static. Piles, payments, locks, cleanliness and upgrades go
// through the Park, which announces them.
class SaveManager : public Behaviour {
  public:
    static inline SaveManager* Instance = nullptr;

    static inline const std::string trashHolderCapcityLevel{SaveSchema::trashHolderCapacityLevel.text};
    static inline const std::string waterParkTutorial{SaveSchema::waterParkTutorial.text};

    void OnCreate() override;
    void OnDestroy() override;

    // Trash bags that exist and are not shredded yet.
    static int GetTrashesInHolder(int poolID);
    // Adds `value` to the stored count.
    static void SetTrashesInHolder(int poolID, int value);
    // One less, never below 0.
    static void SubTrashesInHolder(int poolID);

    static int GetMoneyFromMoneyCollector(const std::string& name);
    static void AddMoneyMoneyCollector(const std::string& name);
    // One less, never below 0.
    static void SubMoneyFromMoneyCollector(const std::string& name);

    static int GetRobotLevel(int poolID);
    static void IncrementRobotLevel(int poolID);
    static float GetRobotLevelPrice(int poolID);
    static int GetMagnetLevel(int poolID);
    static void IncrementMagnetLevel(int poolID);
    static float GetMagnetLevelPrice(int poolID);

    static int GetTrashHolderCapacityLevel();
    static void IncrementTrashHolderCapcityLevel();
    static float GetTrashHolderPrice();

    static int GetChunkID(int poolID);
    static void AddChunkID(int poolID);
    static void ResetChunkID(int poolID);
    static bool IsPoolClean(int poolID);
    // Also sends "Pool-<id>-Reached-By-User".
    static void SetPoolClean(int poolID);
    static void SetPoolDirty(int poolID);

    static bool IsPoolUnlocked(int poolID);
    // Also sends "UnlockedPool:Pool_<id>" with the play time, for pools above 0.
    static void SetPoolUnlock(int poolID);
    static int GetPoolPrice(int poolID);
    static void AddPoolPrice(int poolID, int value);

    static void SetPlayerMissedMoneyBag(int poolID);
    static bool IsPlayerMissedMoneyBag(int poolID);

    static void WaterParkTutorialDone();
    static bool IsWaterParkTutorialDone();

    static void RegisterFields(FieldList& f);
};

}  // namespace pp
