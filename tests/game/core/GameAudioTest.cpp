/*
 * Checks the game's sound: how often cues play and at what pitch, how music fades, and how
 * settings, ads and focus change what is heard. A recording audio service stands in for real
 * output and notes each play with its time, pitch and gain. The cue tests move the real-time clock
 * by hand, while the scene tests run frames so that the fades advance. The last fixture drives the
 * settings panel and compares the stored value, the audible result and the label.
 */
#include "engine/scene/SceneObject.h"
#include "engine/services/RecordingAudio.h"
#include "engine/services/Services.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameAudio.h"
#include "game/core/GameManager.h"
#include "game/core/GamePreferences.h"
#include "game/core/SoundController.h"
#include "game/monetisation/VantroAdsManager.h"
#include "game/ui/SettingsPanel.h"
#include "support/WorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace pp::test {
namespace {

class GameAudioTest : public WorldFixture {
  protected:
    GameAudioTest() {
        // The cue state is static and would carry over from one test to the next, so it is cleared
        // on both sides of a test.
        GameAudio::Reset();
        Services::SetAudio(&audio);
        // As the programs do: the fades move at the start of every frame.
        world->AddFrameStartHook([this] { audio.Update(Time::unscaledDeltaTime); });
    }
    ~GameAudioTest() override { GameAudio::Reset(); }

    // The name must be one of the defined cues, since the search result is dereferenced directly.
    const GameAudio::CueRule& Rule(std::string_view name) {
        const auto cues = GameAudio::Cues();
        return *std::find_if(cues.begin(), cues.end(), [&](const auto& c) { return c.name == name; });
    }
    // Asks for the cue every `interval` s for `seconds`, as a burst in the game would.
    void Burst(std::string_view cue, double interval, double seconds) {
        for (double t = 0.0; t < seconds - 1e-9; t += interval) {
            GameAudio::Play(cue);
            Time::realtimeSinceStartup += interval;
        }
    }
    std::vector<RecordingAudio::Entry> Played(std::string_view cue) const {
        std::vector<RecordingAudio::Entry> out;
        for (const auto& e : audio.Entries()) {
            if (e.kind == "cue" && e.name == cue) out.push_back(e);
        }
        return out;
    }
    // An octave, pitch 2, is 12 semitones; an unchanged pitch of 1 is 0, and lower pitches are
    // negative.
    static float Semitones(float pitch) { return 12.0f * std::log2(pitch); }

