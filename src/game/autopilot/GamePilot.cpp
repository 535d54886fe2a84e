/*
 * Plays the game unattended through its scripted input: a step advances the pilot's clock, decides
 * what to do this frame and books the time under a spending category. A pending release and pauses
 * come first, then a playing video, then open offers, and after those the place it is in:
 * StepCleaning while a LevelInfo exists, otherwise StepPark. In the park one goal at a time goes
 * through choice, optional detour, walk, stay and end, and a zone that failed is banned for a
 * while so that another gets its turn. CheckVideoPaid compares coins or levels with those noted at
 * the press, and its findings steer later choices. Waiting is done by comparing deadlines with
 * time_ from step to step, so state must survive between calls.
 */
#include "game/autopilot/GamePilot.h"

#include "engine/input/ScriptedInput.h"
#include "engine/math/Saturating.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/services/Log.h"
#include "game/autopilot/VisibleButton.h"
#include "game/core/GameManager.h"
#include "game/core/GamePreferences.h"
#include "game/core/SaveManager.h"
#include "game/meta/CharacterControl.h"
#include "game/meta/LockedItem.h"
#include "game/meta/PickUpArea.h"
#include "game/meta/PumpMachineController.h"
#include "game/monetisation/VantroAdsManager.h"
#include "game/poolclean/LevelInfo.h"
#include "game/tutorial/TutorialController.h"
#include "game/ui/UIController.h"
#include "game/ui/VaccumUpgradeUI.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pp {

namespace {

// Pool ids run from 0 to 3. The count also sizes kPowerNeeded, so an id has to be checked against
// it before it is used as an index there.
constexpr int kPools = 4;
constexpr float kWalkSeconds = 45.0f;
// A run that has not cleaned its pool by then is given up.
constexpr float kCleanSeconds = 240.0f;
// Long enough for the game to answer a press (panels, coins, videos).
constexpr float kSettleSeconds = 0.3f;
// An answered offer still open after this long was refused.
constexpr float kOfferAnswerSeconds = 1.5f;
// How long the home button may stay away after a run before the log hears of it.
constexpr float kLeaveSeconds = 20.0f;
constexpr float kBanSeconds = 20.0f;
// A detour is a few metres aside and never longer than this.
constexpr float kDetourSeconds = 6.0f;
constexpr float kDetourMin = 3.0f;
constexpr float kDetourMax = 7.0f;
// No errand, walk and stay included, takes longer than this.
constexpr float kErrandSeconds = 90.0f;
// A rewarded video is watched to its end, but never waited on longer than this.
constexpr float kVideoSeconds = 12.0f;
// The player's own upgrades are bought up to this level (a fresh save
// starts at 8), and only with the next pool's price left over.
constexpr int kPlayerUpgradeLevels = 10;
// Counted from lastPlayerUpgrades_, which is set both when the panel has nothing more to sell and
// when the pilot decides to save instead.
constexpr float kPlayerUpgradeEvery = 90.0f;
// Pools 2 and 3 cannot pass the clean mark without these magnet levels.
constexpr std::array<int, kPools> kPowerNeeded{0, 0, 1, 2};

// Null counts as inactive, so lookup results and UI or tutorial fields can be passed in without a
// test of their own.
bool Active(const SceneObject* o) {
    return o && o->IsLive() && o->ActiveInHierarchy();
}

// Bags are counted as children of the pickup area. A missing machine or area reads as 0, which
// ErrandDone takes as nothing left to fetch.
int BagsAt(const PumpMachineController* m) {
    if (!m || !m->thisPickUpArea || !m->thisPickUpArea->HasObject()) return 0;
    return m->thisPickUpArea->GetTransform().ChildCount();
}

int PileSize(const Scene& scene, const std::string& name) {
    const SceneObject* pile = scene.Find(name);
    return Active(pile) ? pile->GetTransform().ChildCount() : 0;
}

int Carried(const CharacterControl& cc) {
    return cc.gatherPoint ? cc.gatherPoint->ChildCount() : 0;
}

// What is still to pay for a locked pool; -1 when it cannot be paid now.
int StillToPay(const Scene& scene, int pool) {
    const SceneObject* o = scene.Find("LockedItem" + std::to_string(pool));
    const auto* locked = Active(o) ? o->GetComponent<LockedItem>() : nullptr;
    if (!locked) return -1;
    // The saved amount is taken off the price: 1000 with 400 saved leaves 600. A result of 0 and
    // the -1 above both fail the caller's toPay > 0 test and both reserve nothing.
    return SaturatingSub(locked->priceOfPool, SaveManager::GetPoolPrice(pool));
}

// Pools are considered in id order and pool 0 is skipped, so the lowest locked id from 1 up is the
// one saved for. With none locked the result is -1, which callers must test before asking for a
// price.
int NextLockedPool() {
    for (int id = 1; id < kPools; ++id)
        if (!SaveManager::IsPoolUnlocked(id)) return id;
    return -1;
}

}  // namespace

