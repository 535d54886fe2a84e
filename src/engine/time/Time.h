#pragma once

#include <cstdint>

namespace pp {

// Frame timing, read by game code as Time::deltaTime and so on. The frame
// loop (World) writes these; game code may set timeScale, fixedDeltaTime and
// targetFrameRate.
struct Time {
    static inline float deltaTime = 0.0f;          // scaled; the fixed step inside fixed updates
    static inline float unscaledDeltaTime = 0.0f;  // real seconds of this frame
    static inline float timeScale = 1.0f;          // 0 freezes scaled time and fixed steps
    static inline float fixedDeltaTime = 0.02f;    // seconds of scaled time per fixed step
    static inline double time = 0.0;               // scaled seconds since start
    static inline double fixedTime = 0.0;          // scaled time of the last fixed step
    static inline double realtimeSinceStartup = 0.0;
    static inline int64_t frameCount = 0;
    static inline int targetFrameRate = -1;  // -1: as fast as the display allows
    static inline bool inFixedStep = false;

    static void Reset();
};

}  // namespace pp
