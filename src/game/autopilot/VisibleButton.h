#pragma once

#include <optional>
#include <string>

namespace pp {

class Scene;
class ScriptedInput;

// Pressing an on-screen button as a finger would: it must be shown,
// interactable and not covered by something drawn over it. Shared by the
// simulator's `button` command and the autopilot.
class VisibleButton {
  public:
    // Puts the finger down on the button named `name` (the caller lifts it in
    // a later frame). Returns why it cannot be pressed, or nothing when the
    // finger went down on it.
    static std::optional<std::string> Press(Scene& scene, ScriptedInput& input, const std::string& name);
    // True when Press would find the button shown and interactable.
    static bool Shown(Scene& scene, const std::string& name);
};

}  // namespace pp
