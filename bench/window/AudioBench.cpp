// The audio's cost to the main thread (the mixing itself runs on SDL's audio thread), under SDL's
// dummy driver: starting it at launch, and a busy frame of cues, held loops and a music cross-fade.

#include "engine/services/Log.h"
#include "engine/services/SdlMixerAudio.h"
#include "engine/services/Services.h"
#include "engine/time/Time.h"
#include "game/core/GameAudio.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace pp;

std::vector<SdlMixerAudio::Cue> MixerCues() {
    std::vector<SdlMixerAudio::Cue> cues;
    for (const auto& c : GameAudio::Cues())
        cues.push_back({std::string(c.name), GameAudio::LowestSemitones(c), GameAudio::HighestSemitones(c)});
    return cues;
}

std::vector<std::string> MixerMusic() {
    return {GameAudio::Musics().begin(), GameAudio::Musics().end()};
}

std::unique_ptr<SdlMixerAudio> MakeAudio() {
    return std::make_unique<SdlMixerAudio>(std::filesystem::path(POOLPARK_ASSET_DIR) / "audio", MixerCues(),
                                           MixerMusic());
}

// What the program pays before its first frame: the device opens, the decoding thread starts.
void BM_AudioStartup(benchmark::State& state) {
    for (auto _ : state) {
        auto audio = MakeAudio();
        benchmark::DoNotOptimize(audio.get());
        state.PauseTiming();
        audio.reset();
        SDL_Quit();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AudioStartup)->Unit(benchmark::kMillisecond)->Iterations(10);

// For scale: the background thread's decoding of every file (not on the main thread).
void BM_AudioDecodeAll(benchmark::State& state) {
    for (auto _ : state) {
        auto audio = MakeAudio();
        audio->WaitLoaded();
        state.PauseTiming();
        audio.reset();
        SDL_Quit();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AudioDecodeAll)->Unit(benchmark::kMillisecond)->Iterations(5);

// A busy frame: a bag picked up, a coin collected and an item sucked (each through the game's rate
// limits), both held loops asked for, and the music cross-fading between the park and the cleaning.
void BM_AudioBusyFrame(benchmark::State& state) {
    auto audio = MakeAudio();
    audio->WaitLoaded();
    Services::SetAudio(audio.get());
    GameAudio::Reset();
    GameAudio::ApplySettings();
    // Warm the pitched copies, as a minute of play does.
    for (int i = 0; i < 2000; ++i) {
        GameAudio::Play("bag_pickup");
        GameAudio::Play("money_collect");
        GameAudio::Play("item_suck");
        Time::realtimeSinceStartup += 1.0 / 60.0;
    }
    long frame = 0;
    for (auto _ : state) {
        GameAudio::Play("bag_pickup");
        GameAudio::Play("money_collect");
        GameAudio::Play("item_suck");
        GameAudio::StartLoop("robot_suction");
        GameAudio::StartLoop("shredder_run");
        if (++frame % 120 == 0) GameAudio::SwitchMusic(frame % 240 == 0);
        audio->Update(1.0 / 60.0);
        Time::realtimeSinceStartup += 1.0 / 60.0;
    }
    Services::SetAudio(nullptr);
    GameAudio::Reset();
    audio.reset();
    SDL_Quit();
}
BENCHMARK(BM_AudioBusyFrame)->Unit(benchmark::kMicrosecond);

// A pitch outside the range the game announced: resampled on its first play (kept for later).
void BM_AudioFirstPitchedCopy(benchmark::State& state) {
    auto audio = MakeAudio();
    audio->WaitLoaded();
    float pitch = 2.2f;
    for (auto _ : state) {
        audio->PlayCue("money_collect", 1.0f, pitch);
        pitch *= 1.0146f;  // a quarter-semitone step above the coin chain's top: always a new copy
        if (pitch > 3.9f) pitch = 2.2f;
    }
    audio.reset();
    SDL_Quit();
}
BENCHMARK(BM_AudioFirstPitchedCopy)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    pp::Log::SetQuiet(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
