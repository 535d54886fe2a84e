/*
 * Steps a world through simulated time and reads back an effect's particle list and playing flag.
 * A test makes the component, sets fields, calls Play and steps; expected counts follow from
 * emission rate times elapsed time, less the particles past their lifetime. Emission draws on the
 * shared random generator unless the effect has its own stream, so tests that compare random
 * results seed it first.
 */
#include "engine/fx/ParticleEffect.h"
#include "support/WorldFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace pp::test {
namespace {

class ParticleEffectTest : public WorldFixture {
  protected:
    // Fields a test leaves unset keep their defaults, on which the numbers rest: 20 particles a
    // second for 1 second, at speed 2, without gravity or looping.
    ParticleEffect* Make(const char* name = "fx") {
        return scene().CreateObject(name)->AddComponent<ParticleEffect>();
    }
};

TEST_F(ParticleEffectTest, ANonLoopingEffectEmitsAtItsRateForItsDurationThenItsParticlesLiveOut) {
    ParticleEffect* fx = Make();
    fx->lifetime = 1.5f;
    EXPECT_FALSE(fx->IsPlaying());
    Step(0.5);
    EXPECT_TRUE(fx->Particles().empty());  // nothing before Play

    fx->Play();
    Step(0.5);
    EXPECT_TRUE(fx->IsPlaying());
    EXPECT_EQ(fx->Particles().size(), 10u);
    Step(0.5);
    EXPECT_FALSE(fx->IsPlaying());
    EXPECT_EQ(fx->Particles().size(), 20u);
    // At 1.5 s the oldest particle, emitted at about 0.05 s, is aged about 1.45 s, just under its
    // lifetime.
    Step(0.5);
    EXPECT_EQ(fx->Particles().size(), 20u);  // no more emitted, none old enough to die
    for (const Particle& p : fx->Particles()) EXPECT_LT(p.age, p.lifetime);
    // The last particle left at about 1.0 s and dies at about 2.5 s; this step ends at 2.6 s.
    Step(1.1);
    EXPECT_TRUE(fx->Particles().empty());

    // Playing again while playing starts the duration over.
    fx->Play();
    Step(0.5);
    fx->Play();
    // This is 1.25 s after the first Play but 0.75 s after the second, so only a restarted 1 s
    // duration is still running.
    Step(0.75);
    EXPECT_TRUE(fx->IsPlaying());
    Step(0.3);
    EXPECT_FALSE(fx->IsPlaying());
}

TEST_F(ParticleEffectTest, ALoopPlaysPastItsDurationAndStopEndsEmissionAtOnce) {
    ParticleEffect* fx = Make();
    fx->loop = true;
    fx->duration = 0.5f;
    fx->lifetime = 0.4f;
    fx->Play();
    Step(2.0);
    EXPECT_TRUE(fx->IsPlaying());
    // Steady state: rate x lifetime alive.
    EXPECT_NEAR(static_cast<float>(fx->Particles().size()), 8.0f, 1.0f);

    fx->Stop();
    EXPECT_FALSE(fx->IsPlaying());
    const size_t alive = fx->Particles().size();
    // Three frames are 0.05 s, well under the 0.4 s lifetime, so the youngest particles must
    // outlive Stop.
    Frames(3);
    EXPECT_LE(fx->Particles().size(), alive);
    EXPECT_FALSE(fx->Particles().empty());
    Step(0.4);
    EXPECT_TRUE(fx->Particles().empty());

    fx->Play();
    Step(0.3);
    fx->Clear();
    EXPECT_TRUE(fx->Particles().empty());
    Step(0.1);
    EXPECT_FALSE(fx->Particles().empty());  // Clear does not stop it
}

TEST_F(ParticleEffectTest, ParticlesFlyOutAtStartSpeedFallWithGravityAndReplayFromTheSeed) {
    ParticleEffect* fx = Make();
    const glm::vec3 origin{1, 2, 3};
    fx->GetTransform().SetPosition(origin);
    fx->lifetime = 5.0f;
    Random::Seed(7);
    fx->Play();
    Step(0.5);
    ASSERT_EQ(fx->Particles().size(), 10u);
    for (const Particle& p : fx->Particles()) {
        EXPECT_NEAR(glm::length(p.position - origin), 2.0f * p.age, 1e-3f);
        EXPECT_NEAR(glm::length(p.velocity), 2.0f, 1e-3f);
        EXPECT_EQ(p.size, 0.1f);
    }
    // The speed checks would also pass if all particles shared one direction; this rules that out.
    EXPECT_GT(glm::length(fx->Particles()[0].velocity - fx->Particles()[1].velocity), 0.01f);

    // The same seed, the same particles.
    std::vector<glm::vec3> first;
    for (const Particle& p : fx->Particles()) first.push_back(p.position);
    // Both calls are needed for an equal start: Stop leaves live particles in the list, and Clear
    // leaves the effect emitting.
    fx->Stop();
    fx->Clear();
    Random::Seed(7);
    fx->Play();
    Step(0.5);
    ASSERT_EQ(fx->Particles().size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(fx->Particles()[i].position, first[i]);

    ParticleEffect* dropped = Make("dropped");
    dropped->startSpeed = 0.0f;
    dropped->gravity = 1.0f;
    dropped->lifetime = 5.0f;
    dropped->Play();
    Step(0.05);  // the first particle
    ASSERT_EQ(dropped->Particles().size(), 1u);
    Step(0.5);
    const Particle& p = dropped->Particles()[0];
    EXPECT_NEAR(p.velocity.y, -9.81f * p.age, 1e-3f);
    // About 0.5 s of fall from rest gives 0.5 x 9.81 x 0.25 = 1.23 down, past the limit of 1.
    EXPECT_LT(p.position.y, -1.0f);
}

TEST_F(ParticleEffectTest, AnOwnStreamLeavesTheGamesRandomnessAloneAndUpwardLiftsTheSplash) {
    Random::Seed(11);
    const float expected = Random::Value();
    Random::Seed(11);
    ParticleEffect* splash = Make();
    splash->ownRandom = true;
    splash->upward = 2.0f;
    splash->lifetime = 5.0f;
    splash->Play();
    Step(0.5);
    ASSERT_EQ(splash->Particles().size(), 10u);
    EXPECT_EQ(Random::Value(), expected) << "the effect drew nothing from pp::Random";
    for (const Particle& p : splash->Particles()) {
        EXPECT_NEAR(glm::length(p.velocity), 2.0f, 1e-3f);
        // Unit ball plus 2 up, normalised: at least 1 / sqrt(2) of the speed upward.
        EXPECT_GT(p.velocity.y, 2.0f * 0.7f);
    }
    EXPECT_GT(glm::length(splash->Particles()[0].velocity - splash->Particles()[1].velocity), 0.01f);
}

TEST_F(ParticleEffectTest, TheCapHoldsWhateverTheRate) {
    ParticleEffect* fx = Make();
    fx->loop = true;
    fx->emissionRate = 100000.0f;
    fx->lifetime = 10.0f;
    fx->Play();
    // One frame of 1/60 s at this rate asks for about 1666 particles, enough to reach the cap at
    // once. None dies within these 11 frames, so only the cap bounds the count.
    Frames(1);
    EXPECT_EQ(fx->Particles().size(), ParticleEffect::kMaxParticles);
    Frames(10);
    EXPECT_EQ(fx->Particles().size(), ParticleEffect::kMaxParticles);
}

TEST_F(ParticleEffectTest, PlayOnAwakePlaysOnEachActivationAndACopyStartsEmpty) {
    LoadLayout(R"({"objects": [{"name": "Splash", "components": [
        {"type": "ParticleEffect", "playOnAwake": true, "emissionRate": 40, "lifetime": 2}]}]})");
    SceneObject* splash = scene().Find("/Splash");
    auto* fx = splash->GetComponent<ParticleEffect>();
    EXPECT_TRUE(fx->IsPlaying());
    Step(0.5);
    EXPECT_EQ(fx->Particles().size(), 20u);

    auto* copy = scene().Instantiate(*splash)->GetComponent<ParticleEffect>();
    EXPECT_EQ(copy->emissionRate, 40.0f);
    EXPECT_TRUE(copy->IsPlaying());
    EXPECT_TRUE(copy->Particles().empty());

    // Only 0.5 s has passed and particles live 2 s, so the stop and the empty list both come from
    // the deactivation.
    splash->SetActive(false);
    EXPECT_FALSE(fx->IsPlaying());
    EXPECT_TRUE(fx->Particles().empty());
    splash->SetActive(true);
    EXPECT_TRUE(fx->IsPlaying());
}

}  // namespace
}  // namespace pp::test
