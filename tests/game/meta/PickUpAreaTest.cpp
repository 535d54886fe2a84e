/*
 * Tests how the value collected in a run becomes trash bags on a pickup area. Run puts the value
 * into the GameManager and calls InstantiateTrash, which fixes the number of bags, adds it to the
 * stored count and lets the bags jump onto the pile one after another. The pile and the stored
 * count are checked separately, since a full pile or the tutorial makes them differ. The last
 * suite goes the other way and rebuilds the pile from the stored count during the first frame.
 */
#include "game/meta/PickUpArea.h"

#include "PileFixture.h"
#include "game/core/GameManager.h"
#include "game/core/SaveManager.h"
#include "game/meta/StackGrid.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace pp::test {
namespace {

// A pickup area of pool 0 at (10, 0, 0) whose bags jump from (0, 5, -3).
// The bag template is inactive, so a bag that was not switched on stays hidden.
std::string AreaLayout(const std::string& areaFields = "") {
    // `areaFields` lands inside the PickUpArea component after its last field, so it has to begin
    // with a comma.
    return R"({"objects": [
  {"name": "GameManager", "components": [{"type": "GameManager"}]},
  {"name": "PumpMachine0", "components": [{"type": "PumpMachineController", "ID": 0}]},
  {"name": "Pool0", "components": [{"type": "PoolController", "ID": 0}]},
  {"name": "Queue", "components": [{"type": "QueueController", "poolControllerList": ["/Pool0"]}]},
  {"name": "JumpPoint", "position": [0, 5, -3]},
  {"name": "Hand"},
  {"name": "Area", "position": [10, 0, 0],
   "components": [{"type": "PickUpArea", "thisPumpMachineController": "/PumpMachine0",
                   "trashObject": {"template": "Bag"}, "mainJumpTransform": "/JumpPoint")" +
           areaFields + R"(}]}
]})";
}

class PickUpAreaTest : public PileTest {
  protected:
    // The returned area has already been through its first frame, the one that rebuilds a saved
    // pile. Whatever that rebuild reads must be stored before this call.
    PickUpArea& Load(const std::string& areaFields = "") {
        scene().AddTemplateSource("Bag", R"({"name": "Bag", "active": false,
            "components": [{"type": "PickUps"}]})");
        LoadLayout(AreaLayout(areaFields));
        Frames(1);
        return *scene().Find("/Area")->GetComponent<PickUpArea>();
    }
    // The dirt value of a run comes back through the game manager.
    void Run(PickUpArea& area, int collected) {
        GameManager::instance->noOfCollectedItems = collected;
        // The area takes the value over and leaves the game manager's counter at zero, so a second
        // run does not count it again.
        area.InstantiateTrash();
    }
    // The child index is the slot number, so this fails for a bag still in the air; step past the
    // jumps before calling it.
    void ExpectBagsOnSlots(const Transform& pile, int from = 0) {
        const StackGrid grid;
        for (int i = from; i < pile.ChildCount(); ++i) {
            ExpectNear(pile.GetChild(i)->LocalPosition(), grid.Slot(i), "bag " + std::to_string(i));
            EXPECT_TRUE(pile.GetChild(i)->Object().ActiveSelf()) << "bag " << i;
        }
    }
};

// `bags` is what lies on the pile and `stored` what the save holds. They are separate because the
// tutorial shows a fixed five bags whatever was collected.
struct BagRunCase {
    const char* name;
    int collected;
    int perBag;
    bool tutorialDone;
    int bags;
    int stored;
};
// GoogleTest finds this by argument lookup, so it has to stay in the namespace of the struct.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const BagRunCase& c, std::ostream* os) {
    *os << c.name;
}

class BagRun : public PickUpAreaTest, public ::testing::WithParamInterface<BagRunCase> {};

TEST_P(BagRun, TurnsTheCollectedValueIntoBagsOnThePile) {
    const BagRunCase& c = GetParam();
    SetTutorialDone(c.tutorialDone);
    PickUpArea& area = Load(R"(, "numberOfItemsInEachTrashBag": )" + std::to_string(c.perBag));
    Run(area, c.collected);
    // Bags follow each other every 0.1 s, so the seventh, the most in the table, starts at 0.6 s
    // and has landed by now.
    Step(1.5);

    EXPECT_EQ(GameManager::instance->noOfCollectedItems, 0);
    EXPECT_EQ(area.GetTransform().ChildCount(), c.bags);
    EXPECT_EQ(SaveManager::GetTrashesInHolder(0), c.stored);
    ExpectBagsOnSlots(area.GetTransform());
}

