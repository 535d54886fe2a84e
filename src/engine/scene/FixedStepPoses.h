#pragma once

#include <cstdint>

namespace pp {

// What drawing between fixed steps needs to know about them. Bodies, the arm
// and the pool camera move only in the fixed steps (50 a second), so at 60
// frames a second one frame in six would show them where the last one did.
// While recording is on, every Transform moved during a step keeps its local
// pose from before that step, and the renderer draws it between that pose and
// the current one by Alpha(): the share of the next step already elapsed.
// Nothing the game reads changes: only the drawn poses do. The simulator
// leaves recording off and pays nothing.
class FixedStepPoses {
  public:
    static void SetRecording(bool on) { recording_ = on; }
    static bool Recording() { return recording_; }

    // The frame loop brackets each fixed step with these.
    static void BeginStep() {
        ++serial_;
        if (serial_ == 0) serial_ = 1;  // 0 means "no step"
        inStep_ = true;
    }
    static void EndStep() { inStep_ = false; }
    static bool InStep() { return inStep_; }
    // The step running now, or the last one run: a pose noted under this
    // serial moved in it.
    static uint32_t Serial() { return serial_; }

    // In [0, 1]: 0 draws the poses from before the last step, 1 the current ones.
    static void SetAlpha(float alpha) { alpha_ = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha); }
    static float Alpha() { return alpha_; }

    // A local move longer than this within one step is a jump (a respawn, a
    // reset), drawn at once rather than smeared across the frame.
    static constexpr float kJumpDistance = 2.0f;

    // Back to the start (a new world): no step noted, drawn as they are.
    static void Reset() {
        serial_ = 0;
        inStep_ = false;
        alpha_ = 1.0f;
    }

  private:
    static inline bool recording_ = false;
    static inline bool inStep_ = false;
    static inline uint32_t serial_ = 0;
    static inline float alpha_ = 1.0f;
};

}  // namespace pp
