#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/scene/SceneObject.h"
#include "engine/services/AppControls.h"
#include "engine/services/Services.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "game/core/GamePreferences.h"
#include "game/ui/SettingsPanel.h"
#include "support/WorldFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace pp::test {
namespace {

// What a program lets the panel change, recorded.
class RecordingAppControls final : public AppControls {
  public:
    // The flag decides quitting and fullscreen together; choosing a quality and resetting are
    // offered in both cases.
    explicit RecordingAppControls(bool desktop) : desktop_(desktop) {}
    bool CanQuit() const override { return desktop_; }
    void Quit() override { ++quits; }
    bool CanFullscreen() const override { return desktop_; }
    bool IsFullscreen() const override { return fullscreen; }
    void SetFullscreen(bool on) override { fullscreen = on; }
    bool CanChooseQuality() const override { return true; }
    // Copied into a string, since the view need not stay valid after the call.
    void SetQuality(std::string_view q) override { qualities.emplace_back(q); }
    bool CanResetProgress() const override { return true; }
    void ResetProgress() override { ++resets; }

    bool fullscreen = false;
    int quits = 0;
    int resets = 0;
    std::vector<std::string> qualities;

  private:
    bool desktop_;
};

// F11 (or Alt+Enter) in the frames asked for, nothing else.
class FullscreenKeys final : public InputSource {
  public:
    // A press lasts exactly one frame: it is handed over and cleared in the same poll.
    void Poll(InputFrame& frame) override {
        frame.fullscreenToggled = pressNext;
        pressNext = false;
    }
    bool pressNext = false;
};

class SettingsDesktop : public WorldFixture {
  protected:
    // The recorder is in place before the layout loads, so the panel already meets it in its first
    // frame. The frame in turn comes before the instance is read.
    explicit SettingsDesktop(bool desktop = true) : app(desktop) {
        Input::Reset();
        Services::SetApp(&app);
        world->AddFrameStartHook([this] { Input::BeginFrame(keys); });
        LoadLayout(
            R"({"objects": [{"name": "Settings", "components": [{"type": "SettingsPanel", "panel": "Panel",
             "fullscreenRow": "Panel/FullscreenRow", "fullscreenLabel": "Panel/FullscreenRow/Switch/State",
             "fullscreenSwitch": "Panel/FullscreenRow/Switch", "qualityRow": "Panel/QualityRow",
             "qualityLabel": "Panel/QualityRow/State", "quitButton": "Panel/Quit", "resetButton": "Panel/Reset",
             "resetConfirm": "Panel/Confirm"}],
           "children": [{"name": "Panel", "active": false, "children": [
             {"name": "FullscreenRow", "children": [{"name": "Switch", "components": [{"type": "Image"}],
               "children": [{"name": "State", "components": [{"type": "Text"}]}]}]},
             {"name": "QualityRow", "children": [{"name": "State", "components": [{"type": "Text"}]}]},
             {"name": "Quit"}, {"name": "Reset"}, {"name": "Confirm", "active": false}]}]}]})");
        Frames(1);
        panel = SettingsPanel::instance;
    }
    ~SettingsDesktop() override { Input::Reset(); }

    std::string TextAt(const char* path) { return scene().Find(path)->GetComponent<Text>()->text; }
    // Looks at the parents too, so everything inside a closed panel counts as hidden. Open the
    // panel before checking a single row.
    bool Shown(const char* path) { return scene().Find(path)->ActiveInHierarchy(); }

    RecordingAppControls app;
    FullscreenKeys keys;
    SettingsPanel* panel = nullptr;
};

TEST_F(SettingsDesktop, FullscreenFromTheSwitchOrTheKeysIsSavedForTheNextStart) {
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(GamePreferences::IsFullscreenOn()) << "a first start is windowed";
    panel->OnClickSettingsButton();
    EXPECT_EQ(TextAt("Settings/Panel/FullscreenRow/Switch/State"), "OFF");
    panel->OnClickFullscreenToggle();
    EXPECT_TRUE(app.fullscreen);
    // The fallback of -1 tells a setting that was never saved from one saved as off, which is 0.
    EXPECT_EQ(store.GetInt("fullscreen", -1), 1);
    EXPECT_EQ(TextAt("Settings/Panel/FullscreenRow/Switch/State"), "ON");
    panel->OnClickResumeButton();

    // F11 with the panel closed, then with it open: each flips the window once, and the save follows.
    keys.pressNext = true;
    // The first frame brings the key and the second brings none. A press handled again in the
    // second frame would flip the window back and fail the check.
    Frames(2);
    EXPECT_FALSE(app.fullscreen);
    EXPECT_EQ(store.GetInt("fullscreen", -1), 0);
    panel->OnClickSettingsButton();
    keys.pressNext = true;
    Frames(2);
    EXPECT_TRUE(app.fullscreen);
    EXPECT_EQ(store.GetInt("fullscreen", -1), 1);
    EXPECT_EQ(TextAt("Settings/Panel/FullscreenRow/Switch/State"), "ON");
    EXPECT_TRUE(GamePreferences::IsFullscreenOn());

    // The window left fullscreen by other means: the switch follows the window, not the save.
    app.fullscreen = false;
    // The save still says 1 while the window is not fullscreen. Flipping the saved value would
    // give 0; flipping the window's state gives fullscreen and a save of 1.
    panel->OnClickFullscreenToggle();
    EXPECT_TRUE(app.fullscreen);
    EXPECT_EQ(store.GetInt("fullscreen", -1), 1);
}

