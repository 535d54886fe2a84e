// Reading every model of the assets at start (the glTF files parsed, checked and turned into the
// engine's meshes, each flattened for drawing as the first frame would): the goal is 100 ms for
// all of them. POOLPARK_MODELS names another models folder.
#include <benchmark/benchmark.h>

#include "engine/render/ModelCache.h"
#include "engine/services/Log.h"

#include <cstdlib>
#include <filesystem>

namespace {

using namespace pp;

std::filesystem::path ModelsFolder() {
    const char* env = std::getenv("POOLPARK_MODELS");
    return env && *env ? std::filesystem::path(env) : std::filesystem::path(POOLPARK_ASSET_DIR) / "models";
}

void BM_LoadEveryModel(benchmark::State& state) {
    Log::SetQuiet(true);
    ModelCache cache;
    size_t models = 0, vertices = 0;
    uintmax_t bytes = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(ModelsFolder(), ec))
        if (e.path().extension() == ".glb") bytes += e.file_size();
    for (auto _ : state) {
        cache.SetFolder(ModelsFolder());
        cache.LoadAll();
        models = cache.FilesRead();
        vertices = 0;
        for (const auto& e : std::filesystem::directory_iterator(ModelsFolder(), ec)) {
            if (e.path().extension() != ".glb") continue;
            const Model& m = cache.Load(e.path().stem().string());
            benchmark::DoNotOptimize(m.Flattened(-1).pieces.data());
            vertices += m.VertexCount();
        }
    }
    if (models == 0) state.SkipWithError("no models in the folder");
    state.counters["models"] = static_cast<double>(models);
    state.counters["vertices"] = static_cast<double>(vertices);
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_LoadEveryModel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
