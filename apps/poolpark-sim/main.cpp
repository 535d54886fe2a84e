// poolpark-sim: the game without a window, in frames of exactly 1/60 s.

#include "SimOptions.h"
#include "common/GameSession.h"
#include "engine/input/ScriptedInput.h"
#include "engine/services/Log.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "engine/time/Time.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>

namespace {

std::atomic<bool> g_stop{false};
void OnSignal(int) {
    g_stop = true;
}

constexpr int kFps = 60;

}  // namespace

int main(int argc, char** argv) {
    using namespace pp;
    std::string error;
    const auto options = ParseSimOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "poolpark-sim: " << error << "\n";
        return 2;
    }
    if (options->help) {
        std::cout << kSimUsage;
        return 0;
    }

    const auto wallStart = std::chrono::steady_clock::now();
    std::vector<double> frameMicros;
    try {
        GameSession::Settings settings;
        settings.dataDir = options->dataDir;
        settings.assetsDir = options->assetsDir;
        settings.eventsFile = options->eventsFile;
        settings.remoteConfig = options->remoteConfig;
        settings.storeSets = options->sets;
        settings.seed = options->seed;
        GameSession session(settings);

        // The clock starts now (or at --start-time) and moves with simulated time.
        const DateTime start = options->startTime.value_or(std::chrono::system_clock::now());
        session.UseClock(std::make_unique<SimulatedClock>(start, [] { return Time::realtimeSinceStartup; }));
        session.UseAds(std::make_unique<ScriptedAdService>(options->ads, &session.Events()));
        session.UseInput(std::make_unique<ScriptedInput>());
        session.LoadPark();

        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        World& world = session.GetWorld();
        const long frames = std::lround(options->seconds * kFps);
        frameMicros.reserve(static_cast<size_t>(frames));
        for (long f = 0; f < frames && !g_stop; ++f) {
            const auto t0 = std::chrono::steady_clock::now();
            world.Frame(1.0 / kFps);
            frameMicros.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        }
        world.Quit();
        Log::Info("simulation ended after " + std::to_string(Time::realtimeSinceStartup) + " s");

        if (options->dumpStore) std::cout << GameSession::DumpStore(session.Store()) << "\n";
        if (options->report) {
            std::vector<double> sorted = frameMicros;
            std::sort(sorted.begin(), sorted.end());
            auto pick = [&](double q) {
                if (sorted.empty()) return 0.0;
                return sorted[std::min(sorted.size() - 1,
                                       static_cast<size_t>(q * static_cast<double>(sorted.size())))];
            };
            nlohmann::ordered_json r;
            r["simulated_seconds"] = Time::realtimeSinceStartup;
            r["wall_seconds"] =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
            r["frames"] = frameMicros.size();
            r["frame_us"] = {
                {"median", pick(0.5)}, {"p99", pick(0.99)}, {"max", sorted.empty() ? 0.0 : sorted.back()}};
            std::cout << r.dump() << "\n";
        }
    } catch (const StartupError& e) {
        std::cerr << "poolpark-sim: " << e.what() << "\n";
        Log::Error(e.what());
        return 1;
    }
    return 0;
}
