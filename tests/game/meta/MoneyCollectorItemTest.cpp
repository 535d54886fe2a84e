/*
 * Tests what happens from the moment a money item is collected until its coins are credited. Load
 * puts one stored item on the pile; ActivateObject then detaches it at once, while an icon under
 * the coin label flies to that label. The coins, the stored count and the item's destruction
 * follow later, so the tests advance time with Step and look just before and just after that
 * moment. The last test covers the collider switch by itself.
 */
#include "game/meta/MoneyCollectorItem.h"

#include "PileFixture.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/LogCapture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/SaveManager.h"
#include "game/meta/MoneyCollector.h"
#include "game/ui/UIController.h"

#include <gtest/gtest.h>

#include <memory>

namespace pp::test {
namespace {

constexpr const char* kPile = "ShredderMoneyPile";

// One item, worth 5, rebuilt from a stored count of 1 on the pile.
class MoneyItemTest : public PileTest {
  protected:
    // The templates are registered before the layout is loaded, and the stored count is raised
    // before CreateMoneyAtStart, which builds the pile from that count: 1 stored gives the one
    // child returned here. The layout names no coin text, so the label is handed to the
    // UIController by hand.
    MoneyCollectorItem& Load(bool withIcon = true) {
        scene().AddTemplateSource("Money", kMoneyTemplate);
        if (withIcon) scene().AddTemplateSource("moneyUI", kMoneyIconTemplate);
        LoadLayout(MoneyPileLayout());
        Frames(1);
        UIController::Instance->coinTMPRO = scene().Find("/Canvas/Common/Coins")->GetComponent<Text>();
        SaveManager::AddMoneyMoneyCollector(kPile);
        MoneyCollector& pile = *scene().Find("/Pile")->GetComponent<MoneyCollector>();
        pile.CreateMoneyAtStart();
        return *pile.GetTransform().GetChild(0)->Object().GetComponent<MoneyCollectorItem>();
    }
    Transform& CoinLabel() { return scene().Find("/Canvas/Common/Coins")->GetTransform(); }
    static int Stored() { return SaveManager::GetMoneyFromMoneyCollector(kPile); }
};

TEST_F(MoneyItemTest, LeavesThePileAtOnceAndCreditsItsValueWhenTheIconArrives) {
    MoneyCollectorItem& item = Load();
    // The item is gone by the end of the test, so its life is followed through a weak token rather
    // than through the reference.
    const std::weak_ptr<bool> alive = item.Object().LifeToken();
    const Transform& pile = scene().Find("/Pile")->GetTransform();
    const glm::vec3 where = item.GetTransform().Position();

    item.ActivateObject(kPile);
    EXPECT_EQ(pile.ChildCount(), 0);
    EXPECT_EQ(item.GetTransform().Parent(), nullptr);
    ExpectNear(item.GetTransform().Position(), where, "detached where it lay");

    // The two steps bracket the arrival: nothing is credited at 0.35 s, everything is by 0.40 s.
    Step(0.35);
    EXPECT_EQ(GamePreferences::GetGameCoins(), 0) << "the icon is still on its way";
    EXPECT_EQ(Stored(), 1);
    // The item still exists here, hidden by a zero scale and an invisible renderer. After the next
    // step `item` must not be used any more.
    EXPECT_FLOAT_EQ(item.GetTransform().LocalScale().x, 0.0f);
    EXPECT_FALSE(item.GetComponent<MeshRenderer>()->visible);

    Step(0.05);
    EXPECT_EQ(GamePreferences::GetGameCoins(), 5);
    EXPECT_EQ(Stored(), 0);
    EXPECT_TRUE(alive.expired()) << "the item is destroyed on arrival";
    EXPECT_EQ(CoinLabel().ChildCount(), 0) << "and so is its icon";
}

TEST_F(MoneyItemTest, TheIconPopsUpOnTheCoinLabelAndFliesIntoIt) {
    MoneyCollectorItem& item = Load();
    item.ActivateObject(kPile);
    ASSERT_EQ(CoinLabel().ChildCount(), 1);
    Transform& icon = *CoinLabel().GetChild(0);
    EXPECT_FLOAT_EQ(icon.LocalScale().x, 0.0f);
    // The icon is a child of the label, so the length of this vector serves as its distance to go.
    const glm::vec2 start = icon.Object().GetComponent<RectTransform>()->anchoredPosition;
    ASSERT_GT(glm::length(start), 10.0f) << "the icon starts where the item lay on screen";

    Step(0.17);
    EXPECT_NEAR(icon.LocalScale().x, 1.0f, 1e-4f);
    // This makes 0.32 s in total, late in the flight but before the arrival that destroys the
    // icon. A start 100 units away must be less than 25 away by now.
    Step(0.15);
    const glm::vec2 late = icon.Object().GetComponent<RectTransform>()->anchoredPosition;
    EXPECT_LT(glm::length(late), 0.25f * glm::length(start));
}

TEST_F(MoneyItemTest, ASecondActivationDoesNothing) {
    MoneyCollectorItem& item = Load();
    item.ActivateObject(kPile);
    // The first flight is still running here. A second one would show as two icons, or as 10 coins
    // instead of 5.
    item.ActivateObject(kPile);
    EXPECT_EQ(CoinLabel().ChildCount(), 1);
    Step(0.5);
    EXPECT_EQ(GamePreferences::GetGameCoins(), 5);
}

TEST_F(MoneyItemTest, WithoutTheIconTemplateTheItemIsStillCreditedOnTime) {
    MoneyCollectorItem& item = Load(false);
    // The capture starts after Load, so the message found comes from the activation.
    LogCapture log;
    item.ActivateObject(kPile);
    EXPECT_TRUE(log.Contains("moneyUI"));
    Step(0.35);
    EXPECT_EQ(GamePreferences::GetGameCoins(), 0);
    Step(0.05);
    EXPECT_EQ(GamePreferences::GetGameCoins(), 5);
    EXPECT_EQ(Stored(), 0);
}

TEST_F(MoneyItemTest, ToggleColliderSwitchesTheItemsCollider) {
    MoneyCollectorItem& item = Load();
    item.ToggleCollider(false);  // no collider configured: nothing to switch
    auto* collider = item.Object().AddComponent<MeshCollider>();
    collider->points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // The item template sets no meshCollider, which is why the call above had nothing to switch;
    // from here on the item has one.
    item.meshCollider = collider;
    item.ToggleCollider(false);
    EXPECT_FALSE(collider->IsEnabled());
    item.ToggleCollider(true);
    EXPECT_TRUE(collider->IsEnabled());
}

}  // namespace
}  // namespace pp::test
