/*
 * Gives each test a World wired to in-memory and recording services. The constructor registers the
 * doubles before creating the World, and the destructor takes things down the other way round. A
 * hook at the start of each frame derives the clock from simulated time, so stepping the World
 * also moves the date.
 */
#pragma once

#include "engine/scene/LayoutLoader.h"
#include "engine/scene/Scene.h"
#include "engine/services/Clock.h"
#include "engine/services/FakeAdService.h"
#include "engine/services/FakeRemoteConfig.h"
#include "engine/services/Log.h"
#include "engine/services/MemoryKeyValueStore.h"
#include "engine/services/Random.h"
#include "engine/services/RecordingAnalytics.h"
#include "engine/services/RecordingHaptics.h"
#include "engine/services/Services.h"
#include "engine/time/Time.h"
#include "engine/time/World.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace pp::test {

// A world with test doubles for every service and a clock that moves with
// simulated time, as in the simulator.
class WorldFixture : public ::testing::Test {
  protected:
    WorldFixture() {
        Services::Reset();
        Log::SetQuiet(true);
        // A fixed seed makes random draws repeat from run to run.
        Random::Seed(1);
        Services::SetStore(&store);
        Services::SetConfig(&config);
        Services::SetAnalytics(&analytics);
        Services::SetAds(&ads);
        Services::SetHaptic(&haptics);
        Services::SetClock(&clock);
        world = std::make_unique<World>();
        world->AddFrameStartHook([this] {
            // Set from start rather than advanced, so no rounding builds up: 90 s in, the clock
            // reads 10:01:30.
            clock.Set(start + std::chrono::duration_cast<DateTime::duration>(
                                  std::chrono::duration<double>(Time::realtimeSinceStartup)));
        });
    }
    ~WorldFixture() override {
        // The World goes while the services are still registered.
        world.reset();
        Services::Reset();
        Time::Reset();
    }

    Scene& scene() { return world->GetScene(); }

    // Runs whole frames of 1/60 s.
    void Step(double seconds) { world->RunFor(seconds, 60); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Frame(1.0 / 60.0);
    }

    void LoadLayout(const std::string& json) { scene().LoadLayoutFromString(json, "fixture.json"); }

    MemoryKeyValueStore store;
    FakeRemoteConfig config;
    RecordingAnalytics analytics;
    FakeAdService ads;
    RecordingHaptics haptics;
    // Declared before clock, whose initialiser reads it.
    DateTime start = std::chrono::sys_days{std::chrono::year{2026} / 12 / 23} + std::chrono::hours{10};
    ManualClock clock{start};
    std::unique_ptr<World> world;
};

}  // namespace pp::test
