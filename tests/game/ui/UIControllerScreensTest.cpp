/*
 * Drives the HUD through a round, from the start screen by way of the first press or the play
 * button to the win or lose screen, and checks panels, labels and progression events on the way.
 * Saved values are written before Build, so that the HUD comes up with them; later frames and
 * timed steps let input and delays take effect. The saved level counts from 0 while labels and
 * events count from 1, so a stored 4 is reported as Level5. Two parameterized suites cover the
 * start state and both endings, and single tests cover the press and home-button guards.
 */
#include "HudFixture.h"
#include "game/core/GameManager.h"
#include "game/poolclean/PlayerController.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace pp::test {
namespace {

// Kind, status and name must all match, so the Start and the Fail of one level are counted apart.
// An exact count catches an event sent twice as well as one never sent.
int Progressions(const RecordingAnalytics& analytics, ProgressionStatus status, const std::string& name) {
    int n = 0;
    for (const auto& e : analytics.Events())
        if (e.kind == "progression" && e.status == status && e.name == name) ++n;
    return n;
}

struct StartCase {
    const char* name;
    int tutorial;
    int level;
    int coins;
    const char* levelText;
    const char* coinText;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StartCase; without it a failing case would be printed as raw bytes.
void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

class HudStart : public HudTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(HudStart, ShowsTheStartScreenLabelsAndTheHintsOfTheTutorialState) {
    const StartCase& c = GetParam();
    store.SetInt("tutorial", c.tutorial);
    store.SetInt("level", c.level);
    SetCoins(c.coins);
    Build(false);

    EXPECT_TRUE(On("/Canvas/Start"));
    EXPECT_TRUE(On("/Canvas/Common"));
    for (const char* hidden :
         {"InGame", "Lose", "Win", "Clean", "NormalGP", "PlayerPanel", "Vac1", "Vac2", "Vac3"})
        EXPECT_FALSE(On(std::string("/Canvas/") + hidden)) << hidden;
    EXPECT_EQ(TextAt("/Canvas/Level"), c.levelText);
    EXPECT_EQ(TextAt("/Canvas/Coins"), c.coinText);
    EXPECT_EQ(Obj("/Canvas/EnterFill")->GetComponent<Image>()->FillAmount(), 0.0f);

