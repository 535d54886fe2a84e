#pragma once

namespace pp {

enum class HapticKind { LightImpact, MediumImpact, HeavyImpact, Failure, Success, Warning };

// Vibration feedback on devices that have it.
class Haptics {
  public:
    virtual ~Haptics() = default;
    virtual void Play(HapticKind kind) = 0;
};

}  // namespace pp
