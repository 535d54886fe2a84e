/*
 * Checks the rewards that the HUD offers during play: the unlimited mode, the money bag and the
 * last length level. A test builds the park, opens an offer through ui, and then plays the part of
 * the ad service by calling the reward method or emitting a service event. Results are read from
 * the visible objects, the coins, the stored values, the analytics counts and the state of player
 * and character. BuildPark() has to come first, because it fills the pointers that the other
 * helpers use.
 */
#include "HudFixture.h"
#include "engine/physics/SphereCollider.h"
#include "engine/services/AdService.h"
#include "game/core/EconomyController.h"
#include "game/core/SaveManager.h"
#include "game/meta/CharacterControl.h"
#include "game/meta/MoneyBagController.h"
#include "game/meta/PumpMachineController.h"
#include "game/poolclean/PlayerController.h"
#include "game/poolclean/RobotController.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace pp::test {
namespace {

class HudOffers : public HudTest {
  protected:
    void BuildPark() {
        // Stored before Build(), so that the value is already there while the scene is set up.
        store.SetInt("tutorial", 1);
        Build();
        // The instances are fetched after Build(), and the pointers stay null until then.
        player = PlayerController::Instance;
        character = CharacterControl::Instance;
        EconomyController::instance->startPriceLengthUpgrade = 100;
        // The field names run one pool ahead of the bags: the 500 set here is what pool 1's bag is
        // worth, and the 1500 below is pool 2's. Pool 3's bag has no value.
        EconomyController::instance->RVMoneySuitcasePoolTwo = 500;
        EconomyController::instance->RVMoneySuitcasePoolThree = 1500;
    }
    // The character sits at pool p's pump machine and its robot is out.
    void SitAt(int pool) {
        // Sets the character's fields directly instead of walking it to the machine. The machine
        // and the ID must name the same pool.
        character->_currentPumpMachineController =
            Obj("/Pump" + std::to_string(pool))->GetComponent<PumpMachineController>();
        character->_currentVaccumID = pool;
        player->GenerateRobot(pool);
        Frames(1);
        // Drops what was recorded while building and sitting down, so that later counts start from
        // zero.
        analytics.Clear();
    }
    // Gives -1 while no robot is out, so a missing robot fails a level check instead of crashing
    // the test.
    int RobotLevel() { return player->currenRobotController ? player->currenRobotController->Level : -1; }
    MoneyBagController* Bag(int pool) {
        return Obj("/Pool" + std::to_string(pool) + "/Bag")->GetComponent<MoneyBagController>();
    }

