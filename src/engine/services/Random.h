#pragma once

#include <cstdint>

#include <glm/glm.hpp>

namespace pp {

// The game's one source of randomness. Its own generator (xoshiro256**) and its own mappings
// make a seed give the same sequence with any compiler and standard library, which replays and
// the simulator rely on. Main thread only. Starts from a fixed seed until Seed is called.
class Random {
  public:
    Random() = delete;

    static void Seed(uint64_t seed);
    // Uniform over [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform over [minInclusive, maxInclusive]; either bound may be the larger.
    static float Range(float minInclusive, float maxInclusive);
    // Uniform over [0, 1], both ends included.
    static float Value();
    // Uniform over the ball of radius 1.
    static glm::vec3 InsideUnitSphere();

  private:
    static uint64_t Next();
};

}  // namespace pp
