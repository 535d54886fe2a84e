/*
 * Drives the play-time counter and the analytics front through a small two-object scene, a clock
 * the test moves and a store the test can read. Each stretch of play is opened by a launch or a
 * stored login date, lengthened by stepping the clock, and closed by a query, a loss of focus or a
 * quit. The results are then read back as whole seconds from the store. Relaunching needs an
 * earlier launch, since it quits the world and reloads the scene that launch loaded.
 */
#include "game/core/GamePreferences.h"
#include "game/monetisation/Analytics.h"
#include "game/monetisation/EventsDateTime.h"
#include "support/WorldFixture.h"

namespace pp::test {
namespace {

constexpr const char* kLayout = R"({"objects": [
    {"name": "Analytics", "components": [{"type": "Analytics"}]},
    {"name": "EventsDateTime", "components": [{"type": "EventsDateTime"}]}]})";

class PlayTime : public WorldFixture {
  protected:
    void Launch() {
        LoadLayout(kLayout);
        Frames(1);
    }
    // Quitting comes before the reload so that the total of the ending session is stored first.
    // The store and the clock are left as they are, which lets the next session find the earlier
    // one's values.
    void Relaunch() {
        world->Quit();
        scene().Reload();
        Frames(2);
    }
};

TEST_F(PlayTime, FirstLaunchIsRecordedOnce) {
    Launch();
    EXPECT_EQ(store.GetInt("firstTimeEntry", 0), 1);
    const std::string first = store.GetString("firstLoginDate", "");
    EXPECT_FALSE(first.empty());
    Step(100);
    Relaunch();
    EXPECT_EQ(store.GetString("firstLoginDate", ""), first);
    EXPECT_EQ(EventsDateTime::GetTimeSinceStart(DateTimeFormat::Seconds), 100);
}

TEST_F(PlayTime, QueriesTenSecondsApartDifferByTen) {
    Launch();
    Step(5);
    // This query falls in the middle of a session. It must neither drop nor repeat the 5 s already
    // played, so b is a plus exactly the 10 s stepped next, and quitting at once stores that same
    // b.
    const int a = EventsDateTime::GetGameplayTime(DateTimeFormat::Seconds);
    Step(10);
    const int b = EventsDateTime::GetGameplayTime(DateTimeFormat::Seconds);
    EXPECT_EQ(b - a, 10);
    world->Quit();
    EXPECT_EQ(store.GetInt("playTimeSeconds", 0), b);
}

// Without a focus change or a query, the stored total follows play every few seconds: a crash
// loses at most those, and nothing is counted twice when the period closes.
TEST_F(PlayTime, TheStoredTotalFollowsPlayEveryFewSeconds) {
    Launch();
    Step(EventsDateTime::kUpdateEverySeconds * 2 + 2);
    // With an update period of k seconds, 2k + 2 have been played: two updates are stored and the
    // last 2 s are still open. After 20k more the check asks for 21k only, one period of slack for
    // where the last update fell. Quitting adds the open rest, 22k + 2 exactly.
    EXPECT_EQ(store.GetInt("playTimeSeconds", 0), static_cast<int>(EventsDateTime::kUpdateEverySeconds) * 2);
    Step(EventsDateTime::kUpdateEverySeconds * 20);
    EXPECT_GE(store.GetInt("playTimeSeconds", 0), static_cast<int>(EventsDateTime::kUpdateEverySeconds) * 21);
    world->Quit();
    EXPECT_EQ(store.GetInt("playTimeSeconds", 0), static_cast<int>(EventsDateTime::kUpdateEverySeconds) * 22 + 2);
}

struct Unit {
    int seconds;
    DateTimeFormat format;
    int expected;
};
class PlayTimeUnits : public PlayTime, public ::testing::WithParamInterface<Unit> {};
TEST_P(PlayTimeUnits, ConvertWholeUnits) {
    store.SetInt("playTimeSeconds", GetParam().seconds);
    // Nothing is launched here. A login date of now makes the open period zero, so the answer is
    // the stored total alone, divided and cut down: 3700 s is 61 minutes, 1300000 s is 15 days or
    // 2 weeks. The cast value 9 gives 0.
    GamePreferences::SetLoginDate(clock.Now());
    EXPECT_EQ(EventsDateTime::GetGameplayTime(GetParam().format), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Cases, PlayTimeUnits,
                         ::testing::Values(Unit{3700, DateTimeFormat::Seconds, 3700},
                                           Unit{3700, DateTimeFormat::Minutes, 61},
                                           Unit{3700, DateTimeFormat::Hours, 1},
                                           Unit{1300000, DateTimeFormat::Days, 15},
                                           Unit{1300000, DateTimeFormat::Weeks, 2},
                                           Unit{3700, static_cast<DateTimeFormat>(9), 0}));

TEST_F(PlayTime, LosingFocusClosesThePeriodAndOpensTheNext) {
    Launch();
    Step(4);
    world->Focus(false);
    EXPECT_EQ(store.GetInt("playTimeSeconds", 0), 4);
    // Moving the clock directly runs no frames, unlike Step.
    clock.Advance(std::chrono::seconds(30));  // in the background
    world->Focus(true);
    world->Quit();
    // The background time counts with the next period.
    EXPECT_EQ(store.GetInt("playTimeSeconds", 0), 34);
}

TEST_F(PlayTime, AnalyticsReportsThroughTheServiceAndPersistsOnce) {
    Launch();
    EXPECT_TRUE(analytics.IsInitialized());
    Analytics* first = Analytics::instance;
    Relaunch();
    EXPECT_EQ(Analytics::instance, first);
    Analytics::TrackEvent("Home_Click");
    Analytics::TrackEvent("TimeSpentInMeta", 12.5f);
    Analytics::GameStartLevel(1);
    Analytics::GameEndLevel(1, 30);
    Analytics::GameRetryLevel(2);
    const auto& ev = analytics.Events();
    // Five calls give exactly five events, so the relaunch before them added none. The assertion
    // also guards the indexing below.
    ASSERT_EQ(ev.size(), 5u);
    EXPECT_EQ(ev[0].kind, "design");
    EXPECT_EQ(ev[0].name, "Home_Click");
    EXPECT_FLOAT_EQ(ev[0].value, 0.0f);
    EXPECT_FLOAT_EQ(ev[1].value, 12.5f);
    EXPECT_EQ(ev[2].kind, "progression");
    EXPECT_EQ(ev[2].status, ProgressionStatus::Start);
    EXPECT_EQ(ev[2].name, "Level1");
    EXPECT_EQ(ev[3].status, ProgressionStatus::Complete);
    EXPECT_EQ(ev[3].score, 30);
    EXPECT_EQ(ev[4].status, ProgressionStatus::Fail);
    EXPECT_EQ(ev[4].name, "Level2");
}

}  // namespace
}  // namespace pp::test
