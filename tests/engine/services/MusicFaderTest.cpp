/*
 * Checks how music tracks fade into each other and how a recording audio backend notes what would
 * be heard. The fader changes gains over time in Update, so a test calls Play, SetDuck or Stop
 * with a duration, advances the time and reads the gains; a duration of zero acts at once. The
 * recorder is checked for the gains that volumes, pause and mute leave, and for the entries that
 * cues and loops add.
 */
#include "engine/services/MusicFader.h"
#include "engine/services/RecordingAudio.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pp {
namespace {

TEST(MusicFaderTest, CrossFadeKeepsThePowerAndEndsWithOnlyTheNewTrack) {
    MusicFader f;
    f.Play("park", 0.0f);
    EXPECT_FLOAT_EQ(f.Gain("park"), 1.0f);
    f.Play("clean", 1.0f);
    float lowest = 2.0f;
    // Fifty steps of 0.01 bring the one-second fade to its middle, where equal power gives both
    // tracks about 0.71.
    for (int i = 0; i < 50; ++i) {
        f.Update(0.01);
        const float a = f.Gain("park");
        const float b = f.Gain("clean");
        // Equal power: the two together are as loud as one.
        lowest = std::min(lowest, a * a + b * b);
        EXPECT_NEAR(a * a + b * b, 1.0f, 1e-4f);
    }
    EXPECT_GT(f.Gain("park"), 0.5f);  // halfway: both still heard
    EXPECT_GT(f.Gain("clean"), 0.5f);
    // Goes past the end of the fade, so rounding in the many small steps cannot leave a remainder.
    f.Update(0.6);
    EXPECT_FLOAT_EQ(f.Gain("clean"), 1.0f);
    EXPECT_FLOAT_EQ(f.Gain("park"), 0.0f);
    ASSERT_EQ(f.Tracks().size(), 1u);  // the faded-out track is gone, its channel free
    EXPECT_EQ(f.Current(), "clean");
}

TEST(MusicFaderTest, SwitchingBackMidFadeTurnsTheSameTrackAroundWithoutAJump) {
    MusicFader f;
    f.Play("park", 0.0f);
    f.Play("clean", 1.0f);
    f.Update(0.3);
    const float parkBefore = f.Gain("park");
    f.Play("park", 1.0f);
    // Play itself leaves the gain as it was; the way back up begins with the next Update.
    EXPECT_FLOAT_EQ(f.Gain("park"), parkBefore);
    f.Update(0.1);
    EXPECT_GT(f.Gain("park"), parkBefore);
    // "park" is turned round in its old place and does not come in as another track.
    EXPECT_EQ(f.Tracks().size(), 2u);
}

TEST(MusicFaderTest, AThirdTrackDropsTheQuietestAndAtMostTwoSound) {
    MusicFader f;
    f.Play("a", 0.0f);
    f.Play("b", 1.0f);
    f.Update(0.8);  // a is nearly out
    // Both places are taken, so "a", the quieter one, is cut at once to make room. A track that is
    // no longer held has a gain of 0.
    f.Play("c", 1.0f);
    ASSERT_EQ(f.Tracks().size(), MusicFader::kMaxTracks);
    EXPECT_FLOAT_EQ(f.Gain("a"), 0.0f);
    EXPECT_GT(f.Gain("b"), 0.0f);
}

TEST(MusicFaderTest, DuckFadesDownAndBackAndStopSilencesEverything) {
    MusicFader f;
    f.Play("park", 0.0f);
    f.SetDuck(0.0f, 0.5f);
    f.Update(0.25);
    // The duck moves in a straight line: half of the 0.5 seconds brings it from 1 to 0.5.
    EXPECT_NEAR(f.Duck(), 0.5f, 1e-5f);
    f.Update(0.5);
    EXPECT_FLOAT_EQ(f.Duck(), 0.0f);
    f.SetDuck(1.0f, 0.0f);
    EXPECT_FLOAT_EQ(f.Duck(), 1.0f);
    f.Stop(0.5f);
    // There is no current track as soon as Stop is called, even though the old one still needs its
    // half second to fade out.
    EXPECT_EQ(f.Current(), "");
    f.Update(0.5);
    EXPECT_TRUE(f.Tracks().empty());
}

TEST(RecordingAudioTest, KeepsWhatIsHeardWithItsGainAndNothingWhilePausedOrMuted) {
    double now = 2.5;
    RecordingAudio audio([&] { return now; });
    // The volumes are master, effects and music, in that order.
    audio.SetVolumes({1.0f, 0.5f, 0.8f});
    audio.PlayCue("coin", 0.6f, 1.5f);
    ASSERT_EQ(audio.Entries().size(), 1u);
    EXPECT_DOUBLE_EQ(audio.Entries()[0].t, 2.5);
    EXPECT_FLOAT_EQ(audio.Entries()[0].gain, 0.3f);  // 0.6 x effects 0.5 x master 1
    EXPECT_FLOAT_EQ(audio.Entries()[0].pitch, 1.5f);

    audio.SetPaused(true);
    audio.PlayCue("coin");
    audio.SetPaused(false);
    audio.SetVolumes({0.0f, 1.0f, 1.0f});
    audio.PlayCue("coin");
    // Neither the cue played while paused nor the one at master volume 0 is kept, which leaves
    // just the first.
    EXPECT_EQ(audio.Cues(), std::vector<std::string>{"coin"});

    audio.SetVolumes({1.0f, 1.0f, 0.5f});
    audio.PlayMusic("park", 0.0f);
    EXPECT_FLOAT_EQ(audio.MusicGain("park"), 0.5f);
    audio.SetPaused(true);
    EXPECT_FLOAT_EQ(audio.MusicGain("park"), 0.0f);
    // Paused music does not move on: a fade waits for the resume.
    audio.PlayMusic("clean", 1.0f);
    // Twice the length of the fade: had it run on during the pause, "park" would be silent after
    // the resume instead of near its 0.5.
    audio.Update(2.0);
    audio.SetPaused(false);
    EXPECT_GT(audio.MusicGain("park"), 0.45f);
}

TEST(RecordingAudioTest, LoopsStartOnceAndStop) {
    RecordingAudio audio;
    audio.StartLoop("suction", 0.5f);
    audio.StartLoop("suction", 0.5f);
    EXPECT_TRUE(audio.LoopPlaying("suction"));
    EXPECT_FLOAT_EQ(audio.LoopGain("suction"), 0.5f);
    audio.StopLoop("suction");
    audio.StopLoop("suction");
    EXPECT_FALSE(audio.LoopPlaying("suction"));
    // The second start and the second stop add no entry.
    ASSERT_EQ(audio.Entries().size(), 2u);
    EXPECT_EQ(audio.Entries()[0].kind, "loop");
    EXPECT_EQ(audio.Entries()[1].kind, "loop_stop");
}

}  // namespace
}  // namespace pp
