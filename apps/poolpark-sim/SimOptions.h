#pragma once

#include "engine/services/Clock.h"
#include "engine/services/ScriptedAdService.h"
#include "game/autopilot/PilotStyle.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pp {

struct SimOptions {
    std::filesystem::path dataDir;
    // With the default data folder: the one older versions used, whose save moves into it.
    std::filesystem::path formerDataDir;
    std::filesystem::path assetsDir;
    double seconds = 10.0;
    // --seconds was on the command line (a script without it runs to its end).
    bool secondsGiven = false;
    std::filesystem::path script;
    // The autopilot plays instead of a script.
    bool autoplay = false;
    // How the autopilot plays (--player); the perfect player by default.
    PilotStyle player;
    bool playerGiven = false;
    // The --until text, checked by ParseSimOptions; empty: none.
    std::string until;
    uint64_t seed = 0;
    std::string remoteConfig;
    std::filesystem::path eventsFile;
    bool dumpStore = false;
    bool report = false;
    AdMode ads = AdMode::Watch;
    std::vector<std::pair<std::string, std::string>> sets;
    std::optional<DateTime> startTime;
    bool help = false;
    bool version = false;
};

// Reads the command line. On a bad option returns nothing and sets `error`
// to a one-line message naming the problem.
std::optional<SimOptions> ParseSimOptions(const std::vector<std::string>& args, std::string& error);

// The folder the window uses when it is given no --data-dir (the one SDL
// reports for the application "poolpark"), worked out without SDL; empty when
// neither XDG_DATA_HOME nor HOME is set.
std::filesystem::path DefaultSimDataDir();
// The folder older versions used by default: poolpark/ inside it (SDL's organisation and
// application folders, both "poolpark").
std::filesystem::path FormerDataDir(const std::filesystem::path& dataDir);

extern const char* const kSimUsage;

}  // namespace pp
