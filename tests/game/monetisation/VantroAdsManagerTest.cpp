/*
 * Exercises the ad manager against a scripted ad service whose events the tests fire by hand. A
 * show call leaves a request in the service's log; the opened, closed, rewarded or failed event
 * that follows makes the manager pause or resume time, restart its countdown and hand out a gift.
 * Gifts end up as strings in a list, so a test can compare what was granted and how often. Stored
 * values and tunables are set before the manager is built when its start depends on them.
 */
#include "game/meta/CharacterControl.h"
#include "game/monetisation/VantroAdsManager.h"
#include "support/WorldFixture.h"

#include <string>
#include <vector>

namespace pp::test {
namespace {

class AdsManagerTest : public WorldFixture {
  protected:
    // The manager and a character (kept from running: only its input flag is looked at). The
    // gift table's HUD calls are replaced by a log of which one ran with which pool.
    void Make(int interstitialTimer = 90) {
        // The tunable is in place before the layout loads, so the manager's first countdown
        // already uses it.
        config.SetInt("I_INTERSTITIAL_TIMER", interstitialTimer);
        LoadLayout(R"({"objects": [
            {"name": "Ads", "components": [{"type": "VantroAdsManager"}]},
            {"name": "Character", "components": [{"type": "CharacterControl"}]}]})");
        manager = VantroAdsManager::Instance;
        // A failed ASSERT in a helper returns from the helper only; the calling test goes on.
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(CharacterControl::Instance, nullptr);
        // Both this and the gift log come before the first frame, so the character never gets to
        // run its start and no real HUD call can be made.
        CharacterControl::Instance->SetEnabled(false);
        LogGifts(*manager);
        Frames(1);
    }

    // Only the two upgrades take a pool, so their entries carry it, as in "length:2"; the other
    // three log a bare word. The lambdas hold the fixture, which has to outlive their use.
    void LogGifts(VantroAdsManager& m) {
        m.giftCalls.robotLengthUpgrade = [this](int pool) {
            granted.push_back("length:" + std::to_string(pool));
        };
        m.giftCalls.powerUpgrade = [this](int pool) { granted.push_back("power:" + std::to_string(pool)); };
        m.giftCalls.moneyBag = [this] { granted.push_back("moneyBag"); };
        m.giftCalls.rvItem = [this] { granted.push_back("rvItem"); };
        m.giftCalls.rvMaxLength = [this] { granted.push_back("maxLength"); };
    }

    // Null until the layout is loaded, and not owned: the scene deletes the object behind it.
    VantroAdsManager* manager = nullptr;
    std::vector<std::string> granted;
};

// --- interstitial gate ---

TEST_F(AdsManagerTest, NoInterstitialDuringTheFirstNinetySecondsWithTheDefaultTimer) {
    // Make would set the timer key, so this test clears the tunables and loads its own layout to
    // get the built-in 90 s.
    config.Clear();
    LoadLayout(R"({"objects": [{"name": "Ads", "components": [{"type": "VantroAdsManager"}]}]})");
    manager = VantroAdsManager::Instance;
    Frames(1);
    EXPECT_FLOAT_EQ(manager->AdsTimerSettings, 90.0f);

    // The first try comes about half a second before the countdown ends, the second about half a
    // second after it.
    Step(89.5);
    manager->ShowInterstitialAd("Enter Vacuum");
    EXPECT_EQ(ads.Count("interstitial"), 0);
    EXPECT_FALSE(manager->isShowingInterstetial);

    Step(1.0);
    EXPECT_TRUE(manager->canShowInterstetial);
    manager->ShowInterstitialAd("Enter Vacuum");
    EXPECT_EQ(ads.Count("interstitial"), 1);
    EXPECT_EQ(ads.LastPlacement("interstitial"), "Enter Vacuum");
    EXPECT_TRUE(manager->isShowingInterstetial);
}

// A timer of 0 used to show an interstitial at every chance (582 in one game against 24).
TEST_F(AdsManagerTest, ARemoteTimerBelowTheFloorKeepsTheDefaultCountdown) {
    Make(0);
    EXPECT_FLOAT_EQ(manager->AdsTimerSettings, 90.0f);
    // 60 s would be far beyond a timer of 0 but is 30 s short of the default. Other tests here get
    // a timer of 30 accepted as it is, so the floor lies above 0 and no higher than 30.
    Step(60.0);
    manager->ShowInterstitialAd("CollectMoney");
    EXPECT_EQ(ads.Count("interstitial"), 0);
}

