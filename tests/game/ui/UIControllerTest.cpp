/*
 * Checks the UIController on a small scene of its own: switching the main panels, placing the
 * score popup, the two rewarded-video offers and the home button. The fixture loads the scene from
 * a JSON layout, lets one frame pass and takes the controller from its Instance. Tests then call
 * the controller directly and read the result from the active flags of the objects under /Canvas,
 * from the popup's rectangle or from the recorded analytics. Which video button appears depends on
 * the ID of the pump machine that CharacterControl holds as current.
 */
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/meta/CharacterControl.h"
#include "game/meta/PumpMachineController.h"
#include "game/ui/UIController.h"
#include "support/WorldFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

namespace pp::test {
namespace {

// The camera looks straight down from a height of 10, and the magnet stands at x 2, z 3, so that
// it appears away from the screen's centre. The UIController gets its panels by path: renaming an
// object means changing its path there and in the tests.
constexpr const char* kLayout = R"({"objects": [
  {"name": "Cam", "tag": "MainCamera", "position": [0, 10, 0], "rotation": [90, 0, 0],
   "components": [{"type": "Camera"}]},
  {"name": "Character", "components": [{"type": "CharacterControl"}]},
  {"name": "Pump", "components": [{"type": "PumpMachineController", "ID": 1}]},
  {"name": "Magnet", "position": [2, 0, 3]},
  {"name": "Robot", "components": [{"type": "RobotController", "MagnetPosTransform": "/Magnet"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Common"}, {"name": "Player"}, {"name": "NormalGP", "active": false},
    {"name": "Clean", "active": false}, {"name": "Home", "active": false},
    {"name": "Scores", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                       "sizeDelta": [0, 0]}]},
    {"name": "RvPanel", "active": false, "children": [{"name": "Free"}, {"name": "Ads"}]},
    {"name": "MaxLength", "active": false}]},
  {"name": "UI", "components": [{"type": "UIController", "commonPanel": "/Canvas/Common",
      "playerUpgradePanel": "/Canvas/Player", "normalGpPanel": "/Canvas/NormalGP", "poolIsClean": "/Canvas/Clean",
      "homeButtonTransform": "/Canvas/Home", "scoreCanvas": "/Canvas/Scores", "scoreHolder": {"template": "Score"},
      "RvItemUI": "/Canvas/RvPanel", "freeButton": "/Canvas/RvPanel/Free", "adsButton": "/Canvas/RvPanel/Ads",
      "rvLengthButton": "/Canvas/MaxLength"}]}
]})";

class UIControllerTest : public WorldFixture {
  protected:
    // The Score template is registered before the layout that names it in scoreHolder is loaded.
    // Instance is read after a frame has run, when the controller has had its chance to start.
    UIControllerTest() {
        Canvas::SetScreenSize({720, 1280});
        scene().AddTemplateSource("Score", R"({"name": "Score", "components": [{"type": "RectTransform"}],
            "children": [{"name": "Label", "components": [{"type": "Text"}]}]})");
        LoadLayout(kLayout);
        Frames(1);
        ui = UIController::Instance;
    }
    // The result of Find is used without a check, so the path must exist in kLayout.
    bool On(const char* path) { return scene().Find(std::string("/Canvas/") + path)->ActiveSelf(); }
    // Common, Player, NormalGP, Clean
    std::array<bool, 4> Panels() { return {On("Common"), On("Player"), On("NormalGP"), On("Clean")}; }
    // Takes the flags in the order Panels returns them, so a case's before and after arrays line
    // up position by position.
    void SetPanels(std::array<bool, 4> on) {
        const char* names[] = {"Common", "Player", "NormalGP", "Clean"};
        for (int i = 0; i < 4; ++i) scene().Find(std::string("/Canvas/") + names[i])->SetActive(on[i]);
    }

    UIController* ui = nullptr;
};

struct PanelCase {
    const char* name;
    bool enable;
    const char* panel;
    std::array<bool, 4> before;
    std::array<bool, 4> after;  // Common, Player, NormalGP, Clean
};
void PrintTo(const PanelCase& c, std::ostream* os) {
    *os << c.name;
}

class ToggleUI : public UIControllerTest, public ::testing::WithParamInterface<PanelCase> {};

// All four flags are compared, which also catches a panel that changes although the call should
// have left it alone.
TEST_P(ToggleUI, ShowsOrHidesTheNamedPanel) {
    const PanelCase& c = GetParam();
    SetPanels(c.before);
    ui->ToggleUI(c.enable, c.panel);
    EXPECT_EQ(Panels(), c.after);
}

