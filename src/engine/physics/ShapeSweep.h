#pragma once

#include <btBulletCollisionCommon.h>
#include <glm/glm.hpp>

#include <cstdint>

namespace pp {

class Transform;

// Moves of one convex shape through a Bullet world's solid colliders that
// have no dynamic body: the character mover's slide and the arm's reach both
// use it. Physics-internal: only src/engine/physics/*.cpp include it.
class ShapeSweep {
  public:
    // What the shape may hit: solid colliders without a dynamic body, except
    // `self` and colliders on `ignoreRoot` or below it.
    struct Filter {
        const btCollisionObject* self = nullptr;
        const Transform* ignoreRoot = nullptr;
    };
    struct SlideResult {
        glm::vec3 end{0.0f};
        uint8_t flags = 0;  // CollisionFlags
    };

    explicit ShapeSweep(btCollisionWorld& world) : world_(world) {}

    // Moves `shape` (upright, its centre at `start`) by `displacement`,
    // stopping at what it hits and sliding along it, up to `iterations` times.
    SlideResult Slide(const btConvexShape& shape, const glm::vec3& start, const glm::vec3& displacement,
                      const Filter& filter, int iterations = 4);
    // Pushes `shape` at `centre` out of what it overlaps; adds to `flags` what it touched.
    glm::vec3 Depenetrate(const btConvexShape& shape, const glm::vec3& centre, const Filter& filter,
                          uint8_t& flags);

  private:
    btCollisionWorld& world_;
};

}  // namespace pp
