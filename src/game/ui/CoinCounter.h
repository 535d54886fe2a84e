#pragma once

#include "engine/scene/Behaviour.h"

namespace pp {

class FieldList;

// The coin label's only writer. It listens to the park's coins and counts the
// shown number toward them over a moment instead of jumping, and bounces the
// label whenever money comes in. The label settles on exactly the formatted
// coins; with no duration it shows them at once.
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

    // Shows the coins as they are and starts listening.
    void OnStart() override;
    // After every update, so that every change of the frame is counted as one.
    void OnLateUpdate() override;
    void OnDestroy() override;

    float Shown() const { return shown_; }

  private:
    void Show(float coins);

    int subscription_ = 0;
    // The coins last announced, counted toward from the next late update.
    float coins_ = 0.0f;
    float shown_ = 0.0f;
    float target_ = 0.0f;
    float span_ = 0.0f;
};

}  // namespace pp
