/*
 * Turns cue names into calls on Services::Audio(), filtering them by a rule table and by state
 * shared across the class. Play looks up the rule, records the request, drops it if muted, under
 * an ad or too early, and otherwise works out a pitch. Loops are tracked by name so that muting or
 * an ad can stop them all; they do not restart by themselves afterwards. ApplySettings must follow
 * a change of the sound preference, as that switch is cached.
 */
#include "game/core/GameAudio.h"

#include "engine/services/Log.h"
#include "engine/services/Services.h"
#include "engine/time/Time.h"
#include "game/core/GamePreferences.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace pp {
namespace {

// name, volume, min interval, jitter, chain step, chain window, chain max
constexpr std::array<GameAudio::CueRule, 17> kCues{{
    {"bag_pickup", 0.7f, 0.12f, 1.5f, 0.0f, 0.0f, 0},
    {"bag_shred", 0.7f, 0.15f, 1.5f, 0.0f, 0.0f, 0},
    {"shredder_run", 0.35f, 0.0f, 0.0f, 0.0f, 0.0f, 0},
    {"money_land", 0.35f, 0.09f, 2.0f, 0.0f, 0.0f, 0},
    {"money_collect", 0.6f, 0.06f, 0.0f, 1.0f, 0.5f, 12},
    {"pay_tick", 0.45f, 0.08f, 0.0f, 0.5f, 0.4f, 14},
    {"pool_unlock", 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0},
    {"upgrade", 0.8f, 0.2f, 0.0f, 0.0f, 0.0f, 0},
    {"no_money", 0.6f, 0.5f, 0.0f, 0.0f, 0.0f, 0},
    {"button_tap", 0.55f, 0.05f, 0.5f, 0.0f, 0.0f, 0},
    {"robot_suction", 0.35f, 0.0f, 0.0f, 0.0f, 0.0f, 0},
    {"item_suck", 0.5f, 0.05f, 1.0f, 0.5f, 0.3f, 10},
    {"pool_clean", 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0},
    {"customer_pay", 0.5f, 0.2f, 1.0f, 0.0f, 0.0f, 0},
    {"splash", 0.6f, 0.15f, 2.0f, 0.0f, 0.0f, 0},
    {"rv_pickup", 0.9f, 0.5f, 0.0f, 0.0f, 0.0f, 0},
    {"tutorial_step", 0.7f, 0.3f, 0.0f, 0.0f, 0.0f, 0},
}};
constexpr std::array<std::string_view, 2> kMusics{GameAudio::kParkMusic, GameAudio::kCleaningMusic};

constexpr float kDuckOutSeconds = 0.3f;
constexpr float kDuckInSeconds = 0.8f;
// In seconds, far longer than a session. With -1e9 as its last play, a cue's first play clears the
// minimum gap and starts its chain at 0.
constexpr double kNever = 1e9;

struct CueState {
    double lastAsked = -kNever;
    double lastPlayed = -kNever;
    int chain = 0;
    uint32_t plays = 0;
};

struct State {
    std::array<CueState, kCues.size()> cues;
    std::set<std::string, std::less<>> loops;
    std::set<std::string, std::less<>> unknownLogged;
    bool adShowing = false;
    // "sound" as last applied: read once, not on every cue (a store read costs microseconds).
    std::optional<bool> soundOn;
};

State& GetState() {
    static State state;
    return state;
}

bool SoundOn() {
    State& s = GetState();
    if (!s.soundOn) s.soundOn = GamePreferences::IsSoundOn();
    return *s.soundOn;
}

int IndexOf(std::string_view cue) {
    for (size_t i = 0; i < kCues.size(); ++i) {
        if (kCues[i].name == cue) return static_cast<int>(i);
    }
    State& s = GetState();
    if (!s.unknownLogged.contains(cue)) {
        s.unknownLogged.emplace(cue);
        Log::Warning("audio: no cue named \"" + std::string(cue) + "\"");
    }
    return -1;
}

// -1..1, the same for the same play of the same cue: the game's own random numbers are left
// alone, so a seed plays the same game with sound or without.
float Wobble(size_t cue, uint32_t play) {
    uint32_t x = static_cast<uint32_t>(cue) * 0x9E3779B9u ^ (play + 0x7F4A7C15u) * 0x85EBCA6Bu;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    // The low 16 bits run from 0 to 65535; dividing by 32767.5 gives 0 to 2, and subtracting 1
    // centres the range on 0.
    return static_cast<float>(x & 0xFFFF) / 32767.5f - 1.0f;
}

}  // namespace

