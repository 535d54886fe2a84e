// A park frame at peak load: three money piles of 300 items, 300 bags on a
// pickup area, every pool open and clean so that customers walk, queue and
// swim, and the character standing on a pile collecting it. The goal is at
// most 0.5 ms a frame (release build); the median and p99 are reported.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/services/Clock.h"
#include "engine/services/FakeAdService.h"
#include "engine/services/FakeRemoteConfig.h"
#include "engine/services/Log.h"
#include "engine/services/MemoryKeyValueStore.h"
#include "engine/services/NullHaptics.h"
#include "engine/services/RecordingAnalytics.h"
#include "engine/services/Services.h"
#include "engine/time/Time.h"
#include "engine/time/World.h"
#include "game/meta/BotController.h"
#include "game/meta/CharacterControl.h"
#include "game/meta/MoneyCollector.h"
#include "game/meta/QueueController.h"

namespace {

struct Park {
    pp::MemoryKeyValueStore store;
    pp::FakeRemoteConfig config;
    pp::RecordingAnalytics analytics;
    pp::FakeAdService ads;
    pp::NullHaptics haptics;
    pp::ManualClock clock{std::chrono::sys_days{std::chrono::year{2026} / 12 / 23}};
    std::unique_ptr<pp::World> world;

    Park() {
        pp::Log::SetQuiet(true);
        store.SetInt("tutorial", 1);
        for (int p = 0; p < 4; ++p) {
            store.SetInt("poolID_" + std::to_string(p) + "_isUnlocked", 1);
            store.SetInt("poolID_" + std::to_string(p) + "_isClean", 1);
        }
        store.SetInt("poolID0_trashsSavedInHolder", 300);
        for (const char* pile : {"ShredderMoneyPile", "DeskMoneyPile", "BenchMoneyPile"})
            store.SetInt(std::string("moneyCollector") + pile, 300);
        pp::Services::SetStore(&store);
        pp::Services::SetConfig(&config);
        pp::Services::SetAnalytics(&analytics);
        pp::Services::SetAds(&ads);
        pp::Services::SetHaptic(&haptics);
        pp::Services::SetClock(&clock);
        world = std::make_unique<pp::World>();
        pp::Scene& scene = world->GetScene();
        const auto assets = std::filesystem::path(POOLPARK_ASSET_DIR);
        scene.SetTemplateFolder(assets / "templates");
        scene.LoadAllTemplates();
        scene.LoadLayout(assets / "layout" / "park.json");
        // A longer queue than the park's, so that about twenty customers are out at once.
        pp::QueueController::instance->maxNumberOfBotsInQueue = 8;
        world->Frame(1.0 / 60.0);
        // A third pile beside the desk's, rebuilt from its stored 300.
        pp::SceneObject* desk = scene.Find("/DeskMoneyPile");
        pp::SceneObject* third = scene.Instantiate(*desk);
        third->name = "BenchMoneyPile";
        third->GetTransform().SetPosition(desk->GetTransform().Position() + glm::vec3(0, 0, -5));
        third->GetComponent<pp::MoneyCollector>()->moneyParentName = "BenchMoneyPile";
        third->GetComponent<pp::MoneyCollector>()->CreateMoneyAtStart();
    }
    ~Park() {
        world.reset();
        pp::Services::Reset();
        pp::Time::Reset();
    }
    int Customers() const {
        int n = 0;
        for (pp::Transform* c : world->GetScene().Find("/Queue")->GetTransform().Children())
            n += c->Object().GetComponent<pp::BotController>() ? 1 : 0;
        return n;
    }
};

void BM_ParkFrameAtPeak(benchmark::State& state) {
    Park park;
    // Customers arrive one a second and stay about 25 s: let the park fill up.
    for (int f = 0; f < 60 * 40; ++f) park.world->Frame(1.0 / 60.0);
    // The character steps onto the shredder's pile of 300 and collects it.
    pp::Scene& scene = park.world->GetScene();
    const glm::vec3 pile = scene.Find("/ShredderMoneyPile")->GetTransform().Position();
    pp::CharacterControl::Instance->GetTransform().SetPosition(pile + glm::vec3(1.25f, 0.0f, 0.5f));
    for (int f = 0; f < 10; ++f) park.world->Frame(1.0 / 60.0);

    std::vector<double> micros;
    micros.reserve(1000);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        park.world->Frame(1.0 / 60.0);
        const double us =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        micros.push_back(us);
        state.SetIterationTime(us * 1e-6);
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    state.counters["customers"] = park.Customers();
    state.counters["bags"] = static_cast<double>(scene.Find("/PickupArea0")->GetTransform().ChildCount());
    state.counters["desk_pile"] =
        static_cast<double>(scene.Find("/DeskMoneyPile")->GetTransform().ChildCount());
    state.counters["shredder_pile"] =
        static_cast<double>(scene.Find("/ShredderMoneyPile")->GetTransform().ChildCount());
}
// 300 frames: the character is still collecting the pile for all of them.
BENCHMARK(BM_ParkFrameAtPeak)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
