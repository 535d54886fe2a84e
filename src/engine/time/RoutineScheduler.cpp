/*
 * Keeps suspended coroutines and delayed calls in two arrays and scans them in the frame phases
 * that World drives. Start runs a sequence to its first wait, Resume continues it and copies its
 * next wait into the entry, and Finish destroys the coroutine. Finished entries stay as stopped
 * slots without a handle until Compact, so indices hold while callbacks add or stop sequences. An
 * owner's runningRoutines_ counts its coroutines not yet destroyed and must change together with
 * them.
 */
#include "engine/time/RoutineScheduler.h"

#include "engine/scene/Behaviour.h"
#include "engine/time/Time.h"

#include <algorithm>

namespace pp {

namespace {
// Absorbs rounding in summed frame times: a wait due at 1.0 resumes even if the clock reads
// 0.9999995.
constexpr double kEpsilon = 1e-6;
}

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

void RoutineScheduler::Clear() {
    for (auto& e : entries_) {
        // A finished entry has no handle left and was already counted down by Finish.
        if (e.handle) {
            e.handle.destroy();
            e.handle = {};
            if (e.owner) e.owner->runningRoutines_--;
        }
    }
    entries_.clear();
    calls_.clear();
}

void RoutineScheduler::Start(Behaviour& owner, std::string_view name, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return;
    owner.runningRoutines_++;
    // The entry goes in before the first resume, so the sequence can already be found and stopped
    // by name while it runs.
    entries_.push_back(
        Entry{h, &owner, std::string(name), Time::frameCount, false, WaitSpec::Kind::None, 0.0});
    Resume(entries_.size() - 1);
}

void RoutineScheduler::Finish(Entry& e) {
    e.stopped = true;
    dirty_ = true;
    if (!e.handle) return;
    Routine::Handle h = e.handle;
    // Cleared before destroy, which runs the destructors of the sequence's locals: whatever they
    // call sees the entry as already finished.
    e.handle = {};
    e.owner->runningRoutines_--;
    h.destroy();
}

void RoutineScheduler::Resume(size_t index) {
    Routine::Handle h = entries_[index].handle;
    // A sequence may start another one, which nests this call, so the outer handle is kept and put
    // back.
    const Routine::Handle outer = running_;
    running_ = h;
    h.resume();
    running_ = outer;
    Entry& e = entries_[index];  // the vector may have grown meanwhile
    // A sequence that was stopped while it ran is destroyed here, once it has suspended, instead
    // of getting a new wait.
    if (e.stopped || h.done()) {
        Finish(e);
    } else {
        e.suspendedFrame = Time::frameCount;
        e.kind = h.promise().wait.kind;
        e.due = h.promise().wait.due;
    }
}

void RoutineScheduler::Stop(const Behaviour& owner, std::string_view name) {
    if (owner.runningRoutines_ == 0) return;
    for (auto& e : entries_) {
        if (e.owner != &owner || e.stopped || e.name != name) continue;
        // A coroutine must not be destroyed while it executes, so the one running now is just
        // marked.
        if (e.handle == running_) {
            e.stopped = true;  // finished as soon as it suspends
        } else {
            Finish(e);
        }
    }
}

void RoutineScheduler::StopAll(const Behaviour& owner) {
    if (owner.runningRoutines_ == 0) return;
    for (auto& e : entries_) {
        if (e.owner != &owner || e.stopped) continue;
        if (e.handle == running_) {
            e.stopped = true;
        } else {
            Finish(e);
        }
    }
}

bool RoutineScheduler::IsRunning(const Behaviour& owner, std::string_view name) const {
    if (owner.runningRoutines_ == 0) return false;
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.owner == &owner && !e.stopped && e.name == name; });
}

void RoutineScheduler::ResumeFixedStep() {
    // Sequences started during this pass lie beyond n and wait for a later step.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        Entry& e = entries_[i];
        if (e.stopped || !e.handle) continue;
        // There is no frame check here, so a sequence that keeps awaiting FixedStep resumes in
        // every step when one frame runs several.
        if (e.kind == WaitSpec::Kind::FixedStep) Resume(i);
    }
    Compact();
}

void RoutineScheduler::ResumeFrame() {
    const int64_t frame = Time::frameCount;
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        Entry& e = entries_[i];
        // A sequence that suspended in frame 7 is looked at again from frame 8 on, even if its
        // wait was over at once.
        if (e.stopped || !e.handle || e.suspendedFrame >= frame) continue;
        bool due = false;
        switch (e.kind) {
            case WaitSpec::Kind::Seconds:
                due = Time::time + kEpsilon >= e.due;
                break;
            case WaitSpec::Kind::RealSeconds:
                due = Time::realtimeSinceStartup + kEpsilon >= e.due;
                break;
            case WaitSpec::Kind::NextFrame:
            case WaitSpec::Kind::None:
                due = true;
                break;
            case WaitSpec::Kind::Until: {
                const auto& until = e.handle.promise().wait.until;
                // An empty condition counts as met.
                due = !until || until();
                break;
            }
            case WaitSpec::Kind::FixedStep:
                break;
        }
        if (due) Resume(i);
    }
    Compact();
}

void RoutineScheduler::Compact() {
    // Resume finds its entry again by index, so nothing is erased while a sequence is still on the
    // call stack.
    if (!dirty_ || running_) return;
    std::erase_if(entries_, [](const Entry& e) { return e.stopped && !e.handle; });
    dirty_ = false;
}

size_t RoutineScheduler::RunningCount() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; }));
}

void RoutineScheduler::Invoke(Behaviour& owner, std::string_view name, float seconds,
                              std::function<void()> fn) {
    // A negative delay counts as 0; such a call made during OnUpdate runs later in the same frame.
    calls_.push_back(
        DelayedCall{&owner, std::string(name), Time::time + std::max(0.0f, seconds), std::move(fn), false});
}

void RoutineScheduler::CancelInvoke(const Behaviour& owner, std::string_view name) {
    for (auto& c : calls_) {
        if (c.owner == &owner && c.name == name && !c.cancelled) {
            // Marked rather than erased, since RunDueInvokes may be walking the array by index.
            c.cancelled = true;
            callsDirty_ = true;
        }
    }
}

void RoutineScheduler::CancelAllInvokes(const Behaviour& owner) {
    for (auto& c : calls_) {
        if (c.owner == &owner && !c.cancelled) {
            c.cancelled = true;
            callsDirty_ = true;
        }
    }
}

bool RoutineScheduler::IsInvoking(const Behaviour& owner, std::string_view name) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const DelayedCall& c) {
        return c.owner == &owner && !c.cancelled && c.name == name;
    });
}

void RoutineScheduler::RunDueInvokes() {
    // Calls scheduled from inside a call wait for the next frame.
    const size_t n = calls_.size();
    for (size_t i = 0; i < n; ++i) {
        if (calls_[i].cancelled || Time::time + kEpsilon < calls_[i].due) continue;
        // Moved to a local because fn may call Invoke, which can reallocate calls_ and move the
        // element it was stored in.
        std::function<void()> fn = std::move(calls_[i].fn);
        // Marked before the call, so IsInvoking no longer reports it from inside, and fn may
        // schedule the same name again.
        calls_[i].cancelled = true;
        callsDirty_ = true;
        if (fn) fn();
    }
    if (callsDirty_) {
        std::erase_if(calls_, [](const DelayedCall& c) { return c.cancelled; });
        callsDirty_ = false;
    }
}

}  // namespace pp
