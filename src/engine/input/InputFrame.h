#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace pp {

// The raw facts of one frame's input, filled in by an InputSource. Screen
// pixels, origin top-left, y growing downward.
struct InputFrame {
    // A step of the buttons' keyboard and gamepad focus: Tab and Shift+Tab, the arrows (while a
    // button has the focus) and the pad's d-pad, Enter and the pad's A.
    enum class FocusMove : uint8_t { Next, Previous, Up, Down, Left, Right, Press };

    // The primary pointer went down / was released during this frame. Both
    // may be set when a press and its release fall into the same frame.
    bool pointerDown = false;
    bool pointerUp = false;
    // Held at the end of the frame.
    bool pointerHeld = false;
    // Where the pointer is at the end of the frame.
    glm::vec2 pointerPosition{0.0f, 0.0f};
    // Where it went down (meaningful when pointerDown is set): a finger that
    // touches and moves within one frame still anchors a joystick where it touched.
    glm::vec2 pointerDownPosition{0.0f, 0.0f};
    glm::vec2 screenSize{720.0f, 1280.0f};
    // Arrows/WASD (-1, 0 or 1 each) and a gamepad's left stick: x right, y up.
    glm::vec2 keyAxes{0.0f, 0.0f};
    // This frame's focus moves, in the order they came.
    std::vector<FocusMove> focusMoves;
    // F11 or Alt+Enter: the window goes fullscreen, or back.
    bool fullscreenToggled = false;
    // The window was closed (or a script asked to quit) during this frame.
    bool quitRequested = false;
};

}  // namespace pp
