#pragma once

#include "engine/services/AudioService.h"
#include "engine/services/MusicFader.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace pp {

// The audio of the tests and the simulator: plays nothing, keeps what would be heard, with the
// time it was asked for. It mixes like the real backend (the same fader, volumes and pause), so
// `gain` is what the speakers would give: volume x effects x master. What would be silent (paused,
// or a gain of 0) is not kept. A sink, when set, sees every entry as it is kept.
class RecordingAudio final : public AudioService {
  public:
    struct Entry {
        double t = 0.0;
        // "cue", "loop" (a loop started), "loop_stop", "music" (a cross-fade began), "music_stop"
        std::string kind;
        std::string name;
        float gain = 0.0f;
        float pitch = 1.0f;
        float fade = 0.0f;  // seconds, for music
    };

    // `now` gives the seconds written in each entry; none: 0.
    explicit RecordingAudio(std::function<double()> now = {});

    void PlayCue(std::string_view cue, float volume = 1.0f, float pitch = 1.0f) override;
    void StartLoop(std::string_view cue, float volume = 1.0f) override;
    void StopLoop(std::string_view cue) override;
    void PlayMusic(std::string_view music, float fadeSeconds) override;
    void StopMusic(float fadeSeconds) override;
    void SetVolumes(const Volumes& volumes) override;
    void SetMusicDuck(float gain, float fadeSeconds) override;
    void SetPaused(bool paused) override;
    void Update(double realDeltaSeconds) override;

    void SetSink(std::function<void(const Entry&)> sink) { sink_ = std::move(sink); }
    const std::vector<Entry>& Entries() const { return entries_; }
    // The names of the cues played, in order.
    std::vector<std::string> Cues() const;
    void Clear();

    // What the music sounds at now: the fade x duck x music x master, 0 while paused.
    float MusicGain(std::string_view music) const;
    const MusicFader& Music() const { return fader_; }
    bool LoopPlaying(std::string_view cue) const { return loops_.contains(std::string(cue)); }
    // A loop's gain as heard now (0 while paused or off).
    float LoopGain(std::string_view cue) const;
    const Volumes& CurrentVolumes() const { return volumes_; }
    bool Paused() const { return paused_; }

  private:
    void Keep(Entry entry);

    std::function<double()> now_;
    std::function<void(const Entry&)> sink_;
    std::vector<Entry> entries_;
    MusicFader fader_;
    std::map<std::string, float, std::less<>> loops_;  // name, volume
    Volumes volumes_;
    bool paused_ = false;
};

}  // namespace pp
