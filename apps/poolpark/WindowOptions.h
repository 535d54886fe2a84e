#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace pp {

struct WindowOptions {
    std::filesystem::path dataDir;  // empty: the per-user folder SDL reports
    std::filesystem::path assetsDir;
    std::filesystem::path eventsFile;
    std::string remoteConfig;
    uint64_t seed = 0;
    glm::ivec2 size{720, 1280};
    // Without --size the first window shrinks, portrait still, to fit the display's usable area.
    bool sizeGiven = false;
    bool autoplay = false;
    std::filesystem::path script;      // empty: none; the simulator's script commands
    std::filesystem::path screenshot;  // empty: none
    double screenshotAt = 0.0;         // seconds of play
    // "high": 4x MSAA and a 2048 shadow map; "low": neither MSAA nor more than a 1024 shadow
    // map; "auto": high, turned low for good when frames keep running late. Empty: the settings
    // panel's choice ("quality" in the save; auto at first).
    std::string quality;
    // Objects whose drawn position and screen rectangle are printed every frame.
    std::vector<std::string> traceDrawn;
    std::filesystem::path contactSheet;  // empty: play; else draw every model into this PNG and quit
    // At exit, print when the first frames were shown and what the frames cost.
    bool report = false;
    bool help = false;
    bool version = false;
};

// Reads the command line. On a bad option returns nothing and sets `error`
// to a one-line message naming the problem.
std::optional<WindowOptions> ParseWindowOptions(const std::vector<std::string>& args, std::string& error);

// Where a window goes on the display: its size and its top-left corner, in screen pixels.
struct WindowPlace {
    glm::ivec2 size{0};
    glm::ivec2 position{0};
};

// The first window when no --size was given: nothing (`wanted` as it is, centred) when the
// display's usable area holds it, else the largest window of the same shape that fits the area
// with room for a title bar above it, centred in it.
std::optional<WindowPlace> FitFirstWindow(glm::ivec2 wanted, glm::ivec2 areaOrigin, glm::ivec2 areaSize);

extern const char* const kWindowUsage;

}  // namespace pp
