#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pp {

// The gains of the music loops while they cross-fade, and the duck over all of them. Both audio
// backends run one, so the recording double hears the same fades as the speakers.
//
// A fade moves a track's level linearly in time; the gain heard is sin(level x pi/2), so that two
// tracks crossing keep the loudness (equal power) instead of dipping in the middle. At most two
// tracks sound at once: starting a third drops the quieter of the fading ones.
class MusicFader {
  public:
    struct Track {
        std::string name;
        float level = 0.0f;   // 0..1, linear in time
        float target = 0.0f;  // 0 or 1
        float rate = 0.0f;    // level per second
    };
    static constexpr size_t kMaxTracks = 2;

    // Fades `track` in and every other out; a track already fading in or playing: nothing.
    void Play(std::string_view track, float seconds);
    void Stop(float seconds);
    void SetDuck(float gain, float seconds);
    void Update(double seconds);

    // The gain of that track now (0 when it is not playing), before duck and volumes.
    float Gain(std::string_view track) const;
    float Duck() const { return duck_; }
    // The track faded in, or "" after Stop.
    const std::string& Current() const { return current_; }
    const std::vector<Track>& Tracks() const { return tracks_; }

  private:
    std::vector<Track> tracks_;
    std::string current_;
    float duck_ = 1.0f;
    float duckTarget_ = 1.0f;
    float duckRate_ = 0.0f;
};

}  // namespace pp
