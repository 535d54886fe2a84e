#pragma once

#include "engine/scene/Behaviour.h"

#include <vector>

namespace pp {

class FieldList;
class SceneObject;

// Shows the magnet pulling while the finger holds it: rings that close in on
// the magnet head's place on the screen, one after the other, so the stream
// reads from afar. Hidden whenever the magnet is off.
class SuctionCue : public Behaviour {
  public:
    // Ring objects (Image "ring"), moved onto the head and scaled and faded here.
    std::vector<SceneObject*> rings;
    // Seconds for one ring to close in.
    float period = 0.6f;

    static void RegisterFields(FieldList& f);

    // After the camera has moved, so the rings sit on this frame's head.
    void OnLateUpdate() override;

    // Scale (of the ring's layout size) and alpha of ring `index` of `count` at `t` seconds.
    struct Look {
        float scale = 1.0f;
        float alpha = 0.0f;
    };
    static Look RingAt(float t, int index, int count, float period);

  private:
    float time_ = 0.0f;
};

}  // namespace pp
