#pragma once

#include <glm/glm.hpp>

namespace pp {

// One copy of a unit primitive: where it is (the whole world matrix) and its
// flat colour. Laid out to be uploaded as it is, 80 bytes an instance.
struct RenderInstance {
    glm::mat4 model{1.0f};
    glm::vec4 colour{1.0f};
};

static_assert(sizeof(RenderInstance) == 80, "uploaded to the GPU as is");

}  // namespace pp
