// The park's rules and what they announce, with no scene.
#include "engine/services/MemoryKeyValueStore.h"
#include "game/core/Park.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace pp::test {
namespace {

// The members depend on their order. The park holds a pointer to store, so store is built before
// it and destroyed after it.
class ParkModel : public ::testing::Test {
  protected:
    void SetUp() override {
        // The handler records the balance after each change, not the amount that moved, so the
        // list reads as a history of totals.
        park.CoinsChanged.Subscribe([this](int c) { coins.push_back(c); });
    }
    MemoryKeyValueStore store;
    Park park{&store};
    std::vector<int> coins;
};

TEST_F(ParkModel, CreditAndSpendAnnounceTheCoinsHeld) {
    park.Credit(30);
    EXPECT_TRUE(park.Spend(12));
    EXPECT_FALSE(park.Spend(100)) << "short: nothing taken";
    EXPECT_FALSE(park.Spend(-5)) << "a negative price would pay the player";
    EXPECT_EQ(park.Coins(), 18);
    EXPECT_EQ(store.GetInt("coins", 0), 18);
    // Two entries for four calls: 30 after the credit and 30 - 12 = 18 after the paid spend. The
    // two refused spends must announce nothing.
    EXPECT_EQ(coins, (std::vector<int>{30, 18}));
    // With 18 held, adding the largest int would overflow, so the sum has to stop at the limit.
    park.Credit(std::numeric_limits<int>::max());
    EXPECT_EQ(park.Coins(), std::numeric_limits<int>::max()) << "a full purse stays full";
}

TEST_F(ParkModel, BuyRefusesWhenShortAndRaisesTheLevelWhenPaid) {
    std::vector<std::tuple<Upgrade, int, int>> bought;
    park.UpgradeBought.Subscribe(
        [&](Upgrade u, int pool, int level) { bought.emplace_back(u, pool, level); });
    // Coins written straight into the store count for the next purchase, since the park reads its
    // balance from there. The two paid purchases leave 100 - 35 - 25 = 40.
    store.SetInt("coins", 100);
    EXPECT_FALSE(park.Buy(Upgrade::RobotLength, 2, 150));
    EXPECT_EQ(park.UpgradeLevel(Upgrade::RobotLength, 2), 0);
    EXPECT_TRUE(park.Buy(Upgrade::RobotLength, 2, 35));
    EXPECT_TRUE(park.Buy(Upgrade::PlayerSpeed, -1, 25));
    EXPECT_EQ(store.GetInt("poolID_2_RobotLevel", 0), 1);
    EXPECT_EQ(store.GetInt("playerSpeed", 0), 9) << "from the default 8";
    EXPECT_EQ(park.Coins(), 40);
    ASSERT_EQ(bought.size(), 2u);
    EXPECT_EQ(bought[0], std::make_tuple(Upgrade::RobotLength, 2, 1));
    // An upgrade that belongs to no pool goes in with pool -1 and is announced with that same -1.
    EXPECT_EQ(bought[1], std::make_tuple(Upgrade::PlayerSpeed, -1, 9));
}

TEST_F(ParkModel, PaymentsTakeStepsNeverMoreThanHeldOrOwed) {
    store.SetInt("coins", 1000);
    EXPECT_EQ(park.PaymentFor(1, 500, 1, 50), 10) << "ten steps while both are large";
    store.SetInt("poolPrice_1", 495);
    // 495 of 500 is paid, so 5 are owed and the payment drops from ten steps of 1 to a single one.
    EXPECT_EQ(park.PaymentFor(1, 500, 1, 50), 1) << "one step near the end";
    store.SetInt("coins", 3);
    EXPECT_EQ(park.PaymentFor(1, 500, 10, 50), 3) << "never more than held";
    store.SetInt("coins", 0);
    EXPECT_EQ(park.PaymentFor(1, 500, 1, 50), 0);
    // Coins are put back first, so the zero below comes from a debt of nothing and not from an
    // empty purse.
    store.SetInt("coins", 100);
    store.SetInt("poolPrice_1", 500);
    EXPECT_EQ(park.PaymentFor(1, 500, 1, 50), 0) << "paid in full";

    std::vector<std::pair<int, int>> paid;
    park.PoolPaid.Subscribe([&](int pool, int total) { paid.emplace_back(pool, total); });
    // One call moves both sides: the pool's total rises from 0 to 7 and the purse falls from 100
    // to 93. The event carries the pool's total so far, not the single payment.
    park.Pay(2, 7);
    EXPECT_EQ(park.PoolPaidSoFar(2), 7);
    EXPECT_EQ(park.Coins(), 93);
    EXPECT_EQ(paid, (std::vector<std::pair<int, int>>{{2, 7}}));
    EXPECT_EQ(coins.back(), 93);
}

TEST_F(ParkModel, PilesPoolsAndTheTutorialAnnounceTheirChanges) {
    // The handlers all write into one list, so the order between different events is checked as
    // well.
    std::vector<std::string> said;
    park.PileChanged.Subscribe(
        [&](const std::string& n, int items) { said.push_back(n + "=" + std::to_string(items)); });
    park.PoolUnlocked.Subscribe([&](int p) { said.push_back("unlocked " + std::to_string(p)); });
    park.PoolCleaned.Subscribe([&](int p) { said.push_back("cleaned " + std::to_string(p)); });
    park.PoolDirtied.Subscribe([&](int p) { said.push_back("dirtied " + std::to_string(p)); });
    park.TutorialFinished.Subscribe([&] { said.push_back("tutorial"); });

    park.AddToPile("DeskMoneyPile");
    park.TakeFromPile("DeskMoneyPile");
    // The pile is already empty here. The count stays at 0, yet the change is still announced,
    // which is why DeskMoneyPile=0 appears twice below.
    park.TakeFromPile("DeskMoneyPile");
    EXPECT_EQ(store.GetInt("moneyCollectorDeskMoneyPile", -1), 0) << "never below none";
    EXPECT_FALSE(park.CanUnlock(1));
    park.Unlock(0);
    park.Clean(0);
    EXPECT_TRUE(park.CanUnlock(1)) << "the pool before is clean";
    park.Dirty(0);
    park.FinishTutorial();
    EXPECT_EQ(park.TutorialStage(), 1);
    EXPECT_EQ(said, (std::vector<std::string>{"DeskMoneyPile=1", "DeskMoneyPile=0", "DeskMoneyPile=0",
                                              "unlocked 0", "cleaned 0", "dirtied 0", "tutorial"}));
    EXPECT_EQ(store.GetInt("poolID_0_isUnlocked", 0), 1);
    // The fallback of 9 tells a stored 0 from a missing key: dirtying a pool must write the value.
    EXPECT_EQ(store.GetInt("poolID_0_isClean", 9), 0);
}

}  // namespace
}  // namespace pp::test
