#pragma once

#include <span>
#include <string_view>

namespace pp {

// The game's sounds, by name, and the rules that keep them pleasant: every cue has a volume, a
// shortest gap between two plays (a burst of bags every 0.075 s is heard as a brisk patter, not a
// roar) and a pitch that varies from play to play or climbs through a burst (the coin chain).
// It honours "sound" and the two volumes of the save, and stays quiet while an ad is on screen.
// Everything reaches the speakers through Services::Audio().
class GameAudio {
  public:
    GameAudio() = delete;

    struct CueRule {
        std::string_view name;
        float volume = 1.0f;
        // Plays closer together than this are dropped (real seconds).
        float minInterval = 0.0f;
        // Each play is moved up or down by up to this many semitones.
        float jitter = 0.0f;
        // Within a burst (plays less than chainWindow s apart) each play is chainStep semitones
        // above the last, up to chainMax steps; a pause starts again at the bottom.
        float chainStep = 0.0f;
        float chainWindow = 0.0f;
        int chainMax = 0;
    };

    // Every effect the game plays, loops included; each is a file of that name.
    static std::span<const CueRule> Cues();
    // The lowest and the highest pitch a cue is played at, in semitones.
    static float LowestSemitones(const CueRule& rule) { return -rule.jitter; }
    static float HighestSemitones(const CueRule& rule) {
        return rule.jitter + rule.chainStep * static_cast<float>(rule.chainMax);
    }
    // The two music loops.
    static std::span<const std::string_view> Musics();
    static constexpr std::string_view kParkMusic = "music_park";
    static constexpr std::string_view kCleaningMusic = "music_clean";
    static constexpr float kMusicFadeSeconds = 1.0f;

    // Plays a cue unless sound is off, an ad is up or the cue played too recently. An unknown
    // name is a programming slip: logged once, never played.
    static void Play(std::string_view cue);
    static void StartLoop(std::string_view cue);
    static void StopLoop(std::string_view cue);
    // Real seconds since the cue was last asked for (played or dropped); a large number if never.
    static double SecondsSinceAsked(std::string_view cue);

    // Reads "sound", "sfxVolume" and "musicVolume" and hands them to the audio. Whoever changes
    // one of them calls it (the settings panel does).
    static void ApplySettings();
    // Cross-fades to the music of the park or of the cleaning.
    static void SwitchMusic(bool cleaning, float fadeSeconds = kMusicFadeSeconds);
    // A full-screen ad came up (true) or went (false): the music ducks out, loops stop, no cues.
    static void SetAdShowing(bool showing);
    static bool AdShowing();

    // Forgets the bursts and the ad state (tests, a fresh session).
    static void Reset();
};

}  // namespace pp
