#include "game/core/DVR.h"

#include "engine/services/Services.h"

namespace pp {

namespace {

// Prices and rewards: at least 1 (a price of 0 or below unlocks a pool nobody paid for and leaves
// the tutorial waiting at a lock that is gone; a ticket of 0 never fills the desk), and at most a
// million, so that a price times an upgrade level or a purse plus a bag stays far inside 32 bits.
constexpr int kMaxAmount = 1000000;
// Money items spawned one by one per shredded bag or per customer: a few dozen already cover the
// pile, thousands would stall the frame that spawns them.
constexpr int kMaxItems = 100;
// An interstitial can be closed after 2 s; at least 30 s of play between two keeps them from
// playing back to back (0 or -1 showed one at every chance: 582 in a game against 24). At most a
// day, which is as good as never.
constexpr int kMinInterstitialSeconds = 30;
constexpr int kMaxInterstitialSeconds = 86400;

// Every integer tunable: key, built-in default, lowest and highest value taken from the service.
constexpr DVR::IntTunable kPoolPriceTwo{"I_ECO_POOL_PRICE_TWO", 25, 1, kMaxAmount};
constexpr DVR::IntTunable kPoolPriceThree{"I_ECO_POOL_PRICE_THREE", 500, 1, kMaxAmount};
constexpr DVR::IntTunable kPoolPriceFour{"I_ECO_POOL_PRICE_FOUR", 1200, 1, kMaxAmount};
constexpr DVR::IntTunable kSuitcaseTwo{"I_ECO_SUITCASE_TWO", 100, 1, kMaxAmount};
constexpr DVR::IntTunable kSuitcaseThree{"I_ECO_SUITCASE_THREE", 200, 1, kMaxAmount};
constexpr DVR::IntTunable kLengthUpgrade{"I_ECO_INITIAL_LENGTH_UPGRADE", 35, 1, kMaxAmount};
constexpr DVR::IntTunable kPowerUpgrade{"I_ECO_INITIAL_POWER_UPGRADE", 40, 1, kMaxAmount};
constexpr DVR::IntTunable kTrashValue{"I_ECO_TRASH_VALUE", 5, 1, kMaxItems};
constexpr DVR::IntTunable kEntryPrice{"I_ECO_ENTRY_PRICE", 2, 1, kMaxItems};
constexpr DVR::IntTunable kInterstitialTimer{"I_INTERSTITIAL_TIMER", 90, kMinInterstitialSeconds,
                                             kMaxInterstitialSeconds};
// A percentage: 0 never offers the item, 100 always does.
constexpr DVR::IntTunable kRvUnlimitedProbability{"I_RV_UNLIMITED_PROBABILITY", 50, 0, 100};

constexpr std::array<DVR::IntTunable, 11> kIntTunables{
    kPoolPriceTwo,  kPoolPriceThree,    kPoolPriceFour,         kSuitcaseTwo,
    kSuitcaseThree, kLengthUpgrade,     kPowerUpgrade,          kTrashValue,
    kEntryPrice,    kInterstitialTimer, kRvUnlimitedProbability};

int Int(const DVR::IntTunable& t) {
    return Services::Config().GetIntInRange(t.key, t.def, t.min, t.max);
}
bool Bool(const char* key, bool def) {
    return Services::Config().GetBool(key, def);
}

}  // namespace

const std::array<DVR::IntTunable, 11>& DVR::IntTunables() {
    return kIntTunables;
}

int DVR::ECO_POOL_PRICE_TWO() {
    return Int(kPoolPriceTwo);
}
int DVR::ECO_POOL_PRICE_THREE() {
    return Int(kPoolPriceThree);
}
int DVR::ECO_POOL_PRICE_FOUR() {
    return Int(kPoolPriceFour);
}
int DVR::ECO_SUITCASE_TWO() {
    return Int(kSuitcaseTwo);
}
int DVR::ECO_SUITCASE_THREE() {
    return Int(kSuitcaseThree);
}
int DVR::ECO_INITIAL_LENGTH_UPGRADE() {
    return Int(kLengthUpgrade);
}
int DVR::ECO_INITIAL_POWER_UPGRADE() {
    return Int(kPowerUpgrade);
}
int DVR::ECO_TRASH_VALUE() {
    return Int(kTrashValue);
}
int DVR::ECO_ENTRY_PRICE() {
    return Int(kEntryPrice);
}
int DVR::INTERSTITIAL_TIMER() {
    return Int(kInterstitialTimer);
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
    return Int(kRvUnlimitedProbability);
}

}  // namespace pp
