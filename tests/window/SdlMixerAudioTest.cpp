/*
 * Runs SdlMixerAudio against real SDL with no sound card and judges it mostly by the log lines it
 * produces. A fixture selects the driver and gives each test a scratch directory. The tests then
 * cover the shipped assets, a directory with bad files, and a driver that cannot open. Each test
 * creates its LogCapture before the audio object, so that messages from construction and loading
 * are counted too.
 */
#include "engine/services/LogCapture.h"
#include "engine/services/SdlMixerAudio.h"
#include "game/core/GameAudio.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace pp {
namespace {

namespace fs = std::filesystem;

// SDL's dummy driver: a real mixer and its audio thread, no sound card.
class SdlMixerAudioTest : public ::testing::Test {
  protected:
    SdlMixerAudioTest() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Log::SetQuiet(true);
        // Seed and test name together keep tests from sharing a directory, which the destructor
        // deletes whole.
        dir = fs::temp_directory_path() /
              ("pp-audio-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    ~SdlMixerAudioTest() override {
        fs::remove_all(dir);
        // The test body's locals are gone by now, so the audio object is destroyed before SDL
        // shuts down.
        SDL_Quit();
    }
    static fs::path Assets() { return fs::path(POOLPARK_ASSET_DIR) / "audio"; }

    fs::path dir;
};

TEST_F(SdlMixerAudioTest, EverySoundTheGameNamesIsThereAndDecodes) {
    std::vector<SdlMixerAudio::Cue> cues;
    for (const auto& c : GameAudio::Cues())
        cues.push_back({std::string(c.name), GameAudio::LowestSemitones(c), GameAudio::HighestSemitones(c)});
    const std::vector<std::string> music(GameAudio::Musics().begin(), GameAudio::Musics().end());
    LogCapture log;
    SdlMixerAudio audio(Assets(), cues, music);
    ASSERT_TRUE(audio.HasDevice());
    // Counting before loading has finished could miss a late error and pass wrongly.
    audio.WaitLoaded();
    EXPECT_EQ(log.Count("audio:"), 0u) << (log.Lines().empty() ? "" : log.Lines().front());
    // Everything plays through, pitched copies included.
    audio.PlayMusic("music_park", 0.5f);
    for (const auto& c : cues) audio.PlayCue(c.name, 1.0f, 1.26f);
    audio.StartLoop("robot_suction");
    // Ten steps of 0.1 add up to 1.0, twice the 0.5 given to PlayMusic.
    for (int i = 0; i < 10; ++i) audio.Update(0.1);
    audio.PlayMusic("music_clean", 0.5f);
    audio.SetPaused(true);
    audio.SetPaused(false);
    for (int i = 0; i < 10; ++i) audio.Update(0.1);
    EXPECT_EQ(log.Count("audio:"), 0u);
}

TEST_F(SdlMixerAudioTest, AMissingOrDamagedFileIsOneLineNamingItAndTheRestStillPlays) {
    fs::copy_file(Assets() / "button_tap.ogg", dir / "button_tap.ogg");
    std::ofstream(dir / "bag_pickup.ogg") << "OggS this is not a vorbis stream";
    // The temporary stream closes at the end of the statement, leaving a zero-byte file.
    std::ofstream(dir / "music_park.ogg");  // empty
    LogCapture log;
    SdlMixerAudio audio(dir, {{"button_tap", -1.0f, 1.0f}, {"bag_pickup"}, {"pool_clean"}}, {"music_park"});
    audio.WaitLoaded();
    // One line each for the garbage bag_pickup, the never created pool_clean and the empty
    // music_park; the intact button_tap adds none.
    EXPECT_EQ(log.Count("audio:"), 3u);
    EXPECT_EQ(log.Count((dir / "bag_pickup.ogg").string()), 1u);
    EXPECT_EQ(log.Count((dir / "pool_clean.ogg").string()), 1u);
    EXPECT_EQ(log.Count((dir / "music_park.ogg").string()), 1u);
    audio.PlayCue("bag_pickup");
    audio.PlayCue("button_tap", 1.0f, 0.8f);
    audio.PlayMusic("music_park", 1.0f);
    audio.StartLoop("pool_clean");
    audio.Update(0.5);
    EXPECT_EQ(log.Count("audio:"), 3u);  // said once, at start
}

TEST_F(SdlMixerAudioTest, NoAudioDeviceIsOneLineAndEveryCallIsHarmless) {
    // Replaces the fixture's "dummy" before the audio object opens a device; the next fixture sets
    // it back.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    SdlMixerAudio audio(Assets(), {{"button_tap"}}, {"music_park"});
    EXPECT_FALSE(audio.HasDevice());
    EXPECT_EQ(log.Count("no audio device"), 1u);
    audio.WaitLoaded();
    audio.PlayCue("button_tap");
    audio.StartLoop("button_tap");
    audio.PlayMusic("music_park", 1.0f);
    audio.SetVolumes({0.5f, 0.5f, 0.5f});
    audio.SetPaused(true);
    audio.Update(0.1);
    EXPECT_EQ(log.Count(""), 1u);
}

}  // namespace
}  // namespace pp