// NormalGP and Common trade places: showing the one hides the other, and hiding it brings the
// other back. The poolIsClean name touches its own panel and nothing else. The last two cases turn
// off Player, NormalGP and Clean and leave Common on; for robot this holds even with enable true.
INSTANTIATE_TEST_SUITE_P(
    UI, ToggleUI,
    ::testing::Values(
        PanelCase{"playerOn", true, "player", {true, false, false, false}, {true, true, false, false}},
        PanelCase{"playerOff", false, "player", {true, true, false, false}, {true, false, false, false}},
        PanelCase{"normalGPOnHidesCommon",
                  true,
                  "normalGP",
                  {true, false, false, false},
                  {false, false, true, false}},
        PanelCase{"normalGPOffShowsCommon",
                  false,
                  "normalGP",
                  {false, false, true, true},
                  {true, false, false, true}},
        PanelCase{
            "poolIsClean", true, "poolIsClean", {false, false, true, false}, {false, false, true, true}},
        PanelCase{
            "robotHidesAndNeverShows", true, "robot", {true, true, true, true}, {true, false, false, false}},
        PanelCase{"emptyNameHides", false, "", {true, true, true, true}, {true, false, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UIControllerTest, ScorePopupReadsPlusDollarNearTheMagnetOnScreen) {
    ui->ShowScore(7);
    SceneObject* scores = scene().Find("/Canvas/Scores");
    // Stops the test here if no popup was made, because the next line reaches into the first
    // child.
    ASSERT_EQ(scores->GetTransform().ChildCount(), 1);
    SceneObject& popup = scores->GetTransform().GetChild(0)->Object();
    EXPECT_EQ(popup.GetTransform().GetChild(0)->Object().GetComponent<Text>()->text, "+$7");
    // Where the camera shows the magnet, give or take 10 screen units on x.
    const glm::vec3 screen = Camera::Main()->WorldToScreenPoint({2, 0, 3}, {720, 1280});
    Canvas* canvas = scores->GetComponent<RectTransform>()->GetCanvas();
    const glm::vec2 expected = canvas->ScreenToCanvas({screen.x, screen.y});
    const glm::vec2 at = popup.GetComponent<RectTransform>()->Rect().Center();
    // Makes sure the expected point is well away from the middle; otherwise a popup that was never
    // moved could pass for one placed at the magnet.
    ASSERT_GT(glm::length(expected - canvas->ScreenToCanvas({360, 640})), 50.0f) << "off the screen's centre";
    // The popup may be shifted sideways by 10 screen units. Dividing by the scale factor turns
    // these into canvas units, and the small extra term absorbs float rounding. The height gets no
    // such play.
    EXPECT_NEAR(at.x, expected.x, 10.0f / canvas->ScaleFactor() + 1e-3f);
    EXPECT_NEAR(at.y, expected.y, 1e-3f);
}

TEST_F(UIControllerTest, RvPanelShowsTheFreeButtonInPoolOneAndTheAdsButtonElsewhere) {
    // The panel picks its button by the ID of this machine, so the machine has to be set before
    // the first toggle.
    CharacterControl::Instance->_currentPumpMachineController =
        scene().Find("/Pump")->GetComponent<PumpMachineController>();
    ui->ToggleRVPanel(true);
    EXPECT_TRUE(On("RvPanel"));
    EXPECT_TRUE(On("RvPanel/Free"));
    EXPECT_FALSE(On("RvPanel/Ads"));
    EXPECT_FALSE(analytics.HasDesign("rewarded:suggested:RV_Unlimited_pool1"));

    // Changing the ID of the same machine is enough to act as another pool. The event name follows
    // it: pool 3 gives RV_Unlimited_pool3, while pool 1's free button suggests nothing.
    scene().Find("/Pump")->GetComponent<PumpMachineController>()->ID = 3;
    ui->ToggleRVPanel(true);
    EXPECT_FALSE(On("RvPanel/Free"));
    EXPECT_TRUE(On("RvPanel/Ads"));
    EXPECT_EQ(analytics.Count("rewarded:suggested:RV_Unlimited_pool3"), 1);
    ui->ToggleRVPanel(false);
    EXPECT_FALSE(On("RvPanel"));
    EXPECT_EQ(analytics.Count("rewarded:suggested:RV_Unlimited_pool3"), 1) << "hiding suggests nothing";
}

TEST_F(UIControllerTest, MaxLengthOfferIsSuggestedOnceAndStaysHiddenAfterADecline) {
    // The second call finds the offer already showing and must not report it again, so two calls
    // give a count of 1.
    ui->ToggleRVLengthToMaxButton(true);
    ui->ToggleRVLengthToMaxButton(true);
    EXPECT_TRUE(On("MaxLength"));
    EXPECT_EQ(analytics.Count("rewarded:suggested:RV_MaxLength"), 1);
    // Opening the rewarded item's panel hides the offer.
    ui->ToggleRVPanel(true);
    EXPECT_FALSE(On("MaxLength"));
    // With this flag set, a request to show the offer is ignored: the button stays hidden and the
    // suggestion count stays at 1.
    ui->isExitClicked = true;
    ui->ToggleRVLengthToMaxButton(true);
    EXPECT_FALSE(On("MaxLength"));
    EXPECT_EQ(analytics.Count("rewarded:suggested:RV_MaxLength"), 1);
}

// The flag is read right after each call with no frame in between, so hiding must not wait for an
// animation to finish.
TEST_F(UIControllerTest, HomeButtonAnimShowsAndHidesTheButton) {
    ui->ToggleHomeButtonAnim(true);
    EXPECT_TRUE(On("Home"));
    ui->ToggleHomeButtonAnim(false);
    EXPECT_FALSE(On("Home"));
}

}  // namespace
}  // namespace pp::test
