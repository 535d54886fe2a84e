#pragma once

#include "engine/scene/Behaviour.h"

#include <glm/glm.hpp>

namespace pp {

class FieldList;

// The pool level's water shows how far the cleaning has come: murky while
// the pool is dirty, clearing towards blue with each item collected, and
// glittering once it is clean. Sits on the water's object, beside its
// MeshRenderer (which it marks as a water surface), under the level.
class WaterLook : public Behaviour {
  public:
    // Above this share of the items collected the pool is declared clean.
    static constexpr float kCleanShare = 0.95f;

    // Brown and cloudy, the robot still in sight through it: water nobody would swim in, not a lawn.
    glm::vec4 dirtyColour{0.46f, 0.39f, 0.2f, 0.74f};
    glm::vec4 cleanColour{0.18f, 0.77f, 0.86f, 0.55f};

    static void RegisterFields(FieldList& f);

    // 0 (dirty) to 1 (clean): the share of the level's items collected, as the progress gauge shows it.
    float Progress() const;

    void OnStart() override;
    void OnUpdate() override;

  private:
    void Apply();
};

}  // namespace pp
