#pragma once

#include "engine/services/KeyValueStore.h"
#include "engine/services/Signal.h"

#include <string>

namespace pp {

// The upgrades a player can buy; the pool's two apply to one pool each.
enum class Upgrade { PlayerSpeed, PlayerCapacity, TrashHolder, RobotLength, MagnetPower };

// The park's state and its rules, with no scene: the coins, the money piles,
// each pool's payment, lock and cleanliness, the upgrade levels and the
// tutorial stage. It keeps everything in the save (through SaveSchema) as it
// changes, so a crash loses nothing; what changes is announced on the signals
// below, which the HUD listens to instead of reading the save every frame.
class Park {
  public:
    // Over `store`, or over the game's store (Services::Store()) when null.
    explicit Park(KeyValueStore* store = nullptr) : store_(store) {}
    Park(const Park&) = delete;
    Park& operator=(const Park&) = delete;

    // The game's park, over the game's store.
    static Park& Current();

    // The coins now held, after any change to them.
    Signal<int> CoinsChanged;
    // A pile's name and the items now lying on it.
    Signal<const std::string&, int> PileChanged;
    // A pool's ID and the coins paid toward it so far.
    Signal<int, int> PoolPaid;
    Signal<int> PoolUnlocked;
    Signal<int> PoolCleaned;
    Signal<int> PoolDirtied;
    // The upgrade, its pool (-1 for the player's and the holder's) and the new level.
    Signal<Upgrade, int, int> UpgradeBought;
    Signal<> TutorialFinished;

    // State.
    int Coins();
    int Pile(const std::string& name);
    int PoolPaidSoFar(int poolID);
    bool IsPoolUnlocked(int poolID);
    bool IsPoolClean(int poolID);
    int UpgradeLevel(Upgrade upgrade, int poolID = -1);
    int TutorialStage();

    // Rules.
    // Adds coins; a purse at the limit stays full, never wraps.
    void Credit(int coins);
    // Takes `price` when that many are held; false (and nothing taken) when
    // not, or when the price is negative (it would pay the player).
    bool Spend(int price);
    // Spends `price` and raises the upgrade one level; false when short.
    bool Buy(Upgrade upgrade, int poolID, int price);
    // Raises the upgrade one level without paying (offers, rewards).
    void LevelUp(Upgrade upgrade, int poolID = -1);
    // What one payment toward a pool of `price` takes, for a step of `step`
    // coins: ten steps at once when both the coins and the rest are large,
    // never more than is held nor more than is still to pay; 0 for none.
    int PaymentFor(int poolID, int price, int step, int smallStepLimit);
    // Moves `amount` coins from the purse onto the pool's paid total.
    void Pay(int poolID, int amount);
    // Adds to the pool's paid total without taking coins.
    void AddPaid(int poolID, int amount);
    // One more money item lies on the pile.
    void AddToPile(const std::string& name);
    // One item taken off the pile, never below none.
    void TakeFromPile(const std::string& name);
    // A pool's station takes payments only once the pool before it is clean.
    bool CanUnlock(int poolID);
    void Unlock(int poolID);
    void Clean(int poolID);
    void Dirty(int poolID);
    void FinishTutorial();
    // Says the coins again, for a listener that must redraw now.
    void AnnounceCoins();

  private:
    KeyValueStore& Store();
    void SetCoins(int coins);

    KeyValueStore* store_ = nullptr;
};

}  // namespace pp
