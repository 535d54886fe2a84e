/*
 * Simulates a capped set of particles and emits new ones at a steady rate while playing. Each
 * update moves and ages the live particles, removes the dead, then compares the total owed since
 * Play with the total already emitted and spawns the difference. Stopping therefore ends only the
 * emission, while disabling also empties the list.
 */
#include "engine/fx/ParticleEffect.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/services/Random.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace pp {
namespace {

constexpr float kWorldGravity = 9.81f;

}  // namespace

void ParticleEffect::RegisterFields(FieldList& f) {
    f.Add("duration", &ParticleEffect::duration, "s")
        .Add("loop", &ParticleEffect::loop)
        .Add("playOnAwake", &ParticleEffect::playOnAwake)
        .Add("emissionRate", &ParticleEffect::emissionRate, "1/s")
        .Add("lifetime", &ParticleEffect::lifetime, "s")
        .Add("startSpeed", &ParticleEffect::startSpeed, "m/s")
        .Add("startSize", &ParticleEffect::startSize, "m")
        .Add("colour", &ParticleEffect::colour)
        .Add("gravity", &ParticleEffect::gravity, "g")
        .Add("upward", &ParticleEffect::upward)
        .Add("ownRandom", &ParticleEffect::ownRandom);
}
PP_REGISTER_COMPONENT(ParticleEffect);

void ParticleEffect::Play() {
    state_.playing = true;
    // Time and count restart together: with only the time reset, nothing would be emitted until
    // the owed total passed the old count.
    state_.emittingTime = 0.0;
    state_.emitted = 0;
}

void ParticleEffect::Stop() {
    state_.playing = false;
}

void ParticleEffect::Clear() {
    state_.particles.clear();
}

void ParticleEffect::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleEffect::OnDisable() {
    Stop();
    Clear();
}

void ParticleEffect::OnUpdate() {
    const float dt = Time::deltaTime;
    if (dt <= 0.0f) return;

    const glm::vec3 pull{0.0f, -kWorldGravity * gravity * dt, 0.0f};
    for (Particle& p : state_.particles) {
        p.age += dt;
        p.velocity += pull;
        p.position += p.velocity * dt;
    }
    // Runs before emission, so the dead free room under kMaxParticles for this frame's new ones.
    std::erase_if(state_.particles, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!state_.playing) return;
    state_.emittingTime += dt;
    // Float frame deltas summed a second's worth may fall a hair short of the
    // duration; that hair should not cost an extra frame of emission.
    constexpr double kSlack = 1e-6;
    const bool ended = !loop && state_.emittingTime + kSlack >= duration;
    // A long last frame is cut to the duration: at 20/s for 1 s, stepping from 0.95 to 1.05 still
    // owes 20, not 21.
    if (ended) state_.emittingTime = std::max(0.0f, duration);
    const auto owed = static_cast<int64_t>(std::floor(state_.emittingTime * emissionRate + kSlack));
    if (owed > state_.emitted) {
        Emit(owed - state_.emitted);
        // Advances by the full debt even if Emit hit the cap, so skipped particles are not made up
        // later.
        state_.emitted = owed;
    }
    if (ended) state_.playing = false;
}

glm::vec3 ParticleEffect::StartDirection() {
    glm::vec3 dir;
    if (!ownRandom) {
        dir = Random::InsideUnitSphere();
    } else {
        // xorshift64*: plenty for where a spark flies.
        auto next = [this] {
            uint64_t& x = state_.stream;
            x ^= x >> 12;
            x ^= x << 25;
            x ^= x >> 27;
            // The top 24 bits fit a float exactly, giving 0 up to but not including 1.
            return static_cast<float>((x * 0x2545F4914F6CDD1Dull) >> 40) / static_cast<float>(1 << 24);
        };
        // Redraws points of the cube outside the unit sphere, which would favour the corners.
        do {
            dir = glm::vec3(next(), next(), next()) * 2.0f - 1.0f;
        } while (glm::dot(dir, dir) > 1.0f);
    }
    return dir + glm::vec3(0.0f, upward, 0.0f);
}

void ParticleEffect::Emit(int64_t count) {
    const glm::vec3 origin = GetTransform().Position();
    for (int64_t i = 0; i < count && state_.particles.size() < kMaxParticles; ++i) {
        glm::vec3 dir = StartDirection();
        const float length = glm::length(dir);
        // A near-zero direction can't be normalised, so it goes straight up.
        dir = length > 1e-6f ? dir / length : glm::vec3(0.0f, 1.0f, 0.0f);
        Particle& p = state_.particles.emplace_back();
        p.position = origin;
        p.velocity = dir * startSpeed;
        p.lifetime = lifetime;
        p.size = startSize;
    }
}

}  // namespace pp
