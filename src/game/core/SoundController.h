#pragma once

#include "engine/scene/Behaviour.h"

namespace pp {

class FieldList;

// The park's sound director, one in the scene: applies the saved sound settings when the scene
// starts, starts the park's music, gives every button its tap, keeps the held sounds (the robot's
// suction while the finger is down, the shredder while it has bags) in step with the game, and
// holds all audio while the window is not in front.
class SoundController : public Behaviour {
  public:
    static inline SoundController* instance = nullptr;

    // How long the shredder keeps running after the last bag went in (s).
    float shredderRunSeconds = 1.2f;
    // The music's fade-in when the scene starts (s).
    float startFadeSeconds = 0.5f;

    // Publishes itself.
    void OnCreate() override;
    // Settings, the park's music, the buttons' taps.
    void OnStart() override;
    // The held sounds.
    void OnUpdate() override;
    // Stops the held sounds.
    void OnDestroy() override;
    // When the window gains or loses the focus.
    void OnApplicationFocus(bool focused) override;

    static void RegisterFields(FieldList& f);

  private:
    void Hold(const char* cue, bool on);
};

}  // namespace pp
