// What entering a pool costs: building a level of 1,000 dirt items from its
// template, generating the robot and its head in it, and the level's first
// frame (starts, chunk activation, every item entering the physics world).
// The goal is under 5 ms for the whole.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/scene/Scene.h"
#include "engine/services/Log.h"
#include "engine/services/MemoryKeyValueStore.h"
#include "engine/services/Services.h"
#include "engine/time/World.h"
#include "game/poolclean/LevelManager.h"
#include "game/poolclean/PlayerController.h"

namespace {

// Four chunks of 250 items on a 20 x 50 grid, spaced like a real level.
std::string BigLevel() {
    std::string chunks;
    for (int c = 0; c < 4; ++c) {
        std::string items;
        for (int i = 0; i < 250; ++i) {
            const int n = c * 250 + i;
            const float x = -6.0f + 0.6f * static_cast<float>(n % 20);
            const float z = -9.0f + 0.4f * static_cast<float>(n / 20);
            items += std::string(i ? "," : "") + R"({"template": "DirtLeaf", "name": "I)" +
                     std::to_string(i) + R"(", "rotation": [0, 0, 90], "position": [)" + std::to_string(x) +
                     ", 0.16, " + std::to_string(z) + "]}";
        }
        chunks += std::string(c ? "," : "") + R"({"name": "Chunk)" + std::to_string(c) +
                  R"(", "components": [{"type": "ChunkParentController", "ID": )" + std::to_string(c) +
                  R"(}], "children": [)" + items + "]}";
    }
    return R"({"name": "BigLevel", "components": [{"type": "LevelInfo", "ID": 0,
        "chunkParentControllerList": ["Chunks/Chunk0", "Chunks/Chunk1", "Chunks/Chunk2", "Chunks/Chunk3"]}],
      "children": [{"name": "Floor", "position": [0, -0.5, 0], "scale": [16, 1, 24],
                    "components": [{"type": "BoxCollider"}]},
                   {"name": "Chunks", "children": [)" +
           chunks + "]}]}";
}

constexpr const char* kLayout = R"({"objects": [
  {"name": "GameManager", "components": [{"type": "GameManager", "isGameOn": true}]},
  {"name": "Robots", "components": [{"type": "PlayerController",
      "robotControllersList": [{"template": "Robot3"}], "MagnetsList": [{"template": "MagnetHead0"}]}]},
  {"name": "LevelManager", "position": [0, -60, 0],
   "components": [{"type": "LevelManager", "levels": [{"template": "BigLevel"}]}]}]})";

void BM_EnterPoolWith1000Items(benchmark::State& state) {
    pp::Log::SetQuiet(true);
    pp::MemoryKeyValueStore store;
    store.SetInt("poolID_0_RobotLevel", 3);
    pp::Services::SetStore(&store);
    pp::World world;
    pp::Scene& scene = world.GetScene();
    scene.SetTemplateFolder(std::filesystem::path(POOLPARK_ASSET_DIR) / "templates");
    scene.AddTemplateSource("BigLevel", BigLevel());
    scene.LoadLayoutFromString(kLayout, "bench.json");
    scene.LoadTemplate("BigLevel");  // the template itself is built once, at start
    world.Frame(1.0 / 60.0);
    using Clock = std::chrono::steady_clock;
    double cloneSeconds = 0.0;
    double frameSeconds = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        pp::LevelManager::instance->BuildPool(0);
        pp::PlayerController::Instance->GenerateRobot(0);
        const auto t1 = Clock::now();
        world.Frame(1.0 / 60.0);
        const auto t2 = Clock::now();
        cloneSeconds += std::chrono::duration<double>(t1 - t0).count();
        frameSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.PauseTiming();
        pp::LevelManager::instance->DestroyLevel();
        world.Frame(1.0 / 60.0);
        state.ResumeTiming();
    }
    // The two halves: cloning the level and the robot, and the level's first frame.
    const double n = static_cast<double>(state.iterations());
    state.counters["clone_ms"] = cloneSeconds / n * 1e3;
    state.counters["first_frame_ms"] = frameSeconds / n * 1e3;
    pp::Services::Reset();
}
BENCHMARK(BM_EnterPoolWith1000Items)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
