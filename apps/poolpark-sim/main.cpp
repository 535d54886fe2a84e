// poolpark-sim: the game without a window, in frames of exactly 1/60 s.

#include "ScriptRunner.h"
#include "SimCondition.h"
#include "SimOptions.h"
#include "SimScript.h"
#include "common/AssetLocator.h"
#include "common/GameSession.h"
#include "common/Version.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/BoundedFile.h"
#include "engine/services/Log.h"
#include "engine/services/RecordingAudio.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "engine/time/Time.h"
#include "game/autopilot/GamePilot.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>

namespace {

// Read by main's loop before each frame, so a stop takes effect between frames: the frame under
// way finishes, then the quit and the reports still run, and the exit status stays 0.
std::atomic<bool> g_stop{false};
// Only sets the flag, because a signal can arrive in the middle of anything and a handler may not
// safely write to streams, allocate or take locks.
void OnSignal(int) {
    g_stop = true;
}

constexpr int kFps = 60;
// A script command that could not be carried out.
constexpr int kScriptFailed = 4;
// --seconds ran out before --until held or the script ended.
constexpr int kOutOfTime = 3;

// Where the autopilot's time went, its answers to offers and its coins
// over time, for balance reports.
nlohmann::ordered_json PilotReport(const pp::GamePilot& pilot) {
    using pp::GamePilot;
    const GamePilot::Stats& s = pilot.GetStats();
    nlohmann::ordered_json seconds;
    // The index serves as the Spend value and as the position in s.seconds, so both must keep the
    // same order. Times are rounded to milliseconds: 12.34567 becomes 12.346.
    for (int i = 0; i < GamePilot::kSpends; ++i)
        seconds[GamePilot::SpendName(static_cast<GamePilot::Spend>(i))] =
            std::round(s.seconds[static_cast<size_t>(i)] * 1000.0) / 1000.0;
    nlohmann::ordered_json coins = nlohmann::ordered_json::array();
    // Each sample becomes a two-element array, such as [12.5, 300]: the time first, then the
    // coins.
    for (const auto& [t, c] : s.coins) coins.push_back({std::round(t * 1000.0) / 1000.0, c});
    return {{"seconds", seconds},
            {"offers_taken", s.offersTaken},
            {"offers_declined", s.offersDeclined},
            {"coins_every", GamePilot::kCoinSampleSeconds},
            {"coins", coins}};
}

// Widens to double before rounding to three decimals, so a gain of 0.1f is written as 0.1 and not
// as 0.10000000149011612.
double Rounded(float v) {
    return std::round(static_cast<double>(v) * 1000.0) / 1000.0;
}

// No device here: what the speakers would play goes into the events file, a line a sound.
std::unique_ptr<pp::RecordingAudio> EventsAudio(pp::EventLog& events) {
    auto audio = std::make_unique<pp::RecordingAudio>([] { return pp::Time::realtimeSinceStartup; });
    // The sink holds a reference to the event log, so the log must live at least as long as this
    // audio object.
    audio->SetSink([&events](const pp::RecordingAudio::Entry& e) {
        if (e.kind == "cue") {
            events.Write(
                {{"kind", "sound"}, {"cue", e.name}, {"gain", Rounded(e.gain)}, {"pitch", Rounded(e.pitch)}});
        } else if (e.kind == "loop" || e.kind == "loop_stop") {
            events.Write({{"kind", "sound"}, {"loop", e.name}, {"on", e.kind == "loop"}});
        } else {
            // Every kind not named above is written as music, so a new kind of entry needs a
            // branch of its own before this one.
            events.Write({{"kind", "music"}, {"track", e.name}, {"fade", Rounded(e.fade)}});
        }
    });
    return audio;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace pp;
    std::string error;
    const auto options = ParseSimOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "poolpark-sim: " << error << "\n";
        return 2;
    }
    // Help and version are answered before the folder checks, so they work even where no data or
    // assets folder is found.
    if (options->help) {
        std::cout << kSimUsage;
        return 0;
    }
    if (options->version) {
        std::cout << VersionLine("poolpark-sim") << "\n";
        return 0;
    }
    if (options->dataDir.empty()) {
        // The window's words and exit code for the same case.
        std::cerr << "poolpark-sim: no per-user data folder (neither XDG_DATA_HOME nor HOME is set); use "
                     "--data-dir\n";
        return 1;
    }
    if (options->assetsDir.empty()) {
        std::cerr << "poolpark-sim: " << AssetLocator::NotFoundMessage() << "\n";
        return 1;
    }

