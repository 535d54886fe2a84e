#pragma once

#include "engine/scene/Behaviour.h"

#include <glm/glm.hpp>

namespace pp {

class FieldList;

// Bounces a guide arrow above its station: up and down along its local y,
// with a quick drop and a slow rise, so that the eye catches it from afar.
// Real time, so that arrows keep bouncing during camera tours and pauses.
class GuideBob : public Behaviour {
  public:
    // Metres between the lowest and the highest point.
    float height = 0.6f;
    // Seconds per bounce.
    float period = 0.8f;

    static void RegisterFields(FieldList& f);

    void OnEnable() override;
    void OnUpdate() override;

    // Height above the resting point at `t` seconds, in [0, height].
    float LiftAt(float t) const;

  private:
    bool hasHome_ = false;
    glm::vec3 home_{0.0f};
    float time_ = 0.0f;
};

}  // namespace pp