GamePilot::GamePilot(ScriptedInput& input, const PilotStyle& style, uint64_t seed)
    : input_(input),
      style_(style),
      random_(seed ^ 0x9e3779b97f4a7c15ULL),
      detourWalk_(input, kDetourSeconds),
      walk_(input, kWalkSeconds) {
    // A negative chance leaves offers_ with its own way of deciding, and makes TriesVideos say yes
    // as long as videos pay. offers_ gets the plain seed while random_ starts from a mixed one, so
    // the two do not begin from the same number.
    if (style_.offers >= 0.0f) offers_.UseChance(style_.offers, seed);
}

const char* GamePilot::SpendName(Spend s) {
    switch (s) {
        case Spend::Walk:
            return "walk";
        case Spend::Clean:
            return "clean";
        case Spend::WaitForMoney:
            return "wait_for_money";
        case Spend::Errands:
            return "errands";
        case Spend::Shop:
            return "shop";
        case Spend::React:
            return "react";
        case Spend::Ads:
            return "ads";
        case Spend::Other:
            return "other";
    }
    return "other";
}

double GamePilot::Draw() {
    // Shifting a 64-bit draw right by 11 leaves 53 bits, as many as a double holds exactly.
    // Scaling by 2^-53 puts the result in [0, 1), with 1 itself excluded.
    return static_cast<double>(random_() >> 11) * 0x1.0p-53;
}

float GamePilot::Pause() {
    // Between half and one and a half times the style's reaction. With a reaction of 2 s, a draw
    // of 0.25 gives 2 * 0.75 = 1.5 s.
    return style_.reaction * static_cast<float>(0.5 + Draw());
}

bool GamePilot::TriesVideos() {
    // Once an upgrade video has failed to raise a level, the chance is no longer asked and
    // upgrades depend on coins alone.
    if (!rowVideosPay_) return false;
    return style_.offers < 0.0f || Chance(style_.offers);
}
GamePilot::~GamePilot() = default;

void GamePilot::SetActivity(const std::string& what) {
    // Callers set the activity on every step, so only a change reaches the log.
    if (what == activity_) return;
    activity_ = what;
    Log::Info("autopilot: " + what);
}

bool GamePilot::Press(Scene& scene, const std::string& button) {
    if (VisibleButton::Press(scene, input_, button)) return false;
    SetActivity("press " + button);
    releaseNext_ = true;
    pauseUntil_ = time_ + kSettleSeconds;
    return true;
}

bool GamePilot::Banned(const std::string& zone) const {
    auto it = banned_.find(zone);
    // A ban ends by the clock passing its time. The entry stays in the map and is overwritten by
    // the next ban of the same zone.
    return it != banned_.end() && it->second > time_;
}

// Ends the goal in either way: with zero seconds it was finished or overtaken and is dropped
// silently, with more its zone is also banned and the reason logged. Clearing panelTried_ lets the
// next visit try the panel's buttons afresh.
void GamePilot::EndGoal(const std::string& why, float banSeconds) {
    if (goal_ && banSeconds > 0.0f) {
        Log::Info("autopilot: giving up " + goal_->zone + ": " + why);
        banned_[goal_->zone] = time_ + banSeconds;
    }
    walk_.Stop();
    goal_.reset();
    panelTried_.clear();
}

void GamePilot::CheckVideoPaid() {
    // Called while no video plays: one that was asked for has ended by now.
    constexpr float kPayoutSeconds = 1.0f;
    // A negative bagTakenAt_ means no bag is waiting for its money. The coins noted at the take
    // are the measure: 500 then and still 500 after the second has passed counts as unpaid, 501 as
    // paid.
    if (bagTakenAt_ >= 0.0f && time_ - bagTakenAt_ > kPayoutSeconds) {
        if (GamePreferences::GetGameCoins() <= bagCoins_) {
            Log::Info("autopilot: the money bag's video did not pay; later bags are declined");
            offers_.NotPaid(OfferChoice::Offer::MoneyBag);
        }
        bagTakenAt_ = -1.0f;
    }
    if (rowVideo_ && time_ - lastVideoTry_ > kPayoutSeconds) {
        // The level of the same pool and the same upgrade is read again. It must be above the one
        // noted at the press: noted at 1, a reading of 1 means unpaid and 2 means paid.
        const int level = rowVideo_->power ? SaveManager::GetMagnetLevel(rowVideo_->pool)
                                           : SaveManager::GetRobotLevel(rowVideo_->pool);
        if (level <= rowVideo_->level) {
            Log::Info("autopilot: an upgrade video did not pay; upgrades are bought with coins from now on");
            rowVideosPay_ = false;
        }
        rowVideo_.reset();
    }
}

