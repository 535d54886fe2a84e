#pragma once

namespace pp {

// Input settings the game may change. The pointer and the joystick come
// with the input sources.
struct Input {
    // Off: only the first finger is tracked.
    static inline bool multiTouchEnabled = true;
};

}  // namespace pp
