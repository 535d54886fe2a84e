/*
 * Plays short rumble patterns on one SDL device, a game controller if one can rumble, otherwise a
 * haptic device. Play picks the pattern and sends its first pulse at once; the later ones go out
 * from Update, which must be called regularly with the time passed. Open and Close own the device
 * handles, and Play uses them to follow devices that come and go.
 */
#include "engine/services/SdlHaptics.h"

#include "engine/services/Log.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <string>

namespace pp {
namespace {

using Pulse = SdlHaptics::Pulse;

// Impacts are single taps growing in weight; the outcomes are rhythms a player can tell apart
// without looking: success rises on the light motor, failure knocks three times on the heavy one.
constexpr std::array<Pulse, 1> kLight{{{0.0f, 0.35f, 25, 0}}};
constexpr std::array<Pulse, 1> kMedium{{{0.3f, 0.55f, 35, 0}}};
constexpr std::array<Pulse, 1> kHeavy{{{0.8f, 0.8f, 50, 0}}};
// The second pulse is due 100 ms after the first starts: 40 ms of rumble and 60 ms of pause.
constexpr std::array<Pulse, 2> kSuccess{{{0.0f, 0.5f, 40, 60}, {0.0f, 0.85f, 60, 0}}};
constexpr std::array<Pulse, 2> kWarning{{{0.5f, 0.3f, 70, 80}, {0.5f, 0.3f, 70, 0}}};
// The knocks start at 0, 110 and 220 ms, and the longer last one ends at 310 ms.
constexpr std::array<Pulse, 3> kFailure{{{0.9f, 0.2f, 60, 50}, {0.9f, 0.2f, 60, 50}, {0.9f, 0.2f, 90, 0}}};

// Maps 0..1 to SDL's 16-bit motor range, so 0.35 becomes 22937. The clamp comes first because a
// float outside the range of Uint16 must not be cast to it.
Uint16 Motor(float strength) {
    return static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 65535.0f);
}

}  // namespace

// The spans point at constants that live as long as the program, so pattern_ can keep one between
// updates.
std::span<const Pulse> SdlHaptics::Pattern(HapticKind kind) {
    switch (kind) {
        case HapticKind::LightImpact:
            return kLight;
        case HapticKind::MediumImpact:
            return kMedium;
        case HapticKind::HeavyImpact:
            return kHeavy;
        case HapticKind::Success:
            return kSuccess;
        case HapticKind::Warning:
            return kWarning;
        case HapticKind::Failure:
            return kFailure;
    }
    return {};
}

SdlHaptics::SdlHaptics() {
    // Each result is kept so that the destructor quits just the subsystems that did start; either
    // one alone is enough to go on.
    controllerSystem_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    hapticSystem_ = SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
    Open();
}

SdlHaptics::~SdlHaptics() {
    // Devices have to be closed while their subsystem is still running.
    Close();
    if (hapticSystem_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    if (controllerSystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlHaptics::Open() {
    // Remembered so that Play can tell whether devices were added or removed since this search.
    joysticksSeen_ = controllerSystem_ || hapticSystem_ ? SDL_NumJoysticks() : 0;
    if (controllerSystem_) {
        for (int i = 0; i < joysticksSeen_ && !controller_; ++i) {
            if (!SDL_IsGameController(i)) continue;
            SDL_GameController* c = SDL_GameControllerOpen(i);
            if (c && SDL_GameControllerHasRumble(c)) {
                controller_ = c;
                Log::Info(std::string("Haptics: rumble on ") +
                          (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "a controller"));
            } else if (c) {
                SDL_GameControllerClose(c);
            }
        }
    }
    // Haptic devices are tried only when no controller with rumble was found.
    if (controller_ || !hapticSystem_) return;
    for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
            haptic_ = h;
            Log::Info(std::string("Haptics: rumble on ") +
                      (SDL_HapticName(i) ? SDL_HapticName(i) : "a haptic device"));
        } else if (h) {
            SDL_HapticClose(h);
        }
    }
}

void SdlHaptics::Close() {
    if (controller_) {
        SDL_GameControllerRumble(controller_, 0, 0, 0);
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
    }
    if (haptic_) {
        SDL_HapticRumbleStop(haptic_);
        SDL_HapticClose(haptic_);
        haptic_ = nullptr;
    }
}

bool SdlHaptics::DeviceGone() const {
    return controller_ && !SDL_GameControllerGetAttached(controller_);
}

void SdlHaptics::Play(HapticKind kind) {
    // Drops the handle of an unplugged controller first, so that the search below can pick another
    // device.
    if (DeviceGone()) Close();
    // Only look again when the set of devices changed: opening devices is not free.
    if (!HasDevice() && (controllerSystem_ || hapticSystem_) && SDL_NumJoysticks() != joysticksSeen_) Open();
    if (!HasDevice()) return;
    // A new pattern replaces one that is still playing; its remaining pulses are dropped.
    pattern_ = Pattern(kind);
    next_ = 0;
    untilNext_ = 0.0;
    Update(0.0);
}

void SdlHaptics::Update(double realDeltaSeconds) {
    if (next_ >= pattern_.size()) return;
    untilNext_ -= realDeltaSeconds;
    if (untilNext_ > 0.0) return;
    if (!HasDevice()) {
        // Without a device the rest of the pattern is discarded, so it does not resume on one
        // found later.
        pattern_ = {};
        return;
    }
    const Pulse& pulse = pattern_[next_++];
    Rumble(pulse);
    // Counted from the start of the pulse, as the rumble call does not wait for it to end. At most
    // one pulse goes out per Update, so a long frame delays the rhythm instead of bunching pulses.
    untilNext_ = (pulse.milliseconds + pulse.pauseAfter) / 1000.0;
}

void SdlHaptics::Rumble(const Pulse& pulse) {
    if (controller_) {
        SDL_GameControllerRumble(controller_, Motor(pulse.low), Motor(pulse.high), pulse.milliseconds);
    } else if (haptic_) {
        // This call takes a single strength, so the stronger motor decides: kWarning plays at 0.5.
        SDL_HapticRumblePlay(haptic_, std::max(pulse.low, pulse.high), pulse.milliseconds);
    }
}

}  // namespace pp
