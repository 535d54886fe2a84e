#include "game/autopilot/GamePilot.h"

#include "engine/ui/Button.h"
#include "game/autopilot/WalkFixture.h"
#include "game/core/GamePreferences.h"
#include "game/ui/UIController.h"

#include <optional>
#include <string>
#include <vector>

namespace pp::test {
namespace {

// The walking fixture with a HUD holding the money-bag offer: a take button
// above the middle of the screen and a decline button below it. What the
// buttons do is the test's: the decline always closes the offer, the take
// closes it (and pays) only when the video is watched.
const char* kHud = R"(,
  {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
    {"name": "MoneyBagPanel", "active": false, "children": [
      {"name": "TakeMoneyBagButton", "components": [
          {"type": "RectTransform", "anchoredPosition": [0, 200], "sizeDelta": [300, 100]},
          {"type": "Image"}, {"type": "Button"}]},
      {"name": "CloseMoneyBagButton", "components": [
          {"type": "RectTransform", "anchoredPosition": [0, -200], "sizeDelta": [300, 100]},
          {"type": "Image"}, {"type": "Button"}]}]}]},
  {"name": "UI", "components": [{"type": "UIController", "moneyBagUI": "/HUD/MoneyBagPanel"}]})";

class GamePilotTest : public WalkFixture {
  protected:
    GamePilotTest() {
        LoadPark(kHud);
        panel = scene().Find("HUD/MoneyBagPanel");
        button("TakeMoneyBagButton")->AddListener([this] {
            pressed.push_back("take");
            if (!videoWatched) return;
            // The video played and paid the bag.
            panel->SetActive(false);
            GamePreferences::AddGameCoins(100);
        });
        button("CloseMoneyBagButton")->AddListener([this] {
            pressed.push_back("decline");
            panel->SetActive(false);
        });
        Frames(1);
    }
    Button* button(const std::string& name) {
        return scene().Find("HUD/MoneyBagPanel/" + name)->GetComponent<Button>();
    }
    // Shows the offer and lets the pilot play until it is closed or `seconds` pass.
    bool Offer(float seconds = 5.0f) {
        // Half a second without it first, as between two showings in the game.
        for (int f = 0; f < 30; ++f) {
            (styled ? *styled : pilot).Step(scene(), 1.0f / 60.0f);
            Frames(1);
        }
        panel->SetActive(true);
        for (int f = 0; f < static_cast<int>(seconds * 60.0f); ++f) {
            answeredAfter = static_cast<float>(f + 1) / 60.0f;
            (styled ? *styled : pilot).Step(scene(), 1.0f / 60.0f);
            Frames(1);
            if (!panel->ActiveSelf()) return true;
        }
        return false;
    }

    GamePilot pilot{input};
    // A pilot with a person's style, used by Offer() instead when set.
    std::optional<GamePilot> styled;
    float answeredAfter = 0.0f;
    SceneObject* panel = nullptr;
    bool videoWatched = true;
    std::vector<std::string> pressed;
};

TEST_F(GamePilotTest, TakesTheFirstMoneyBagAndDeclinesTheLaterOnes) {
    for (int showing = 0; showing < 3; ++showing)
        ASSERT_TRUE(Offer()) << "showing " << showing << " left open";
    EXPECT_EQ(pressed, (std::vector<std::string>{"take", "decline", "decline"}));
}

TEST_F(GamePilotTest, DeclinesAnOfferThatAFailedVideoLeftOpen) {
    videoWatched = false;
    ASSERT_TRUE(Offer()) << "the pilot kept waiting on a video that never paid";
    EXPECT_EQ(pressed, (std::vector<std::string>{"take", "decline"}));
    // The next bag is not tried with a video again.
    videoWatched = true;
    ASSERT_TRUE(Offer());
    EXPECT_EQ(pressed.back(), "decline");
}

TEST_F(GamePilotTest, APersonReadsTheOfferFirstAndAnswersItByTheirStyle) {
    std::string error;
    auto keen = PilotStyle::Parse("reaction=2,offers=1", error);
    ASSERT_TRUE(keen) << error;
    styled.emplace(input, *keen, 7);
    ASSERT_TRUE(Offer());
    EXPECT_GE(answeredAfter, 1.0f) << "answered at once";
    EXPECT_LE(answeredAfter, 3.5f);
    // Every bag is taken, not just the first as the perfect player does.
    ASSERT_TRUE(Offer());
    EXPECT_EQ(pressed, (std::vector<std::string>{"take", "take"}));

    auto never = PilotStyle::Parse("offers=0", error);
    ASSERT_TRUE(never) << error;
    styled.emplace(input, *never, 7);
    ASSERT_TRUE(Offer());
    EXPECT_LE(answeredAfter, 0.5f);
    EXPECT_EQ(pressed.back(), "decline") << "the first bag is declined too";
}

TEST_F(GamePilotTest, PressesEachAnswerOnce) {
    // A take whose panel closes a moment later (the video starts) is not pressed twice.
    ASSERT_TRUE(Offer());
    for (int f = 0; f < 120; ++f) {
        pilot.Step(scene(), 1.0f / 60.0f);
        Frames(1);
    }
    EXPECT_EQ(pressed, (std::vector<std::string>{"take"}));
    EXPECT_FALSE(input.IsHeld()) << "the finger stays down after the press";
}

// The park after a money bag's video did not pay (or after a restart): the
// character stands in the bag, whose offer opens only on the way in, and the
// desk is the one other place to go.
class GamePilotInBagTest : public WalkFixture {
  protected:
    GamePilotInBagTest() {
        store.SetInt("tutorial", 1);
        LoadPark(std::string(kHud) + R"(,
  {"name": "MoneyBag1", "position": [0, 0, 0],
   "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 1.2, "center": [0, 0.8, 0]}]},
  {"name": "DeskMoneyPile", "position": [0, 0, -8],
   "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}]})");
        // The character has been in the bag since before the pilot starts.
        Frames(2);
    }
    GamePilot pilot{input};
};

TEST_F(GamePilotInBagTest, StepsOutOfTheBagAndWalksBackInSoThatItsOfferOpens) {
    ZoneFreezer& freezer = FreezeAt("MoneyBag1");
    bool leftIt = false;
    for (int f = 0; f < 40 * 60 && freezer.entered == 0; ++f) {
        pilot.Step(scene(), 1.0f / 60.0f);
        Frames(1);
        leftIt = leftIt || glm::length(glm::vec2(Position().x, Position().z)) > 3.0f;
    }
    EXPECT_TRUE(leftIt) << "the pilot stayed in the bag";
    EXPECT_EQ(freezer.entered, 1) << "the pilot never walked back into the bag";
}

}  // namespace
}  // namespace pp::test
