/*
 * Turns an ad placement's name into a sentence for the player by matching known prefixes followed
 * by a pool number, then one exact name, and finally a general line chosen by whether the ad is
 * rewarded.
 */
#include "game/ui/AdCardWords.h"

#include "game/core/EconomyController.h"
#include "game/core/GamePreferences.h"

#include <charconv>

namespace pp {
namespace {

// The pool ID after a prefix, or -1.
int PoolAfter(std::string_view placement, std::string_view prefix) {
    if (!placement.starts_with(prefix)) return -1;
    const std::string_view rest = placement.substr(prefix.size());
    int id = -1;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), id);
    // The whole remainder must be one non-negative number that fits an int. "MoneyBag-12" gives
    // 12, while "MoneyBag-", "MoneyBag-1x" and "MoneyBag--1" give -1, and the caller moves on to
    // its next test.
    return ec == std::errc() && end == rest.data() + rest.size() && id >= 0 ? id : -1;
}

}  // namespace

std::string AdCardWords::Describe(std::string_view placement, bool rewarded) {
    if (PoolAfter(placement, "Upgrade_Length_Pool-") >= 0) return "Watch a video for a longer robot arm";
    if (PoolAfter(placement, "Upgrade_Power_Pool-") >= 0) return "Watch a video for a stronger magnet";
    if (const int pool = PoolAfter(placement, "MoneyBag-"); pool >= 0) {
        const int coins =
            EconomyController::instance ? EconomyController::instance->GetRVSuitcaseMoney(pool) : 0;
        // Without an economy controller, or with no positive amount, the text names the bag rather
        // than promising zero coins.
        if (coins > 0) return "Watch a video for +" + GamePreferences::FormatNumberText(coins) + " coins";
        return "Watch a video for the money bag";
    }
    if (PoolAfter(placement, "RV_Unlimited_pool") >= 0) return "Watch a video for unlimited suction";
    if (placement == "RV_MaxLength") return "Watch a video for the longest arm";
    return rewarded ? "Watch to the end for your reward" : "Back to the park in a moment";
}

}  // namespace pp
