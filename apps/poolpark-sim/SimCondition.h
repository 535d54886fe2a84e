#pragma once

#include <optional>
#include <string>

namespace pp {

// A `--until` condition, read from the save: "tutorial-done",
// "pool-unlocked:N", "pool-clean:N" (N a pool ID, 0 to 3) or "all-clean".
class SimCondition {
  public:
    enum class Kind { TutorialDone, PoolUnlocked, PoolClean, AllClean };

    // Nothing, with `error` set, for anything else.
    static std::optional<SimCondition> Parse(const std::string& text, std::string& error);

    bool Holds() const;

    Kind GetKind() const { return kind_; }
    int Pool() const { return pool_; }

  private:
    SimCondition(Kind kind, int pool) : kind_(kind), pool_(pool) {}

    Kind kind_;
    int pool_;
};

}  // namespace pp
