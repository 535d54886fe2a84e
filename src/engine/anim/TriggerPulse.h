#pragma once

#include "engine/scene/Behaviour.h"

#include <glm/glm.hpp>

#include <string>

namespace pp {

class FieldList;

// Shows an Animator trigger on a plain mesh: when the trigger of its
// object's Animator is set, it consumes it and squashes the object once
// along one local axis and back.
class TriggerPulse : public Behaviour {
  public:
    std::string trigger = "pump";
    // Scale of the pulse along `axis` at its peak.
    float factor = 1.3f;
    float duration = 0.2f;  // there and back
    glm::vec3 axis{0.0f, 1.0f, 0.0f};

    static void RegisterFields(FieldList& f);

    void OnStart() override;
    void OnUpdate() override;

  private:
    glm::vec3 restScale_{1.0f};
};

}  // namespace pp