void GamePilot::Leave() {
    leaving_ = true;
    leavingSince_ = time_;
}

void GamePilot::Step(Scene& scene, float dt) {
    // StepInner has not yet advanced the clock, so the end of this step is time_ + dt. A new
    // sample is stamped one interval after the last rather than with the actual time, which keeps
    // the samples evenly spaced whatever the frame length. The small tolerance stops rounding in
    // the summed time from delaying a sample by a frame.
    if (stats_.coins.empty() || time_ + dt >= stats_.coins.back().first + kCoinSampleSeconds - 1e-4) {
        const double at = stats_.coins.empty() ? 0.0 : stats_.coins.back().first + kCoinSampleSeconds;
        stats_.coins.emplace_back(at, GamePreferences::GetGameCoins());
    }
    StepInner(scene, dt);
    const VantroAdsManager* ads = VantroAdsManager::Instance;
    // A showing ad takes the time whatever the pilot was doing. Otherwise spending_ counts, and
    // since StepInner returns early during a release or a pause without touching it, that time
    // goes to the activity that caused it.
    const Spend spent = ads && (ads->isShowingRV || ads->isShowingInterstetial) ? Spend::Ads : spending_;
    stats_.seconds[static_cast<size_t>(spent)] += dt;
}

void GamePilot::StepInner(Scene& scene, float dt) {
    time_ += dt;
    // Checked before the pause, because the press that asks for the release also starts a pause.
    // In the other order the finger would stay down until the pause was over.
    if (releaseNext_) {
        input_.Release();
        releaseNext_ = false;
        return;
    }
    if (time_ < pauseUntil_) return;
    if (const VantroAdsManager* ads = VantroAdsManager::Instance; ads && ads->isShowingRV) {
        if (videoSince_ < 0.0f) videoSince_ = time_;
        // After kVideoSeconds the step falls through and the pilot acts again although the video
        // still counts as showing. videoSince_ keeps its value until that ends, so the same video
        // is not waited on a second time.
        if (time_ - videoSince_ < kVideoSeconds) {
            input_.SetStick({0.0f, 0.0f});
            SetActivity("watch a video");
            spending_ = Spend::Ads;
            return;
        }
    } else {
        videoSince_ = -1.0f;
        CheckVideoPaid();
    }
    if (HandleOffers(scene)) return;
    if (LevelInfo::Instance) {
        StepCleaning(scene, dt);
        return;
    }
    // The cleaning pilot lives for one run. Dropping it once the level is gone makes StepCleaning
    // build a new one for the next pool, with no old target, bans or clock.
    if (clean_) {
        clean_.reset();
        answeredThisRun_.clear();
    }
    leaving_ = false;
    StepPark(scene, dt);
}

bool GamePilot::HandleOffer(Scene& scene, OfferChoice::Offer offer, const std::string& take,
                            const std::string& take2, const std::string& decline) {
    // The decline button stands for the open offer. False passes the step on to the next panel or
    // to the normal work, while true means this offer has used up the step, even if it was only
    // waited on.
    if (!VisibleButton::Shown(scene, decline)) return false;
    spending_ = Spend::Shop;
    if (openOffer_ != offer && style_.reaction > 0.0f) {
        // A person reads the offer before answering it.
        if (answerAt_ < 0.0f) answerAt_ = time_ + Pause();
        if (time_ < answerAt_) {
            input_.SetStick({0.0f, 0.0f});
            return true;
        }
    }
    answerAt_ = -1.0f;
    OfferChoice::Answer answer;
    if (openOffer_ == offer) {
        // Still open after the answer: the take did not go through.
        if (time_ - answeredAt_ < kOfferAnswerSeconds) return true;
        // The time is noted again below, so each further answer also gets its full
        // kOfferAnswerSeconds before the offer is looked at once more.
        answer = offers_.Again(offer);
    } else if (offer != OfferChoice::Offer::MoneyBag && answeredThisRun_.count(static_cast<int>(offer))) {
        // Shown again in the same run after a decline: keep declining.
        answer = OfferChoice::Answer::Decline;
    } else {
        answer = offers_.Decide(offer);
        // Recorded whichever way the decision went. Offers other than the money bag are thus
        // decided once a run, and a later showing in that run is declined.
        answeredThisRun_.insert(static_cast<int>(offer));
    }
    openOffer_ = offer;
    answeredAt_ = time_;
    if (answer == OfferChoice::Answer::Take &&
        (Press(scene, take) || (!take2.empty() && Press(scene, take2)))) {
        ++stats_.offersTaken;
        if (offer == OfferChoice::Offer::MoneyBag) {
            // Its panel closes at once; the coins tell whether the video paid.
            bagTakenAt_ = time_;
            bagCoins_ = GamePreferences::GetGameCoins();
        }
        return true;
    }
    if (!Press(scene, decline)) {
        // Shown but not pressable this frame (covered, or mid-animation).
        openOffer_.reset();
    } else {
        ++stats_.offersDeclined;
    }
    return true;
}

