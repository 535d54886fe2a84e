/*
 * Builds the wait descriptions that a timed sequence hands over when it co_awaits, and logs an
 * exception that escapes from one. The timed waits turn their duration into an absolute due time
 * at the moment they are called, so the scheduler needs just one comparison per check.
 */
#include "engine/time/Routine.h"

#include "engine/services/Log.h"
#include "engine/time/Time.h"

#include <exception>
#include <string>

namespace pp {

void Routine::promise_type::unhandled_exception() noexcept {
    // Game code does not throw; if it does, the sequence ends and says why.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("a timed sequence ended with an error: ") + e.what());
    } catch (...) {
        Log::Error("a timed sequence ended with an unknown error");
    }
}

namespace Wait {

Awaiter Seconds(float seconds) {
    // Called at Time::time 10, Seconds(2.5f) is due at 12.5, however many frames lie between.
    return Awaiter{WaitSpec{WaitSpec::Kind::Seconds, Time::time + static_cast<double>(seconds), {}}};
}

Awaiter RealSeconds(float seconds) {
    return Awaiter{
        WaitSpec{WaitSpec::Kind::RealSeconds, Time::realtimeSinceStartup + static_cast<double>(seconds), {}}};
}

Awaiter NextFrame() {
    return Awaiter{WaitSpec{WaitSpec::Kind::NextFrame, 0.0, {}}};
}

Awaiter FixedStep() {
    return Awaiter{WaitSpec{WaitSpec::Kind::FixedStep, 0.0, {}}};
}

Awaiter Until(std::function<bool()> condition) {
    return Awaiter{WaitSpec{WaitSpec::Kind::Until, 0.0, std::move(condition)}};
}

}  // namespace Wait

}  // namespace pp