TEST_F(AdsManagerTest, AnInterstitialOnScreenPausesTheGameAndFreezesTheCountdownUntilItCloses) {
    Make(30);
    Step(30.2);
    manager->ShowInterstitialAd("Exit Vacuum");
    // The ad has been requested but not yet opened, so the block has to begin with the request and
    // not with the opened event.
    manager->ShowInterstitialAd("Exit Vacuum");
    EXPECT_EQ(ads.Count("interstitial"), 1) << "a request already out blocks the next";

    Step(1.0);
    ads.FireInterstitialOpened();
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_FLOAT_EQ(manager->AdsTimer, 30.0f) << "the countdown starts again when the ad opens";
    // Frames go on for 30 s, as long as the whole countdown, yet with a time scale of 0 each one
    // takes nothing off it.
    Step(30.0);
    EXPECT_FLOAT_EQ(manager->AdsTimer, 30.0f) << "scaled time stands still under the ad";
    EXPECT_FALSE(manager->canShowInterstetial);

    // The tunable changes while the ad is up. The close resets the countdown a second time, now to
    // 45 and not 30; 44 s later it still blocks, and at 45.2 s it has run out.
    config.SetInt("I_INTERSTITIAL_TIMER", 45);
    ads.FireInterstitialClosed();
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_FLOAT_EQ(manager->AdsTimer, 45.0f) << "the tunable is read anew at every reset";
    Step(44.0);
    manager->ShowInterstitialAd("CollectMoney");
    EXPECT_EQ(ads.Count("interstitial"), 1) << "the new countdown has not run out";
    Step(1.2);
    manager->ShowInterstitialAd("CollectMoney");
    EXPECT_EQ(ads.Count("interstitial"), 2);
}

TEST_F(AdsManagerTest, TheGuardReleasesOneRealSecondAfterTheCloseEvenIfTheGameIsPausedAgain) {
    Make(30);
    Step(30.1);
    manager->ShowInterstitialAd("Enter Vacuum");
    ads.FireInterstitialOpened();
    Step(0.5);
    ads.FireInterstitialClosed();
    // Setting the countdown to 0 by hand leaves the guard after the close as the one thing that
    // can still refuse the next ad. The short step lets the manager notice that the countdown is
    // over.
    manager->AdsTimer = 0.0f;
    Step(0.1);
    ASSERT_TRUE(manager->canShowInterstetial) << "the countdown, cut short, is done";
    manager->ShowInterstitialAd("Exit Vacuum");
    EXPECT_EQ(ads.Count("interstitial"), 1) << "within 1 s of the close";

    manager->PauseGame();
    // 0.1 + 0.95 = 1.05 s of real time have passed since the close, but only 0.1 s of game time. A
    // release measured in scaled time would still be waiting here.
    Step(0.95);
    EXPECT_FALSE(manager->isShowingInterstetial) << "the release counts real seconds";
    manager->ResumeGame();
    Step(0.1);
    manager->ShowInterstitialAd("Exit Vacuum");
    EXPECT_EQ(ads.Count("interstitial"), 2);
}

TEST_F(AdsManagerTest, RequestsWhileAnotherAdIsPendingAreDroppedNotQueued) {
    Make(30);
    Step(30.2);
    // The countdown has already run out at 30.2 s, so it is the rewarded video that holds the
    // interstitial back.
    manager->ShowRewardedAd(2, "MoneyBag-1");
    manager->ShowInterstitialAd("CollectMoney");
    EXPECT_EQ(ads.Count("interstitial"), 0) << "a rewarded video is on screen";

    ads.FireRewardedClosed();
    Step(0.1);
    // With the video closed and the countdown at 0, a queued request would have every chance to
    // come out during the next step. The count staying 0 shows that none was kept.
    manager->AdsTimer = 0.0f;
    Step(0.1);
    EXPECT_EQ(ads.Count("interstitial"), 0);
    manager->ShowInterstitialAd("CollectMoney");
    EXPECT_EQ(ads.Count("interstitial"), 1) << "the dropped request did not come back, this one is new";
}

TEST_F(AdsManagerTest, CountdownRunsOnlyFromTheRequiredLevel) {
    struct Row {
        int level;
        int adsAfterLevel;
        bool runs;
    };
    // The four rows agree with one rule: the countdown runs once the stored level plus 1 reaches
    // AdsAfterLevel. Level 2 with a limit of 3 runs, level 1 with the same limit stands still.
    for (const Row& row : {Row{0, 1, true}, Row{1, 3, false}, Row{2, 3, true}, Row{5, 3, true}}) {
        SCOPED_TRACE("level " + std::to_string(row.level) + ", after " + std::to_string(row.adsAfterLevel));
        store.SetInt("level", row.level);
        // The manager is built once, in the first row, after that row's level is stored. Later
        // rows change the level and the limit under the same manager, so both have to be read
        // while the game runs.
        if (!manager) Make(30);
        // Every row starts again from 10, so 2 s of play leave about 8 or an untouched 10. The
        // tolerance covers the division into frames.
        manager->AdsTimer = 10.0f;
        manager->AdsAfterLevel = row.adsAfterLevel;
        Step(2.0);
        if (row.runs)
            EXPECT_NEAR(manager->AdsTimer, 8.0f, 0.05f);
        else
            EXPECT_FLOAT_EQ(manager->AdsTimer, 10.0f);
    }
}