    // The script is read and checked before the park loads, so a typo costs nothing.
    std::optional<std::vector<ScriptCommand>> script;
    if (!options->script.empty()) {
        std::string text;
        try {
            text = BoundedFile::Read(options->script, BoundedFile::kScriptBytes);
        } catch (const BoundedFile::Error& e) {
            std::cerr << "poolpark-sim: cannot read the script " << e.what() << "\n";
            return 1;
        }
        script = SimScript::Parse(text, error);
        if (!script) {
            // The parser's message begins with the line number, so the output reads like
            // "tour.txt:3: what is wrong".
            std::cerr << "poolpark-sim: " << options->script.string() << ":" << error << "\n";
            return kScriptFailed;
        }
    }
    std::optional<SimCondition> until;
    if (!options->until.empty()) until = SimCondition::Parse(options->until, error);
    // A script runs to its end unless a limit was asked for; --until always has one.
    const bool limited = !script || options->secondsGiven || until;

    // Taken before the session is built, so wall_seconds includes loading the park, while frame_us
    // covers only the ticks.
    const auto wallStart = std::chrono::steady_clock::now();
    int status = 0;
    std::vector<double> frameMicros;
    std::vector<double> storeMicros;
    try {
        GameSession::Settings settings;
        settings.dataDir = options->dataDir;
        settings.formerDataDir = options->formerDataDir;
        settings.assetsDir = options->assetsDir;
        settings.eventsFile = options->eventsFile;
        settings.remoteConfig = options->remoteConfig;
        settings.storeSets = options->sets;
        settings.seed = options->seed;
        GameSession session(settings);

        // The clock starts now (or at --start-time) and moves with simulated time, which counts
        // whole frames: after 3600 frames it reads exactly 60 s later.
        const DateTime start = options->startTime.value_or(std::chrono::system_clock::now());
        session.UseClock(std::make_unique<SimulatedClock>(start, [] { return Time::realtimeSinceStartup; }));
        session.UseAds(std::make_unique<ScriptedAdService>(options->ads, &session.Events()));
        session.UseAudio(EventsAudio(session.Events()));
        auto input = std::make_unique<ScriptedInput>();
        // Taken before the pointer is moved away: the move hands over ownership but leaves the
        // object where it is. The script runner and the autopilot both drive the game through this
        // reference, so the session must keep the input while they run.
        ScriptedInput& scripted = *input;
        session.UseInput(std::move(input));
        session.LoadPark();

        // A closed terminal ends the run as a kill would ask: the play time written, a clean quit.
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        std::signal(SIGHUP, OnSignal);
        World& world = session.GetWorld();
        std::optional<ScriptRunner> runner;
        if (script) runner.emplace(std::move(*script), scripted, std::cout, options->script.string());
        // Rounds to whole frames: 10 s gives 600, and 0.02 s gives 1.2, so 1 frame.
        const long frames = limited ? std::lround(options->seconds * kFps) : std::numeric_limits<long>::max();
        // The reservation stops at 1048576 frames, about 4.9 hours of play, so a huge --seconds
        // does not claim its memory up front; longer runs let the vectors grow.
        if (limited) frameMicros.reserve(static_cast<size_t>(std::min<long>(frames, 1L << 20)));
        if (limited) storeMicros.reserve(static_cast<size_t>(std::min<long>(frames, 1L << 20)));
        session.SaveFile().TakeMicroseconds();  // the frames' share only
        std::optional<GamePilot> pilot;
        if (options->autoplay) pilot.emplace(scripted, options->player, options->seed);
        bool scriptDone = !runner;
        // Tested once before the first frame: a condition that already holds ends the run with no
        // frame played and status 0.
        bool reached = until && until->Holds();
        for (long f = 0; !reached && !g_stop; ++f) {
            // With 600 frames, f runs from 0 to 599 and the run stops here at 600. A condition met
            // by the last frame ends the loop before this check, so it still counts as success.
            if (f >= frames) {
                // Running out is a failure only when something was awaited; a plain timed run ends
                // with 0.
                if (until || !scriptDone) status = kOutOfTime;
                break;
            }
            if (!scriptDone) {
                // Runs before the tick, so the input it sets is there for this same frame.
                const ScriptRunner::Status s = runner->BeforeFrame(world.GetScene(), 1.0f / kFps);
                if (s == ScriptRunner::Status::Failed) {
                    std::cerr << "poolpark-sim: " << runner->Error() << "\n";
                    Log::Error("script failed: " + runner->Error());
                    status = kScriptFailed;
                    break;
                }
                // Ends the run with status 0 even if the --until condition has not held yet.
                if (s == ScriptRunner::Status::Quit) break;
                if (s == ScriptRunner::Status::Done) {
                    scriptDone = true;
                    // With --until the frames go on after the script's end, until the condition
                    // holds or the time runs out.
                    if (!until) break;
                }
            }
            if (pilot) pilot->Step(world.GetScene(), 1.0f / kFps);
            // Started after the script and the autopilot have acted, so their cost stays out of
            // the frame times.
            const auto t0 = std::chrono::steady_clock::now();
            world.TickFrame(kFps);
            frameMicros.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
            storeMicros.push_back(session.SaveFile().TakeMicroseconds());
            reached = until && until->Holds();
        }
        // Every way out of the loop leads here, a failed script included, so the store is dumped
        // only after the game has quit.
        world.Quit();
        Log::Info("simulation ended after " + std::to_string(Time::realtimeSinceStartup) + " s");

        if (options->dumpStore) std::cout << GameSession::DumpStore(session.Store()) << "\n";
        if (options->report) {
            // Takes a copy to sort, so the caller's samples keep their frame order.
            auto summary = [](std::vector<double> sorted) {
                std::sort(sorted.begin(), sorted.end());
                auto pick = [&](double q) {
                    if (sorted.empty()) return 0.0;
                    // Picks a real sample, without interpolation: for 600 frames the median is
                    // index 300 and p99 index 594. The bound keeps the index valid should q be 1.
                    return sorted[std::min(sorted.size() - 1,
                                           static_cast<size_t>(q * static_cast<double>(sorted.size())))];
                };
                return nlohmann::ordered_json{{"median", pick(0.5)},
                                              {"p99", pick(0.99)},
                                              {"max", sorted.empty() ? 0.0 : sorted.back()}};
            };
            nlohmann::ordered_json r;
            r["simulated_seconds"] = Time::realtimeSinceStartup;
            r["wall_seconds"] =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
            // Counts the frames really played, which can be fewer than the limit allowed.
            r["frames"] = frameMicros.size();
            r["frame_us"] = summary(frameMicros);
            // The save's share of each frame: reads, writes and the frame's commit.
            r["store_us"] = summary(storeMicros);
            // Frames that waited for the save's writer, which was too far behind.
            r["store_waits"] = session.SaveFile().BoundWaits();
            if (pilot) r["pilot"] = PilotReport(*pilot);
            std::cout << r.dump() << "\n";
        }
    } catch (const StartupError& e) {
        std::cerr << "poolpark-sim: " << e.what() << "\n";
        Log::Error(e.what());
        return e.exitCode;
    }
    return status;
}
