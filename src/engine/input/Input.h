#pragma once

#include "engine/input/InputFrame.h"

#include <glm/glm.hpp>

namespace pp {

class InputSource;

// What game code reads of the player's hands this frame. It changes only in
// BeginFrame, at the start of the frame, so every hook of a frame reads the
// same values.
class Input {
  public:
    Input() = delete;

    // Off: only the first finger is tracked.
    static inline bool multiTouchEnabled = true;

    // The primary pointer (the mouse, or the first finger).
    // Went down this frame.
    static bool GetPointerDown();
    // Held at the end of this frame.
    static bool GetPointer();
    // Released this frame.
    static bool GetPointerUp();
    // Screen pixels, origin top-left.
    static glm::vec2 PointerPosition();
    // Where the press of this frame went down (the last press, after that frame).
    static glm::vec2 PointerDownPosition();
    // 720x1280 until a source says otherwise.
    static glm::vec2 ScreenSize();
    // Keyboard steering: x right, y up, zero when no key is held.
    static glm::vec2 KeyAxes();
    // F11 or Alt+Enter this frame.
    static bool FullscreenToggled();
    // The window was closed or a script asked to quit during this frame.
    static bool QuitRequested();
    // All of the above at once, as the source reported it.
    static const InputFrame& Frame();

    // The frame-start hook: polls the source once, then lets every enabled
    // FloatingJoystick read the new frame (so joysticks are current before
    // any OnStart, OnFixedUpdate or OnUpdate of the frame).
    static void BeginFrame(InputSource& source);

    // Back to no pointer, no keys, the default screen and multi-touch on.
    static void Reset();
};

}  // namespace pp
