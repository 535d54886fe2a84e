#pragma once

#include "engine/services/Haptics.h"

namespace pp {

// For machines without a vibration motor, which is every desktop.
class NullHaptics final : public Haptics {
  public:
    void Play(HapticKind) override {}
};

}  // namespace pp