bool GamePilot::HandleOffers(Scene& scene) {
    using Offer = OfferChoice::Offer;
    // The panels' own objects first: looking buttons up by name every frame
    // costs a walk over the whole scene.
    const UIController* ui = UIController::Instance;
    if (!ui) return false;
    if (Active(ui->moneyBagUI) &&
        HandleOffer(scene, Offer::MoneyBag, "TakeMoneyBagButton", "", "CloseMoneyBagButton"))
        return true;
    if (Active(ui->RvItemUI) &&
        HandleOffer(scene, Offer::RVItem, "FreeCollect", "AdsCollect", "CloseRVItemButton"))
        return true;
    if (Active(ui->rvLengthButton) &&
        HandleOffer(scene, Offer::MaxLength, "MaxLengthButton", "", "CloseMaxLengthButton"))
        return true;
    // Reached only when no offer used the step. Forgetting the open offer and its reading pause
    // makes the next one count as new, even if it is of the same kind.
    openOffer_.reset();
    answerAt_ = -1.0f;
    return false;
}

void GamePilot::StepCleaning(Scene& scene, float dt) {
    spending_ = Spend::Clean;
    // Park errands do not carry over into a pool, so a goal still held is dropped without a ban
    // and a new one is chosen after the return.
    if (goal_) EndGoal("", 0.0f);
    const GameManager* gm = GameManager::instance;
    if (!clean_) {
        clean_.emplace(input_);
        cleanSince_ = time_;
        answeredThisRun_.clear();
    }
    // Once set, leaving_ holds until StepInner finds the level gone, so the cleaning pilot is not
    // stepped again in this run. Resetting leavingSince_ after the warning limits it to one every
    // kLeaveSeconds.
    if (leaving_) {
        // The pool is done (or given up): home as soon as the button shows.
        input_.SetStick({0.0f, 0.0f});
        if (Press(scene, "HomeButton")) return;
        if (time_ - leavingSince_ > kLeaveSeconds) {
            Log::Warning("autopilot: the home button has not shown for " +
                         std::to_string(static_cast<int>(kLeaveSeconds)) + " s");
            leavingSince_ = time_;
        }
        return;
    }
    if (!gm || !gm->isGameOn) {
        // The start screen waits for a first touch; after Go the run starts by itself.
        input_.SetStick({0.0f, 0.0f});
        // The first second lets the start screen settle, and taps are then more than a second
        // apart. The time limit below runs from the same cleanSince_, so this waiting counts
        // toward it.
        if (time_ - cleanSince_ > 1.0f && time_ - lastTap_ > 1.0f) {
            input_.Tap();
            lastTap_ = time_;
        }
        SetActivity("start the cleaning");
        return;
    }
    const int pool = CharacterControl::Instance ? CharacterControl::Instance->_currentVaccumID : -1;
    SetActivity("clean pool " + std::to_string(pool));
    switch (clean_->Step(dt)) {
        case CleaningPilot::State::Working:
            if (time_ - cleanSince_ > kCleanSeconds) {
                Log::Info("autopilot: pool " + std::to_string(pool) + " not clean after " +
                          std::to_string(static_cast<int>(kCleanSeconds)) + " s; going home");
                clean_->Stop();
                Leave();
            }
            return;
        case CleaningPilot::State::Clean:
            Leave();
            return;
        case CleaningPilot::State::Blocked:
            Log::Info("autopilot: cleaning pool " + std::to_string(pool) + " blocked: " + clean_->Reason());
            // Without the ban ChooseGoal could send the character straight back to the pool that
            // just blocked. It starts here, so the way home uses up part of it.
            banned_["PumpMachine" + std::to_string(pool)] = time_ + kBanSeconds;
            Leave();
            return;
    }
}

