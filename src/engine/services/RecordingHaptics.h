#pragma once

#include <algorithm>
#include <vector>

#include "engine/services/Haptics.h"

namespace pp {

// Test double that keeps every kind played, in order.
class RecordingHaptics final : public Haptics {
  public:
    void Play(HapticKind kind) override { played_.push_back(kind); }

    const std::vector<HapticKind>& Played() const { return played_; }
    int Count(HapticKind kind) const {
        return static_cast<int>(std::count(played_.begin(), played_.end(), kind));
    }
    void Clear() { played_.clear(); }

  private:
    std::vector<HapticKind> played_;
};

}  // namespace pp
