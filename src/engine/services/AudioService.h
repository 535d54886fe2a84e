#pragma once

#include <string_view>

namespace pp {

// Effects and music by name. The game asks for a cue ("bag_pickup") or a music loop
// ("music_park"); which file that is, and how it is mixed, is the backend's business. Every call is
// cheap and never fails: a sound that is missing or not loaded yet is simply not heard.
// Main thread only.
class AudioService {
  public:
    // 0..1 each; what is heard is volume x effects (or music) x master.
    struct Volumes {
        float master = 1.0f;
        float sfx = 1.0f;
        float music = 1.0f;
    };

    virtual ~AudioService() = default;

    // Plays an effect once: `volume` 0..1, `pitch` 1 as recorded, 2 an octave up (and twice as short).
    virtual void PlayCue(std::string_view cue, float volume = 1.0f, float pitch = 1.0f) = 0;
    // An effect that repeats until stopped (the robot's suction, the shredder running). Starting
    // one that is already on changes nothing.
    virtual void StartLoop(std::string_view cue, float volume = 1.0f) = 0;
    virtual void StopLoop(std::string_view cue) = 0;
    // Cross-fades from the music playing to `music` over `fadeSeconds`; the same music: nothing.
    virtual void PlayMusic(std::string_view music, float fadeSeconds) = 0;
    virtual void StopMusic(float fadeSeconds) = 0;
    // Applies at once, also to what is playing.
    virtual void SetVolumes(const Volumes& volumes) = 0;
    // Lowers the music under something else (an ad): 1 normal, 0 silent, reached over `fadeSeconds`.
    virtual void SetMusicDuck(float gain, float fadeSeconds) = 0;
    // Holds everything where it is (the window lost the focus); Resume carries on from there.
    virtual void SetPaused(bool paused) = 0;
    // Once a frame, with real (unscaled) seconds: the fades move on.
    virtual void Update(double realDeltaSeconds) = 0;
};

}  // namespace pp