std::optional<GamePilot::Goal> GamePilot::TutorialGoal() const {
    const TutorialController* t = TutorialController::instance;
    if (!t) return std::nullopt;
    // The order is the rule: the first active arrow wins if several are showing. The zone names
    // must match scene objects, since the walk looks for its destination by name.
    const std::pair<const SceneObject*, std::pair<Errand, const char*>> chain[] = {
        {t->arrowAboveTrashHolder, {Errand::Pickup, "PickupArea0"}},
        {t->arrowAboveShredder, {Errand::Shred, "Shredder"}},
        {t->arrowAboveMoneyCollector, {Errand::Collect, "ShredderMoneyPile"}},
        {t->arrowAboveUnlockPool, {Errand::Unlock, "LockedItem1"}},
        {t->arrowAboveVacuumPoolOne, {Errand::PumpMachine, "PumpMachine1"}},
    };
    for (const auto& [arrow, errand] : chain) {
        if (!Active(arrow)) continue;
        Goal g{errand.first, errand.second};
        if (g.errand == Errand::PumpMachine) g.pool = 1;
        if (g.errand == Errand::Unlock) g.pool = 1;
        return g;
    }
    return std::nullopt;
}

std::optional<GamePilot::Goal> GamePilot::ChooseGoal(Scene& scene) {
    // Relies on StepPark having checked that the character exists. The tests below run from most
    // to least urgent and the first match wins, so moving one changes the pilot's priorities.
    const CharacterControl& cc = *CharacterControl::Instance;
    if (auto g = TutorialGoal(); g && !Banned(g->zone)) return g;
    // Before the tutorial is done only its arrows lead.
    if (GamePreferences::GetTutorial() <= 0) return std::nullopt;

    const int coins = GamePreferences::GetGameCoins();
    const int carried = Carried(cc);
    int bagsPool = -1;
    for (const PumpMachineController* m : PumpMachineController::All()) {
        if (BagsAt(m) > 0 && !Banned("PickupArea" + std::to_string(m->ID))) {
            bagsPool = m->ID;
            break;
        }
    }
    // Shredding waits for full hands unless there is nothing more to fetch. With room for 10 and 4
    // carried, bags waiting at a pump are collected first; with none waiting the 4 go to the
    // shredder.
    if (carried > 0 && (carried >= cc.maxPickUp || bagsPool < 0) && !Banned("Shredder"))
        return Goal{Errand::Shred, "Shredder"};
    if (bagsPool >= 0 && carried < cc.maxPickUp)
        return Goal{Errand::Pickup, "PickupArea" + std::to_string(bagsPool), bagsPool};
    for (int id : {1, 2}) {
        const std::string bag = "MoneyBag" + std::to_string(id);
        const SceneObject* o = scene.Find(bag);
        if (!Active(o) || Banned(bag)) continue;
        // Its offer opens only as the character walks in: standing in it
        // (after a video that did not pay, or a restart), another errand
        // takes the character out first and the bag is chosen again from there.
        if (WalkPilot::Touching(cc.Object(), *o, 0.0f)) continue;
        return Goal{Errand::MoneyBag, bag, id};
    }
    if (PileSize(scene, "ShredderMoneyPile") > 0 && !Banned("ShredderMoneyPile"))
        return Goal{Errand::Collect, "ShredderMoneyPile"};

    const int next = NextLockedPool();
    // Stays -1 when every pool is unlocked. The zone name built below is then meaningless, but the
    // toPay > 0 test keeps it from being used.
    const int toPay = next > 0 ? StillToPay(scene, next) : -1;
    const std::string lockZone = "LockedItem" + std::to_string(next);
    if (toPay > 0 && coins >= toPay && !Banned(lockZone)) return Goal{Errand::Unlock, lockZone, next};

    for (int id = 0; id < kPools; ++id) {
        if (!SaveManager::IsPoolUnlocked(id) || SaveManager::IsPoolClean(id)) continue;
        const PumpMachineController* m = PumpMachineController::OfPool(id);
        const std::string zone = "PumpMachine" + std::to_string(id);
        if (!m || !Active(&m->Object()) || Banned(zone)) continue;
        // A pool is worth a visit if its magnet is strong enough or could be made so there. Pool 3
        // needs level 2: at level 1 the pilot goes only with the coins for the next level, or when
        // upgrade videos still pay and the last try was over 60 s ago.
        const bool strongEnough = SaveManager::GetMagnetLevel(id) >= kPowerNeeded[id];
        const bool canBuy = coins >= SaturatingCast<int>(SaveManager::GetMagnetLevelPrice(id));
        // Without the coins, a video may still pay for the magnet now and then.
        if (strongEnough || canBuy || (rowVideosPay_ && time_ - lastVideoTry_ > 60.0f))
            return Goal{Errand::PumpMachine, zone, id};
    }
    if (PileSize(scene, "DeskMoneyPile") > 0 && !Banned("DeskMoneyPile"))
        return Goal{Errand::Collect, "DeskMoneyPile"};

    // What the next pool still costs must remain after an upgrade. With 600 to pay and an upgrade
    // at 200, the upgrade is due from 800 coins; the saturating sum keeps huge prices from
    // wrapping round to small ones.
    const int reserve = std::max(toPay, 0);
    const bool speedDue =
        GamePreferences::GetPlayerSpeedLevel() < kPlayerUpgradeLevels &&
        coins >= SaturatingAdd(SaturatingCast<int>(GamePreferences::GetPlayerSpeedPriceGrowth()), reserve);
    const bool capacityDue =
        GamePreferences::GetPlayerCapacityLevel() < kPlayerUpgradeLevels &&
        coins >= SaturatingAdd(SaturatingCast<int>(GamePreferences::GetPlayerCapacityPriceGrowth()), reserve);
    if ((speedDue || capacityDue) && time_ - lastPlayerUpgrades_ > kPlayerUpgradeEvery &&
        !Banned("PlayerUpgrades")) {
        if (Chance(style_.upgrades)) return Goal{Errand::PlayerUpgrades, "PlayerUpgrades"};
        // Saving instead: not thought of again for a while.
        lastPlayerUpgrades_ = time_;
    }
    // Nothing to do: wait by the desk, where the customers pay.
    return Goal{Errand::Idle, "DeskMoneyPile"};
}

