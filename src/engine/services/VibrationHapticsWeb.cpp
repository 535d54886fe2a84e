#include "engine/services/VibrationHaptics.h"

#include <emscripten.h>

namespace pp {

std::string VibrationHaptics::Pattern(HapticKind kind) {
    // The desktop's rhythms (SdlHaptics): impacts are single taps growing in length; success is a
    // short tap then a longer one, warning two even knocks, failure three.
    switch (kind) {
        case HapticKind::LightImpact:
            return "[25]";
        case HapticKind::MediumImpact:
            return "[35]";
        case HapticKind::HeavyImpact:
            return "[50]";
        case HapticKind::Success:
            return "[40,60,60]";
        case HapticKind::Warning:
            return "[70,80,70]";
        case HapticKind::Failure:
            return "[60,50,60,50,90]";
    }
    return "[]";
}

void VibrationHaptics::Play(HapticKind kind) {
    const std::string pattern = Pattern(kind);
    // clang-format off
    // Before the player's first tap the browser refuses the call with a console error. The
    // game's page says when that tap ended (poolparkStatus.soundAllowed); another page has the
    // browser's own record of a gesture.
    EM_ASM({
        var page = window.poolparkStatus;
        var asked = navigator.userActivation;
        var tapped = page ? page.soundAllowed === true : (!asked || asked.hasBeenActive);
        if (typeof navigator.vibrate == 'function' && tapped) {
            navigator.vibrate(JSON.parse(UTF8ToString($0)));
        }
    }, pattern.c_str());
    // clang-format on
}

}  // namespace pp
