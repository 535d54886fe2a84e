#pragma once

#include "engine/services/EventLog.h"

#include <string>
#include <string_view>

namespace pp {

// The banner's life, the same for every ad service: loaded a moment after
// LoadBanner, visible while shown and loaded.
class AdBanner {
  public:
    static constexpr double kLoadSeconds = 0.5;

    void Load();
    // Returns whether a load was asked for first (else it stays hidden).
    bool Show(std::string_view placement);
    void Hide() { wanted_ = false; }
    bool IsVisible() const { return wanted_ && state_ == State::Loaded; }
    const std::string& Placement() const { return placement_; }
    // True in the one update in which the load completes.
    bool Update(double unscaledDeltaSeconds);

  private:
    enum class State { None, Loading, Loaded };
    State state_ = State::None;
    double elapsed_ = 0.0;
    bool wanted_ = false;
    std::string placement_;
};

// One ad request as a line of the event log (no log: nothing).
void WriteAdLine(EventLog* log, std::string_view type, std::string_view placement, bool shown);

}  // namespace pp