bool GamePilot::ErrandDone(Scene& scene, const Goal& goal) const {
    const CharacterControl& cc = *CharacterControl::Instance;
    // Valid only after arrival, which is why StepPark tests arrived before it asks. The limits on
    // the stay free the pilot from an errand whose expected result never comes.
    const float stay = time_ - goal.arrivedAt;
    switch (goal.errand) {
        case Errand::Pickup: {
            // A pickup goal without a pool counts as pool 0, which fits the tutorial's
            // PickupArea0.
            const PumpMachineController* m = PumpMachineController::OfPool(goal.pool < 0 ? 0 : goal.pool);
            return BagsAt(m) == 0 || Carried(cc) >= cc.maxPickUp || stay > 8.0f;
        }
        case Errand::Shred:
            return Carried(cc) == 0 || stay > 10.0f;
        case Errand::Collect:
            // Customers keep paying at the desk: stay a moment for the next notes.
            return (PileSize(scene, goal.zone) == 0 && stay > 1.5f) || stay > 10.0f;
        case Errand::Unlock:
            return SaveManager::IsPoolUnlocked(goal.pool) || GamePreferences::GetGameCoins() <= 0 ||
                   stay > 15.0f;
        case Errand::PumpMachine:
        case Errand::MoneyBag:
        case Errand::PlayerUpgrades:
            // Their panels carry on; nothing showed up in time.
            return stay > 3.0f;
        case Errand::Idle:
            // Back to choosing as soon as something is worth doing.
            return PileSize(scene, goal.zone) >= 10 || stay > 10.0f;
    }
    return true;
}

