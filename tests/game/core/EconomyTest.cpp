/*
 * Checks the prices and switches that the game takes from a remote configuration, and the defaults
 * used without it. Values held as fields of the controller are fixed when it is created, while the
 * static getters ask the service on each call. Tests therefore set a value before or after
 * creating the controller depending on which of the two they look at.
 */
#include "engine/services/LogCapture.h"
#include "game/core/DVR.h"
#include "game/core/EconomyController.h"
#include "support/WorldFixture.h"

namespace pp::test {
namespace {

class Economy : public WorldFixture {
  protected:
    EconomyController* Make() { return scene().CreateObject("Economy")->AddComponent<EconomyController>(); }
};

TEST_F(Economy, DefaultsWithoutRemoteValues) {
    EconomyController* e = Make();
    // No frame has run yet, so the shared instance has to be set while the component is being
    // added.
    EXPECT_EQ(EconomyController::instance, e);
    EXPECT_EQ(e->GetPriceUnlockPool(1), 25);
    EXPECT_EQ(e->GetPriceUnlockPool(2), 500);
    EXPECT_EQ(e->GetPriceUnlockPool(3), 1200);
    EXPECT_EQ(e->GetRVSuitcaseMoney(1), 100);
    EXPECT_EQ(e->GetRVSuitcaseMoney(2), 200);
    EXPECT_EQ(e->startPriceLengthUpgrade, 35);
    EXPECT_EQ(e->startPricePowerUpgrade, 40);
    EXPECT_EQ(e->moneyFromTrashValue, 5);
    EXPECT_EQ(e->entryPriceKidTicket, 2);
    EXPECT_EQ(DVR::INTERSTITIAL_TIMER(), 90);
    EXPECT_TRUE(DVR::INTERSTITIAL_POOL_EXIT());
    EXPECT_TRUE(DVR::INTERSTITIAL_POOL_GO());
    EXPECT_TRUE(DVR::INTERSTITIAL_MONEY_COLLECTION());
    EXPECT_FALSE(DVR::RV_UNLIMITED_FREE());
    EXPECT_EQ(DVR::RV_UNLIMITED_PROBABILITY(), 50);
}

// The two lookups fall back differently: an unknown unlock price is 1, while an unknown suitcase
// reward is 0.
TEST_F(Economy, UnknownPoolsAreLoggedAndAnsweredWithOneOrZero) {
    EconomyController* e = Make();
    LogCapture log;
    EXPECT_EQ(e->GetPriceUnlockPool(0), 1);
    EXPECT_TRUE(log.Contains(" No Pool to Unlock with this ID : 0"));
    EXPECT_EQ(e->GetRVSuitcaseMoney(3), 0);
    EXPECT_TRUE(log.Contains("THIS POOL ID DOES NOT EXIST OR NO MONEY BAG FOR IT"));
}

TEST_F(Economy, FieldsAreReadOncePerLoadWhileSwitchesFollowTheServiceAtOnce) {
    // Has to come before Make to be seen. The key ending in TWO supplies the price for id 1, whose
    // default is 25.
    config.SetInt("I_ECO_POOL_PRICE_TWO", 40);
    EconomyController* e = Make();
    EXPECT_EQ(e->GetPriceUnlockPool(1), 40);
    config.SetInt("I_ECO_POOL_PRICE_TWO", 60);
    config.SetInt("I_INTERSTITIAL_TIMER", 30);
    config.SetBool("B_RV_UNLIMITED_FREE", true);
    // Still 40 although the service now says 60, while the timer and the switch set alongside it
    // are seen at once.
    EXPECT_EQ(e->GetPriceUnlockPool(1), 40);
    EXPECT_EQ(DVR::INTERSTITIAL_TIMER(), 30);
    EXPECT_TRUE(DVR::RV_UNLIMITED_FREE());
}

TEST_F(Economy, ServiceNotReadyAnswersDefaults) {
    config.SetInt("I_ECO_TRASH_VALUE", 9);
    // The 9 is already stored, so getting 5 shows that readiness is checked before the stored
    // value; once ready, the same value comes through.
    config.SetReady(false);
    EXPECT_EQ(DVR::ECO_TRASH_VALUE(), 5);
    config.SetReady(true);
    EXPECT_EQ(DVR::ECO_TRASH_VALUE(), 9);
}

}  // namespace
}  // namespace pp::test
