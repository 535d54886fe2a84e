/*
 * Turns both sorts of analytics call into one Event type, appended to a vector in call order,
 * which the queries then scan by name. Read an event's kind first, since it tells which of the
 * other fields carry meaning.
 */
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/AnalyticsService.h"

namespace pp {

// Test double that keeps every event in order.
class RecordingAnalytics final : public AnalyticsService {
  public:
    struct Event {
        std::string kind;  // "design" or "progression", as in the event log
        ProgressionStatus status = ProgressionStatus::Start;  // progression only
        std::string name;
        float value = 0.0f;        // design only
        std::optional<int> score;  // progression only
    };

    void Initialize() override { initialized_ = true; }
    void Progression(ProgressionStatus status, std::string_view name, std::optional<int> score) override {
        events_.push_back(Event{"progression", status, std::string(name), 0.0f, score});
    }
    void Design(std::string_view name, float value) override {
        // A design event has no status or score; Start only fills the field.
        events_.push_back(Event{"design", ProgressionStatus::Start, std::string(name), value, std::nullopt});
    }

    const std::vector<Event>& Events() const { return events_; }
    bool IsInitialized() const { return initialized_; }
    // Compares the whole name, and a progression event of the same name does not match.
    bool HasDesign(std::string_view name) const {
        return std::any_of(events_.begin(), events_.end(),
                           [&](const Event& e) { return e.kind == "design" && e.name == name; });
    }
    // Events of either kind with this name.
    int Count(std::string_view name) const {
        return static_cast<int>(
            std::count_if(events_.begin(), events_.end(), [&](const Event& e) { return e.name == name; }));
    }
    // Also forgets Initialize, so IsInitialized answers false until it is called again.
    void Clear() {
        events_.clear();
        initialized_ = false;
    }

  private:
    std::vector<Event> events_;
    bool initialized_ = false;
};

}  // namespace pp
