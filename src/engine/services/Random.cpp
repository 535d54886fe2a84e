#include "engine/services/Random.h"

#include <algorithm>

namespace pp {
namespace {

constexpr uint64_t kDefaultSeed = 0x5eed'0f'9001'9a4bULL;

struct State {
    uint64_t s[4];
};

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// splitmix64 spreads any seed, 0 included, over the whole state as xoshiro's authors advise.
State FromSeed(uint64_t seed) {
    State state;
    for (uint64_t& word : state.s) word = SplitMix(seed);
    return state;
}

State& GetState() {
    static State state = FromSeed(kDefaultSeed);
    return state;
}

uint64_t Rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

// Value() and the ball need [-1, 1] in 24-bit steps: every step is exact in a float.
constexpr uint64_t kFloatSteps = (uint64_t{1} << 24) - 1;

}  // namespace

void Random::Seed(uint64_t seed) {
    GetState() = FromSeed(seed);
}

uint64_t Random::Next() {
    uint64_t* s = GetState().s;
    const uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Lemire's multiply-and-shift with rejection: no modulo bias and no division on most draws.
    uint64_t product = (Next() >> 32) * span;
    if (static_cast<uint32_t>(product) < span) {
        const uint32_t threshold =
            static_cast<uint32_t>(-static_cast<uint32_t>(span) % static_cast<uint32_t>(span));
        while (static_cast<uint32_t>(product) < threshold) product = (Next() >> 32) * span;
    }
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(product >> 32));
}

float Random::Range(float minInclusive, float maxInclusive) {
    const float value = minInclusive + (maxInclusive - minInclusive) * Value();
    // Rounding may step one ulp past a bound.
    return std::clamp(value, std::min(minInclusive, maxInclusive), std::max(minInclusive, maxInclusive));
}

float Random::Value() {
    return static_cast<float>(static_cast<double>(Next() >> 40) / kFloatSteps);
}

glm::vec3 Random::InsideUnitSphere() {
    // Rejection from the cube keeps the ball uniform; on average 1.9 tries.
    for (;;) {
        glm::vec3 p(Value() * 2.0f - 1.0f, Value() * 2.0f - 1.0f, Value() * 2.0f - 1.0f);
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

}  // namespace pp
