/*
 * Runs the scripted ad service through rewarded ads, interstitials, the banner and the parsing of
 * mode names, with time under the test's control. The fixture hooks recorders to the service's
 * signals; they append name, placement and frame number to one shared list, so a single comparison
 * checks what was raised, in which order and when. Time moves only through Update: RunFrames calls
 * it and counts frames, while a direct call leaves the frame number alone. The lines that requests
 * leave in the event log are read back from disk and compared as JSON text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <sstream>
#include <vector>

#include "engine/services/EventLog.h"
#include "engine/services/LogCapture.h"
#include "engine/services/ScriptedAdService.h"
#include "engine/services/TempDir.h"

namespace pp {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Frames of 1/60 s until a duration has passed, counted from the frame that started it.
int Frames(double seconds) {
    // Rounds instead of truncating, since a product that lands just under a whole number would
    // lose a frame. 0.5 s gives 30 frames, 5 s gives 300.
    return static_cast<int>(std::lround(seconds * 60.0));
}

class ScriptedAds : public testing::Test {
  protected:
    // Has to be the first call in a test: ads is null until then, because the mode is a
    // constructor argument.
    void Start(AdMode mode) {
        ads = std::make_unique<ScriptedAdService>(mode, &events);
        auto record = [this](const char* name) {
            // Keeps name as a bare pointer, which holds because the callers below pass string
            // literals.
            return [this, name](const AdInfo& info) {
                fired.push_back(std::string(name) + ":" + info.placement + "@" + std::to_string(frame));
            };
        };
        ads->rewardedStarted.Subscribe(record("started"));
        ads->rewardedRewarded.Subscribe(record("rewarded"));
        ads->rewardedFailed.Subscribe(record("failed"));
        ads->rewardedClosed.Subscribe(record("closed"));
        ads->interstitialOpened.Subscribe(record("opened"));
        ads->interstitialClosed.Subscribe(record("iclosed"));
        ads->bannerLoaded.Subscribe(record("banner"));
    }
    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) {
            // Counted before the update, so a signal raised by the first update carries frame 1.
            ++frame;
            ads->Update(kFrame);
        }
    }
    // Reads the file while the event log is still open, so a line must have reached the disk by
    // then and not wait in a buffer.
    std::vector<std::string> EventLines() {
        std::istringstream in(test::ReadFile(dir / "events.jsonl"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    static std::string At(const char* name, int at) { return std::string(name) + "@" + std::to_string(at); }

    // The order of these three members matters: the log needs dir for its path, and the service
    // holds a pointer to events, so it is declared later and destroyed earlier.
    test::TempDir dir;
    // A clock stuck at 1.5 makes the "t" field of each logged line predictable.
    EventLog events{dir / "events.jsonl", [] { return 1.5; }};
    std::unique_ptr<ScriptedAdService> ads;
    std::vector<std::string> fired;
    int frame = 0;
};

struct RewardedCase {
    const char* name;
    AdMode mode;
    // Serves two checks: the answer of IsRewardedReady before the request, and the "shown" value
    // in the logged line.
    bool ready;
    std::vector<std::string> expected;  // event@frame for the placement "Revive"
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes.
void PrintTo(const RewardedCase& k, std::ostream* os) {
    *os << k.name;
}

// ScriptedAds already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ScriptedAdsRewarded : public ScriptedAds, public testing::WithParamInterface<RewardedCase> {};

TEST_P(ScriptedAdsRewarded, EndsTheScriptedWayFromUpdateOnly) {
    const RewardedCase& c = GetParam();
    Start(c.mode);
    EXPECT_EQ(ads->IsRewardedReady(), c.ready);
    ads->ShowRewarded("Revive");
    EXPECT_TRUE(fired.empty());  // never from inside the request
    // Eight seconds run well past the longest script, which ends after five, so a late or repeated
    // signal would show up in the list.
    RunFrames(Frames(8.0));
    EXPECT_EQ(fired, c.expected);
    EXPECT_EQ(EventLines(),
              std::vector<std::string>{std::string(R"({"t":1.5,"kind":"ad","type":"rewarded",)") +
                                       R"("placement":"Revive","shown":)" + (c.ready ? "true}" : "false}")});
}

// The request is answered at frame 1 and durations count from there: Watch ends at 1 + 300 = 301,
// with the reward before the close, and Close ends at 1 + 120 = 121 with no reward. Fail raises a
// single signal and never starts.
INSTANTIATE_TEST_SUITE_P(
    Modes, ScriptedAdsRewarded,
    testing::Values(RewardedCase{"Watch",
                                 AdMode::Watch,
                                 true,
                                 {"started:Revive@1", "rewarded:Revive@" + std::to_string(1 + Frames(5.0)),
                                  "closed:Revive@" + std::to_string(1 + Frames(5.0))}},
                    RewardedCase{"Close",
                                 AdMode::Close,
                                 true,
                                 {"started:Revive@1", "closed:Revive@" + std::to_string(1 + Frames(2.0))}},
                    RewardedCase{"Fail", AdMode::Fail, false, {"failed:Revive@1"}}),
    [](const testing::TestParamInfo<RewardedCase>& info) { return std::string(info.param.name); });

TEST_F(ScriptedAds, InterstitialOpensOnTheNextUpdateAndClosesTwoUnscaledSecondsLater) {
    Start(AdMode::Fail);  // the mode is about rewarded ads only
    ads->ShowInterstitial("Enter Vacuum");
    EXPECT_TRUE(fired.empty());
    ads->Update(5.0);  // the time before the opening does not count towards it
    EXPECT_EQ(fired, std::vector<std::string>{"opened:Enter Vacuum@0"});
    // 1.5 + 0.499 = 1.999 s since the opening, just short of two seconds; the 0.001 below
    // completes them. The entries say @0 because Update is called directly.
    ads->Update(1.5);
    ads->Update(0.499);
    EXPECT_EQ(fired.size(), 1u);
    ads->Update(0.001);
    EXPECT_EQ(fired, (std::vector<std::string>{"opened:Enter Vacuum@0", "iclosed:Enter Vacuum@0"}));
    EXPECT_EQ(EventLines(),
              std::vector<std::string>{
                  R"({"t":1.5,"kind":"ad","type":"interstitial","placement":"Enter Vacuum","shown":true})"});
}

TEST_F(ScriptedAds, BannerLoadsHalfASecondAfterLoadAndIsVisibleOnlyWhileShown) {
    Start(AdMode::Watch);
    ads->LoadBanner();
    ads->ShowBanner("Main");
    // Loading counts from the request itself, so the event comes at frame 30 and not at 1 + 30 as
    // with a full-screen ad. These 29 frames stop one short of it.
    RunFrames(Frames(0.5) - 1);
    EXPECT_TRUE(fired.empty());
    EXPECT_FALSE(ads->IsBannerVisible());
    RunFrames(1);
    EXPECT_EQ(fired, std::vector<std::string>{At("banner:Main", Frames(0.5))});
    EXPECT_TRUE(ads->IsBannerVisible());
    ads->HideBanner();
    EXPECT_FALSE(ads->IsBannerVisible());
    ads->ShowBanner("Main");
    EXPECT_TRUE(ads->IsBannerVisible());
    ads->LoadBanner();  // loading again is a no-op, not a second event
    RunFrames(Frames(1.0));
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(ScriptedAds, RefusesASecondFullScreenAdButTakesOneAskedForWhenTheFirstCloses) {
    Start(AdMode::Watch);
    Log::SetQuiet(true);
    LogCapture log;
    // The request is made from inside the closing signal, so the service must already count the
    // first ad as over when it raises it.
    ads->interstitialClosed.Subscribe([this](const AdInfo&) { ads->ShowRewarded("Double Coins"); });
    ads->ShowInterstitial("Level End");
    ads->ShowRewarded("Revive");
    // Opened at frame 1, closed at 1 + 120 = 121; the extra frame run below is the one in which
    // the next ad starts.
    const int closedAt = 1 + Frames(2.0);
    RunFrames(closedAt + 1);
    Log::SetQuiet(false);

    // The refused "Revive" request leaves no entry here, not even a failed one; it shows only as a
    // warning and as a logged line with "shown":false.
    EXPECT_EQ(fired, (std::vector<std::string>{"opened:Level End@1", At("iclosed:Level End", closedAt),
                                               At("started:Double Coins", closedAt + 1)}));
    EXPECT_EQ(log.Count(Log::Level::Warning, "Revive"), 1u);
    const std::vector<std::string> lines = EventLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[1].find(R"("placement":"Revive","shown":false)"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find(R"("placement":"Double Coins","shown":true)"), std::string::npos) << lines[2];
}

struct ModeName {
    const char* text;
    // Empty when the text must be refused.
    std::optional<AdMode> mode;
};

void PrintTo(const ModeName& k, std::ostream* os) {
    *os << '"' << k.text << '"';
}

class ScriptedAdsParse : public testing::TestWithParam<ModeName> {};

TEST_P(ScriptedAdsParse, KnowsExactlyTheThreeNames) {
    EXPECT_EQ(ScriptedAdService::ParseAdMode(GetParam().text), GetParam().mode);
}

// The refused texts include a capitalised name and a longer word that begins with a known one, so
// neither case folding nor prefix matching would pass.
INSTANTIATE_TEST_SUITE_P(Names, ScriptedAdsParse,
                         testing::Values(ModeName{"watch", AdMode::Watch}, ModeName{"fail", AdMode::Fail},
                                         ModeName{"close", AdMode::Close}, ModeName{"Watch", std::nullopt},
                                         ModeName{"watching", std::nullopt}, ModeName{"", std::nullopt}));

}  // namespace
}  // namespace pp