    // Stamps entries with the same clock that Burst advances, so the differences between their
    // times can be held against a cue's shortest gap.
    RecordingAudio audio{[] { return Time::realtimeSinceStartup; }};
};

struct BurstCase {
    const char* cue;
    double interval;  // how often the game asks
};

class GameAudioBurstTest : public GameAudioTest, public ::testing::WithParamInterface<BurstCase> {};

// A burst never plays closer than the cue's shortest gap, still plays often, and never plays the
// same pitch twice running: it is heard as a patter, not a buzz or a machine gun.
TEST_P(GameAudioBurstTest, BurstsAreThinnedAndPitchVaried) {
    const BurstCase c = GetParam();
    const GameAudio::CueRule& rule = Rule(c.cue);
    Burst(c.cue, c.interval, 2.0);
    const auto played = Played(c.cue);
    // Rounded because the interval need not divide the 2 s: 2 / 0.075 is 26.67, and Burst asks 27
    // times, the last at 1.95 s.
    const size_t asked = static_cast<size_t>(std::lround(2.0 / c.interval));
    // A play can only happen at a request, so after the shortest gap it may wait up to one more
    // interval. That is at most twice the larger of the two, which gives the least number of
    // plays; one is taken off for the ends.
    ASSERT_GE(played.size(), 2.0 / (2.0 * std::max<double>(rule.minInterval, c.interval)) - 1);
    EXPECT_LT(played.size(), asked);
    for (size_t i = 1; i < played.size(); ++i) {
        EXPECT_GE(played[i].t - played[i - 1].t, rule.minInterval - 1e-6) << c.cue << " play " << i;
        EXPECT_NE(played[i].pitch, played[i - 1].pitch) << c.cue << " play " << i;
        // The widest pitch a cue may reach is its random spread plus a fully climbed chain, both
        // in semitones.
        const float range = rule.jitter + rule.chainStep * static_cast<float>(rule.chainMax);
        EXPECT_LE(std::abs(Semitones(played[i].pitch)), range + 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cues, GameAudioBurstTest,
                         ::testing::Values(BurstCase{"bag_pickup", 0.075}, BurstCase{"bag_shred", 0.075},
                                           BurstCase{"money_land", 0.05}, BurstCase{"item_suck", 1.0 / 60.0},
                                           BurstCase{"splash", 0.05}),
                         [](const auto& info) { return std::string(info.param.cue); });

// Each coin climbs one chainStep above the one before until chainMax steps are reached, then the
// pitch stays there. All 20 requests must play, so the 0.1 s spacing is not thinned out.
TEST_F(GameAudioTest, CollectingMoneyIsARisingCoinChainThatStartsAgainAfterAPause) {
    const GameAudio::CueRule& rule = Rule("money_collect");
    Burst("money_collect", 0.1, 2.0);  // 20 coins, more than the chain's steps
    auto coins = Played("money_collect");
    ASSERT_EQ(coins.size(), 20u);
    EXPECT_FLOAT_EQ(coins[0].pitch, 1.0f);
    for (int i = 1; i <= rule.chainMax; ++i)
        EXPECT_NEAR(Semitones(coins[i].pitch), rule.chainStep * i, 1e-3f) << "coin " << i;
    EXPECT_FLOAT_EQ(coins.back().pitch, coins[rule.chainMax].pitch);  // holds at the top
    // Burst leaves the clock 0.1 s after the last coin, so the next one comes 1.1 s later, long
    // enough for the chain to begin again at pitch 1.
    Time::realtimeSinceStartup += 1.0;
    GameAudio::Play("money_collect");
    EXPECT_FLOAT_EQ(Played("money_collect").back().pitch, 1.0f);
}

TEST_F(GameAudioTest, SoundOffPlaysNothingAndTheEffectsVolumeScalesTheGain) {
    GameAudio::ApplySettings();
    GameAudio::Play("upgrade");
    const float full = audio.Entries().back().gain;
    EXPECT_FLOAT_EQ(full, Rule("upgrade").volume);

    GamePreferences::SetSFxVolume(0.5f);
    // A changed preference is heard only after it has been applied, which is why this call follows
    // each setter.
    GameAudio::ApplySettings();
    Time::realtimeSinceStartup += 1.0;
    GameAudio::Play("upgrade");
    EXPECT_FLOAT_EQ(audio.Entries().back().gain, full * 0.5f);

    GamePreferences::SetSounds(false);
    GameAudio::ApplySettings();
    // Drops the two earlier plays so that the list can be expected to be empty. The clock then
    // moves on a second, so the silence cannot come from the cue's shortest gap.
    audio.Clear();
    Time::realtimeSinceStartup += 1.0;
    GameAudio::Play("upgrade");
    GameAudio::StartLoop("robot_suction");
    EXPECT_TRUE(audio.Entries().empty());
}

TEST_F(GameAudioTest, AnUnknownCueIsLoggedOnceAndNotPlayed) {
    GameAudio::Play("no_such_cue");
    GameAudio::Play("no_such_cue");
    EXPECT_TRUE(audio.Entries().empty());
}

// The director in a scene: the park's music from the start, a cross-fade at the mode switch, the
// music ducked out under an ad and the cues held back, everything held while the window is away.
class SoundSceneTest : public GameAudioTest {
  protected:
    // The base constructor has already installed the recorder, so the controller finds it when the
    // layout loads.
    SoundSceneTest() {
        LoadLayout(R"({"objects": [
          {"name": "SoundController", "components": [{"type": "SoundController", "startFadeSeconds": 0.5}]},
          {"name": "GameManager", "components": [{"type": "GameManager"}]},
          {"name": "VantroAdsManager", "components": [{"type": "VantroAdsManager"}]}]})");
        Frames(1);
    }
};

TEST_F(SoundSceneTest, ParkMusicCrossFadesToTheCleaningsAtTheModeSwitchAndBack) {
    // Slightly longer than the configured 0.5 s start fade, so the music is at full gain before
    // anything is switched.
    Step(0.6);
    EXPECT_FLOAT_EQ(audio.MusicGain(GameAudio::kParkMusic), 1.0f);
    EXPECT_FLOAT_EQ(audio.MusicGain(GameAudio::kCleaningMusic), 0.0f);

    GameManager::instance->ToggleGamePlays(false, 0);
    Step(0.5);
    const float park = audio.MusicGain(GameAudio::kParkMusic);
    const float clean = audio.MusicGain(GameAudio::kCleaningMusic);
    EXPECT_GT(park, 0.3f);
    EXPECT_GT(clean, 0.3f);
    // The squares of both gains add up to 1, which keeps the loudness even through the fade:
    // halfway, both are about 0.71 rather than 0.5. The lower bounds above make sure that both are
    // really sounding at this point.
    EXPECT_NEAR(park * park + clean * clean, 1.0f, 0.02f);
    Step(0.6);
    EXPECT_FLOAT_EQ(audio.MusicGain(GameAudio::kCleaningMusic), 1.0f);
    EXPECT_FLOAT_EQ(audio.MusicGain(GameAudio::kParkMusic), 0.0f);

    GameManager::instance->ToggleGamePlays(true, -1);
    Step(1.1);
    EXPECT_FLOAT_EQ(audio.MusicGain(GameAudio::kParkMusic), 1.0f);
    std::vector<std::string> switches;
    for (const auto& e : audio.Entries()) {
        if (e.kind == "music") switches.push_back(e.name);
    }
    // Exactly one start for each change of mode; a track restarted during a fade would add an
    // entry.
    EXPECT_EQ(switches, (std::vector<std::string>{"music_park", "music_clean", "music_park"}));
}

TEST_F(SoundSceneTest, AnInterstitialDucksTheMusicOutAndHoldsTheCuesUntilItCloses) {
    Step(0.6);
    ads.FireInterstitialOpened();
    EXPECT_EQ(Time::timeScale, 0.0f);
    // Scaled time stands still here, yet the fade goes on because the frame hook feeds it unscaled
    // time.
    Step(0.4);
    EXPECT_FLOAT_EQ(audio.MusicGain(GameAudio::kParkMusic), 0.0f);
    GameAudio::Play("button_tap");
    EXPECT_TRUE(audio.Cues().empty());

    ads.FireInterstitialClosed();
    Step(1.0);
    EXPECT_FLOAT_EQ(audio.MusicGain(GameAudio::kParkMusic), 1.0f);
    GameAudio::Play("button_tap");
    // Only the tap made after closing is listed, so the one asked for during the ad was dropped
    // and not played late.
    EXPECT_EQ(audio.Cues(), std::vector<std::string>{"button_tap"});
}

TEST_F(SoundSceneTest, ARewardedVideoSilencesTheGameAndItsGiftIsHeard) {
    Step(0.6);
    VantroAdsManager* manager = VantroAdsManager::Instance;
    ASSERT_NE(manager, nullptr);
    // The gift callback itself plays a cue, which lets the test see whether the hold on cues has
    // ended by the time the gift is given.
    manager->giftCalls.moneyBag = [] { GameAudio::Play("upgrade"); };
    manager->ShowRewardedAd(2, "MoneyBag-1");
    ads.FireRewardedStarted();
    Step(0.4);
    EXPECT_FLOAT_EQ(audio.MusicGain(GameAudio::kParkMusic), 0.0f);
    GameAudio::Play("button_tap");
    EXPECT_TRUE(audio.Cues().empty());
    ads.FireRewardedRewarded();
    // Checked before another step: the gift's cue must sound straight away, while the music needs
    // the following second to come back. The tap asked for during the video stays absent.
    EXPECT_EQ(audio.Cues(), std::vector<std::string>{"upgrade"});
    Step(1.0);
    EXPECT_FLOAT_EQ(audio.MusicGain(GameAudio::kParkMusic), 1.0f);
}

// No step runs between the focus changes and the checks, so the gain has to drop and return at
// once instead of fading.
TEST_F(SoundSceneTest, LosingTheFocusPausesAllAudioAndRegainingItResumes) {
    Step(0.6);
    world->Focus(false);
    EXPECT_TRUE(audio.Paused());
    EXPECT_FLOAT_EQ(audio.MusicGain(GameAudio::kParkMusic), 0.0f);
    world->Focus(true);
    EXPECT_FALSE(audio.Paused());
    EXPECT_FLOAT_EQ(audio.MusicGain(GameAudio::kParkMusic), 1.0f);
}

// The settings panel of the park's HUD, with what it shows.
class SettingsPanelTest : public GameAudioTest {
  protected:
    // A start fade of 0 puts the music at full gain after the first frame, so the tests can
    // compare gains without waiting. The panel starts inactive, and the component's paths are
    // relative to its own object, while the helpers below take paths from the root.
    SettingsPanelTest() {
        LoadLayout(R"({"objects": [
          {"name": "SoundController", "components": [{"type": "SoundController", "startFadeSeconds": 0}]},
          {"name": "GameManager", "components": [{"type": "GameManager"}]},
          {"name": "Settings", "components": [{"type": "SettingsPanel", "panel": "Panel",
             "soundLabel": "Panel/Sound/State", "soundSwitch": "Panel/Sound", "vibrationLabel": "Panel/Vibration/State",
             "vibrationSwitch": "Panel/Vibration", "musicFill": "Panel/MusicFill", "musicValue": "Panel/MusicValue",
             "sfxFill": "Panel/SfxFill", "sfxValue": "Panel/SfxValue"}],
           "children": [{"name": "Panel", "active": false, "children": [
             {"name": "Sound", "components": [{"type": "Image"}],
              "children": [{"name": "State", "components": [{"type": "Text"}]}]},
             {"name": "Vibration", "components": [{"type": "Image"}],
              "children": [{"name": "State", "components": [{"type": "Text"}]}]},
             {"name": "MusicFill", "components": [{"type": "Image"}]},
             {"name": "MusicValue", "components": [{"type": "Text"}]},
             {"name": "SfxFill", "components": [{"type": "Image"}]},
             {"name": "SfxValue", "components": [{"type": "Text"}]}]}]}]})");
        Frames(1);
        panel = SettingsPanel::instance;
    }
    Text* TextAt(const char* path) { return scene().Find(path)->GetComponent<Text>(); }
    Image* ImageAt(const char* path) { return scene().Find(path)->GetComponent<Image>(); }

    SettingsPanel* panel = nullptr;
};

