#pragma once

#include <glm/glm.hpp>

namespace pp {

// One copy of a mesh: where it is (the whole world matrix), its colour (a
// flat colour, or a tint of a model's) and shading parameters (x: a water
// surface's sparkle). Laid out to be uploaded as it is, 96 bytes an instance.
struct RenderInstance {
    glm::mat4 model{1.0f};
    glm::vec4 colour{1.0f};
    glm::vec4 params{0.0f};
};

static_assert(sizeof(RenderInstance) == 96, "uploaded to the GPU as is");

}  // namespace pp
