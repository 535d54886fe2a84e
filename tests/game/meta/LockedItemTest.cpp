/*
 * Tests how a station takes coins towards a pool's price and unlocks the pool once the price is
 * paid. Load stores the price, earlier payments and coins before it loads the scene, since the
 * station picks them up as it starts. PayAll then calls the payment step directly, and the tests
 * compare the stored payment, the coins and the label. The unlock itself comes later, so tests of
 * it step the clock after paying.
 */
#include "game/meta/LockedItem.h"

#include "engine/physics/SphereCollider.h"
#include "engine/ui/Text.h"
#include "game/core/GamePreferences.h"
#include "game/core/SaveManager.h"
#include "support/WorldFixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace pp::test {
namespace {

class LockedItemTest : public WorldFixture {
  protected:
    // The station of pool 1; its tunable price is `price`, `paid` of it is stored as paid.
    LockedItem& Load(int price, int paid = 0, int coins = 0) {
        // This price has to win over the 999 in the layout, so a station that ignored the setting
        // would show up at once in the label.
        config.SetInt("I_ECO_POOL_PRICE_TWO", price);
        // Adds to the stored sum, which is taken to start at zero in each test.
        if (paid > 0) SaveManager::AddPoolPrice(1, paid);
        GamePreferences::AddGameCoins(coins);
        LoadLayout(R"({"objects": [
  {"name": "Economy", "components": [{"type": "EconomyController"}]},
  {"name": "UI", "components": [{"type": "UIController"}]},
  {"name": "Character", "components": [{"type": "CharacterControl"}]},
  {"name": "Pool1", "components": [{"type": "PoolController", "ID": 1}]},
  {"name": "LockedItem1", "components": [
     {"type": "SphereCollider", "isTrigger": true, "radius": 2},
     {"type": "LockedItem", "poolController": "/Pool1", "moneyTMPRO": "Label", "_sphereCollider": ".",
      "priceOfPool": 999}],
   "children": [{"name": "Label", "components": [{"type": "Text"}]}]}
]})");
        Frames(1);
        return *scene().Find("/LockedItem1")->GetComponent<LockedItem>();
    }
    // Calls a payment step until nothing more is paid; the amount of each step that paid.
    static std::vector<int> PayAll(LockedItem& station, int value) {
        std::vector<int> steps;
        // The loop makes all 200 calls even after payment stops, which also shows that further
        // calls take nothing. The longest case needs 19. No frame runs in between, so a delayed
        // unlock cannot fire here.
        for (int call = 0; call < 200; ++call) {
            // The step is measured from the stored sum, not from a return value, so only payments
            // that were really saved count.
            const int before = SaveManager::GetPoolPrice(1);
            station.UnlockPool(value);
            const int step = SaveManager::GetPoolPrice(1) - before;
            if (step != 0) steps.push_back(step);
        }
        return steps;
    }
    // Matches the full event name, so "PoolUnlocked:1" and "UnlockedPool:Pool_1" are counted
    // apart.
    int Designs(const std::string& name) const {
        int n = 0;
        for (const auto& e : analytics.Events())
            if (e.kind == "design" && e.name == name) ++n;
        return n;
    }
    static std::string Label(const LockedItem& station) { return station.moneyTMPRO->text; }
};

// Calls nest to describe a change of pace: Repeat(10, 9, Repeat(1, 10)) is nine tens followed by
// ten ones, 100 in total.
std::vector<int> Repeat(int amount, int times, std::vector<int> then = {}) {
    std::vector<int> out(static_cast<size_t>(times), amount);
    out.insert(out.end(), then.begin(), then.end());
    return out;
}

// `value` is what each UnlockPool call receives, `paid` is the sum stored before the launch, and
// `steps` lists the expected non-zero payments in order.
struct PaymentCase {
    const char* name;
    int price;
    int value;
    int coins;
    int paid;
    std::vector<int> steps;
};
// GoogleTest finds this overload by argument type and prints the case's name on failure instead of
// its raw bytes.
void PrintTo(const PaymentCase& c, std::ostream* os) {
    *os << c.name;
}

class Payment : public LockedItemTest, public ::testing::WithParamInterface<PaymentCase> {};

TEST_P(Payment, PaysInStepsThatNeverExceedTheCoinsOrThePrice) {
    const PaymentCase& c = GetParam();
    LockedItem& station = Load(c.price, c.paid, c.coins);
    const std::vector<int> steps = PayAll(station, c.value);
    EXPECT_EQ(steps, c.steps);
    int total = 0;
    for (int s : steps) total += s;
    // Stored payment, coins and label must agree: with price 50, 45 paid before and 5 paid now,
    // the store holds 50 and the label shows 0.
    EXPECT_EQ(SaveManager::GetPoolPrice(1), c.paid + total);
    EXPECT_EQ(GamePreferences::GetGameCoins(), c.coins - total) << "every coin paid is taken";
    EXPECT_EQ(Label(station), std::to_string(c.price - c.paid - total));
}

