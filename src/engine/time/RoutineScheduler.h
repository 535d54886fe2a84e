/*
 * Ties coroutines and delayed calls to the Behaviour that asked for them, under names by which
 * they can be stopped or queried. Stopping works at once on flags, while the slots are erased
 * later, during the frame phases. The scheduler owns a coroutine from Start until it destroys it.
 */
#pragma once

#include "engine/time/Routine.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pp {

class Behaviour;

// Runs the timed sequences and delayed calls of every behaviour.
class RoutineScheduler {
  public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    void Start(Behaviour& owner, std::string_view name, Routine routine);
    void Stop(const Behaviour& owner, std::string_view name);
    void StopAll(const Behaviour& owner);
    bool IsRunning(const Behaviour& owner, std::string_view name) const;

    void Invoke(Behaviour& owner, std::string_view name, float seconds, std::function<void()> fn);
    void CancelInvoke(const Behaviour& owner, std::string_view name);
    void CancelAllInvokes(const Behaviour& owner);
    bool IsInvoking(const Behaviour& owner, std::string_view name) const;

    // Frame phases.
    void ResumeFixedStep();
    void ResumeFrame();
    void RunDueInvokes();

    size_t RunningCount() const;
    void Clear();

  private:
    struct Entry {
        Routine::Handle handle;
        // Not owned, and written to when the coroutine ends, so the behaviour must outlive its
        // running entries.
        Behaviour* owner;
        std::string name;
        // Time::frameCount at the last suspension; ResumeFrame passes over the entry until a later
        // frame.
        int64_t suspendedFrame;
        bool stopped;
        // Copied from the coroutine's frame at each suspension, so that the
        // per-frame scan stays in this array.
        WaitSpec::Kind kind = WaitSpec::Kind::None;
        double due = 0.0;
    };
    struct DelayedCall {
        Behaviour* owner;
        std::string name;
        // On the Time::time clock, so the call waits while the time scale is 0.
        double due;
        std::function<void()> fn;
        bool cancelled;
    };
    void Resume(size_t index);
    void Finish(Entry& e);
    void Compact();

    std::vector<Entry> entries_;
    std::vector<DelayedCall> calls_;
    // The sequence being resumed right now, empty outside Resume.
    Routine::Handle running_{};
    bool dirty_ = false;
    bool callsDirty_ = false;
};

}  // namespace pp
