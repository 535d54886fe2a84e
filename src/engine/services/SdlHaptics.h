#pragma once

#include "engine/services/Haptics.h"

#include <cstddef>
#include <cstdint>
#include <span>

struct _SDL_GameController;
struct _SDL_Haptic;

namespace pp {

// Vibration through SDL: a game controller's rumble motors, else any haptic device that can
// rumble. Desktops usually have neither, and then every Play does nothing, quietly. A device
// plugged in later is picked up by the next Play.
//
// A kind is a short pattern of one to three pulses; Update plays the later pulses on time, so
// the program calls it once a frame.
class SdlHaptics final : public Haptics {
  public:
    struct Pulse {
        float low = 0.0f;   // the heavy, low-frequency motor, 0..1
        float high = 0.0f;  // the light, high-frequency motor, 0..1
        uint32_t milliseconds = 0;
        uint32_t pauseAfter = 0;  // before the next pulse
    };

    SdlHaptics();
    ~SdlHaptics() override;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    // A new kind replaces whatever pattern is still playing.
    void Play(HapticKind kind) override;
    void Update(double realDeltaSeconds);
    bool HasDevice() const { return controller_ || haptic_; }

    static std::span<const Pulse> Pattern(HapticKind kind);

  private:
    void Open();
    void Close();
    bool DeviceGone() const;
    void Rumble(const Pulse& pulse);

    bool controllerSystem_ = false;
    bool hapticSystem_ = false;
    _SDL_GameController* controller_ = nullptr;
    _SDL_Haptic* haptic_ = nullptr;
    int joysticksSeen_ = -1;

    std::span<const Pulse> pattern_;
    size_t next_ = 0;         // the pulse that comes next
    double untilNext_ = 0.0;  // seconds
};

}  // namespace pp
