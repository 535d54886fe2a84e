#pragma once

#include "engine/scene/Behaviour.h"

namespace pp {

class FieldList;

// The coin counter's feel: on the label that shows the coins, it counts the
// shown number toward the stored coins over a moment instead of jumping, and
// bounces the label whenever money comes in. The label settles on exactly the
// text the HUD writes (the formatted stored coins).
class CoinCounter : public Behaviour {
  public:
    // Seconds a change takes to count through, however large it is.
    float duration = 0.45f;
    // Peak scale of the bounce.
    float bounce = 1.28f;

    static void RegisterFields(FieldList& f);

    // One frame of counting: from `shown` toward `target`, arriving within
    // `duration` of the change (`span` is the size of the change being counted).
    static float Step(float shown, float target, float span, float dt, float duration);

    void OnStart() override;
    // After every update, so that whatever wrote the label this frame is counted from.
    void OnLateUpdate() override;

    float Shown() const { return shown_; }

  private:
    float shown_ = 0.0f;
    float target_ = 0.0f;
    float span_ = 0.0f;
};

}  // namespace pp
