#pragma once

#include <optional>
#include <string>

namespace pp {

// How the autopilot plays: the perfect player by default, or a person's
// habits, so that a balance sweep can show fast, typical and slow players.
// Every choice these make is drawn from the pilot's own random numbers,
// seeded from the run's seed, so a run stays deterministic.
struct PilotStyle {
    // Mean seconds before each new errand and before answering an offer
    // (each pause is drawn from 0.5 to 1.5 times this).
    float reaction = 0.0f;
    // Chance that the walk of an errand first wanders off to a spot a few
    // metres aside.
    float detours = 0.0f;
    // Chance of taking a rewarded offer (money bag, unlimited item, last
    // length level, an upgrade row's video). Negative: the fixed pattern
    // that plays both answers of each offer.
    float offers = -1.0f;
    // Chance that an affordable upgrade that is not needed to go on (arm
    // length, the player's speed and capacity) is bought at a visit rather
    // than the coins saved.
    float upgrades = 1.0f;

    // "perfect", "fast", "typical", "slow", or comma-separated KEY=VALUE
    // pairs over the perfect player (reaction=1.5,detours=0.2,offers=0.5,
    // upgrades=0.7). Nothing, with `error`, for anything else.
    static std::optional<PilotStyle> Parse(const std::string& text, std::string& error);
    // The pairs form of this style, for logs and reports.
    std::string Describe() const;
};

}  // namespace pp