// The first steps are ten times the value and later ones the value itself. With value 3 and price
// 100, three steps of 30 leave 10, which goes as 3, 3, 3 and a last 1. With value 2 and 15 coins,
// a step of 20 is cut to 15.
INSTANTIATE_TEST_SUITE_P(
    LockedItem, Payment,
    ::testing::Values(PaymentCase{"tenAtATimeThenOneByOne", 100, 1, 1000, 0, Repeat(10, 9, Repeat(1, 10))},
                      PaymentCase{"fewCoinsPayOneAtATime", 100, 1, 8, 0, Repeat(1, 8)},
                      PaymentCase{"largerItemValue", 100, 5, 1000, 0, {50, 50}},
                      PaymentCase{"lastStepCappedAtWhatIsLeft", 100, 3, 1000, 0, {30, 30, 30, 3, 3, 3, 1}},
                      PaymentCase{"smallStepCappedAtTheCoinsHeld", 100, 5, 8, 0, {5, 3}},
                      PaymentCase{"largeStepCappedAtTheCoinsHeld", 100, 2, 15, 0, {15}},
                      PaymentCase{"continuesAPartlyPaidPrice", 50, 1, 1000, 45, Repeat(1, 5)},
                      PaymentCase{"nothingLeftToPay", 50, 1, 1000, 50, {}},
                      PaymentCase{"noCoins", 100, 1, 0, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LockedItemTest, ShowsTheTunablePriceLessWhatWasPaidBefore) {
    LockedItem& station = Load(100, 30);
    EXPECT_EQ(station.priceOfPool, 100);
    EXPECT_EQ(Label(station), "70");
}

TEST_F(LockedItemTest, UnlocksHalfASecondAfterTheLastStepAndReportsItOnce) {
    LockedItem& station = Load(100, 0, 1000);
    PayAll(station, 1);
    // Together the two steps bracket the half second: still locked at 0.45, unlocked by 0.55.
    Step(0.45);
    EXPECT_FALSE(SaveManager::IsPoolUnlocked(1));
    EXPECT_TRUE(station._sphereCollider->IsEnabled());
    Step(0.1);
    EXPECT_TRUE(SaveManager::IsPoolUnlocked(1));
    EXPECT_FALSE(station._sphereCollider->IsEnabled()) << "the station no longer reacts";
    EXPECT_EQ(Designs("PoolUnlocked:1"), 1);
    EXPECT_EQ(Designs("UnlockedPool:Pool_1"), 1);
    EXPECT_TRUE(GamePreferences::GetLockerItemEventSent(1));
    EXPECT_EQ(GamePreferences::GetGameCoins(), 900);
}

TEST_F(LockedItemTest, TheUnlockEventIsNotSentAgainForAPool) {
    // Set before the launch, as if an earlier session had sent the event. The flag holds back only
    // the event, not the unlock.
    GamePreferences::SetLockerItemEventSent(1);
    LockedItem& station = Load(20, 0, 1000);
    PayAll(station, 1);
    Step(0.6);
    EXPECT_TRUE(SaveManager::IsPoolUnlocked(1));
    EXPECT_EQ(Designs("PoolUnlocked:1"), 0);
}

TEST_F(LockedItemTest, APricePaidInFullBeforeTheUnlockRanCompletesAtTheNextLaunch) {
    // UnlockPool is never called here, so the station has to notice the full payment by itself as
    // it starts, and the 50 coins stay untouched.
    LockedItem& station = Load(100, 100, 50);
    EXPECT_EQ(Label(station), "0");
    Step(0.6);
    EXPECT_TRUE(SaveManager::IsPoolUnlocked(1));
    EXPECT_FALSE(station._sphereCollider->IsEnabled());
    EXPECT_EQ(GamePreferences::GetGameCoins(), 50);
}

TEST_F(LockedItemTest, AnUnlockedPoolIsNotUnlockedAgainAtLaunch) {
    // This call records one "UnlockedPool:Pool_1" event of its own, so a count of 2 below would
    // mean that the launch unlocked the pool again.
    SaveManager::SetPoolUnlock(1);
    Load(100, 100);
    Step(0.6);
    EXPECT_EQ(Designs("UnlockedPool:Pool_1"), 1) << "only the unlock made before the launch";
    EXPECT_EQ(Designs("PoolUnlocked:1"), 0);
}

}  // namespace
}  // namespace pp::test