    // A stored tutorial value of 0 swaps the hints: both hands show and the drag hint is off. With
    // 1 it is the reverse.
    const bool firstRun = c.tutorial == 0;
    EXPECT_EQ(On("/Canvas/Drag"), !firstRun);
    EXPECT_EQ(On("/Canvas/InfinityHand"), firstRun);
    EXPECT_EQ(On("/Canvas/HomeHand"), firstRun);
}

// The lambda makes the case name part of the test's name, so names must be unique in the suite and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    UI, HudStart,
    ::testing::Values(StartCase{"firstRun", 0, 0, 1500, "LEVEL 1", "1.5K"},
                      // The level label has plain digits, the coin counter the compact form.
                      StartCase{"tutorialDone", 1, 1499, 999, "LEVEL 1500", "999"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HudTest, FirstPressHidesTheHandEvenDuringATourButStartsTheGameOnlyAfterIt) {
    store.SetInt("tutorial", 0);
    Build(false);
    // While this is false a press may hide the hand, but it must neither open the game UI nor
    // report a start.
    ui->tutorialShowEnd = false;

    input.Tap();
    Frames(2);
    EXPECT_FALSE(On("/Canvas/InfinityHand"));
    EXPECT_TRUE(On("/Canvas/Start")) << "no game UI while the tour runs";
    EXPECT_EQ(Progressions(analytics, ProgressionStatus::Start, "Level1"), 0);

    ui->tutorialShowEnd = true;
    input.Tap();
    Frames(2);
    EXPECT_FALSE(On("/Canvas/Start"));
    EXPECT_TRUE(On("/Canvas/InGame"));
    EXPECT_TRUE(GameManager::instance->isGameOn);
    EXPECT_EQ(Progressions(analytics, ProgressionStatus::Start, "Level1"), 1);

    // Brings the hand back so that a further press has something to hide; the hand must stay and
    // the Start count must remain 1.
    ui->ToggleTutorialUI(true);
    input.Tap();
    Frames(2);
    EXPECT_EQ(Progressions(analytics, ProgressionStatus::Start, "Level1"), 1)
        << "only the first press starts it";
    EXPECT_TRUE(On("/Canvas/InfinityHand")) << "only the first press hides the hand";
}

TEST_F(HudTest, PlayButtonStartsTheGameAndLeavesTheFirstPressArmed) {
    store.SetInt("tutorial", 1);
    store.SetInt("level", 4);
    Build(false);
    ui->OnClickPlayButton();
    EXPECT_FALSE(On("/Canvas/Start"));
    EXPECT_TRUE(On("/Canvas/InGame"));
    // The button does not use up the first-press flag, so isFirstTouch being true is no proof that
    // the game has not started.
    EXPECT_TRUE(ui->isFirstTouch);
    EXPECT_EQ(Progressions(analytics, ProgressionStatus::Start, "Level5"), 1);
}

struct EndCase {
    const char* name;
    bool winner;
    const char* shown;
    ProgressionStatus status;
    const char* levelName;
    float delay;
};
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class HudEnd : public HudTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(HudEnd, EndScreenAndItsProgressionEvent) {
    const EndCase& c = GetParam();
    store.SetInt("tutorial", 1);
    store.SetInt("level", 2);
    Build(false);
    ui->StartGameUI();
    ui->EndGameUI(c.winner);
    EXPECT_FALSE(GameManager::instance->isGameOn);
    EXPECT_FALSE(On("/Canvas/InGame"));
    EXPECT_FALSE(On("/Canvas/Common"));
    // Losing waits one second: after 0.9 s neither the screen nor the event may be there, after
    // 1.1 s both are. Winning has delay 0 and is checked without any step.
    if (c.delay > 0.0f) {
        Step(c.delay - 0.1f);
        EXPECT_FALSE(On(c.shown)) << "too early";
        EXPECT_EQ(Progressions(analytics, c.status, c.levelName), 0);
        Step(0.2f);
    }
    EXPECT_TRUE(On(c.shown));
    EXPECT_EQ(Progressions(analytics, c.status, c.levelName), 1);
    EXPECT_EQ(Progressions(analytics, ProgressionStatus::Start, c.levelName), 1) << "the start pairs with it";
}

INSTANTIATE_TEST_SUITE_P(
    UI, HudEnd,
    ::testing::Values(EndCase{"win", true, "/Canvas/Win", ProgressionStatus::Complete, "Level3", 0},
                      EndCase{"lose", false, "/Canvas/Lose", ProgressionStatus::Fail, "Level3", 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HudTest, HomeButtonSwitchesOnceForTwoPressesHalfASecondApart) {
    store.SetInt("tutorial", 1);
    Build();
    PlayerController* robot = PlayerController::Instance;
    robot->allowNormalPlayMovement = true;

    ui->OnClickExitNormalGamePlay();
    EXPECT_FALSE(robot->allowNormalPlayMovement) << "the switch stops the robot";
    EXPECT_FALSE(ui->canClickExitVaccumGP);

    Step(0.5);
    // The first press cleared this flag. Set again, it would reveal a second switch by turning
    // false.
    robot->allowNormalPlayMovement = true;
    ui->OnClickExitNormalGamePlay();
    EXPECT_TRUE(robot->allowNormalPlayMovement) << "the guarded press does not switch";
    EXPECT_EQ(analytics.Count("Home_Click"), 2);

    // This is 0.5 + 0.45 = 0.95 s after the switch, so the guard still holds; the next step
    // reaches 1.05 s. A wait restarted by the second press would hold it until 1.5 s.
    Step(0.45);
    EXPECT_FALSE(ui->canClickExitVaccumGP);
    Step(0.1);
    EXPECT_TRUE(ui->canClickExitVaccumGP) << "one second after the switch";
    // Runs on to about 2.05 s, past the point where a wait begun by the second press would end.
    Step(1.0);
    EXPECT_TRUE(ui->canClickExitVaccumGP) << "the second press's wait changes nothing";
}

TEST_F(HudTest, ToggleNormalGPUIKeepsAtMostOneAreaFlag) {
    Build(false);
    ui->ToggleNormalGPUI(true);
    EXPECT_TRUE(ui->startNormalGPUIArea);
    EXPECT_FALSE(ui->exitNormalGPUIArea);
    ui->ToggleNormalGPUI(false);
    EXPECT_FALSE(ui->startNormalGPUIArea);
    EXPECT_TRUE(ui->exitNormalGPUIArea);
}

}  // namespace
}  // namespace pp::test
