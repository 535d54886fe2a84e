/*
 * Loads a shredder, its money pile and the economy into a small scene and checks how a dropped bag
 * becomes money items, how the body pulses and how a stored pile comes back. Config and saved
 * values are set before Load, because Load also runs the first frame. After that, tests step time
 * and read the pile's children and the stored count.
 */
#include "game/meta/ShredderController.h"

#include "PileFixture.h"
#include "game/core/EconomyController.h"
#include "game/core/SaveManager.h"
#include "game/meta/MoneyCollector.h"

#include <gtest/gtest.h>

namespace pp::test {
namespace {

class ShredderTest : public PileTest {
  protected:
    ShredderController& Load() {
        scene().AddTemplateSource("Money",
                                  R"({"name": "Money", "components": [{"type": "MoneyCollectorItem"}]})");
        // The mouth and the pile lie 4 m apart in x, so an item's first position tells where it
        // was spawned.
        LoadLayout(R"({"objects": [
  {"name": "Economy", "components": [{"type": "EconomyController"}]},
  {"name": "Shredder", "components": [{"type": "ShredderController", "targetTransform": "Mouth",
                                       "_moneyCollector": "/Pile", "shapeTransform": "Body"}],
   "children": [{"name": "Mouth", "position": [0, 2, 0]}, {"name": "Body", "scale": [2, 2, 2]}]},
  {"name": "Pile", "position": [4, 0, 0],
   "components": [{"type": "MoneyCollector", "MoneyPrefab": {"template": "Money"},
                   "moneyParentName": "ShredderMoneyPile"}]}
]})");
        Frames(1);
        return *scene().Find("/Shredder")->GetComponent<ShredderController>();
    }
};

TEST_F(ShredderTest, EveryDroppedBagSpillsTheTunableNumberOfItemsFromTheMouth) {
    SetTutorialDone(true);
    config.SetInt("I_ECO_TRASH_VALUE", 4);
    ShredderController& shredder = Load();
    ASSERT_EQ(EconomyController::instance->moneyFromTrashValue, 4);
    shredder.DropMoney();
    const Transform& pile = Pile("/Pile");
    // The first item exists as soon as DropMoney returns; the rest follow within the next second.
    ASSERT_EQ(pile.ChildCount(), 1);
    ExpectNear(pile.GetChild(0)->Position(), {0, 2, 0}, "items start at the shredder's mouth");
    Step(1.0);
    EXPECT_EQ(pile.ChildCount(), 4);
    EXPECT_EQ(SaveManager::GetMoneyFromMoneyCollector("ShredderMoneyPile"), 4);
}

TEST_F(ShredderTest, TheBodyPulsesBetweenItsScaleAndThreeAndAHalfPercentMore) {
    ShredderController& shredder = Load();
    const Transform& body = *shredder.shapeTransform;
    // Two pulses of 0.3 s each way: grown at 0.3 s and 0.9 s, back at 0.6 s and 1.2 s.
    const double at[] = {0.3, 0.6, 0.9, 1.2};
    // The body's scale is 2, and 2 * 1.035 = 2.07.
    const float want[] = {2.07f, 2.0f, 2.07f, 2.0f};
    double now = 0.0;
    for (int i = 0; i < 4; ++i) {
        Step(at[i] - now);
        now = at[i];
        EXPECT_NEAR(body.LocalScale().x, want[i], 0.004f) << "at " << at[i] << " s";
    }
}

TEST_F(ShredderTest, RestoresItsPileAtLaunchOnlyWhenItsCountIsStored) {
    SetTutorialDone(true);
    // Stores a count of 3 under the pile's name. It must still be 3 after loading: restored items
    // are not counted again, or the pile would grow with each launch.
    for (int i = 0; i < 3; ++i) SaveManager::AddMoneyMoneyCollector("ShredderMoneyPile");
    Load();
    EXPECT_EQ(Pile("/Pile").ChildCount(), 3);
    EXPECT_EQ(SaveManager::GetMoneyFromMoneyCollector("ShredderMoneyPile"), 3);
}

}  // namespace
}  // namespace pp::test
