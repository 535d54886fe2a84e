/*
 * Restores the global clock's starting values, so that a new World begins at time and frame zero.
 */
#include "engine/time/Time.h"

namespace pp {

void Time::Reset() {
    deltaTime = 0.0f;
    unscaledDeltaTime = 0.0f;
    timeScale = 1.0f;
    fixedDeltaTime = 0.02f;
    time = 0.0;
    fixedTime = 0.0;
    realtimeSinceStartup = 0.0;
    frameCount = 0;
    targetFrameRate = -1;
    inFixedStep = false;
}

}  // namespace pp
