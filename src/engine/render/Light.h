#pragma once

#include "engine/scene/Component.h"

#include <glm/glm.hpp>

namespace pp {

class FieldList;

// The scene's directional light (the first one on an active object counts).
// It shines along its object's Forward(); without one the renderer uses a
// light from high up at the front-left with these defaults.
class Light : public Component {
  public:
    glm::vec4 colour{1.0f, 0.97f, 0.92f, 1.0f};
    float intensity = 1.0f;
    // Share of the hemisphere light that reaches faces the light misses.
    float ambient = 0.45f;
    bool shadows = true;

    static void RegisterFields(FieldList& f);

    glm::vec3 Direction() const;
};

}  // namespace pp
