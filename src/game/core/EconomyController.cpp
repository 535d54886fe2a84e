/*
 * Copies the economy settings from DVR into plain fields when the component is created, then
 * answers price and money-bag lookups from those copies. A setting that changes later is therefore
 * not seen until another OnCreate. The live component is published through instance, which
 * OnDestroy clears.
 */
#include "game/core/EconomyController.h"

#include "engine/scene/Scene.h"
#include "engine/services/Log.h"
#include "game/core/DVR.h"

namespace pp {

void EconomyController::RegisterFields(FieldList&) {}
PP_REGISTER_COMPONENT(EconomyController);

void EconomyController::OnCreate() {
    instance = this;
    priceToUnlockPoolTwo = DVR::ECO_POOL_PRICE_TWO();
    priceToUnlockPoolThree = DVR::ECO_POOL_PRICE_THREE();
    priceToUnlockPoolFour = DVR::ECO_POOL_PRICE_FOUR();
    RVMoneySuitcasePoolTwo = DVR::ECO_SUITCASE_TWO();
    RVMoneySuitcasePoolThree = DVR::ECO_SUITCASE_THREE();
    startPriceLengthUpgrade = DVR::ECO_INITIAL_LENGTH_UPGRADE();
    startPricePowerUpgrade = DVR::ECO_INITIAL_POWER_UPGRADE();
    moneyFromTrashValue = DVR::ECO_TRASH_VALUE();
    entryPriceKidTicket = DVR::ECO_ENTRY_PRICE();
    // One line per load, so a tuning run shows which prices it played with.
    Log::Info("Economy: pool prices " + std::to_string(priceToUnlockPoolTwo) + ", " +
              std::to_string(priceToUnlockPoolThree) + ", " + std::to_string(priceToUnlockPoolFour) +
              "; money bags " + std::to_string(RVMoneySuitcasePoolTwo) + ", " +
              std::to_string(RVMoneySuitcasePoolThree) + "; upgrades from " +
              std::to_string(startPriceLengthUpgrade) + " (length), " +
              std::to_string(startPricePowerUpgrade) + " (power); " + std::to_string(moneyFromTrashValue) +
              " money per bag; ticket " + std::to_string(entryPriceKidTicket));
}

void EconomyController::OnDestroy() {
    // Clears the pointer only if it is still this object's: a newer controller may have published
    // itself before this one is destroyed.
    if (instance == this) instance = nullptr;
}

int EconomyController::GetPriceUnlockPool(int _poolID) const {
    // IDs count from 0 while the field names count from one, so ID 1 is pool Two, priced 25 by
    // default. Pool 0 has no price and takes the default branch.
    switch (_poolID) {
        case 1:
            return priceToUnlockPoolTwo;
        case 2:
            return priceToUnlockPoolThree;
        case 3:
            return priceToUnlockPoolFour;
        default:
            Log::Info(" No Pool to Unlock with this ID : " + std::to_string(_poolID));
            return 1;
    }
}

int EconomyController::GetRVSuitcaseMoney(int _poolID) const {
    switch (_poolID) {
        case 1:
            return RVMoneySuitcasePoolTwo;
        case 2:
            return RVMoneySuitcasePoolThree;
        // Pool 3 has an unlock price but no bag, so it lands here together with pool 0 and gets 0
        // money.
        default:
            Log::Info("THIS POOL ID DOES NOT EXIST OR NO MONEY BAG FOR IT");
            return 0;
    }
}

}  // namespace pp
