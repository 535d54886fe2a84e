/*
 * Drives the ad service through simulated time and checks the events it raises, the taps it takes,
 * the overlay it describes and the lines it writes to the event log. The fixture records events as
 * "name:placement@seconds", with the time taken from its own clock, which Run moves forward
 * together with the service. A request for an ad or a press on its close button takes effect in a
 * later Update, so the tests ask first, then call Run, then look at the results. The parameterized
 * suites reuse that fixture for the ways a rewarded ad can end and for several window sizes.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/services/EventLog.h"
#include "engine/services/LocalAdService.h"
#include "engine/services/LogCapture.h"
#include "engine/services/TempDir.h"

namespace pp {
namespace {

// The same size goes to the hit test and to the overlay, so a tap aimed at a rectangle computed
// from it lands on what the overlay describes.
constexpr glm::vec2 kScreen{720.0f, 1280.0f};
// A step that adds up exactly in binary, so the expected times below are exact.
constexpr double kStep = 0.25;

// A stream drops trailing zeros, giving "0.25" and "12.5", where std::to_string would give
// "0.250000".
std::string Fmt(double seconds) {
    std::ostringstream s;
    s << seconds;
    return s.str();
}

class LocalAds : public testing::Test {
  protected:
    LocalAds() {
        // Takes an event's name and returns the handler for it. The handler reads t when the event
        // fires, not when it is subscribed.
        auto record = [this](const char* name) {
            return [this, name](const AdInfo& info) {
                fired.push_back(std::string(name) + ":" + info.placement + "@" + Fmt(t));
            };
        };
        ads.rewardedStarted.Subscribe(record("started"));
        ads.rewardedRewarded.Subscribe(record("rewarded"));
        ads.rewardedFailed.Subscribe(record("failed"));
        ads.rewardedClosed.Subscribe(record("closed"));
        ads.interstitialOpened.Subscribe(record("opened"));
        ads.interstitialClosed.Subscribe(record("iclosed"));
        ads.bannerLoaded.Subscribe(record("banner"));
    }
    // Steps until at least the given time has passed: Run(1.5) makes six updates, and a length
    // that is no multiple of kStep is rounded up. The clock moves before Update, so an event
    // carries the time at the end of the step that raised it.
    void Run(double seconds) {
        for (double done = 0.0; done < seconds; done += kStep) {
            t += kStep;
            ads.Update(kStep);
        }
    }
    // The result says whether the ad took the tap, not whether it will close: a tap that comes too
    // early is taken as well.
    bool TapClose() { return ads.HandleTap(LocalAdService::CloseButtonRect(kScreen).Center(), kScreen); }
    // Reads the file afresh at each call. getline strips the line ends, so a line compares equal
    // to the bare JSON text.
    std::vector<std::string> EventLines() {
        std::istringstream in(test::ReadFile(dir / "events.jsonl"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // The order of these members matters: the log file lies in dir and the service holds a pointer
    // to the log, so each has to be built before its user and destroyed after it.
    test::TempDir dir;
    // The log has a fixed clock of its own, so its lines say "t":1.5 however far Run has moved t.
    EventLog events{dir / "events.jsonl", [] { return 1.5; }};
    LocalAdService ads{&events};
    std::vector<std::string> fired;
    double t = 0.0;  // seconds fed to Update so far
};

TEST_F(LocalAds, InterstitialClosesOnlyWhenThePlayerTapsCloseAfterTwoSeconds) {
    ads.ShowInterstitial("Level End");
    EXPECT_TRUE(fired.empty());  // never from inside the request
    Run(kStep);
    EXPECT_EQ(fired, std::vector<std::string>{"opened:Level End@0.25"});

    // The ad opened at 0.25, so at 1.75 it has been up for 1.5 seconds, too short to be closed.
    // The two single steps below bring it to 1.75 and then to the full 2 seconds, at t = 2.25.
    Run(1.5);
    EXPECT_FALSE(ads.GetOverlay(kScreen).closeAvailable);
    EXPECT_TRUE(TapClose());  // the ad's tap, but refused
    EXPECT_FALSE(ads.PressClose());
    Run(kStep);
    EXPECT_EQ(fired.size(), 1u);  // the refused tap is not remembered for later
    Run(kStep);
    EXPECT_TRUE(ads.GetOverlay(kScreen).closeAvailable);
    Run(10.0);
    EXPECT_EQ(fired.size(), 1u) << "an interstitial waits for the player";

    // Tapped at t = 12.25, so the closing event carries 12.5.
    EXPECT_TRUE(TapClose());
    EXPECT_EQ(fired.size(), 1u);  // closed by the next Update, not inside the tap
    Run(kStep);
    EXPECT_EQ(fired, (std::vector<std::string>{"opened:Level End@0.25", "iclosed:Level End@12.5"}));
    EXPECT_FALSE(ads.IsFullScreenUp());
    // The ad's whole life leaves a single line, whose "shown" tells that the request was accepted.
    EXPECT_EQ(EventLines(),
              std::vector<std::string>{
                  R"({"t":1.5,"kind":"ad","type":"interstitial","placement":"Level End","shown":true})"});
}

// One way for a rewarded ad to end. An empty tapCloseAt means that nobody taps and the ad is left
// to itself.
struct RewardedCase {
    const char* name;
    std::optional<double> tapCloseAt;  // seconds after the start
    std::vector<std::string> expected;
};

void PrintTo(const RewardedCase& c, std::ostream* os) {
    *os << c.name;
}

// LocalAds is a plain fixture; the second base adds the parameter, so the TEST_F tests can go on
// using LocalAds without one.
class LocalAdsRewarded : public LocalAds, public testing::WithParamInterface<RewardedCase> {};

TEST_P(LocalAdsRewarded, RewardsOnlyAFullCountdown) {
    const RewardedCase& c = GetParam();
    EXPECT_TRUE(ads.IsRewardedReady());
    ads.ShowRewarded("Revive");
    EXPECT_TRUE(fired.empty());
    Run(kStep);  // started at t = 0.25; the countdown counts from there
    if (c.tapCloseAt) {
        // Brings t to 0.25 plus the case's time. A tap at 3.0 comes at t = 3.25, and the next step
        // closes the ad at 3.5.
        Run(*c.tapCloseAt);
        EXPECT_TRUE(ads.GetOverlay(kScreen).closeAvailable);
        EXPECT_TRUE(TapClose());
    }
    // Long enough for every case to end, including the untouched ad, which closes at 8.25. The
    // extra time would also bring to light a late reward or a second close.
    Run(12.0);
    EXPECT_EQ(fired, c.expected);
    EXPECT_FALSE(ads.IsFullScreenUp());
    EXPECT_EQ(EventLines(), std::vector<std::string>{R"({"t":1.5,"kind":"ad","type":"rewarded",)"
                                                     R"("placement":"Revive","shown":true})"});
}

INSTANTIATE_TEST_SUITE_P(
    Endings, LocalAdsRewarded,
    testing::Values(RewardedCase{"ClosedEarly", 3.0, {"started:Revive@0.25", "closed:Revive@3.5"}},
                    // The press came before the countdown ran out, even if the Update that
                    // sees it also brings the countdown to its end.
                    RewardedCase{"ClosedInTheLastStep", 4.75, {"started:Revive@0.25", "closed:Revive@5.25"}},
                    RewardedCase{"ClosedAfterTheReward",
                                 6.0,
                                 {"started:Revive@0.25", "rewarded:Revive@5.25", "closed:Revive@6.5"}},
                    RewardedCase{"LeftToCloseItself",
                                 std::nullopt,
                                 {"started:Revive@0.25", "rewarded:Revive@5.25", "closed:Revive@8.25"}}),
    [](const testing::TestParamInfo<RewardedCase>& info) { return std::string(info.param.name); });

TEST_F(LocalAds, EveryTapIsTheAdsWhileAFullScreenAdIsUp) {
    const glm::vec2 centre = kScreen * 0.5f;
    const glm::vec2 bottomLeft{5.0f, kScreen.y - 5.0f};
    // Both kinds run on the same service, so the second pass also shows that the first ad left
    // nothing behind that still takes taps.
    for (const bool rewarded : {false, true}) {
        SCOPED_TRACE(rewarded ? "rewarded" : "interstitial");
        EXPECT_FALSE(ads.HandleTap(centre, kScreen));
        rewarded ? ads.ShowRewarded("Double") : ads.ShowInterstitial("Enter Vacuum");
        EXPECT_TRUE(ads.HandleTap(centre, kScreen));  // asked for, not yet open: still the ad's
        Run(kStep);
        EXPECT_TRUE(ads.GetOverlay(kScreen).fullScreen);
        EXPECT_TRUE(ads.HandleTap(centre, kScreen));
        EXPECT_TRUE(ads.HandleTap(bottomLeft, kScreen));
        // Brings the ad to the age of 2 seconds, when the close button works, so that the tap on
        // it below is accepted.
        Run(2.0);
        EXPECT_TRUE(ads.IsFullScreenUp()) << "a tap off the close button closes nothing";
        EXPECT_TRUE(TapClose());
        Run(kStep);
        EXPECT_FALSE(ads.IsFullScreenUp());
        EXPECT_FALSE(ads.GetOverlay(kScreen).fullScreen);
        EXPECT_FALSE(ads.HandleTap(centre, kScreen));
    }
}

TEST_F(LocalAds, BannerStripOnlyWhileLoadedAndShown) {
    const UiRect strip = LocalAdService::BannerRect(kScreen);
    const glm::vec2 onStrip = strip.Center();
    // Two pixels above the strip's top edge; y grows downwards.
    const glm::vec2 aboveStrip{onStrip.x, strip.min.y - 2.0f};
    ads.LoadBanner();
    ads.ShowBanner("Main");
    // Loading takes until the second Update, at t = 0.5. After the first one the banner is neither
    // drawn nor tappable, though ShowBanner has been called.
    Run(kStep);
    EXPECT_FALSE(ads.GetOverlay(kScreen).banner);
    EXPECT_FALSE(ads.HandleTap(onStrip, kScreen));
    Run(kStep);
    // LoadBanner is given no placement, so the name in the event is the one from ShowBanner.
    EXPECT_EQ(fired, std::vector<std::string>{"banner:Main@0.5"});
    const LocalAdService::Overlay shown = ads.GetOverlay(kScreen);
    ASSERT_TRUE(shown.banner);
    EXPECT_FALSE(shown.fullScreen);
    // A player reads an ad there, not the game's placement name.
    EXPECT_FALSE(shown.bannerText.text.empty());
    EXPECT_EQ(shown.bannerText.text.find("Main"), std::string::npos) << shown.bannerText.text;
    EXPECT_EQ(shown.bannerText.text.find("Banner ad"), std::string::npos) << shown.bannerText.text;
    EXPECT_TRUE(ads.HandleTap(onStrip, kScreen));
    EXPECT_FALSE(ads.HandleTap(aboveStrip, kScreen));

    // Hiding works at once, with no Update in between, for the overlay and for taps alike.
    ads.HideBanner();
    EXPECT_FALSE(ads.GetOverlay(kScreen).banner);
    EXPECT_FALSE(ads.HandleTap(onStrip, kScreen));
    ads.LoadBanner();  // already loaded: no second event
    Run(1.0);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(LocalAds, BannerShownBeforeLoadStaysHiddenAndIsLoggedAsNotShown) {
    // Keeps the expected warning off standard error while LogCapture still gets it. The setting is
    // shared by the whole process, so it is put back before the checks.
    Log::SetQuiet(true);
    LogCapture log;
    ads.ShowBanner("Main");
    Run(1.0);
    Log::SetQuiet(false);
    EXPECT_FALSE(ads.IsBannerVisible());
    EXPECT_FALSE(ads.GetOverlay(kScreen).banner);
    // The warning has to name the call that is needed first.
    EXPECT_EQ(log.Count(Log::Level::Warning, "LoadBanner"), 1u);
    EXPECT_EQ(EventLines(), std::vector<std::string>{
                                R"({"t":1.5,"kind":"ad","type":"banner","placement":"Main","shown":false})"});
}

TEST_F(LocalAds, RefusesASecondFullScreenAdButTakesOneAskedForWhenTheFirstCloses) {
    Log::SetQuiet(true);
    LogCapture log;
    // Asks for the next ad from inside the closing event. This works only if the service has given
    // up the first ad before it raises the event; otherwise the request would be refused like
    // "Revive".
    ads.interstitialClosed.Subscribe([this](const AdInfo&) { ads.ShowRewarded("Double Coins"); });
    ads.ShowInterstitial("Level End");
    ads.ShowRewarded("Revive");
    // The ad opened at 0.25 and is now exactly 2 seconds old, so the press is accepted. It closes
    // at 2.5, and the ad asked for in that event starts one step later, at 2.75.
    Run(2.25);
    EXPECT_TRUE(ads.PressClose());
    Run(2 * kStep);
    Log::SetQuiet(false);

    // The refused "Revive" raises no event, not even "failed"; it shows up just in the warning and
    // in the log line with "shown":false.
    EXPECT_EQ(fired, (std::vector<std::string>{"opened:Level End@0.25", "iclosed:Level End@2.5",
                                               "started:Double Coins@2.75"}));
    EXPECT_EQ(log.Count(Log::Level::Warning, "Revive"), 1u);
    const std::vector<std::string> lines = EventLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[1].find(R"("placement":"Revive","shown":false)"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find(R"("placement":"Double Coins","shown":true)"), std::string::npos) << lines[2];
}

TEST_F(LocalAds, CardSaysWhatTheVideoIsForInTheGamesWords) {
    // The wording depends on the placement and on the kind of ad; for all but the rewarded
    // "MoneyBag-1" this callback answers an empty string.
    ads.SetCardWords([](std::string_view placement, bool rewarded) {
        return placement == "MoneyBag-1" && rewarded ? std::string("Watch a video for +100 coins")
                                                     : std::string();
    });
    ads.ShowRewarded("MoneyBag-1");
    Run(kStep);
    EXPECT_EQ(ads.GetOverlay(kScreen).placement.text, "Watch a video for +100 coins");
    ads.PressClose();
    Run(kStep);
    ads.ShowInterstitial("Enter Vacuum");
    Run(kStep);
    const std::string general = ads.GetOverlay(kScreen).placement.text;
    EXPECT_FALSE(general.empty());
    EXPECT_EQ(general.find("Vacuum"), std::string::npos) << general;
}

class LocalAdsLayout : public LocalAds, public testing::WithParamInterface<glm::vec2> {};

TEST_P(LocalAdsLayout, CardCloseButtonAndBannerFitTheWindow) {
    const glm::vec2 size = GetParam();
    // Edges count as inside, since the banner strip is meant to end exactly at the window's
    // bottom. For labels, just the centre and a positive height are checked, not the extent of the
    // text.
    auto inside = [&](const UiRect& r) {
        return r.min.x >= 0.0f && r.min.y >= 0.0f && r.max.x <= size.x && r.max.y <= size.y;
    };
    auto labelInside = [&](const LocalAdService::Label& l) {
        return l.pixelHeight > 0.0f && l.centre.x > 0.0f && l.centre.x < size.x && l.centre.y > 0.0f &&
               l.centre.y < size.y;
    };
    ads.LoadBanner();
    ads.ShowBanner("Main");
    Run(1.0);
    // The banner alone first: where its strip lies; then under a card, where it is not drawn.
    const UiRect strip = ads.GetOverlay(size).bannerStrip.pixels;
    const LocalAdService::Label bannerText = ads.GetOverlay(size).bannerText;
    ASSERT_TRUE(ads.GetOverlay(size).banner);
    ads.ShowRewarded("Revive");
    Run(1.0);
    const LocalAdService::Overlay o = ads.GetOverlay(size);
    ASSERT_TRUE(o.fullScreen);
    EXPECT_FALSE(o.banner) << "the banner would lie over the full-screen card";
    EXPECT_EQ(o.card.pixels.min, glm::vec2(0.0f));
    EXPECT_EQ(o.card.pixels.max, size);
    EXPECT_GT(o.card.colour.a, 0.9f) << "the game must not show through";

    const UiRect close = o.closeButton.pixels;
    EXPECT_TRUE(inside(close));
    EXPECT_GE(close.Size().x, 44.0f);
    // With y growing downwards, a bottom edge above half the height puts the button in the upper
    // half.
    EXPECT_GT(close.min.x, size.x * 0.5f);  // top right
    EXPECT_LT(close.max.y, size.y * 0.5f);
    EXPECT_EQ(o.closeLabel.centre, close.Center());

    EXPECT_TRUE(inside(strip));
    EXPECT_EQ(strip.max.y, size.y);
    EXPECT_EQ(strip.Size().x, size.x);
    EXPECT_GT(strip.min.y, close.max.y);
    // In the smallest window, 320 pixels high, the strip may take at most 80.
    EXPECT_LE(strip.Size().y, size.y * 0.25f);

    // bannerText was copied before the card came up. It alone may lie on the strip; the card's own
    // labels have to keep clear of it.
    for (const auto* label : {&o.title, &o.placement, &o.countdown, &bannerText}) {
        EXPECT_FALSE(label->text.empty());
        EXPECT_TRUE(labelInside(*label)) << label->text;
        EXPECT_FALSE(strip.Contains(label->centre) && label != &bannerText) << label->text;
    }
    EXPECT_EQ(o.placement.text.find("Revive"), std::string::npos) << "the placement's name is internal";
}

INSTANTIATE_TEST_SUITE_P(Windows, LocalAdsLayout,
                         testing::Values(glm::vec2(720.0f, 1280.0f), glm::vec2(1080.0f, 1920.0f),
                                         glm::vec2(1280.0f, 720.0f), glm::vec2(240.0f, 320.0f)),
                         [](const testing::TestParamInfo<glm::vec2>& info) {
                             // The cast matters: std::to_string of a float gives "720.000000", and
                             // a dot is not allowed in a test name.
                             return std::to_string(static_cast<int>(info.param.x)) + "x" +
                                    std::to_string(static_cast<int>(info.param.y));
                         });

}  // namespace
}  // namespace pp
