#pragma once

#include <array>

namespace pp {

// Tunable values from the remote configuration, each with its built-in
// default. Every read asks the service again, so values that arrive late
// take effect at the next read. An integer outside its range keeps the
// default, with a log line naming the key.
class DVR {
  public:
    DVR() = delete;

    // One integer tunable: its key, its built-in default and the values the service may set.
    struct IntTunable {
        const char* key;
        int def;
        int min;
        int max;
    };
    // Every integer tunable, in the order of the properties below (the ranges and why they are
    // what they are: DVR.cpp).
    static const std::array<IntTunable, 11>& IntTunables();

    static int ECO_POOL_PRICE_TWO();
    static int ECO_POOL_PRICE_THREE();
    static int ECO_POOL_PRICE_FOUR();
    static int ECO_SUITCASE_TWO();
    static int ECO_SUITCASE_THREE();
    static int ECO_INITIAL_LENGTH_UPGRADE();
    static int ECO_INITIAL_POWER_UPGRADE();
    static int ECO_TRASH_VALUE();
    static int ECO_ENTRY_PRICE();
    static int INTERSTITIAL_TIMER();
    // Governs the interstitial shown on entering the pool-cleaning mode.
    static bool INTERSTITIAL_POOL_EXIT();
    // Governs the interstitial shown on leaving the pool-cleaning mode.
    static bool INTERSTITIAL_POOL_GO();
    static bool INTERSTITIAL_MONEY_COLLECTION();
    static bool RV_UNLIMITED_FREE();
    static int RV_UNLIMITED_PROBABILITY();
};

}  // namespace pp
