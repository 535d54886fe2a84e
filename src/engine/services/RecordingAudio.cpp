/*
 * Computes what each audio request would sound like and stores it through Keep, which stamps the
 * time and passes the entry to the sink. Loops and the music fader are tracked beside the entries:
 * an entry holds the gain at the time of the request, while MusicGain and LoopGain answer for the
 * present moment.
 */
#include "engine/services/RecordingAudio.h"

#include <algorithm>

namespace pp {

RecordingAudio::RecordingAudio(std::function<double()> now) : now_(std::move(now)) {}

void RecordingAudio::Keep(Entry entry) {
    // Callers pass 0.0 as the time; it is replaced here, so every entry uses the same clock.
    entry.t = now_ ? now_() : 0.0;
    entries_.push_back(entry);
    if (sink_) sink_(entries_.back());
}

void RecordingAudio::PlayCue(std::string_view cue, float volume, float pitch) {
    // Volume 0.5 with effects at 0.8 and master at 0.5 gives 0.2.
    const float gain = std::clamp(volume, 0.0f, 1.0f) * volumes_.sfx * volumes_.master;
    if (paused_ || gain <= 0.0f) return;
    Keep(Entry{0.0, "cue", std::string(cue), gain, pitch, 0.0f});
}

void RecordingAudio::StartLoop(std::string_view cue, float volume) {
    // Starting a running loop changes nothing, not even its volume.
    if (loops_.contains(std::string(cue))) return;
    const float v = std::clamp(volume, 0.0f, 1.0f);
    // Registered even when silent, so LoopGain gives the right value once the pause ends or the
    // volumes rise.
    loops_.emplace(std::string(cue), v);
    const float gain = v * volumes_.sfx * volumes_.master;
    if (!paused_ && gain > 0.0f) Keep(Entry{0.0, "loop", std::string(cue), gain, 1.0f, 0.0f});
}

void RecordingAudio::StopLoop(std::string_view cue) {
    const auto it = loops_.find(cue);
    if (it == loops_.end()) return;
    loops_.erase(it);
    Keep(Entry{0.0, "loop_stop", std::string(cue), 0.0f, 1.0f, 0.0f});
}

void RecordingAudio::PlayMusic(std::string_view music, float fadeSeconds) {
    // Asking again for the current track neither restarts its fade nor adds an entry.
    if (fader_.Current() == music) return;
    fader_.Play(music, fadeSeconds);
    Keep(Entry{0.0, "music", std::string(music), volumes_.music * volumes_.master, 1.0f, fadeSeconds});
}

void RecordingAudio::StopMusic(float fadeSeconds) {
    // Stop empties Current at once, so a second call during the fade-out is not recorded.
    if (fader_.Current().empty()) return;
    fader_.Stop(fadeSeconds);
    Keep(Entry{0.0, "music_stop", "", 0.0f, 1.0f, fadeSeconds});
}

void RecordingAudio::SetVolumes(const Volumes& volumes) {
    volumes_.master = std::clamp(volumes.master, 0.0f, 1.0f);
    volumes_.sfx = std::clamp(volumes.sfx, 0.0f, 1.0f);
    volumes_.music = std::clamp(volumes.music, 0.0f, 1.0f);
}

void RecordingAudio::SetMusicDuck(float gain, float fadeSeconds) {
    fader_.SetDuck(gain, fadeSeconds);
}

void RecordingAudio::SetPaused(bool paused) {
    paused_ = paused;
}

void RecordingAudio::Update(double realDeltaSeconds) {
    // Paused music holds its place, fades included.
    if (!paused_) fader_.Update(realDeltaSeconds);
}

std::vector<std::string> RecordingAudio::Cues() const {
    std::vector<std::string> names;
    for (const Entry& e : entries_) {
        if (e.kind == "cue") names.push_back(e.name);
    }
    return names;
}

// The clock and the sink survive, so recording goes on with both afterwards.
void RecordingAudio::Clear() {
    entries_.clear();
    loops_.clear();
    fader_ = MusicFader();
    volumes_ = Volumes();
    paused_ = false;
}

float RecordingAudio::MusicGain(std::string_view music) const {
    if (paused_) return 0.0f;
    return fader_.Gain(music) * fader_.Duck() * volumes_.music * volumes_.master;
}

float RecordingAudio::LoopGain(std::string_view cue) const {
    const auto it = loops_.find(cue);
    if (paused_ || it == loops_.end()) return 0.0f;
    return it->second * volumes_.sfx * volumes_.master;
}

}  // namespace pp
