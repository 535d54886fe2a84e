#pragma once

namespace pp {

// Tunable values from the remote configuration, each with its built-in
// default. Every read asks the service again, so values that arrive late
// take effect at the next read.
class DVR {
  public:
    DVR() = delete;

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