// The number of bags is the whole division plus one, but zero when the division gives zero: 25 /
// 10 = 2 gives 3, 10 / 10 = 1 gives 2, 25 / 4 = 6 gives 7, and 9 / 10 = 0 gives none. The names
// become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(PickUpArea, BagRun,
                         ::testing::Values(BagRunCase{"severalBagsAndOneMore", 25, 10, true, 3, 3},
                                           BagRunCase{"exactlyOneBagsWorthGivesTwo", 10, 10, true, 2, 2},
                                           BagRunCase{"belowOneBagGivesNone", 9, 10, true, 0, 0},
                                           BagRunCase{"nothingCollected", 0, 10, true, 0, 0},
                                           BagRunCase{"otherBagSize", 25, 4, true, 7, 7},
                                           BagRunCase{"tutorialShowsFiveButStoresTheRealCount", 25, 10, false,
                                                      5, 3},
                                           BagRunCase{"tutorialShowsFiveEvenForNothing", 0, 10, false, 5, 0},
                                           BagRunCase{"zeroBagSizeMakesNoBags", 25, 0, true, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PickUpAreaTest, BagsJumpOneAfterAnotherFromTheJumpPoint) {
    SetTutorialDone(true);
    PickUpArea& area = Load();
    Run(area, 25);
    const Transform& pile = area.GetTransform();
    ASSERT_EQ(pile.ChildCount(), 1);
    ExpectNear(pile.GetChild(0)->Position(), {0, 5, -3}, "a new bag starts at the jump point");
    // The full number is known at once, although just one bag exists so far.
    EXPECT_EQ(area.valueOfCollectedTrash, 3);

    // The steps look at 0.05, 0.15 and 0.25 s, in the middle between the starts at 0, 0.1 and 0.2
    // s, so small timing differences do not matter.
    Step(0.05);
    EXPECT_EQ(pile.ChildCount(), 1);
    EXPECT_GT(glm::length(pile.GetChild(0)->LocalPosition() - StackGrid{}.Slot(0)), 1.0f)
        << "the bag is still on its way";
    Step(0.1);
    EXPECT_EQ(pile.ChildCount(), 2);
    Step(0.1);
    EXPECT_EQ(pile.ChildCount(), 3);
    Step(0.5);
    EXPECT_EQ(pile.ChildCount(), 3);
    ExpectBagsOnSlots(pile);
}

TEST_F(PickUpAreaTest, ASecondRunContinuesWherePileStandsAndATakenBagFreesItsSlot) {
    SetTutorialDone(true);
    PickUpArea& area = Load();
    Transform& pile = area.GetTransform();
    // 25 gives three bags and the 10 below gives two, on slots 3 and 4.
    Run(area, 25);
    Step(1.0);
    Run(area, 10);
    Step(1.0);
    ASSERT_EQ(pile.ChildCount(), 5);
    ExpectBagsOnSlots(pile);

    // The character takes the top bag; the next bag lands exactly in its place.
    Transform* taken = pile.GetChild(4);
    // The new parent takes the bag out of the pile's children. Four remain, so slot 4 is the next
    // one to fill.
    taken->SetParent(&scene().Find("/Hand")->GetTransform(), true);
    area.CreateTrash();
    Step(0.5);
    ASSERT_EQ(pile.ChildCount(), 5);
    ExpectNear(pile.GetChild(4)->LocalPosition(), StackGrid{}.Slot(4), "the freed slot");
    // The two runs stored 3 + 2 = 5; CreateTrash makes a bag without adding to the count.
    EXPECT_EQ(SaveManager::GetTrashesInHolder(0), 5);
}

TEST_F(PickUpAreaTest, AFullPileRefusesBagsButTheStoredCountKeepsThem) {
    SetTutorialDone(true);
    // A bag is refused only while the pile has more than 2: three fit.
    PickUpArea& area = Load(R"(, "maxTrashHolding": 2)");
    // 60 makes seven bags. Three fit, four are refused, and the stored count still takes seven.
    Run(area, 60);
    Step(1.5);
    EXPECT_EQ(area.GetTransform().ChildCount(), 3);
    EXPECT_EQ(SaveManager::GetTrashesInHolder(0), 7);
    // A direct call is held to the same limit as a run.
    area.CreateTrash();
    Frames(1);
    EXPECT_EQ(area.GetTransform().ChildCount(), 3);
}

struct RebuildCase {
    const char* name;
    bool tutorialDone;
    int maxHolding;
    int bags;
};
void PrintTo(const RebuildCase& c, std::ostream* os) {
    *os << c.name;
}

class SavedPile : public PickUpAreaTest, public ::testing::WithParamInterface<RebuildCase> {};

TEST_P(SavedPile, IsRebuiltAtLaunchWithoutJumps) {
    const RebuildCase& c = GetParam();
    SetTutorialDone(c.tutorialDone);
    // Twenty is more than the 18 slots of one layer, so a full rebuild also reaches the second.
    SaveManager::SetTrashesInHolder(0, 20);
    // The first frame runs the rebuild: the bags are in place at once.
    PickUpArea& area = Load(R"(, "maxTrashHolding": )" + std::to_string(c.maxHolding));
    const Transform& pile = area.GetTransform();
    EXPECT_EQ(pile.ChildCount(), c.bags);
    ExpectBagsOnSlots(pile);
    // Index 18 is the first bag of the second layer, half a unit up. The smaller piles have no
    // such child.
    if (c.bags > 18) {
        EXPECT_FLOAT_EQ(pile.GetChild(18)->LocalPosition().y, 0.5f);
    }
    EXPECT_EQ(SaveManager::GetTrashesInHolder(0), 20);
}

// A maximum of 4 gives five bags, since a bag is refused only above it. In every row the stored
// count stays 20, even when no bag is shown.
INSTANTIATE_TEST_SUITE_P(PickUpArea, SavedPile,
                         ::testing::Values(RebuildCase{"allStoredBags", true, 300, 20},
                                           RebuildCase{"stopsWhenFull", true, 4, 5},
                                           RebuildCase{"notBeforeTheTutorialIsDone", false, 300, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pp::test
