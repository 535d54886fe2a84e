#pragma once

#include "engine/scene/Behaviour.h"

namespace pp {

class FieldList;

// The economy's tunable values, copied once per scene load and mapped to
// pool IDs for the stations, upgrades and offers.
class EconomyController : public Behaviour {
  public:
    static inline EconomyController* instance = nullptr;

    int priceToUnlockPoolTwo = 0;
    int priceToUnlockPoolThree = 0;
    int priceToUnlockPoolFour = 0;
    int RVMoneySuitcasePoolTwo = 0;
    int RVMoneySuitcasePoolThree = 0;
    int startPriceLengthUpgrade = 0;
    int startPricePowerUpgrade = 0;
    int entryPriceKidTicket = 0;
    int moneyFromTrashValue = 0;

    // Publishes itself and reads the values.
    void OnCreate() override;
    void OnDestroy() override;

    int GetPriceUnlockPool(int _poolID) const;
    int GetRVSuitcaseMoney(int _poolID) const;

    static void RegisterFields(FieldList& f);
};

}  // namespace pp
