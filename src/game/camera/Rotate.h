#pragma once

#include "engine/scene/Behaviour.h"

#include <glm/gtc/quaternion.hpp>

namespace pp {

class FieldList;

// Spins a decoration around any combination of its axes or the world's.
class Rotate : public Behaviour {
  public:
    // Degrees per second; negative turns the other way.
    float speed = 0.0f;
    // Picks the sense of rotation at random when first active.
    bool RandomDirection = false;
    bool Rotate_X = false;
    bool Rotate_Y = false;
    bool Rotate_Z = false;
    // Spins around the world axes; else around the object's own.
    bool worldSpace = false;
    // Puts the world rotation back to its start value after every frame.
    bool lockChildRotation = false;

    static void RegisterFields(FieldList& f);

    void OnStart() override;
    void OnUpdate() override;
    void OnLateUpdate() override;

    glm::quat InitialRotation() const { return initRot; }

  private:
    glm::quat initRot{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace pp
