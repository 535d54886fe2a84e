#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace pp {

class Scene;

// The game state as a player would read it off the screen and the save, for
// the simulator's `snapshot` and for tests: one JSON object with the mode
// ("meta", "seated" or "normal"), the coins, the carried bags, the current
// pool and the gauge, each pool of the registry with what its save and its
// pickup area hold, the money piles, the open panels and the customers.
class GameSnapshot {
  public:
    GameSnapshot() = delete;

    static nlohmann::ordered_json Take(const Scene& scene);
    // Take(), on one line.
    static std::string Line(const Scene& scene);
    // "normal" while a cleaning run or its level exists, "seated" while the
    // character sits at a pump machine, else "meta".
    static std::string Mode();
};

}  // namespace pp