std::span<const GameAudio::CueRule> GameAudio::Cues() {
    return kCues;
}

std::span<const std::string_view> GameAudio::Musics() {
    return kMusics;
}

void GameAudio::Play(std::string_view cue) {
    const int i = IndexOf(cue);
    if (i < 0) return;
    State& s = GetState();
    const CueRule& rule = kCues[static_cast<size_t>(i)];
    CueState& c = s.cues[static_cast<size_t>(i)];
    const double now = Time::realtimeSinceStartup;
    // Noted before the checks below, so that dropped requests count for SecondsSinceAsked too.
    c.lastAsked = now;
    if (s.adShowing || !SoundOn()) return;
    // The 1e-9 slack keeps a play that falls exactly on the interval from being lost to rounding.
    if (now - c.lastPlayed < rule.minInterval - 1e-9) return;
    // Must read lastPlayed before it is overwritten. Plays of money_collect 0.1 s apart step the
    // chain 0, 1, 2 and on to 12, where it stays until a gap over 0.5 s sends it back to 0.
    c.chain = (rule.chainMax > 0 && now - c.lastPlayed <= rule.chainWindow)
                  ? std::min(c.chain + 1, rule.chainMax)
                  : 0;
    c.lastPlayed = now;
    const float semitones = rule.chainStep * static_cast<float>(c.chain) +
                            rule.jitter * Wobble(static_cast<size_t>(i), c.plays++);
    // Twelve semitones double the pitch: a full money_collect chain gives exp2(12 / 12) = 2, and
    // no offset gives 1.
    Services::Audio().PlayCue(rule.name, rule.volume, std::exp2(semitones / 12.0f));
}

void GameAudio::StartLoop(std::string_view cue) {
    const int i = IndexOf(cue);
    if (i < 0) return;
    State& s = GetState();
    // A start refused here is not remembered; the caller has to ask again once sound is back or
    // the ad is gone.
    if (s.adShowing || !SoundOn() || s.loops.contains(cue)) return;
    s.loops.emplace(cue);
    Services::Audio().StartLoop(cue, kCues[static_cast<size_t>(i)].volume);
}

void GameAudio::StopLoop(std::string_view cue) {
    State& s = GetState();
    const auto it = s.loops.find(cue);
    if (it == s.loops.end()) return;
    s.loops.erase(it);
    Services::Audio().StopLoop(cue);
}

double GameAudio::SecondsSinceAsked(std::string_view cue) {
    // Searches by hand because IndexOf would log an unknown name; a mere query stays silent.
    for (size_t i = 0; i < kCues.size(); ++i) {
        if (kCues[i].name == cue) return Time::realtimeSinceStartup - GetState().cues[i].lastAsked;
    }
    return kNever;
}

void GameAudio::ApplySettings() {
    AudioService::Volumes v;
    GetState().soundOn = GamePreferences::IsSoundOn();
    v.master = *GetState().soundOn ? 1.0f : 0.0f;
    v.sfx = std::clamp(GamePreferences::GetSFxVolume(), 0.0f, 1.0f);
    v.music = std::clamp(GamePreferences::GetMusicVolume(), 0.0f, 1.0f);
    Services::Audio().SetVolumes(v);
    if (v.master <= 0.0f) {
        // Nothing should keep humming under a muted game once sound comes back.
        State& s = GetState();
        for (const std::string& l : s.loops) Services::Audio().StopLoop(l);
        // Emptying the set matters: a name left in it would make StartLoop ignore the next
        // request.
        s.loops.clear();
    }
}

void GameAudio::SwitchMusic(bool cleaning, float fadeSeconds) {
    Services::Audio().PlayMusic(cleaning ? kCleaningMusic : kParkMusic, fadeSeconds);
}

void GameAudio::SetAdShowing(bool showing) {
    State& s = GetState();
    // A repeated report changes nothing, so a running fade is not restarted.
    if (s.adShowing == showing) return;
    s.adShowing = showing;
    Services::Audio().SetMusicDuck(showing ? 0.0f : 1.0f, showing ? kDuckOutSeconds : kDuckInSeconds);
    if (showing) {
        for (const std::string& l : s.loops) Services::Audio().StopLoop(l);
        s.loops.clear();
    }
}

bool GameAudio::AdShowing() {
    return GetState().adShowing;
}

void GameAudio::Reset() {
    State& s = GetState();
    // Also drops the cached sound switch, so the next cue reads the preference again.
    s = State();
}

}  // namespace pp