    PlayerController* player = nullptr;
    CharacterControl* character = nullptr;
};

// --- the rewarded item: unlimited mode ---

TEST_F(HudOffers, PoolOneGivesTheUnlimitedModeForFreeAndWithoutCountdown) {
    BuildPark();
    SitAt(1);
    ui->ToggleRVPanel(true);
    EXPECT_TRUE(On("/Canvas/RvPanel/Free"));
    EXPECT_FALSE(On("/Canvas/RvPanel/Ads"));
    // Pool 1 gives the mode away, so no video is suggested.
    EXPECT_EQ(Suggested("RV_Unlimited_pool1"), 0);

    // Collecting is enough here. In pool 2 the same call just asks for the video, and the mode
    // waits for RewardRVItem().
    ui->OnClickCollectRVItem();
    Frames(1);
    EXPECT_TRUE(player->isRVMode);
    EXPECT_EQ(RobotLevel(), 2) << "pool 1's machine stops at length 2";
    EXPECT_FALSE(On("/Canvas/RvPanel"));
    EXPECT_TRUE(player->allowNormalPlayMovement);
    EXPECT_TRUE(On("/Canvas/Badge"));
    EXPECT_FALSE(ui->IsUnlimitedCountdownRunning());
    EXPECT_FALSE(On("/Canvas/Timer"));
    // Three times the 10 seconds that the countdown lasts in the pool 2 test.
    Step(30);
    EXPECT_TRUE(player->isRVMode) << "no countdown ends it";
}

TEST_F(HudOffers, WatchedUnlimitedModeInPoolTwoRunsItsCountdownThenRestoresTheStoredRobot) {
    BuildPark();
    // A stored level of 1 differs from the boosted level 3, so the return to the stored robot can
    // be seen.
    store.SetInt("poolID_2_RobotLevel", 1);
    SitAt(2);
    ui->ToggleRVPanel(true);
    EXPECT_FALSE(On("/Canvas/RvPanel/Free"));
    EXPECT_TRUE(On("/Canvas/RvPanel/Ads"));
    EXPECT_EQ(Suggested("RV_Unlimited_pool2"), 1);

    ui->OnClickCollectRVItem();
    EXPECT_TRUE(On("/Canvas/RvPanel")) << "open until the video pays";
    EXPECT_FALSE(player->isRVMode);

    ui->RewardRVItem();  // what the ads manager calls for gift 3
    Frames(1);
    EXPECT_EQ(RobotLevel(), 3) << "the last robot template";
    EXPECT_FALSE(On("/Canvas/RvPanel"));
    EXPECT_TRUE(On("/Canvas/Timer"));
    EXPECT_NEAR(ui->UnlimitedSecondsLeft(), 10.0f - 1.0f / 60.0f, 1e-4f) << "one frame into the countdown";

    // About 9.98 seconds were left, so 5 more leave about 4.98 of 10, a fill of 0.498 and within
    // the tolerance of 0.5.
    Step(5);
    EXPECT_NEAR(Obj("/Canvas/TimerFill")->GetComponent<Image>()->FillAmount(), 0.5f, 0.01f);
    EXPECT_TRUE(player->isRVMode);

    // A tutorial camera tour holds the countdown.
    ui->tutorialShowEnd = false;
    const float left = ui->UnlimitedSecondsLeft();
    Step(2);
    EXPECT_FLOAT_EQ(ui->UnlimitedSecondsLeft(), left);
    ui->tutorialShowEnd = true;

    // The two held seconds must not count: about 4.98 seconds are still left, and 5.1 just passes
    // the end.
    Step(5.1);
    EXPECT_FALSE(player->isRVMode);
    EXPECT_FALSE(ui->IsUnlimitedCountdownRunning());
    EXPECT_EQ(RobotLevel(), 1) << "back to the stored level";
    EXPECT_TRUE(player->allowNormalPlayMovement);
    EXPECT_FALSE(On("/Canvas/Timer"));
    EXPECT_FALSE(On("/Canvas/Badge"));
}

TEST_F(HudOffers, BadgeShowsForAboutFourSecondsWhateverTheCountdown) {
    BuildPark();
    // Far longer than the badge's life, so the badge cannot have been hidden by the countdown
    // running out.
    ui->timeToEndMaxPowerRVReward = 60.0f;
    SitAt(3);
    ui->RewardRVItem();
    Transform& badge = Obj("/Canvas/Badge")->GetTransform();
    EXPECT_TRUE(On("/Canvas/Badge"));
    // The badge grows from nothing: zero at first, about 1.25 after 0.5 s, and settled at 1 by 1.5
    // s.
    EXPECT_EQ(badge.LocalScale(), glm::vec3(0.0f));
    Step(0.5);
    EXPECT_NEAR(badge.LocalScale().x, 1.25f, 0.05f) << "pops past its size";
    Step(1.0);
    EXPECT_NEAR(badge.LocalScale().x, 1.0f, 1e-4f);
    // Together with the next step this brackets the moment of hiding between 4.2 and 4.45 seconds.
    Step(2.7);  // 4.2 s
    EXPECT_TRUE(On("/Canvas/Badge"));
    Step(0.25);  // 4.45 s
    EXPECT_FALSE(On("/Canvas/Badge"));
    EXPECT_EQ(badge.LocalScale(), glm::vec3(1.0f)) << "ready for the next time";
    EXPECT_TRUE(ui->IsUnlimitedCountdownRunning());
}

TEST_F(HudOffers, ClosingTheRvItemLetsTheRobotMoveAgainWithoutTheMode) {
    BuildPark();
    SitAt(2);
    ui->ToggleRVPanel(true);
    // Blocked by hand, so that the check below proves that closing the panel frees the movement.
    player->allowNormalPlayMovement = false;
    ui->OnClickExitRVItem();
    EXPECT_FALSE(On("/Canvas/RvPanel"));
    EXPECT_TRUE(player->allowNormalPlayMovement);
    EXPECT_FALSE(player->isRVMode);
}

TEST_F(HudOffers, HomeButtonStopsTheCountdownAndLeavesNoUnlimitedModeBehind) {
    BuildPark();
    SitAt(2);
    // Starts the mode and then opens both offers, so the home button has a countdown, a badge, a
    // panel and the max length button to clear at once.
    ui->RewardRVItem();
    ui->ToggleRVPanel(true);
    ui->ToggleRVLengthToMaxButton(true);
    // Makes sure the button was really shown; otherwise the last check would pass with nothing to
    // hide.
    ASSERT_TRUE(On("/Canvas/MaxLength"));
    ui->OnClickExitNormalGamePlay();
    EXPECT_FALSE(ui->IsUnlimitedCountdownRunning());
    EXPECT_FALSE(player->isRVMode) << "else the next runs would never offer the max length";
    EXPECT_FALSE(On("/Canvas/Timer"));
    EXPECT_FALSE(On("/Canvas/Badge"));
    EXPECT_FALSE(On("/Canvas/RvPanel"));
    EXPECT_FALSE(On("/Canvas/MaxLength"));
}

// --- the money bag ---

struct BagValueCase {
    const char* name;
    int pool;
    // The label as displayed, shortened from a thousand up: 500 stays "+500" and 1500 becomes
    // "+1.5K".
    const char* text;
};
void PrintTo(const BagValueCase& c, std::ostream* os) {
    *os << c.name;
}

class BagOffer : public HudOffers, public ::testing::WithParamInterface<BagValueCase> {};

TEST_P(BagOffer, ShowsTheBagsWorthAndSuggestsItsVideo) {
    const BagValueCase& c = GetParam();
    BuildPark();
    // This test does not go through SitAt(), so it clears the analytics itself.
    analytics.Clear();
    ui->ToggleMoneyBagUI(true, Bag(c.pool));
    EXPECT_TRUE(On("/Canvas/BagPanel"));
    EXPECT_EQ(TextAt("/Canvas/BagMoney"), c.text);
    EXPECT_EQ(ui->currentMoneyBagController, Bag(c.pool));
    EXPECT_EQ(Suggested("MoneyBag-" + std::to_string(c.pool)), 1);
}

INSTANTIATE_TEST_SUITE_P(UI, BagOffer,
                         ::testing::Values(BagValueCase{"poolOne", 1, "+500"},
                                           BagValueCase{"poolTwo", 2, "+1.5K"},
                                           // No bag value for pool 3: it is worth nothing.
                                           BagValueCase{"poolWithoutValue", 3, "+0"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HudOffers, DecliningTheBagMarksItMissedHidesItAndFreesTheCharacter) {
    BuildPark();
    SetCoins(10);
    // Stands for a character held still by the offer. Declining has to release it.
    character->disableInput = true;
    ui->ToggleMoneyBagUI(true, Bag(2));
    ui->OnClickExitTakeMoneyBag();
    EXPECT_FALSE(On("/Canvas/BagPanel"));
    // The mark is kept per pool, so pool 1's bag must stay unmarked.
    EXPECT_TRUE(SaveManager::IsPlayerMissedMoneyBag(2));
    EXPECT_FALSE(SaveManager::IsPlayerMissedMoneyBag(1));
    EXPECT_FALSE(On("/Pool2/Bag"));
    EXPECT_EQ(ui->currentMoneyBagController, nullptr);
    EXPECT_EQ(ui->currentValueOfMoneyBag, 0);
    EXPECT_FALSE(character->disableInput);
    EXPECT_EQ(Coins(), 10);
}

TEST_F(HudOffers, WatchedBagPaysItsWorthOnceAndShrinksTheBagAway) {
    BuildPark();
    // The test adds its own trigger volume, so that it can watch the volume being switched off
    // during the shrinking and on again afterwards.
    auto* volume = Obj("/Pool2/Bag")->AddComponent<SphereCollider>();
    volume->isTrigger = true;
    SetCoins(10);
    character->disableInput = true;
    ui->ToggleMoneyBagUI(true, Bag(2));
    // Closes the panel and leaves the payment pending. Nothing is paid until the reward call.
    ui->OnClickTakeMoneyBag();
    EXPECT_FALSE(On("/Canvas/BagPanel"));
    EXPECT_TRUE(character->disableInput) << "frozen while the video plays";
    EXPECT_TRUE(ui->IsMoneyBagVideoPending());

    ui->RewardPlayerAfterMoneyBag();  // what the ads manager calls for gift 2
    // 10 coins plus the bag's 1500, which the label shortens to "1.5K".
    EXPECT_EQ(Coins(), 1510);
    EXPECT_EQ(TextAt("/Canvas/Coins"), "1.5K");
    EXPECT_FALSE(character->disableInput);
    ui->RewardPlayerAfterMoneyBag();
    EXPECT_EQ(Coins(), 1510) << "a repeated reward pays nothing more";
    // The service closes the card after the reward: nothing changes.
    ads.rewardedClosed.Emit(AdInfo{"MoneyBag-2"});
    EXPECT_EQ(Coins(), 1510);

    EXPECT_TRUE(On("/Pool2/Bag"));
    EXPECT_FALSE(volume->IsEnabled()) << "a paid bag cannot be entered (and offered) again while it shrinks";
    // Long enough for the shrinking to finish. Until then the bag object is still active.
    Step(0.6);
    EXPECT_FALSE(On("/Pool2/Bag"));
    EXPECT_EQ(ui->currentMoneyBagController, nullptr);
    // A bag that was paid for does not count as missed, unlike a declined one.
    EXPECT_FALSE(SaveManager::IsPlayerMissedMoneyBag(2));
    EXPECT_EQ(Obj("/Pool2/Bag")->GetTransform().LocalScale(), glm::vec3(1.0f)) << "put away as it was";
    EXPECT_TRUE(volume->IsEnabled());
}

struct UnwatchedCase {
    const char* name;
    bool failed;  // failed to show, else closed early
};
void PrintTo(const UnwatchedCase& c, std::ostream* os) {
    *os << c.name;
}

class UnwatchedBag : public HudOffers, public ::testing::WithParamInterface<UnwatchedCase> {};

// A video that fails to show and one that is closed early must end alike: input freed, nothing
// pending, no coins and the bag still there.
TEST_P(UnwatchedBag, GivesTheCharacterItsInputBackWithoutPaying) {
    const UnwatchedCase& c = GetParam();
    BuildPark();
    SetCoins(10);
    character->disableInput = true;
    ui->ToggleMoneyBagUI(true, Bag(1));
    ui->OnClickTakeMoneyBag();
    // Shows that taking the bag did not free the input, so the release seen later comes from the
    // event.
    ASSERT_TRUE(character->disableInput);
    if (c.failed)
        ads.rewardedFailed.Emit(AdInfo{"MoneyBag-1"});
    else
        ads.rewardedClosed.Emit(AdInfo{"MoneyBag-1"});
    EXPECT_FALSE(character->disableInput);
    EXPECT_FALSE(ui->IsMoneyBagVideoPending());
    EXPECT_EQ(Coins(), 10);
    EXPECT_TRUE(On("/Pool1/Bag")) << "the bag stays for another try";
    EXPECT_FALSE(SaveManager::IsPlayerMissedMoneyBag(1));

    // Later videos that end without a reward are not the bag's business.
    character->disableInput = true;
    // Input is blocked again by hand. With the bag's video no longer pending, this event must
    // leave it blocked.
    ads.rewardedClosed.Emit(AdInfo{"RV_MaxLength"});
    EXPECT_TRUE(character->disableInput);
}

INSTANTIATE_TEST_SUITE_P(UI, UnwatchedBag,
                         ::testing::Values(UnwatchedCase{"failedToShow", true},
                                           UnwatchedCase{"closedEarly", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the last length level ---

TEST_F(HudOffers, MaxLengthRewardRaisesTheLengthForFreeAndRebuildsTheRobot) {
    BuildPark();
    // One below the last level, so the reward has exactly one step to give, from 2 to 3.
    store.SetInt("poolID_3_RobotLevel", 2);
    // Less than the start price of 100 set in BuildPark(). The balance must still be 40
    // afterwards, as the reward charges nothing.
    SetCoins(40);
    SitAt(3);
    ASSERT_EQ(RobotLevel(), 2);
    ui->ToggleRVLengthToMaxButton(true);
    EXPECT_EQ(Suggested("RV_MaxLength"), 1);
    player->allowNormalPlayMovement = false;

    ui->RewardRVMaxLength();  // what the ads manager calls for gift 4
    // The rebuilt robot is checked after a frame, as in SitAt().
    Frames(1);
    EXPECT_FALSE(On("/Canvas/MaxLength"));
    EXPECT_EQ(SaveManager::GetRobotLevel(3), 3);
    EXPECT_EQ(Coins(), 40);
    EXPECT_EQ(analytics.Count("Upgrade_Vacuum_Length:Pool-3"), 1);
    EXPECT_EQ(RobotLevel(), 3);
    EXPECT_TRUE(player->allowNormalPlayMovement);
    EXPECT_EQ(TextAt("/Canvas/Vac3/LenLevel"), "MAX") << "the rows follow";
}

TEST_F(HudOffers, DeclinedMaxLengthStaysHiddenUntilTheNextGoPress) {
    BuildPark();
    SitAt(3);
    ui->ToggleRVLengthToMaxButton(true);
    // Declining is remembered: the next toggle must neither show the button nor suggest the video
    // again, so the count stays at 1.
    ui->OnClickExitRVMaxLengthButton();
    EXPECT_FALSE(On("/Canvas/MaxLength"));
    ui->ToggleRVLengthToMaxButton(true);
    EXPECT_FALSE(On("/Canvas/MaxLength"));
    EXPECT_EQ(Suggested("RV_MaxLength"), 1);

    // Pressing Go clears the refusal, so the following toggle shows the button and raises the
    // count to 2.
    ui->OnClickGotoGamePlayButton();
    EXPECT_EQ(analytics.Count("Go_Pool_Click"), 1);
    ui->ToggleRVLengthToMaxButton(true);
    EXPECT_TRUE(On("/Canvas/MaxLength"));
    EXPECT_EQ(Suggested("RV_MaxLength"), 2);
}

}  // namespace
}  // namespace pp::test