bool GamePilot::HandlePumpPanel(Scene& scene) {
    const CharacterControl& cc = *CharacterControl::Instance;
    const int pool = cc._currentVaccumID;
    // The range test also guards the indexing of kPowerNeeded below. The pool has to match the
    // goal's, so that the pilot buys only for the pool it came to clean.
    if (!goal_ || goal_->errand != Errand::PumpMachine || goal_->pool != pool || pool < 0 || pool >= kPools) {
        // Opened on the way elsewhere: walk on, the panel closes behind.
        return false;
    }
    const UIController* ui = UIController::Instance;
    const bool panelOpen =
        ui && std::any_of(ui->vaccumUpgradeUIList.begin(), ui->vaccumUpgradeUIList.end(),
                          [](const VaccumUpgradeUI* p) { return p && Active(&p->Object()); });
    if (!panelOpen || !VisibleButton::Shown(scene, "GoButton")) return false;
    input_.SetStick({0.0f, 0.0f});
    const int coins = GamePreferences::GetGameCoins();
    auto tryPress = [&](const std::string& button, int level) {
        // A button tried at level 1 is passed over until the level reads 2. A purchase that
        // changed nothing is therefore not repeated step after step, while one that worked can be
        // followed by the next level.
        auto it = panelTried_.find(button);
        if (it != panelTried_.end() && it->second >= level) return false;
        if (!Press(scene, button)) return false;
        panelTried_[button] = level;
        return true;
    };
    const int power = SaveManager::GetMagnetLevel(pool);
    // Needed power comes before all else, since the pool cannot be finished without it. Coins are
    // tried first, then a video; if neither works the goal ends with a 30 s ban, leaving time to
    // earn money elsewhere.
    if (power < kPowerNeeded[pool]) {
        SetActivity("buy magnet power for pool " + std::to_string(pool));
        if (coins >= SaturatingCast<int>(SaveManager::GetMagnetLevelPrice(pool)) &&
            tryPress("PowerUpgradeButton", power))
            return true;
        if (TriesVideos() && tryPress("PowerAdsButton", power)) {
            lastVideoTry_ = time_;
            // Keeps the level from before the video, which CheckVideoPaid later compares with the
            // level reached.
            rowVideo_ = RowVideo{pool, true, power};
            return true;
        }
        Log::Info("autopilot: pool " + std::to_string(pool) + " needs magnet level " +
                  std::to_string(kPowerNeeded[pool]) + "; not affordable yet");
        Press(scene, "CloseUpgradeButton");
        EndGoal("magnet too weak", 30.0f);
        return true;
    }
    const int length = SaveManager::GetRobotLevel(pool);
    if (goal_->buy && coins >= SaturatingCast<int>(SaveManager::GetRobotLevelPrice(pool)) &&
        tryPress("LengthUpgradeButton", length))
        return true;
    // A longer arm reaches more dirt, and so more money: a video pays for one
    // level a visit when the coins do not.
    if (!panelTried_.count("LengthAdsButton") && TriesVideos() && tryPress("LengthAdsButton", length)) {
        lastVideoTry_ = time_;
        rowVideo_ = RowVideo{pool, false, length};
        return true;
    }
    // Pool 1's power level is not needed but is bought when it is cheap.
    if (goal_->buy && power < kPowerNeeded[pool] + 1 && pool == 1 &&
        coins >= SaturatingMul(2, SaturatingCast<int>(SaveManager::GetMagnetLevelPrice(pool))) &&
        tryPress("PowerUpgradeButton", power))
        return true;
    SetActivity("go clean pool " + std::to_string(pool));
    if (Press(scene, "GoButton")) EndGoal("", 0.0f);
    return true;
}

bool GamePilot::HandlePlayerPanel(Scene& scene) {
    if (!goal_ || goal_->errand != Errand::PlayerUpgrades ||
        !VisibleButton::Shown(scene, "SpeedUpgradeButton"))
        return false;
    const int coins = GamePreferences::GetGameCoins();
    const int next = NextLockedPool();
    // The same reserve as in ChooseGoal, worked out again because coins and the price left may
    // have changed during the walk and after each purchase.
    const int reserve = next > 0 ? std::max(StillToPay(scene, next), 0) : 0;
    auto tryPress = [&](const std::string& button, int level, float price) {
        if (level >= kPlayerUpgradeLevels || coins < SaturatingAdd(SaturatingCast<int>(price), reserve))
            return false;
        auto it = panelTried_.find(button);
        if (it != panelTried_.end() && it->second >= level) return false;
        if (!Press(scene, button)) return false;
        panelTried_[button] = level;
        return true;
    };
    input_.SetStick({0.0f, 0.0f});
    SetActivity("buy player upgrades");
    if (tryPress("SpeedUpgradeButton", GamePreferences::GetPlayerSpeedLevel(),
                 GamePreferences::GetPlayerSpeedPriceGrowth()))
        return true;
    if (tryPress("CapacityUpgradeButton", GamePreferences::GetPlayerCapacityLevel(),
                 GamePreferences::GetPlayerCapacityPriceGrowth()))
        return true;
    // No further upgrade can be had now. Setting the time here starts the kPlayerUpgradeEvery
    // wait, without which the pilot could come straight back.
    lastPlayerUpgrades_ = time_;
    EndGoal("", 0.0f);
    return true;
}

