/*
 * Cross-fades music by moving each track's level toward a target. Play and Stop set targets and
 * rates; Update then moves the levels and erases tracks that have faded out, so fades advance only
 * while it is called. A fade of no length is finished at once.
 */
#include "engine/services/MusicFader.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pp {
namespace {

// A fade of 0 s happens at once.
float RateFor(float seconds) {
    return seconds > 0.0f ? 1.0f / seconds : 0.0f;
}

float Approach(float value, float target, float rate, double seconds) {
    // Rate 0 means jump, whatever the time passed; that is why Update(0.0) completes an instant
    // fade.
    if (rate <= 0.0f) return target;
    // A 2 s fade has rate 0.5, so 0.5 s moves the level by 0.25; the min and max below stop it
    // exactly at the target.
    const float step = static_cast<float>(rate * seconds);
    return value < target ? std::min(target, value + step) : std::max(target, value - step);
}

}  // namespace

void MusicFader::Play(std::string_view track, float seconds) {
    if (track.empty()) {
        Stop(seconds);
        return;
    }
    current_ = std::string(track);
    const float rate = RateFor(seconds);
    auto it = std::find_if(tracks_.begin(), tracks_.end(), [&](const Track& t) { return t.name == track; });
    if (it == tracks_.end()) {
        if (tracks_.size() >= kMaxTracks) {
            auto quietest =
                std::min_element(tracks_.begin(), tracks_.end(),
                                 [](const Track& a, const Track& b) { return a.level < b.level; });
            tracks_.erase(quietest);
        }
        tracks_.push_back(Track{std::string(track), 0.0f, 1.0f, rate});
        it = tracks_.end() - 1;
    } else if (it->target < 1.0f) {
        // A track caught while fading out turns round from its present level, so its loudness does
        // not jump.
        it->target = 1.0f;
        it->rate = rate;
    }
    for (Track& t : tracks_) {
        if (t.name != track && t.target > 0.0f) {
            t.target = 0.0f;
            t.rate = rate;
        }
    }
    if (rate <= 0.0f) Update(0.0);
}

void MusicFader::Stop(float seconds) {
    current_.clear();
    for (Track& t : tracks_) {
        t.target = 0.0f;
        t.rate = RateFor(seconds);
    }
    if (seconds <= 0.0f) Update(0.0);
}

void MusicFader::SetDuck(float gain, float seconds) {
    duckTarget_ = std::clamp(gain, 0.0f, 1.0f);
    duckRate_ = RateFor(seconds);
    if (seconds <= 0.0f) duck_ = duckTarget_;
}

void MusicFader::Update(double seconds) {
    for (Track& t : tracks_) t.level = Approach(t.level, t.target, t.rate, seconds);
    std::erase_if(tracks_, [](const Track& t) { return t.target <= 0.0f && t.level <= 0.0f; });
    duck_ = Approach(duck_, duckTarget_, duckRate_, seconds);
}

float MusicFader::Gain(std::string_view track) const {
    for (const Track& t : tracks_) {
        // Halfway through a cross-fade both levels are 0.5 and both gains about 0.707, whose
        // squares add up to 1.
        if (t.name == track) return std::sin(t.level * std::numbers::pi_v<float> / 2.0f);
    }
    return 0.0f;
}

}  // namespace pp
