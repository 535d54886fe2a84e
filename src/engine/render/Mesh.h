#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace pp {

// Triangles on the CPU, ready to upload. Each triangle (a, b, c) has
// cross(b - a, c - a) pointing out of the shape: in the engine's view (left-
// handed on screen, see Camera) that is clockwise as seen from outside.
struct Mesh {
    std::vector<glm::vec3> positions;
    // Unit length, one per position.
    std::vector<glm::vec3> normals;
    // Either empty (white, untextured: the primitives) or one per position.
    std::vector<glm::vec4> colours;
    std::vector<glm::vec2> uvs;
    std::vector<uint32_t> indices;
};

}  // namespace pp
