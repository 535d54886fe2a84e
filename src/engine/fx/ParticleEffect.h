#pragma once

#include "engine/fx/Particle.h"
#include "engine/scene/Behaviour.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pp {

class FieldList;

// A small burst or stream of particles, drawn by the renderer as billboards
// of the effect's colour. Particles leave from the object's position in
// every direction and then live in world space, so a moving emitter leaves
// a trail. Simulated in scaled time; directions come from pp::Random, so a
// seed replays the same particles.
class ParticleEffect : public Behaviour {
  public:
    // Past this many live particles an effect emits no more until some die.
    static constexpr size_t kMaxParticles = 512;

    // Seconds of emission after Play, when not looping.
    float duration = 1.0f;
    // Emits until Stop.
    bool loop = false;
    // Plays whenever the object becomes active.
    bool playOnAwake = false;
    float emissionRate = 20.0f;
    float lifetime = 0.6f;
    float startSpeed = 2.0f;
    float startSize = 0.1f;
    glm::vec4 colour{1.0f};
    // Pull in multiples of the world's gravity (9.81 m/s^2 downward).
    float gravity = 0.0f;
    // Added to each start direction before it is normalised: above 0 the particles leave
    // upward (a splash), 0 in every direction alike.
    float upward = 0.0f;
    // Draws its directions from a stream of its own instead of pp::Random: a purely decorative
    // effect then leaves the game's sequence of random numbers (and a replay) as it was.
    bool ownRandom = false;

    ParticleEffect() = default;
    ParticleEffect(const ParticleEffect& other) = default;

    static void RegisterFields(FieldList& f);

    // Starts emitting; while already playing, starts the duration over.
    // Particles already out carry on either way.
    void Play();
    // Stops emitting now. Particles already out live out their lifetime.
    void Stop();
    // From Play until the duration has passed (or, looping, until Stop).
    bool IsPlaying() const { return state_.playing; }
    // Removes every live particle; emission goes on if playing.
    void Clear();
    const std::vector<Particle>& Particles() const { return state_.particles; }

    // Plays, if playOnAwake.
    void OnEnable() override;
    // Stops and clears: an inactive effect has nothing left to draw.
    void OnDisable() override;
    // Ages and moves the particles, drops the dead, then emits this frame's share.
    void OnUpdate() override;

  private:
    // Runtime state. A clone starts stopped, with no particles.
    struct State {
        State() = default;
        State(const State&) {}
        State& operator=(const State&) = default;
        std::vector<Particle> particles;
        bool playing = false;
        // Seconds of emission since Play, and particles owed for them so
        // far: counting against the total keeps the rate exact whatever
        // the frame rate.
        double emittingTime = 0.0;
        int64_t emitted = 0;
        // The stream of ownRandom; every effect starts from the same seed.
        uint64_t stream = 0x9E3779B97F4A7C15ull;
    };

    glm::vec3 StartDirection();

    void Emit(int64_t count);

    State state_;
};

}  // namespace pp
