// How the HUD answers the player: greyed buy buttons that still answer a press, the drag hint
// that goes with the first move, offers that close with the pool's cleaning, the counter that
// counts, and the ad cards' words.
#include "HudFixture.h"
#include "engine/input/FloatingJoystick.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EconomyController.h"
#include "game/core/GamePreferences.h"
#include "game/ui/AdCardWords.h"
#include "game/ui/CoinCounter.h"
#include "game/ui/SuctionCue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace pp::test {
namespace {

class HudFeel : public HudTest {
  protected:
    // The tutorial counts as done before the park is built, so it starts as for a returning
    // player. The fixed starting price of 100 makes the coin amounts in the cases below
    // independent of the game's own prices.
    void BuildPark() {
        store.SetInt("tutorial", 1);
        Build(true);
        EconomyController::instance->startPriceLengthUpgrade = 100;
    }
};

// Grey and pressable are separate answers: too few coins only grey the button, while the cap also
// stops the press.
struct GreyCase {
    const char* name;
    int coins;
    int level;  // pool 3's length level; its price is 100 x (level + 1), its cap 3
    bool greyed;
    bool pressable;
};
void PrintTo(const GreyCase& c, std::ostream* os) {
    *os << c.name;
}

class BuyButtonLook : public HudFeel, public ::testing::WithParamInterface<GreyCase> {};

TEST_P(BuyButtonLook, GreyWhenTheCoinsFallShortStillPressableUntilTheCap) {
    const GreyCase& c = GetParam();
    BuildPark();
    store.SetInt("poolID_3_RobotLevel", c.level);
    SetCoins(c.coins);
    ui->ToggleVaccumUpgrade(true, 3);
    // Level and coins are both stored by now, and the refresh works out the look from them.
    ui->RefreshAllButtonUI();
    const Button* buy = Obj("/Canvas/Vac3/LenBuy")->GetComponent<Button>();
    EXPECT_EQ(buy->greyed, c.greyed);
    EXPECT_EQ(ButtonPressable("/Canvas/Vac3/LenBuy"), c.pressable);
}

// The cases sit on both sides of the price: 99 is short of 100 and 100 is enough, while 199 is
// short of the 200 asked at level 1. At level 3 the cap decides, so even 2000 coins leave the
// button grey.
INSTANTIATE_TEST_SUITE_P(UI, BuyButtonLook,
                         ::testing::Values(GreyCase{"noCoins", 0, 0, true, true},
                                           GreyCase{"oneShort", 99, 0, true, true},
                                           GreyCase{"exactly", 100, 0, false, true},
                                           GreyCase{"plenty", 2000, 0, false, true},
                                           GreyCase{"secondLevelOneShort", 199, 1, true, true},
                                           GreyCase{"atTheCap", 2000, 3, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HudFeel, PressOnAGreyedButtonShowsNoMoneyAndShakesItBackToItsPlace) {
    BuildPark();
    store.SetInt("poolID_3_RobotLevel", 0);
    SetCoins(40);
    ui->ToggleVaccumUpgrade(true, 3);
    ui->RefreshAllButtonUI();
    auto* rect = Obj("/Canvas/Vac3/LenBuy")->AddComponent<RectTransform>();
    // A resting place away from the origin, so that settling at zero would fail the checks at the
    // end.
    rect->anchoredPosition = {250, 180};
    Button* buy = Obj("/Canvas/Vac3/LenBuy")->GetComponent<Button>();
    // The test wires the press to the HUD's upgrade handler itself. With 40 coins against a price
    // of 100 the handler must refuse, leaving coins and level as they were.
    buy->AddListener([this] { ui->OnClickRobotLengthUpgrade(3); });

    ASSERT_TRUE(buy->Click()) << "a greyed button takes the press";
    EXPECT_EQ(Popups(), 1) << "the no-money popup";
    EXPECT_EQ(Coins(), 40);
    EXPECT_EQ(store.GetInt("poolID_3_RobotLevel", 0), 0);
    // The largest distance over 12 frames is kept, because a single frame could catch the button
    // just as it swings through its resting place.
    float furthest = 0.0f;
    for (int i = 0; i < 12; ++i) {
        Frames(1);
        furthest = std::max(furthest, std::abs(rect->anchoredPosition.x - 250.0f));
    }
    EXPECT_GT(furthest, 5.0f) << "the button shakes";
    // The second press comes while the button may be off its place. If a new shake took the
    // current position as its rest, the button would settle beside 250.
    buy->Click();  // again, mid-shake
    Frames(40);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 250.0f) << "and settles where it belongs";
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, 180.0f);
}

TEST_F(HudFeel, DragHintGoesWithTheFirstMoveAndDoesNotComeBack) {
    BuildPark();
    auto* stick = Obj("/Canvas")->AddComponent<FloatingJoystick>();
    ui->floatingJoystick = stick;
    ASSERT_TRUE(On("/Canvas/Drag")) << "a returning player is told how to move";
    input.SetScreenSize({720, 1280});
    // The press alone gives the stick no direction. Only the move of 120 pixels along y counts as
    // the player having moved.
    input.PressAt({360, 900});
    Frames(3);
    EXPECT_TRUE(On("/Canvas/Drag")) << "a finger held still is no move yet";
    input.MoveTo({360, 780});
    Frames(1);
    EXPECT_FALSE(On("/Canvas/Drag"));
    EXPECT_TRUE(ui->PlayerHasMoved());
    input.Release();
    Frames(1);
    // A request to show the hint is refused from now on, because the HUD remembers the first move.
    ui->ToggleDragAndMoveButton(true);  // the mode switch's return to the park
    EXPECT_FALSE(On("/Canvas/Drag")) << "the hint has done its job";
    ui->ToggleDragAndMoveButton(false);
    EXPECT_FALSE(On("/Canvas/Drag"));
}

// The "poolIsClean" toggle does more than show an element. Switching it on closes the offer and
// blocks later requests for it; switching it off lifts the block.
TEST_F(HudFeel, MaxLengthOfferClosesWhenThePoolIsCleanAndWaitsForTheNextRun) {
    BuildPark();
    ui->ToggleRVLengthToMaxButton(true);
    ASSERT_TRUE(On("/Canvas/MaxLength"));
    ui->ToggleUI(true, "poolIsClean");
    EXPECT_FALSE(On("/Canvas/MaxLength")) << "nothing is left for a longer arm to reach";
    ui->ToggleRVLengthToMaxButton(true);
    EXPECT_FALSE(On("/Canvas/MaxLength")) << "not offered again over a clean pool";
    ui->ToggleUI(false, "poolIsClean");  // the next entry into a cleaning
    ui->ToggleRVLengthToMaxButton(true);
    EXPECT_TRUE(On("/Canvas/MaxLength"));
}

TEST_F(HudFeel, UnlockBannerNamesThePoolAsPlayersCountAndGoesByItself) {
    BuildPark();
    SceneObject* banner = Obj("/Canvas/Badge");  // any hidden element will do as the banner
    banner->AddComponent<Text>();
    ui->poolUnlockedBanner = banner;
    ui->poolUnlockedText = banner->GetComponent<Text>();
    // Pools are numbered from 0 inside the game and from 1 on the banner, so index 2 reads as POOL
    // 3.
    ui->ShowPoolUnlocked(2);
    EXPECT_TRUE(banner->ActiveSelf());
    EXPECT_EQ(banner->GetComponent<Text>()->text, "POOL 3 UNLOCKED!");
    Step(2.0);
    ui->ShowPoolUnlocked(3);  // a second unlock restarts the stay
    // 4 s after the first unlock but only 2 s after the second. At the last check 3.5 s have
    // passed since the second, so the stay is longer than 2 s and no longer than 3.5 s, and the
    // first one alone would have ended by now.
    Step(2.0);
    EXPECT_TRUE(banner->ActiveSelf());
    EXPECT_EQ(banner->GetComponent<Text>()->text, "POOL 4 UNLOCKED!");
    Step(1.5);
    EXPECT_FALSE(banner->ActiveSelf());
}

TEST(CoinCounterStep, CountsAtAnEvenPaceAndLandsExactly) {
    // From 0 toward 90 over 0.45 s: 200 coins a second.
    float shown = 0.0f;
    std::vector<float> seen;
    // Each frame adds 200 / 60, about 3.33 coins, so 90 takes 27 frames, with one either way for
    // float rounding. The exact comparison works only because Step stops on the target and does
    // not pass it; the limit of 40 ends the loop if it fails to.
    for (int i = 0; i < 40 && shown != 90.0f; ++i) {
        shown = CoinCounter::Step(shown, 90.0f, 90.0f, 1.0f / 60.0f, 0.45f);
        seen.push_back(shown);
    }
    EXPECT_EQ(shown, 90.0f);
    EXPECT_LE(seen.size(), 28u) << "within the duration, give or take a frame";
    EXPECT_GE(seen.size(), 26u) << "not at once";
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // Small gains still tick at 20 a second; spending counts down.
    EXPECT_FLOAT_EQ(CoinCounter::Step(10.0f, 12.0f, 2.0f, 0.05f, 0.45f), 11.0f);
    // The pace comes from the whole change: 90 / 0.45 is 200 a second, so 0.1 s takes off 20 and
    // leaves 80. A gain of 2 would give only about 4.4 a second, so the minimum of 20 applies
    // above and 0.05 s adds 1.
    EXPECT_FLOAT_EQ(CoinCounter::Step(100.0f, 10.0f, -90.0f, 0.1f, 0.45f), 80.0f);
    EXPECT_FLOAT_EQ(CoinCounter::Step(5.0f, 7.0f, 2.0f, 0.0f, 0.45f), 5.0f) << "a paused frame holds";
}

TEST_F(HudFeel, CounterCountsUpBouncesAndSettlesOnTheHudsText) {
    // The coins are set before the park is built, so the counter begins at 10 and has nothing to
    // count yet.
    SetCoins(10);
    BuildPark();
    auto* counter = Obj("/Canvas/Coins")->GetComponent<CoinCounter>();
    counter->duration = 0.45f;
    Frames(1);
    ASSERT_EQ(TextAt("/Canvas/Coins"), "10");
    GamePreferences::AddGameCoins(1500);
    Frames(1);
    EXPECT_GT(Obj("/Canvas/Coins")->GetTransform().LocalScale().x, 1.1f) << "the counter jumps";
    std::vector<std::string> texts;
    for (int i = 0; i < 40; ++i) {
        // The text is taken before each frame, so the first entry is what one frame of counting
        // had reached.
        texts.push_back(TextAt("/Canvas/Coins"));
        Frames(1);
    }
    EXPECT_NE(texts.front(), "1.5K") << "counting, not jumping to the end";
    // A shortened text such as 1.5K stands for a range of amounts, so the text alone could match
    // too early. The number behind it has to be near 10 + 1500 = 1510 as well.
    EXPECT_GT(counter->Shown(), 1509.0f);
    EXPECT_EQ(TextAt("/Canvas/Coins"), GamePreferences::FormatNumberText(1510));
    EXPECT_NEAR(Obj("/Canvas/Coins")->GetTransform().LocalScale().x, 1.0f, 1e-3f);
}

TEST_F(HudFeel, CoinLabelHasOneWriterThatListensToThePark) {
    SetCoins(10);
    BuildPark();
    ASSERT_EQ(TextAt("/Canvas/Coins"), "10");
    // Every change of the coins reaches the label through the park's announcement.
    GamePreferences::AddGameCoins(5);
    // No frame runs between the change and this check, so the label is already written when the
    // call returns.
    EXPECT_EQ(TextAt("/Canvas/Coins"), "15");
    GamePreferences::SubtractGameCoins(3);
    EXPECT_EQ(TextAt("/Canvas/Coins"), "12");
    // The HUD itself never writes it: without its counter the label keeps its text.
    scene().Destroy(Obj("/Canvas/Coins")->GetComponent<CoinCounter>());
    Frames(1);
    // A text that no coin amount could produce. Neither a change of the coins nor a direct
    // UpdateCoinsUI may replace it.
    Obj("/Canvas/Coins")->GetComponent<Text>()->text = "mine";
    GamePreferences::AddGameCoins(100);
    ui->UpdateCoinsUI();
    Frames(1);
    EXPECT_EQ(TextAt("/Canvas/Coins"), "mine");
    // Zero also means that nothing else was listening to the coins.
    EXPECT_EQ(Park::Current().CoinsChanged.SubscriberCount(), 0u) << "the counter stopped listening";
}

TEST(SuctionCueTest, RingsCloseInOnTheHeadOneAfterAnother) {
    // Within one period a ring shrinks toward the head and brightens, then starts wide again.
    const auto a = SuctionCue::RingAt(0.0f, 0, 3, 0.6f), b = SuctionCue::RingAt(0.3f, 0, 3, 0.6f);
    EXPECT_GT(a.scale, b.scale) << "drawn in";
    EXPECT_GT(b.alpha, a.alpha);
    EXPECT_NEAR(SuctionCue::RingAt(0.6f, 0, 3, 0.6f).scale, a.scale, 1e-4f) << "and again";
    // The three rings are a third of a period apart, so the stream never stops.
    const float s0 = SuctionCue::RingAt(0.1f, 0, 3, 0.6f).scale,
                s1 = SuctionCue::RingAt(0.1f, 1, 3, 0.6f).scale,
                s2 = SuctionCue::RingAt(0.1f, 2, 3, 0.6f).scale;
    // At 0.1 s the rings are 1/6, 1/2 and 5/6 of the way through their period, in some order. None
    // is near the jump back to wide, so the gaps in scale are clear.
    EXPECT_GT(std::abs(s0 - s1), 0.4f);
    EXPECT_GT(std::abs(s1 - s2), 0.4f);
}

TEST(AdCardWordsTest, SayWhatTheVideoGivesNeverThePlacementsName) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"Upgrade_Length_Pool-2", "Watch a video for a longer robot arm"},
        {"Upgrade_Power_Pool-3", "Watch a video for a stronger magnet"},
        {"RV_Unlimited_pool2", "Watch a video for unlimited suction"},
        {"RV_MaxLength", "Watch a video for the longest arm"},
    };
    for (const auto& [placement, words] : cases) EXPECT_EQ(AdCardWords::Describe(placement, true), words);
    // These placements have no wording of their own to give away, and the last has a letter where
    // the pool number belongs. Each must still yield a line, one that does not contain the raw
    // name.
    for (const char* internal : {"Enter Vacuum", "Exit Vacuum", "CollectMoney", "Upgrade_Length_Pool-x"}) {
        const std::string line = AdCardWords::Describe(internal, false);
        EXPECT_FALSE(line.empty());
        EXPECT_EQ(line.find(internal), std::string::npos) << line;
    }
}

TEST_F(HudFeel, MoneyBagCardNamesTheCoinsItGives) {
    // The card's amount comes from the economy, so the park has to exist before the words are
    // asked for.
    BuildPark();
    const int coins = EconomyController::instance->GetRVSuitcaseMoney(1);
    // With an amount of 0 the comparison below could pass on a card that promises nothing.
    ASSERT_GT(coins, 0);
    EXPECT_EQ(AdCardWords::Describe("MoneyBag-1", true),
              "Watch a video for +" + GamePreferences::FormatNumberText(coins) + " coins");
}

}  // namespace
}  // namespace pp::test
