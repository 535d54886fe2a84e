#pragma once

#include "engine/services/Haptics.h"

#include <string>

namespace pp {

// Vibration in a web browser, through the Vibration API (navigator.vibrate): each kind is the
// rhythm the desktop plays on a controller's motors, as on/off milliseconds. Browsers without it
// (desktops, iOS Safari) have no navigator.vibrate, and then Play does nothing.
class VibrationHaptics final : public Haptics {
  public:
    void Play(HapticKind kind) override;

    // The pattern navigator.vibrate gets, as a JSON array: "[35]", "[40,60,60]".
    static std::string Pattern(HapticKind kind);
};

}  // namespace pp