// --- rewarded flow ---

TEST_F(AdsManagerTest, AWatchedVideoGrantsOnceReportsAndRestartsTheCountdown) {
    Make(30);
    ads.SetRewardedReady(false);
    EXPECT_FALSE(manager->IsRewardedAdReady());
    ads.SetRewardedReady(true);
    EXPECT_TRUE(manager->IsRewardedAdReady());

    // Half of the 30 s countdown is used up first, so a restart to 40 cannot be mistaken for a
    // countdown that was left alone.
    Step(15.0);
    manager->ShowRewardedAd(0, "Upgrade_Length_Pool-2", 2);
    EXPECT_EQ(ads.LastPlacement("rewarded"), "Upgrade_Length_Pool-2");
    EXPECT_TRUE(manager->isShowingRV);
    ads.FireRewardedStarted();
    // An odd time scale, set after the video has started, shows that ending the video puts it back
    // to 1 whatever it was.
    Time::timeScale = 0.5f;
    config.SetInt("I_INTERSTITIAL_TIMER", 40);

    ads.FireRewardedRewarded();
    // The close after a reward must not grant or report a second time, and must not undo the
    // restarted countdown.
    ads.FireRewardedClosed();  // the service closes the video after the reward
    EXPECT_EQ(granted, std::vector<std::string>{"length:2"});
    EXPECT_EQ(analytics.Count("rewarded:taken:Upgrade_Length_Pool-2"), 1);
    EXPECT_FLOAT_EQ(manager->AdsTimer, 40.0f) << "no interstitial right after a reward";
    EXPECT_FALSE(manager->isShowingRV);
    EXPECT_EQ(Time::timeScale, 1.0f);
}

// The gift number picks the call and subGift is the pool handed to it, which matters for gifts 0
// and 1 only. Numbers outside the table, here 7 and -1, grant nothing but are still reported as
// taken.
struct GiftRow {
    int gift;
    int subGift;
    const char* placement;
    std::vector<std::string> granted;
};

class GiftTableTest : public AdsManagerTest, public ::testing::WithParamInterface<GiftRow> {};

TEST_P(GiftTableTest, EachGiftCallsItsRewardAndEveryRewardIsReported) {
    const GiftRow& row = GetParam();
    Make();
    manager->ShowRewardedAd(row.gift, row.placement, row.subGift);
    // No close event follows, so the reward by itself has to end the showing state.
    ads.FireRewardedRewarded();
    EXPECT_EQ(granted, row.granted);
    EXPECT_TRUE(analytics.HasDesign(std::string("rewarded:taken:") + row.placement));
    EXPECT_FALSE(manager->isShowingRV);
}

INSTANTIATE_TEST_SUITE_P(Gifts, GiftTableTest,
                         ::testing::Values(GiftRow{0, 2, "Upgrade_Length_Pool-2", {"length:2"}},
                                           GiftRow{1, 3, "Upgrade_Power_Pool-3", {"power:3"}},
                                           GiftRow{2, 0, "MoneyBag-1", {"moneyBag"}},
                                           GiftRow{3, 0, "RV_Unlimited_pool2", {"rvItem"}},
                                           GiftRow{4, 0, "RV_MaxLength", {"maxLength"}},
                                           GiftRow{7, 1, "Unknown", {}}, GiftRow{-1, 0, "Negative", {}}));

// how selects the event path and is also the first part of the test's name. inputFreed is true for
// gift 2 alone, the money bag; after other gifts a disabled input stays disabled.
struct UnwatchedRow {
    const char* how;
    int gift;
    bool inputFreed;
};

class UnwatchedVideoTest : public AdsManagerTest, public ::testing::WithParamInterface<UnwatchedRow> {};

TEST_P(UnwatchedVideoTest, GrantsNothingResumesTheGameAndFreesACharacterFrozenByTheMoneyBag) {
    const UnwatchedRow& row = GetParam();
    Make(30);
    Step(10.0);
    // Input and time are both frozen by hand before the request. Time must run again on each path,
    // while input comes back only where the row says so.
    CharacterControl::Instance->disableInput = true;
    Time::timeScale = 0.0f;
    manager->ShowRewardedAd(row.gift, "placement", 1);
    if (std::string(row.how) == "closed") {
        ads.FireRewardedStarted();
        ads.FireRewardedClosed();
    } else {
        ads.FireRewardedFailed();
    }
    EXPECT_TRUE(granted.empty());
    EXPECT_EQ(analytics.Count("rewarded:taken:placement"), 0);
    EXPECT_FALSE(manager->isShowingRV);
    EXPECT_EQ(Time::timeScale, 1.0f);
    // 30 s less the 10 s played. A restart would show 30 here.
    EXPECT_NEAR(manager->AdsTimer, 20.0f, 0.05f) << "only a reward restarts the countdown";
    EXPECT_EQ(CharacterControl::Instance->disableInput, !row.inputFreed);
}

