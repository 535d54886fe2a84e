#pragma once

#include <glm/glm.hpp>

namespace pp {

// One live particle of a ParticleEffect, in world space.
struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    // Seconds since it was emitted; it dies when age reaches lifetime.
    float age = 0.0f;
    float lifetime = 0.0f;
    float size = 0.0f;
};

}  // namespace pp
