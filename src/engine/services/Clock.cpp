/*
 * Tells the time from the system clock, or as a start date plus elapsed seconds, where an empty
 * source counts as zero.
 */
#include "engine/services/Clock.h"

namespace pp {

DateTime SystemClock::Now() const {
    return std::chrono::system_clock::now();
}

DateTime SimulatedClock::Now() const {
    const std::chrono::duration<double> elapsed(elapsedSeconds_ ? elapsedSeconds_() : 0.0);
    return start_ + std::chrono::duration_cast<DateTime::duration>(elapsed);
}

}  // namespace pp
