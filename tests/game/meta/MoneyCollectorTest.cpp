/*
 * Tests the money pile as a whole: items spilled onto it over time, items rebuilt from the stored
 * count, and items taken off the top. CreateMoneyItem makes its items one by one as time passes,
 * while CreateMoneyAtStart places them within the call. Both fill the slots of a StackGrid by
 * child index, so ExpectOnSlots can check either result. The stored count is compared with the
 * number of children throughout, because a full pile or an unfinished tutorial makes the two
 * differ.
 */
#include "game/meta/MoneyCollector.h"

#include "PileFixture.h"
#include "game/core/SaveManager.h"
#include "game/meta/MoneyCollectorItem.h"
#include "game/meta/StackGrid.h"

#include <gtest/gtest.h>

#include <string>

namespace pp::test {
namespace {

constexpr const char* kPile = "ShredderMoneyPile";

class MoneyCollectorTest : public PileTest {
  protected:
    // `pileFields` is pasted into the component's JSON and so has to begin with a comma. Loading
    // does not rebuild the pile; a test that wants the stored items calls CreateMoneyAtStart
    // itself.
    MoneyCollector& Load(const std::string& pileFields = "") {
        scene().AddTemplateSource("Money", kMoneyTemplate);
        scene().AddTemplateSource("moneyUI", kMoneyIconTemplate);
        LoadLayout(MoneyPileLayout(pileFields));
        Frames(1);
        return *scene().Find("/Pile")->GetComponent<MoneyCollector>();
    }
    static void Store(int items) {
        for (int i = 0; i < items; ++i) SaveManager::AddMoneyMoneyCollector(kPile);
    }
    static int Stored() { return SaveManager::GetMoneyFromMoneyCollector(kPile); }
    // New items are added as the last child, so the last child is the top one. The pile must not
    // be empty, or the index would be -1.
    static MoneyCollectorItem& Top(const MoneyCollector& pile) {
        const Transform& t = pile.GetTransform();
        return *t.GetChild(t.ChildCount() - 1)->Object().GetComponent<MoneyCollectorItem>();
    }
    // Child i belongs on slot i. This holds once the jumps have ended, so spilling tests step far
    // enough first.
    void ExpectOnSlots(const MoneyCollector& pile) {
        const StackGrid grid;
        const Transform& t = pile.GetTransform();
        for (int i = 0; i < t.ChildCount(); ++i) {
            ExpectNear(t.GetChild(i)->LocalPosition(), grid.Slot(i), "item " + std::to_string(i));
            EXPECT_TRUE(t.GetChild(i)->Object().ActiveSelf()) << "item " << i;
        }
    }
};

TEST_F(MoneyCollectorTest, ASpillJumpsOneItemEveryTenthOfASecondOntoTheNextSlots) {
    SetTutorialDone(true);
    MoneyCollector& pile = Load();
    const Transform& t = pile.GetTransform();
    pile.CreateMoneyItem({0, 2, 0}, 4);
    // The first item is made within the call, the others a tenth of a second apart.
    ASSERT_EQ(t.ChildCount(), 1);
    ExpectNear(t.GetChild(0)->Position(), {0, 2, 0}, "items start where they are thrown from");
    // The repeated 4 shows that the spill ends after the requested number.
    const int countAfter[] = {2, 3, 4, 4};
    for (int expected : countAfter) {
        Step(0.1);
        EXPECT_EQ(t.ChildCount(), expected);
    }
    Step(0.5);
    ExpectOnSlots(pile);
    EXPECT_EQ(Stored(), 4);
}

TEST_F(MoneyCollectorTest, ItemsSpilledBeforeTheTutorialIsDoneAreNotStored) {
    SetTutorialDone(false);
    MoneyCollector& pile = Load();
    pile.CreateMoneyItem({0, 2, 0}, 3);
    Step(1.0);
    EXPECT_EQ(pile.GetTransform().ChildCount(), 3);
    EXPECT_EQ(Stored(), 0);
}

TEST_F(MoneyCollectorTest, AFullPileEndsTheSpillAndStoresOnlyTheItemsMade) {
    SetTutorialDone(true);
    // An item is refused only while the pile has more than 2: three fit.
    MoneyCollector& pile = Load(R"(, "maxMoneyHolding": 2)");
    // Five are asked for: the checks at 0, 1 and 2 items let one through, the check at 3 refuses.
    pile.CreateMoneyItem({0, 2, 0}, 5);
    Step(1.0);
    EXPECT_EQ(pile.GetTransform().ChildCount(), 3);
    EXPECT_EQ(Stored(), 3);
}

TEST_F(MoneyCollectorTest, ARebuildOfTwentyFillsTheFirstLayerAndStartsTheSecondWithoutJumps) {
    Store(20);
    MoneyCollector& pile = Load();
    pile.CreateMoneyAtStart();
    const Transform& t = pile.GetTransform();
    ASSERT_EQ(t.ChildCount(), 20);
    int firstLayer = 0;
    // A layer has 18 slots, so 20 items leave two on the second layer, where y is above zero.
    for (const Transform* item : t.Children())
        if (item->LocalPosition().y == 0.0f) ++firstLayer;
    EXPECT_EQ(firstLayer, 18);
    ExpectOnSlots(pile);
    EXPECT_EQ(Stored(), 20);
}

TEST_F(MoneyCollectorTest, ARebuildStopsAtAFullPile) {
    Store(20);
    MoneyCollector& pile = Load(R"(, "maxMoneyHolding": 4)");
    pile.CreateMoneyAtStart();
    // With a maximum of 4 the fifth item still fits. The 15 left out stay in the stored count.
    EXPECT_EQ(pile.GetTransform().ChildCount(), 5);
    EXPECT_EQ(Stored(), 20);
}

TEST_F(MoneyCollectorTest, CollectingTheTopItemDuringASpillFreesItsSlotForTheNextItem) {
    SetTutorialDone(true);
    MoneyCollector& pile = Load();
    const Transform& t = pile.GetTransform();
    pile.CreateMoneyItem({0, 2, 0}, 3);
    // Two items exist at 0.15 s and the third is due at 0.2 s, so the top one is taken between two
    // spills. The third then has to land on slot 1, not on slot 2.
    Step(0.15);
    ASSERT_EQ(t.ChildCount(), 2);
    Top(pile).ActivateObject(kPile);
    EXPECT_EQ(t.ChildCount(), 1);
    Step(1.0);
    ASSERT_EQ(t.ChildCount(), 2);
    ExpectOnSlots(pile);
}

TEST_F(MoneyCollectorTest, OnlyItemsInTheStoredCountLowerItWhenCollected) {
    // Three items rebuilt from the store, then two spilled while the tutorial runs.
    Store(3);
    MoneyCollector& pile = Load();
    pile.CreateMoneyAtStart();
    SetTutorialDone(false);
    pile.CreateMoneyItem({0, 2, 0}, 2);
    Step(0.5);
    ASSERT_EQ(pile.GetTransform().ChildCount(), 5);
    ASSERT_EQ(Stored(), 3);

    // The pile holds 5 items against a stored count of 3. Taking the top two brings the pile down
    // to 3, so the count must not move yet.
    for (int i = 0; i < 2; ++i) {
        Top(pile).ActivateObject(kPile);
        Step(0.05);
    }
    // Coins arrive up to 0.4 s after the activation, so the last flights need this wait.
    Step(0.5);
    EXPECT_EQ(GamePreferences::GetGameCoins(), 10);
    EXPECT_EQ(Stored(), 3) << "the three items still lying on the pile are still stored";

    // The loop ends because ActivateObject takes the item off the pile at once. Now each item
    // lowers the count, from 3 to 0, and the coins reach 5 * 5 = 25.
    while (pile.GetTransform().ChildCount() > 0) {
        Top(pile).ActivateObject(kPile);
        Step(0.05);
    }
    Step(0.5);
    EXPECT_EQ(GamePreferences::GetGameCoins(), 25);
    EXPECT_EQ(Stored(), 0);
}

}  // namespace
}  // namespace pp::test
