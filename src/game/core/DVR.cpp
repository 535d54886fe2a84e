/*
 * Binds each tunable to a configuration key and a fallback value, through two helpers that ask
 * Services::Config() on every call and cache nothing here. A caller that needs one stable value
 * across several steps must keep its own copy, as two reads may differ.
 */
#include "game/core/DVR.h"

#include "engine/services/Services.h"

namespace pp {

namespace {
int Int(const char* key, int def) {
    return Services::Config().GetInt(key, def);
}
bool Bool(const char* key, bool def) {
    return Services::Config().GetBool(key, def);
}
}  // namespace

// The key is the method's name behind I_ for an integer or B_ for a switch. The configuration is
// asked by that string, so renaming a method must leave the string alone.
int DVR::ECO_POOL_PRICE_TWO() {
    return Int("I_ECO_POOL_PRICE_TWO", 25);
}
int DVR::ECO_POOL_PRICE_THREE() {
    return Int("I_ECO_POOL_PRICE_THREE", 500);
}
int DVR::ECO_POOL_PRICE_FOUR() {
    return Int("I_ECO_POOL_PRICE_FOUR", 1200);
}
int DVR::ECO_SUITCASE_TWO() {
    return Int("I_ECO_SUITCASE_TWO", 100);
}
int DVR::ECO_SUITCASE_THREE() {
    return Int("I_ECO_SUITCASE_THREE", 200);
}
int DVR::ECO_INITIAL_LENGTH_UPGRADE() {
    return Int("I_ECO_INITIAL_LENGTH_UPGRADE", 35);
}
int DVR::ECO_INITIAL_POWER_UPGRADE() {
    return Int("I_ECO_INITIAL_POWER_UPGRADE", 40);
}
int DVR::ECO_TRASH_VALUE() {
    return Int("I_ECO_TRASH_VALUE", 5);
}
int DVR::ECO_ENTRY_PRICE() {
    return Int("I_ECO_ENTRY_PRICE", 2);
}
int DVR::INTERSTITIAL_TIMER() {
    return Int("I_INTERSTITIAL_TIMER", 90);
}
bool DVR::INTERSTITIAL_POOL_EXIT() {
    return Bool("B_INTERSTITIAL_POOL_EXIT", true);
}
bool DVR::INTERSTITIAL_POOL_GO() {
    return Bool("B_INTERSTITIAL_POOL_GO", true);
}
bool DVR::INTERSTITIAL_MONEY_COLLECTION() {
    return Bool("B_INTERSTITIAL_MONEY_COLLECTION", true);
}
bool DVR::RV_UNLIMITED_FREE() {
    return Bool("B_RV_UNLIMITED_FREE", false);
}
int DVR::RV_UNLIMITED_PROBABILITY() {
    return Int("I_RV_UNLIMITED_PROBABILITY", 50);
}

}  // namespace pp