INSTANTIATE_TEST_SUITE_P(Paths, UnwatchedVideoTest,
                         ::testing::Values(UnwatchedRow{"closed", 2, true}, UnwatchedRow{"failed", 2, true},
                                           UnwatchedRow{"closed", 0, false},
                                           UnwatchedRow{"failed", 3, false}),
                         [](const auto& info) {
                             return std::string(info.param.how) + "Gift" + std::to_string(info.param.gift);
                         });

TEST_F(AdsManagerTest, SuggestionsAreReportedWithThePlacement) {
    // The suggestion is a static call and no manager has been built, so the report cannot depend
    // on one.
    VantroAdsManager::SuggestRewardedAd("MoneyBag-3");
    EXPECT_TRUE(analytics.HasDesign("rewarded:suggested:MoneyBag-3"));
}

// --- banner ---

TEST_F(AdsManagerTest, TheFirstLoadedBannerIsShownAndAnotherIsLoadedOnce) {
    // The tutorial flag is stored before the manager starts, since a pending tutorial would hide
    // the banner.
    store.SetInt("tutorial", 1);
    Make();
    EXPECT_EQ(ads.BannerLoads(), 1);
    // Emitting the event directly lets the test choose the placement. The first load shows the
    // banner and asks for one more, 1 + 1 = 2 loads; the second load event asks for no further
    // one.
    ads.bannerLoaded.Emit(AdInfo{"bottom"});
    EXPECT_TRUE(ads.IsBannerVisible());
    EXPECT_EQ(ads.LastPlacement("banner"), "bottom");
    EXPECT_EQ(ads.BannerLoads(), 2);
    ads.bannerLoaded.Emit(AdInfo{"bottom"});
    EXPECT_EQ(ads.BannerLoads(), 2);

    // Hiding keeps the placement, so showing again needs no new load and names "bottom" once more.
    manager->HideBannerAd();
    EXPECT_FALSE(ads.IsBannerVisible());
    manager->ShowBannerAd();
    EXPECT_TRUE(ads.IsBannerVisible());
    EXPECT_EQ(ads.LastPlacement("banner"), "bottom");
}

TEST_F(AdsManagerTest, WhileTheTutorialIsPendingALoadedBannerIsHiddenAtOnce) {
    store.SetInt("tutorial", 0);
    Make();
    ads.FireBannerLoaded();
    EXPECT_FALSE(ads.IsBannerVisible());
    // The follow-up load is requested even though the banner is hidden.
    EXPECT_EQ(ads.BannerLoads(), 2);
}

// --- lifetime ---

TEST_F(AdsManagerTest, TheManagerSurvivesAReloadAndItsArrivingCopyNeverHandlesEvents) {
    Make();
    scene().Reload();
    // The reload builds a second manager from the layout, and the frames give it time to go. One
    // subscriber and one banner load show that it neither listened nor started its own banner.
    Frames(2);
    ASSERT_EQ(VantroAdsManager::Instance, manager);
    EXPECT_EQ(ads.rewardedRewarded.SubscriberCount(), 1u);
    EXPECT_EQ(ads.BannerLoads(), 1);

    manager->ShowRewardedAd(4, "RV_MaxLength");
    ads.FireRewardedRewarded();
    // The gift log was installed on the first manager only, so this entry also proves which of the
    // two handled the reward.
    EXPECT_EQ(granted, std::vector<std::string>{"maxLength"});
    EXPECT_EQ(analytics.Count("rewarded:taken:RV_MaxLength"), 1);
}

TEST_F(AdsManagerTest, ADestroyedManagerNoLongerHearsTheService) {
    Make();
    // The manager goes while a video is pending, the case in which a late reward could still call
    // into it. From the destruction on, the test looks at the static Instance and not at its own
    // pointer.
    manager->ShowRewardedAd(2, "MoneyBag-1");
    scene().Destroy(&manager->Object());
    Frames(1);
    EXPECT_EQ(VantroAdsManager::Instance, nullptr);
    ads.FireRewardedRewarded();
    ads.FireInterstitialClosed();
    ads.FireBannerLoaded();
    EXPECT_TRUE(granted.empty());
    EXPECT_EQ(ads.interstitialClosed.SubscriberCount(), 0u);
}

}  // namespace
}  // namespace pp::test