void GamePilot::StepPark(Scene& scene, float dt) {
    CharacterControl* cc = CharacterControl::Instance;
    spending_ = Spend::Other;
    if (!cc) {
        SetActivity("wait for the park");
        return;
    }
    if (cc->disableInput || !cc->CanCollide()) {
        // A tour, the seat or an offer: the character cannot walk now.
        input_.SetStick({0.0f, 0.0f});
        // A walk under way to another kind of errand is forgotten, so a fresh choice is made once
        // control returns. Pump machine and money bag goals are kept because their panels carry
        // the errand on, and an arrived goal keeps its arrival time.
        if (goal_ && goal_->errand != Errand::PumpMachine && goal_->errand != Errand::MoneyBag &&
            !goal_->arrived)
            goal_.reset();
        SetActivity("wait (input off)");
        return;
    }
    if (goal_ && time_ - goal_->since > kErrandSeconds) {
        EndGoal("took longer than " + std::to_string(static_cast<int>(kErrandSeconds)) + " s", kBanSeconds);
        return;
    }
    spending_ = Spend::Shop;
    // Panels go before the ErrandDone test. Otherwise the 3 s stay limit could end a pump or
    // upgrade errand while its panel was still being worked through.
    if (HandlePumpPanel(scene) || HandlePlayerPanel(scene)) return;

    if (goal_ && goal_->arrived && ErrandDone(scene, *goal_)) EndGoal("", 0.0f);
    if (!goal_) {
        if (style_.reaction > 0.0f) {
            // A moment to think of the next thing to do.
            if (thinkUntil_ < 0.0f) thinkUntil_ = time_ + Pause();
            if (time_ < thinkUntil_) {
                input_.SetStick({0.0f, 0.0f});
                spending_ = Spend::React;
                return;
            }
            thinkUntil_ = -1.0f;
        }
        auto g = ChooseGoal(scene);
        if (!g) {
            input_.SetStick({0.0f, 0.0f});
            spending_ = Spend::Other;
            SetActivity("wait for the tutorial");
            return;
        }
        g->since = time_;
        // Drawn once per goal and kept in it, so the pilot does not change its mind about buying
        // from step to step while a panel is open.
        g->buy = Chance(style_.upgrades);
        // The tutorial's arrows are followed straight.
        g->detour = GamePreferences::GetTutorial() > 0 && Chance(style_.detours);
        goal_ = g;
        panelTried_.clear();
        if (goal_->detour) {
            const double angle = Draw() * 6.283185307179586;
            // The distance lies between 3 and 7: a draw of 0.5 gives 3 + 0.5 * 4 = 5. Angle and
            // distance are applied to x and z, the ground plane, around where the character
            // stands.
            const float distance = kDetourMin + static_cast<float>(Draw()) * (kDetourMax - kDetourMin);
            const glm::vec3 at = cc->GetTransform().Position();
            const glm::vec2 spot{at.x + distance * static_cast<float>(std::cos(angle)),
                                 at.z + distance * static_cast<float>(std::sin(angle))};
            // If no walk to the spot can begin, the flag drops to false and the errand's own walk
            // starts in this same step.
            goal_->detour = detourWalk_.BeginAt(scene, spot, "a detour");
            goal_->detourUntil = time_ + kDetourSeconds;
        }
        // A failed StartWalk has already reset goal_, so the step must end here, before the code
        // below reads it.
        if (!goal_->detour && !StartWalk(scene)) return;
    }
    if (goal_->arrived) {
        input_.SetStick({0.0f, 0.0f});
        spending_ = goal_->errand == Errand::Idle ? Spend::WaitForMoney : Spend::Errands;
        return;
    }
    spending_ = Spend::Walk;
    if (goal_->detour) {
        SetActivity("wander off on the way to " + goal_->zone);
        // Reaching the spot, failing to and running out of time all end the detour alike. A failed
        // detour bans nothing, since the errand itself has not been tried yet.
        if (detourWalk_.Step(dt) == WalkPilot::State::Walking && time_ < goal_->detourUntil) return;
        detourWalk_.Stop();
        goal_->detour = false;
        StartWalk(scene);
        return;
    }
    SetActivity("goto " + goal_->zone);
    switch (walk_.Step(dt)) {
        case WalkPilot::State::Walking:
            return;
        case WalkPilot::State::Arrived:
            goal_->arrived = true;
            // ErrandDone measures the stay from this moment, so time spent on the detour and the
            // walk does not shorten it.
            goal_->arrivedAt = time_;
            return;
        case WalkPilot::State::Failed:
            EndGoal(walk_.Reason(), kBanSeconds);
            return;
    }
}

bool GamePilot::StartWalk(Scene& scene) {
    // On failure goal_ is empty when this returns, so callers may not use it afterwards. The ban
    // makes the next choice pass over this zone where it checks for bans.
    if (walk_.Begin(scene, goal_->zone)) return true;
    banned_[goal_->zone] = time_ + kBanSeconds;
    Log::Info("autopilot: cannot go to " + goal_->zone + ": " + walk_.Reason());
    goal_.reset();
    return false;
}

}  // namespace pp
