#pragma once

#include <chrono>
#include <functional>
#include <utility>

namespace pp {

using DateTime = std::chrono::system_clock::time_point;

// Wall-clock time, for daily rewards and the like. Game code asks a Clock instead of the system,
// so tests can set the date and the simulator can run days in minutes.
//
// The clocks share this header because each is a few lines and they are always used together.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual DateTime Now() const = 0;
};

class SystemClock final : public Clock {
  public:
    DateTime Now() const override;
};

// Stands still until a test moves it.
class ManualClock final : public Clock {
  public:
    explicit ManualClock(DateTime start = DateTime{}) : now_(start) {}

    DateTime Now() const override { return now_; }
    void Set(DateTime now) { now_ = now; }
    template <typename Rep, typename Period>
    void Advance(std::chrono::duration<Rep, Period> by) {
        now_ += std::chrono::duration_cast<DateTime::duration>(by);
    }

  private:
    DateTime now_;
};

// A start date plus the seconds some other clock has run, e.g. the simulator's game time.
class SimulatedClock final : public Clock {
  public:
    SimulatedClock(DateTime start, std::function<double()> elapsedSeconds)
        : start_(start), elapsedSeconds_(std::move(elapsedSeconds)) {}

    DateTime Now() const override;

  private:
    DateTime start_;
    std::function<double()> elapsedSeconds_;
};

}  // namespace pp
