#pragma once

#include "engine/time/Coroutine.h"

#include <functional>
#include <utility>

namespace pp {

// What a suspended timed sequence waits for.
struct WaitSpec {
    enum class Kind { None, Seconds, RealSeconds, NextFrame, FixedStep, Until };
    Kind kind = Kind::None;
    double due = 0.0;  // Time::time (Seconds) or Time::realtimeSinceStartup (RealSeconds)
    std::function<bool()> until;
};

// A timed sequence: a coroutine that co_awaits the waits below. Create one
// by calling a function returning Routine, and hand it to
// Behaviour::StartRoutine, which runs it at once up to its first wait.
class Routine {
  public:
    struct promise_type {
        WaitSpec wait;
        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle Release() { return std::exchange(handle_, {}); }

  private:
    Handle handle_{};
};

namespace Wait {

struct Awaiter {
    WaitSpec spec;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(spec); }
    void await_resume() const noexcept {}
};

// Seconds of scaled time (frozen while the time scale is 0).
Awaiter Seconds(float seconds);
// Seconds of real time, unaffected by the time scale.
Awaiter RealSeconds(float seconds);
// The next frame's routine phase.
Awaiter NextFrame();
// The next fixed physics step, after OnFixedUpdate.
Awaiter FixedStep();
// Checked once a frame; resumes in the first frame the condition holds.
Awaiter Until(std::function<bool()> condition);

}  // namespace Wait

}  // namespace pp
