/*
 * Turns the `--until` text into a condition once, then tests it against the saved progress
 * whenever asked. The constructor is private, so conditions come from Parse: a pool condition
 * carries an ID already checked to be 0 to 3, and the other kinds carry -1, which Holds does not
 * look at.
 */
#include "SimCondition.h"

#include "game/core/GamePreferences.h"
#include "game/core/SaveManager.h"
#include "game/poolclean/LevelInfo.h"

#include <charconv>

namespace pp {

namespace {
constexpr int kPools = 4;
}

std::optional<SimCondition> SimCondition::Parse(const std::string& text, std::string& error) {
    if (text == "tutorial-done") return SimCondition(Kind::TutorialDone, -1);
    if (text == "all-clean") return SimCondition(Kind::AllClean, -1);
    for (const auto& [prefix, kind] : {std::pair{std::string("pool-unlocked:"), Kind::PoolUnlocked},
                                       std::pair{std::string("pool-clean:"), Kind::PoolClean}}) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (text.rfind(prefix, 0) != 0) continue;
        const std::string number = text.substr(prefix.size());
        int id = -1;
        auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), id);
        // `pool-clean:2x` leaves end short of the text, and `pool-clean:4` is one past the last
        // pool.
        if (number.empty() || ec != std::errc() || end != number.data() + number.size() || id < 0 ||
            id >= kPools) {
            error = "--until " + text + ": the pool must be a number from 0 to " + std::to_string(kPools - 1);
            return std::nullopt;
        }
        return SimCondition(kind, id);
    }
    error = "--until " + text + ": expected tutorial-done, pool-unlocked:N, pool-clean:N or all-clean";
    return std::nullopt;
}

bool SimCondition::Holds() const {
    switch (kind_) {
        case Kind::TutorialDone:
            return GamePreferences::GetTutorial() > 0;
        case Kind::PoolUnlocked:
            return SaveManager::IsPoolUnlocked(pool_);
        case Kind::PoolClean:
            return SaveManager::IsPoolClean(pool_);
        case Kind::AllClean:
            for (int id = 0; id < kPools; ++id) {
                if (!SaveManager::IsPoolClean(id)) return false;
            }
            // The last pool's cleaning run is over: the player is back in the park.
            return LevelInfo::Instance == nullptr;
    }
    return false;
}

}  // namespace pp
