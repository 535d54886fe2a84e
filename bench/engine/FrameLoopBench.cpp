// What one World::Frame costs: the fixed cost of an empty scene, then what 10,000 behaviours and
// 10,000 timed sequences add to it, run side by side so the differences can be read directly.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/services/Log.h"
#include "engine/time/Routine.h"
#include "engine/time/RoutineScheduler.h"
#include "engine/time/World.h"

namespace {

constexpr int kCount = 10000;
constexpr double kDt = 1.0 / 60.0;

// Overrides OnUpdate so it lands in the update list; the barrier keeps the call from being
// treated as free while doing no work of its own.
struct IdleUpdate : pp::Behaviour {
    void OnUpdate() override { benchmark::ClobberMemory(); }
};

// Overrides no hook, so the scene should never visit it during a frame.
struct NoHooks : pp::Behaviour {};

// Also no hooks: only its sequence runs each frame.
struct Sequenced : pp::Behaviour {};

pp::Routine EveryFrame() {
    for (;;) co_await pp::Wait::NextFrame();
}

pp::Routine NeverDue() {
    for (;;) co_await pp::Wait::Seconds(1e9f);
}

// Frames before timing, so starts, first resumes and list compaction are out of the way.
void Settle(pp::World& world) {
    for (int i = 0; i < 3; ++i) world.Frame(kDt);
}

template <class B>
std::unique_ptr<pp::World> WorldWith(int count) {
    pp::Log::SetQuiet(true);
    auto world = std::make_unique<pp::World>();
    for (int i = 0; i < count; ++i) {
        world->GetScene().CreateObject("Obj" + std::to_string(i))->AddComponent<B>();
    }
    return world;
}

std::unique_ptr<pp::World> WorldWithRoutines(pp::Routine (*make)()) {
    auto world = WorldWith<Sequenced>(0);
    for (int i = 0; i < kCount; ++i) {
        auto* b = world->GetScene().CreateObject("Obj" + std::to_string(i))->AddComponent<Sequenced>();
        b->StartRoutine("loop", make());
    }
    return world;
}

// Shown in seconds with an SI prefix (e.g. "12.3ns"): frame time divided by kCount.
void PerItem(benchmark::State& state, const char* name) {
    state.counters[name] = benchmark::Counter(
        kCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void RunFrames(benchmark::State& state, pp::World& world) {
    Settle(world);
    for (auto _ : state) world.Frame(kDt);
}

void BM_EmptyFrame(benchmark::State& state) {
    auto world = WorldWith<NoHooks>(0);
    RunFrames(state, *world);
}

void BM_FrameWith10kIdleBehaviours(benchmark::State& state) {
    auto world = WorldWith<IdleUpdate>(kCount);
    RunFrames(state, *world);
    PerItem(state, "per_behaviour");
}

void BM_FrameWith10kNoHookBehaviours(benchmark::State& state) {
    auto world = WorldWith<NoHooks>(kCount);
    RunFrames(state, *world);
    PerItem(state, "per_behaviour");
}

void BM_10kRoutinesDue(benchmark::State& state) {
    auto world = WorldWithRoutines(&EveryFrame);
    RunFrames(state, *world);
    if (world->Routines().RunningCount() != kCount) state.SkipWithError("routines ended early");
    PerItem(state, "per_routine");
}

void BM_10kRoutinesWaiting(benchmark::State& state) {
    auto world = WorldWithRoutines(&NeverDue);
    RunFrames(state, *world);
    if (world->Routines().RunningCount() != kCount) state.SkipWithError("routines ended early");
    PerItem(state, "per_routine");
}

BENCHMARK(BM_EmptyFrame);
BENCHMARK(BM_FrameWith10kIdleBehaviours);
BENCHMARK(BM_FrameWith10kNoHookBehaviours);
BENCHMARK(BM_10kRoutinesDue);
BENCHMARK(BM_10kRoutinesWaiting);

}  // namespace

BENCHMARK_MAIN();