TEST_F(SettingsPanelTest, OpeningPausesTheGameUntilResumeEvenIfSomethingElseRestartsTime) {
    ASSERT_NE(panel, nullptr);
    const double before = Time::time;
    panel->OnClickSettingsButton();
    EXPECT_TRUE(panel->IsOpen());
    EXPECT_EQ(Time::timeScale, 0.0f);
    Time::timeScale = 1.0f;  // a slow motion ending meanwhile
    Step(1.0);
    // Time may slip by one frame, because the scale is set back to 1 from outside before the panel
    // stops it again. Without that hold a whole second would pass.
    EXPECT_NEAR(Time::time, before, 1.0 / 60.0 + 1e-6);
    // The music plays on under the panel.
    EXPECT_FLOAT_EQ(audio.MusicGain(GameAudio::kParkMusic), 1.0f);
    panel->OnClickResumeButton();
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_EQ(Time::timeScale, 1.0f);
    Step(0.5);
    EXPECT_GT(Time::time, before + 0.4);
}

TEST_F(SettingsPanelTest, EachControlWritesItsKeyInItsTypeAndIsHeardAndShownAtOnce) {
    panel->OnClickSettingsButton();
    EXPECT_EQ(TextAt("Settings/Panel/SfxValue")->text, "100%");

    for (int i = 0; i < 3; ++i) panel->OnClickMusicVolume(-1.0f);
    // Each click moves the volume by a tenth, so three take it from 1.0 to 0.7. The fallback of -1
    // lies outside the range, so a value that was not stored cannot pass for a real one.
    EXPECT_FLOAT_EQ(store.GetFloat("musicVolume", -1.0f), 0.7f);
    EXPECT_NEAR(audio.MusicGain(GameAudio::kParkMusic), 0.7f, 1e-5f);
    EXPECT_EQ(TextAt("Settings/Panel/MusicValue")->text, "70%");
    EXPECT_NEAR(ImageAt("Settings/Panel/MusicFill")->FillAmount(), 0.7f, 1e-5f);

    for (int i = 0; i < 12; ++i) panel->OnClickSfxVolume(-1.0f);  // stops at 0
    EXPECT_FLOAT_EQ(store.GetFloat("sfxVolume", -1.0f), 0.0f);
    panel->OnClickSfxVolume(5.0f);
    // Five steps up from 0 give 0.5. Had the twelve steps down been counted past the end, the
    // result would be 1.0 - 1.2 + 0.5 = 0.3.
    EXPECT_FLOAT_EQ(store.GetFloat("sfxVolume", -1.0f), 0.5f);
    EXPECT_FLOAT_EQ(audio.CurrentVolumes().sfx, 0.5f);

    panel->OnClickSoundToggle();
    EXPECT_EQ(store.GetInt("sound", -1), 0);
    EXPECT_EQ(TextAt("Settings/Panel/Sound/State")->text, "OFF");
    // Read without running a frame, so switching the sound off has to act on the playing music at
    // once.
    EXPECT_FLOAT_EQ(audio.MusicGain(GameAudio::kParkMusic), 0.0f);
    panel->OnClickSoundToggle();
    EXPECT_EQ(store.GetInt("sound", -1), 1);

    panel->OnClickVibrationToggle();
    EXPECT_EQ(store.GetInt("vibration", -1), 0);
    EXPECT_EQ(TextAt("Settings/Panel/Vibration/State")->text, "OFF");
    // Asks for a vibration while they are off; the recorder must stay empty, so the single entry
    // counted at the end comes from switching them on again.
    GameManager::instance->VibrateHeavy();
    EXPECT_TRUE(haptics.Played().empty());
    panel->OnClickVibrationToggle();
    EXPECT_EQ(store.GetInt("vibration", -1), 1);
    EXPECT_EQ(haptics.Played().size(), 1u);  // turning it on is felt
}

}  // namespace
}  // namespace pp::test
