#pragma once

#include "engine/services/AudioService.h"
#include "engine/services/MusicFader.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

struct Mix_Chunk;

namespace pp {

// Audio through SDL2_mixer; the mixing runs on SDL's audio thread. Each cue and music loop is
// FOLDER/NAME.ogg. The files are decoded on a thread of their own after the device opens, so
// starting costs only the device; a cue asked for before its file is in is not heard.
//
// Music loops are decoded whole and play on two reserved channels, so that the park's and the
// cleaning's loops can cross-fade (SDL_mixer's own music stream is one at a time). Pitch is
// a resampled copy of the effect per quarter-semitone step, made while loading for the range the
// game announces, and kept.
//
// Nothing here stops the game: no audio device, or a file missing or damaged, is one log line
// naming it, and that sound (or all of them) stays silent.
class SdlMixerAudio final : public AudioService {
  public:
    // A cue and the pitches it will be asked for, in semitones: their resampled copies are made
    // while loading, so no frame pays for one (another pitch is made on its first play).
    struct Cue {
        std::string name;
        float lowestSemitones = 0.0f;
        float highestSemitones = 0.0f;
    };
    SdlMixerAudio(std::filesystem::path folder, std::vector<Cue> cues, std::vector<std::string> music);
    ~SdlMixerAudio() override;
    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

    void PlayCue(std::string_view cue, float volume = 1.0f, float pitch = 1.0f) override;
    void StartLoop(std::string_view cue, float volume = 1.0f) override;
    void StopLoop(std::string_view cue) override;
    void PlayMusic(std::string_view music, float fadeSeconds) override;
    void StopMusic(float fadeSeconds) override;
    void SetVolumes(const Volumes& volumes) override;
    void SetMusicDuck(float gain, float fadeSeconds) override;
    void SetPaused(bool paused) override;
    void Update(double realDeltaSeconds) override;

    bool HasDevice() const { return open_; }
    // Blocks until every file is decoded (or refused); for benchmarks and tests.
    void WaitLoaded();
    bool Loaded() const { return loaded_.load(std::memory_order_acquire); }

  private:
    struct Sound {
        std::string name;
        Mix_Chunk* chunk = nullptr;
        // Resampled copies by quarter-semitone step, with their samples.
        std::map<int, std::pair<Mix_Chunk*, std::vector<int16_t>>> pitched;
        int lowestStep = 0;  // quarter semitones
        int highestStep = 0;
    };
    struct Loop {
        int channel = -1;
        float volume = 1.0f;
    };

    void Load();
    bool LoadNext();
    void TakeLoaded();
    Sound* Find(std::vector<Sound>& sounds, std::string_view name);
    Mix_Chunk* Pitched(Sound& sound, float pitch);
    Mix_Chunk* PitchedStep(Sound& sound, int step);
    int Volume128(float gain) const;
    void ApplyLoopVolumes();
    void ApplyMusic();

    std::filesystem::path folder_;
    std::vector<Sound> cues_;
    std::vector<Sound> music_;
    bool open_ = false;
    bool ready_ = false;  // the loaded files have been taken over by the main thread
    bool pcm16Stereo_ = false;
    std::atomic<bool> loaded_{false};
    std::vector<std::string> loadErrors_;  // written by the loader, read after loaded_
    std::thread loader_;
    size_t nextToLoad_ = 0;  // the loader's place in cues_ then music_

    Volumes volumes_;
    MusicFader fader_;
    bool paused_ = false;
    std::map<std::string, Loop, std::less<>> loops_;
    // The two music channels: which track each plays and the volume last set.
    struct MusicChannel {
        std::string track;
        int volume = -1;
    };
    MusicChannel musicChannels_[MusicFader::kMaxTracks];
};

}  // namespace pp