TEST_F(SettingsDesktop, QualityGoesRoundAutoHighLowAndTellsTheProgramEachTime) {
    EXPECT_EQ(GamePreferences::GetQuality(), "auto");
    panel->OnClickSettingsButton();
    EXPECT_EQ(TextAt("Settings/Panel/QualityRow/State"), "AUTO");
    // Starting from auto, three clicks make one full round and end on auto again.
    for (const char* label : {"HIGH", "LOW", "AUTO"}) {
        panel->OnClickQualityButton();
        EXPECT_EQ(TextAt("Settings/Panel/QualityRow/State"), label);
    }
    // The exact list also shows that neither loading nor opening the panel sends a quality, only
    // the clicks do.
    EXPECT_EQ(app.qualities, (std::vector<std::string>{"high", "low", "auto"}));
    EXPECT_EQ(store.GetString("quality", ""), "auto");
    // A value the game does not know is read as auto, and the round goes on from there.
    store.SetString("quality", "ultra");
    // The value was changed in the store while the panel was open, so the click has to work from
    // the store and not from a remembered choice. "ultra" counts as auto, and the step after auto
    // is high.
    panel->OnClickQualityButton();
    EXPECT_EQ(store.GetString("quality", ""), "high");
}

TEST_F(SettingsDesktop, ResetIsAskedFirstAndEscapeOrCancelBacksOutOfTheQuestionOnly) {
    panel->OnClickSettingsButton();
    EXPECT_TRUE(Shown("Settings/Panel/Reset"));
    EXPECT_FALSE(Shown("Settings/Panel/Confirm"));
    panel->OnClickResetProgressButton();
    EXPECT_TRUE(Shown("Settings/Panel/Confirm"));
    // Escape presses "SettingsResumeButton": one step back, the panel stays and the game still stands.
    panel->OnClickResumeButton();
    EXPECT_FALSE(Shown("Settings/Panel/Confirm"));
    EXPECT_TRUE(panel->IsOpen());
    // Game time stands still as long as the panel is open, and backing out of the question must
    // not start it.
    EXPECT_EQ(Time::timeScale, 0.0f);
    panel->OnClickResetProgressButton();
    panel->OnClickResetCancelButton();
    EXPECT_FALSE(Shown("Settings/Panel/Confirm"));
    EXPECT_TRUE(panel->IsOpen());
    panel->OnClickResetConfirmButton();
    EXPECT_EQ(app.resets, 0) << "a confirmation with no question up does nothing";

    panel->OnClickResetProgressButton();
    // With the question up, the same call as above resets once, closes the panel and lets time run
    // again.
    panel->OnClickResetConfirmButton();
    EXPECT_EQ(app.resets, 1);
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_EQ(Time::timeScale, 1.0f);
    // Opened again, the panel shows its own rows, not the old question.
    panel->OnClickSettingsButton();
    EXPECT_FALSE(Shown("Settings/Panel/Confirm"));
}

TEST_F(SettingsDesktop, QuitEndsTheProgram) {
    panel->OnClickSettingsButton();
    EXPECT_TRUE(Shown("Settings/Panel/Quit"));
    panel->OnClickQuitButton();
    EXPECT_EQ(app.quits, 1);
}

// A browser page: its own F11 makes it fullscreen, and it cannot end itself.
class SettingsInABrowser : public SettingsDesktop {
  protected:
    // Everything else in the setup stays the same, so differences in the test below come from the
    // two missing abilities.
    SettingsInABrowser() : SettingsDesktop(false) {}
};

TEST_F(SettingsInABrowser, HidesFullscreenAndQuitAndIgnoresTheirKeys) {
    panel->OnClickSettingsButton();
    EXPECT_FALSE(Shown("Settings/Panel/FullscreenRow"));
    EXPECT_FALSE(Shown("Settings/Panel/Quit"));
    EXPECT_TRUE(Shown("Settings/Panel/QualityRow"));
    EXPECT_TRUE(Shown("Settings/Panel/Reset"));
    keys.pressNext = true;
    Frames(2);
    // The handlers are called although their buttons are hidden, so hiding the rows is not enough:
    // the handlers must also respect what the program can do.
    panel->OnClickFullscreenToggle();
    panel->OnClickQuitButton();
    EXPECT_FALSE(app.fullscreen);
    // Stricter than checking for 0: an ignored toggle must not write the setting at all.
    EXPECT_FALSE(store.HasKey("fullscreen"));
    EXPECT_EQ(app.quits, 0);
}

}  // namespace
}  // namespace pp::test
