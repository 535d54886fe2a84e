#pragma once

#include "game/autopilot/CleaningPilot.h"
#include "game/autopilot/OfferChoice.h"
#include "game/autopilot/PilotStyle.h"
#include "game/autopilot/WalkPilot.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace pp {

class Scene;
class ScriptedInput;

// The autopilot that plays the whole game as a person would, from a fresh
// save through the tutorial to every pool clean: it walks, cleans, carries,
// shreds, collects, pays, buys the upgrades it can afford and takes or
// declines offers. It looks at the scene as a player sees it and acts only
// through the input (the joystick, the finger and the visible buttons).
class GamePilot {
  public:
    // Where the pilot's time went, for balance reports.
    enum class Spend { Walk, Clean, WaitForMoney, Errands, Shop, React, Ads, Other };
    static constexpr int kSpends = 8;
    static const char* SpendName(Spend s);
    struct Stats {
        std::array<double, kSpends> seconds{};
        // The coins every kCoinSampleSeconds, from the first step on.
        std::vector<std::pair<double, int>> coins;
        int offersTaken = 0;
        int offersDeclined = 0;
    };
    static constexpr double kCoinSampleSeconds = 10.0;

    // `style` makes it play like a person; its choices are drawn from random
    // numbers of its own, seeded with `seed`.
    explicit GamePilot(ScriptedInput& input, const PilotStyle& style = {}, uint64_t seed = 0);
    ~GamePilot();
    GamePilot(const GamePilot&) = delete;
    GamePilot& operator=(const GamePilot&) = delete;

    // Decides this frame's input; call once a frame, before the frame reads
    // its input.
    void Step(Scene& scene, float dt);

    // What it is doing now, for the log (e.g. "goto Shredder", "clean pool 1").
    const std::string& Activity() const { return activity_; }
    const Stats& GetStats() const { return stats_; }

  private:
    // A trip into a zone and what to wait for there.
    enum class Errand { Pickup, Shred, Collect, Unlock, PumpMachine, MoneyBag, PlayerUpgrades, Idle };
    struct Goal {
        Errand errand;
        std::string zone;
        int pool = -1;
        bool arrived = false;
        float since = 0.0f;
        float arrivedAt = 0.0f;
        // Wandering off first (a person's detour), and until when at most.
        bool detour = false;
        float detourUntil = 0.0f;
        // Whether upgrades that are not needed are bought on this errand.
        bool buy = true;
    };

    void StepInner(Scene& scene, float dt);
    // A uniform draw from [0, 1) of the pilot's own numbers.
    double Draw();
    // One of the style's pauses: 0.5 to 1.5 times its reaction.
    float Pause();
    bool Chance(float p) { return p >= 1.0f || (p > 0.0f && Draw() < p); }
    // Whether an upgrade row's video is tried at all.
    bool TriesVideos();
    bool StartWalk(Scene& scene);
    void SetActivity(const std::string& what);
    // Once a video asked for has ended: did it pay? One that did not is not
    // counted on again.
    void CheckVideoPaid();
    bool Press(Scene& scene, const std::string& button);
    bool HandleOffers(Scene& scene);
    bool HandleOffer(Scene& scene, OfferChoice::Offer offer, const std::string& take,
                     const std::string& take2, const std::string& decline);
    void StepCleaning(Scene& scene, float dt);
    void Leave();
    void StepPark(Scene& scene, float dt);
    bool HandlePumpPanel(Scene& scene);
    bool HandlePlayerPanel(Scene& scene);
    std::optional<Goal> ChooseGoal(Scene& scene);
    std::optional<Goal> TutorialGoal() const;
    bool ErrandDone(Scene& scene, const Goal& goal) const;
    void EndGoal(const std::string& why, float banSeconds);
    bool Banned(const std::string& zone) const;

    ScriptedInput& input_;
    PilotStyle style_;
    std::mt19937_64 random_;
    Stats stats_;
    Spend spending_ = Spend::Other;
    // A pause before the next errand or answer; negative: none drawn.
    float thinkUntil_ = -1.0f;
    float answerAt_ = -1.0f;
    WalkPilot detourWalk_;
    std::string activity_;
    float time_ = 0.0f;
    bool releaseNext_ = false;
    float pauseUntil_ = 0.0f;

    WalkPilot walk_;
    std::optional<Goal> goal_;
    std::map<std::string, float> banned_;

    std::optional<CleaningPilot> clean_;
    float cleanSince_ = 0.0f;
    float lastTap_ = -10.0f;
    bool leaving_ = false;
    float leavingSince_ = 0.0f;

    OfferChoice offers_;
    // The offer now on screen and when it was answered.
    std::optional<OfferChoice::Offer> openOffer_;
    float answeredAt_ = 0.0f;
    // The max-length and unlimited offers get one answer per cleaning run.
    std::set<int> answeredThisRun_;

    // What has been pressed at the open upgrade panel, with the level it had.
    std::map<std::string, int> panelTried_;
    float lastPlayerUpgrades_ = -1000.0f;
    float lastVideoTry_ = -1000.0f;
    // When the rewarded video now playing started; negative: none plays.
    float videoSince_ = -1.0f;
    // A money bag taken, when and with how many coins; negative: none waits.
    float bagTakenAt_ = -1.0f;
    int bagCoins_ = 0;
    // An upgrade row's video asked for, and the level it had.
    struct RowVideo {
        int pool;
        bool power;
        int level;
    };
    std::optional<RowVideo> rowVideo_;
    bool rowVideosPay_ = true;
};

}  // namespace pp
