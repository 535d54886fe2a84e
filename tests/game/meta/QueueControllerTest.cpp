/*
 * Simulates a water park queue and follows its customers from the start point to the desk, into a
 * pool and out again, checking times, places and bookkeeping. The layout is composed from PoolSpec
 * values, a queue object and a customer template, while the save and the preferences decide which
 * pools are open and whether the park starts by itself. Run advances the clock frame by frame and
 * records when a watched customer's animation changes; the tests compare these records with the
 * expected timeline. Tests with exact times rely on a fixed swimming time.
 */
#include "engine/anim/Animator.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/services/LogCapture.h"
#include "engine/time/Time.h"
#include "game/core/GamePreferences.h"
#include "game/core/SaveManager.h"
#include "game/meta/BotController.h"
#include "game/meta/PoolController.h"
#include "game/meta/PosInsidePoolController.h"
#include "game/meta/QueueController.h"
#include "game/meta/SkinClothController.h"
#include "support/ExpectVec.h"
#include "support/WorldFixture.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pp::test {
namespace {

// CurrentAnim asks only for these names, so a boolean missing here would go unnoticed in the
// recorded changes.
constexpr const char* kAnims[] = {"walk", "swim", "jump", "idle", "dive", "turn"};
// Events happen on frame boundaries of 1/60 s.
constexpr double kFrameSlack = 0.04;

// The queue's spots are walked to by tweens: a millimetre is close enough.
void ExpectSpot(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-3f) {
    ExpectVec(actual, expected, tolerance);
}

// Customers start in street clothes with the swimwear hidden, which makes both changes of clothes
// visible. The splash effect loops, so it stops playing only when it is told to, whereas the turn
// effect ends by itself.
const char* kCustomerTemplate = R"({"name": "Customer",
  "components": [{"type": "BotController", "skinList": ["Look"], "turnPS": "TurnFx", "waterPS": "SplashFx"}],
  "children": [
    {"name": "Look", "components": [{"type": "Animator"},
        {"type": "SkinClothController", "swimClothList": ["Swimwear"], "normalClothList": ["Street"]}],
     "children": [{"name": "Swimwear", "active": false}, {"name": "Street"}]},
    {"name": "TurnFx", "components": [{"type": "ParticleEffect", "duration": 0.2}]},
    {"name": "SplashFx", "components": [{"type": "ParticleEffect", "loop": true}]}]})";

struct PoolSpec {
    std::string name;
    int id = 0;
    std::vector<glm::vec3> path;  // world positions (the pool sits at the origin)
    // World positions as well; their number is the number of customers the pool can hold at once.
    std::vector<glm::vec3> slots;
    // Seconds from leaving the desk to the pool's edge, over the whole path and not for each
    // point: with 2, a customer that leaves at 4 s turns at 6 s.
    float timeToReach = 2.0f;
    // Counted from the jump in to the jump out. Equal bounds make the stay predictable.
    float minSwim = 2.0f;
    float maxSwim = 2.0f;
};

std::string Vec(const glm::vec3& v) {
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

std::string PoolJson(const PoolSpec& p) {
    std::string path, slots, slotRefs;
    // The separator goes before each point except the first, so the list is valid JSON for any
    // number of points, including one.
    for (size_t i = 0; i < p.path.size(); ++i)
        path += (i ? ", " : "") + std::string(R"({"name": "P)") + std::to_string(i) + R"(", "position": )" +
                Vec(p.path[i]) + "}";
    for (size_t i = 0; i < p.slots.size(); ++i) {
        const std::string name = "Slot" + std::to_string(i);
        // Slot references are quoted names separated by commas, such as "Slot0", "Slot1". The slot
        // objects below each start with a comma instead, because they follow the Path object among
        // the pool's children.
        slotRefs += (i ? ", \"" : "\"") + name + "\"";
        slots += R"(, {"name": ")" + name + R"(", "position": )" + Vec(p.slots[i]) +
                 R"(, "rotation": [0, 90, 0], "components": [{"type": "PosInsidePoolController"}]})";
    }
    return R"({"name": ")" + p.name + R"(", "components": [{"type": "PoolController", "ID": )" +
           std::to_string(p.id) + R"(, "pathPoolParent": "Path", "posInsidePoolList": [)" + slotRefs +
           R"(], "timeTorReachPool": )" + std::to_string(p.timeToReach) + R"(, "minTimeOfBotInPool": )" +
           std::to_string(p.minSwim) + R"(, "maxTimeOfBotInPool": )" + std::to_string(p.maxSwim) + R"(}],
     "children": [{"name": "Path", "children": [)" +
           path + "]}" + slots + "]}";
}

// The queue stands at (30, 0, 0): customers line up along its local -z from
// the desk, and start 12 m behind it.
std::string QueueLayout(int maxBots, const std::string& registry, const std::vector<PoolSpec>& pools) {
    // registry is pasted in as JSON and not as a list of names, so a test can pass a null entry.
    // The start point's local z of -12 becomes the world position (30, 0, -12), since the queue is
    // moved but not rotated.
    std::string out = R"({"objects": [
  {"name": "Queue", "position": [30, 0, 0], "components": [{"type": "QueueController",
      "startPointQueueTransform": "Start", "endPointQueueTransform": "Desk",
      "botPrefab": {"template": "Customer"}, "maxNumberOfBotsInQueue": )" +
                      std::to_string(maxBots) + R"(, "distanceBetweenBotsInQueue": 1.5,
      "poolControllerList": )" +
                      registry +
                      R"(}],
   "children": [{"name": "Start", "position": [0, 0, -12], "rotation": [0, 180, 0]}, {"name": "Desk"}]})";
    for (const PoolSpec& p : pools) out += ",\n" + PoolJson(p);
    return out + "]}";
}

// The path ends at (10, 0, 10), and the slots lie at x = 12, 14 and so on, one metre below it. A
// swim of 100 s outlasts the tests that use it, so their slots stay taken.
PoolSpec TwoPointPool(const std::string& name, int id, int slots, float swim) {
    PoolSpec p;
    p.name = name;
    p.id = id;
    p.path = {{10, 0, 5}, {10, 0, 10}};
    for (int i = 0; i < slots; ++i) p.slots.push_back({12.0f + 2.0f * static_cast<float>(i), -1, 12});
    p.minSwim = p.maxSwim = swim;
    return p;
}

// Gives an empty string when no boolean is set and "several" when more than one is. Either one
// shows up as an odd entry in the recorded changes, so the comparisons also check that the
// animations exclude each other.
std::string CurrentAnim(const BotController& bot) {
    std::string found;
    for (const char* name : kAnims) {
        if (!bot.currentAnim->GetBool(name)) continue;
        if (!found.empty()) return "several";
        found = name;
    }
    return found;
}

struct AnimChange {
    std::string anim;
    double time;
};

class QueueControllerTest : public WorldFixture {
  protected:
    // The template has to be known before a layout with customers runs. It belongs to this one
    // scene, so a test that replaces the world must add it again.
    QueueControllerTest() { scene().AddTemplateSource("Customer", kCustomerTemplate); }

    void Make(int maxBots, const std::vector<PoolSpec>& pools, std::string registry = "") {
        if (registry.empty()) {
            // An empty registry means one entry per pool in the given order, for example
            // ["/Pool0", "/Pool1"]. Pool IDs should match these positions unless a test is about a
            // mismatch.
            registry = "[";
            for (size_t i = 0; i < pools.size(); ++i)
                registry += (i ? ", \"/" : "\"/") + pools[i].name + "\"";
            registry += "]";
        }
        LoadLayout(QueueLayout(maxBots, registry, pools));
        // The instance is there as soon as the layout is loaded. No frame is run here, so a test
        // can still act before first active.
        queue = QueueController::instance;
        ASSERT_NE(queue, nullptr);
    }
    // Writes only to the save. Called before Make it shapes the launch; an unlocked pool that is
    // not clean counts as dirty and takes no customers.
    void OpenPool(int id, bool clean = true) {
        SaveManager::SetPoolUnlock(id);
        if (clean) SaveManager::SetPoolClean(id);
    }
    PoolController& Pool(const std::string& name) {
        return *scene().Find("/" + name)->GetComponent<PoolController>();
    }
    bool SlotFree(const std::string& pool, int i) { return Pool(pool).posInsidePoolList[i]->isEmpty; }
    std::vector<BotController*> Customers() {
        return scene().Find("/Queue")->GetComponentsInChildren<BotController>();
    }
    glm::vec3 DeskWorld() const { return {30, 0, 0}; }
    // Matches the spacing of 1.5 in the layout: place 0 is the desk itself and place 2 is 3 m
    // behind it.
    glm::vec3 SlotLocal(int i) const { return {0, 0, -1.5f * static_cast<float>(i)}; }

    // Runs frames until `seconds` of simulated time have passed, noting every
    // change of the customers' animation booleans with its time.
    void Run(double seconds, std::vector<BotController*> watched = {}) {
        // The small margin keeps rounding in the summed frame times from adding one frame too
        // many. Zero or negative seconds run no frame at all, so a test may pass a target time
        // minus the current time.
        const double end = Time::time + seconds - 1e-6;
        for (BotController* b : watched) Watch(b);
        while (Time::time < end) {
            Frames(1);
            Sample();
        }
    }
    void Watch(BotController* bot) {
        // Watching a customer twice keeps the record already begun.
        if (tracks.count(bot)) return;
        tracks[bot] = {bot->Object().LifeToken(), {}};
        // Sampling at once makes the first entry the animation at the moment of watching, even if
        // it began earlier.
        Sample();
    }
    void Sample() {
        for (auto& [bot, track] : tracks) {
            // The key may point to a destroyed customer, so it is not read once the token has
            // expired. The changes noted before that stay available.
            if (track.life.expired()) continue;
            const std::string now = CurrentAnim(*bot);
            if (track.changes.empty() || track.changes.back().anim != now)
                track.changes.push_back({now, Time::time});
        }
    }
    // Meant for watched customers: for an unknown one the lookup adds an empty record that has no
    // life token.
    const std::vector<AnimChange>& Changes(BotController* bot) { return tracks[bot].changes; }
    // Time of the first change into `anim` after `after`, or -1.
    double TimeOf(BotController* bot, const std::string& anim, double after = -1) {
        // The comparison is strict, so a change at exactly the given time is left out. Tests pass
        // a moment slightly earlier when that change should count.
        for (const AnimChange& c : Changes(bot))
            if (c.anim == anim && c.time > after) return c.time;
        return -1;
    }

    struct Track {
        std::weak_ptr<bool> life;
        std::vector<AnimChange> changes;
    };
    std::map<BotController*, Track> tracks;
    QueueController* queue = nullptr;
};

// ---- Opening the park ------------------------------------------------------

TEST_F(QueueControllerTest, FirstLaunchUnlocksPoolZeroAndKeepsTheParkClosedUntilStarted) {
    Make(3, {TwoPointPool("Pool0", 0, 2, 2)});
    Run(0.1);
    EXPECT_TRUE(SaveManager::IsPoolUnlocked(0));
    // Long enough for customers to show up if the park had opened; once started, three appear
    // within about 3 s.
    Run(6);
    EXPECT_TRUE(Customers().empty()) << "tutorial pending: no customers";
    EXPECT_FALSE(queue->IsCheckingBotEnterPool());

    queue->StartWaterPark();  // as the tutorial does
    Run(0.1);
    EXPECT_EQ(Customers().size(), 1u);
    Run(3.0);
    EXPECT_EQ(Customers().size(), 3u);
    EXPECT_TRUE(queue->IsCheckingBotEnterPool());
}

// ---- The queue ---------------------------------------------------------------

TEST_F(QueueControllerTest, NoCleanPoolFillsTheQueueAndNobodyLeavesTheDesk) {
    GamePreferences::TutorialDone();
    // The pool has free slots, so its dirt is the only thing that can hold the customers back.
    OpenPool(0, false);  // unlocked, dirty
    LogCapture log;
    Make(4, {TwoPointPool("Pool0", 0, 2, 2)});
    Run(15);
    ASSERT_EQ(queue->botsInQueueList.size(), 4u);
    EXPECT_EQ(Customers().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        ExpectSpot(queue->botsInQueueList[i]->Object().GetTransform().LocalPosition(), SlotLocal(i));
        EXPECT_EQ(CurrentAnim(*queue->botsInQueueList[i]), "idle");
    }
    ExpectSpot(queue->botsInQueueList[0]->Object().GetTransform().Position(), DeskWorld());
    EXPECT_FALSE(queue->isFirstQueuePosEmpty);
    EXPECT_TRUE(queue->botsInPoolList.empty());
    EXPECT_FALSE(log.Contains("Bot enter pool"));
    EXPECT_TRUE(SlotFree("Pool0", 0));
}

TEST_F(QueueControllerTest, QueueMovesUpFrontFirstOneCustomerPerSecond) {
    GamePreferences::TutorialDone();
    OpenPool(0, false);
    // The single slot stays taken after the first departure. The second customer therefore stops
    // at the desk, and the line settles again.
    Make(3, {TwoPointPool("Pool0", 0, 1, 100)});
    Run(8);  // full and settled
    ASSERT_EQ(queue->botsInQueueList.size(), 3u);
    BotController* front = queue->botsInQueueList[0];
    BotController* second = queue->botsInQueueList[1];
    BotController* third = queue->botsInQueueList[2];
    Watch(second);
    Watch(third);

    // Only now can anyone leave. The loop after it advances one frame at a time, so the departure
    // time is known to within a frame.
    SaveManager::SetPoolClean(0);
    while (queue->botsInQueueList.front() == front) Run(1.0 / 60);
    const double left = Time::time;
    // The departure builds a newcomer at the start point at once.
    ASSERT_EQ(queue->botsInQueueList.size(), 3u);
    BotController* newcomer = queue->botsInQueueList[2];
    Watch(newcomer);
    Run(4);

    // Slightly before the departure, because TimeOf skips changes at its limit and the second
    // customer may start walking in that same frame.
    const double before = left - 0.001;
    // The moves form a chain: each takes one second and the next begins as the previous ends.
    // Second, third and newcomer start at 0, 1 and 2 s after the departure and stand still at 1, 2
    // and 3 s.
    EXPECT_NEAR(TimeOf(second, "walk", before), left, kFrameSlack);
    EXPECT_NEAR(TimeOf(third, "walk", before), left + 1, kFrameSlack);
    EXPECT_NEAR(TimeOf(newcomer, "walk", before), left + 2, kFrameSlack) << "waits at the start for its turn";
    EXPECT_NEAR(TimeOf(second, "idle", before), left + 1, kFrameSlack);
    EXPECT_NEAR(TimeOf(third, "idle", before), left + 2, kFrameSlack);
    EXPECT_NEAR(TimeOf(newcomer, "idle", before), left + 3, kFrameSlack);

    ASSERT_EQ(queue->botsInQueueList.size(), 3u);
    EXPECT_EQ(queue->botsInQueueList[0], second);
    EXPECT_EQ(queue->botsInQueueList[1], third);
    for (int i = 0; i < 3; ++i)
        ExpectSpot(queue->botsInQueueList[i]->Object().GetTransform().LocalPosition(), SlotLocal(i));
    EXPECT_FALSE(queue->isFirstQueuePosEmpty) << "the second customer reached the desk";
}

// ---- A customer's trip -----------------------------------------------------

TEST_F(QueueControllerTest, CustomerTripGoesThroughEveryStateInOrderAndOnTime) {
    GamePreferences::TutorialDone();
    OpenPool(0);
    LogCapture log;
    // A queue of one leaves the customer nobody to wait behind, so the times below are those of a
    // single trip.
    Make(1, {TwoPointPool("Pool0", 0, 2, 2)});
    Frames(1);  // the park opens; the first customer is built at once
    ASSERT_EQ(Customers().size(), 1u);
    BotController* bot = Customers()[0];
    Transform& t = bot->Object().GetTransform();
    const std::weak_ptr<bool> alive = bot->Object().LifeToken();
    // Kept for comparing addresses at the end, when the object is gone; the token answers whether
    // it still lives.
    const SceneObject* raw = &bot->Object();
    const double t0 = Time::time;
    Watch(bot);
    // Placed on the start point, and one frame into its walk to the desk.
    ExpectSpot(t.LocalPosition(), {0, 0, -12}, 0.25f);
    ExpectSpot(t.LocalEulerAngles(), {0, 180, 0}, 0.01f);

    // Stops shortly before the departure expected at 4 s. Stepping single frames from here finds
    // the exact step that logs it.
    Run(3.9);
    ASSERT_FALSE(log.Contains("Bot enter pool"));
    while (!log.Contains("Bot enter pool : 0")) Run(1.0 / 60);
    const double leave = Time::time;
    EXPECT_NEAR(leave - t0, 4.0, kFrameSlack);
    // The walk to the pool starts in the very step that logs the departure (and pays).
    EXPECT_NEAR(TimeOf(bot, "walk", leave - 0.001), leave, 1e-6);
    // Reserving this early, and not at the water, keeps a second customer from being sent to the
    // same slot during the walk.
    EXPECT_FALSE(SlotFree("Pool0", 0)) << "the slot is reserved at the desk";
    ASSERT_EQ(queue->botsInPoolList.size(), 1u);
    EXPECT_EQ(queue->botsInPoolList[0], &bot->Object());

    Run(2.2);  // at the edge
    EXPECT_NEAR(TimeOf(bot, "turn") - leave, 2.0, kFrameSlack);
    ExpectSpot(t.Position(), {10, 0, 10});
    EXPECT_TRUE(bot->turnPS->IsPlaying());
    Run(0.5);  // changed into swimwear half a second after the turn
    EXPECT_TRUE(bot->currentSkinClothController->swimClothList[0]->ActiveSelf());
    EXPECT_FALSE(bot->currentSkinClothController->normalClothList[0]->ActiveSelf());
    // Now about 3.7 s after leaving. The jump starts at 3 s and lasts half a second, so the
    // customer is already in the slot with the slot's rotation.
    Run(1.0);  // landed in the water
    ExpectSpot(t.Position(), {12, -1, 12});
    ExpectSpot(t.EulerAngles(), {0, 90, 0}, 0.01f);
    EXPECT_TRUE(bot->waterPS->IsPlaying());
    EXPECT_FALSE(SlotFree("Pool0", 0));

    // About 5.3 s after leaving, between the jump out at 5 s and the landing at 5.5 s. This is the
    // window in which the slot is free but the swimwear is still on.
    Run(1.6);  // jumped out 2 s after jumping in, not landed yet
    EXPECT_TRUE(SlotFree("Pool0", 0)) << "freed when the customer jumped out";
    EXPECT_FALSE(bot->waterPS->IsPlaying());
    EXPECT_TRUE(bot->currentSkinClothController->swimClothList[0]->ActiveSelf());
    Run(0.3);  // landed on the last path point
    EXPECT_FALSE(bot->currentSkinClothController->swimClothList[0]->ActiveSelf());
    EXPECT_TRUE(bot->currentSkinClothController->normalClothList[0]->ActiveSelf());

    // Back along the path, then 3 s to the start point's x and z at its own height.
    const std::vector<std::pair<std::string, double>> expected = {{"walk", 0}, {"idle", 1},  {"walk", 4},
                                                                  {"turn", 6}, {"jump", 7},  {"swim", 7.5},
                                                                  {"jump", 9}, {"walk", 9.5}};
    const auto& changes = Changes(bot);
    // An exact count also catches an animation that flickers on for a frame, which would add an
    // entry.
    ASSERT_EQ(changes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(changes[i].anim, expected[i].first) << "change " << i;
        EXPECT_NEAR(changes[i].time - t0, expected[i].second, kFrameSlack) << "change " << i;
    }
    // Aiming at an absolute time keeps the small overshoots of the earlier runs from adding up.
    // The walk back from (10, 0, 5) begins at about 10.5 s.
    Run(t0 + 12.0 - Time::time);  // halfway through the linear 3 s walk from the first path point
    ASSERT_FALSE(alive.expired());
    // The leg is about 26 m in 3 s, close to 0.15 m per frame, so the tolerance allows a little
    // over two frames.
    ExpectSpot(t.Position(), {20, 0, -3.5f}, 0.35f);
    Run(1.65);
    ExpectSpot(t.Position(), {30, 0, -12});
    // The arrival was at about 13.5 s. This reaches 14.4 s, before the removal due at 14.5 s, and
    // the next run reaches 14.6 s.
    Run(0.75);
    ASSERT_FALSE(alive.expired()) << "removed one second after arriving";
    Run(0.2);
    EXPECT_TRUE(alive.expired());
    // The next customer is in the pool by now; the one that left is no longer listed.
    EXPECT_EQ(std::count(queue->botsInPoolList.begin(), queue->botsInPoolList.end(), raw), 0);
    EXPECT_FALSE(queue->botsInPoolList.empty());
}

// ---- Choosing a pool ---------------------------------------------------------

TEST_F(QueueControllerTest, CustomersFillTheLowerRegistryIndexFirstAndSkipFullPools) {
    GamePreferences::TutorialDone();
    OpenPool(0);
    OpenPool(1);
    LogCapture log;
    Make(5, {TwoPointPool("Pool0", 0, 2, 100), TwoPointPool("Pool1", 1, 2, 100)});
    Run(20);
    // The log is filtered by prefix because other lines may be captured too. What remains lists
    // the pools in the order of departure.
    std::vector<std::string> entries;
    for (const std::string& line : log.Lines())
        if (line.rfind("Bot enter pool : ", 0) == 0) entries.push_back(line);
    EXPECT_EQ(entries, (std::vector<std::string>{"Bot enter pool : 0", "Bot enter pool : 0",
                                                 "Bot enter pool : 1", "Bot enter pool : 1"}));
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(SlotFree("Pool0", i));
        EXPECT_FALSE(SlotFree("Pool1", i));
    }
    // Both full: the next customer waits at the desk.
    EXPECT_EQ(queue->botsInPoolList.size(), 4u);
    // Four customers are in the water, yet the line is back at its full five, because each
    // departure brings a newcomer.
    ASSERT_EQ(queue->botsInQueueList.size(), 5u);
    EXPECT_FALSE(queue->isFirstQueuePosEmpty);
    ExpectSpot(queue->botsInQueueList[0]->Object().GetTransform().Position(), DeskWorld());
}

TEST_F(QueueControllerTest, SlotFreedByAJumpOutGoesToTheWaitingCustomerAtTheNextCheck) {
    GamePreferences::TutorialDone();
    OpenPool(0);
    OpenPool(1, false);  // dirty: never chosen
    // The second pool has room throughout, so a customer sent there would show that its dirt was
    // ignored.
    Make(2, {TwoPointPool("Pool0", 0, 1, 2), TwoPointPool("Pool1", 1, 2, 2)});
    Run(4.2);
    ASSERT_EQ(queue->botsInPoolList.size(), 1u);
    ASSERT_FALSE(SlotFree("Pool0", 0));
    // At about 6.2 s the slot is still reserved. Its owner left the desk at 4 s, jumps in at 7 s
    // and comes out at 9 s.
    Run(2.0);  // the next customer has reached the desk and waits
    ASSERT_FALSE(queue->botsInQueueList.empty());
    BotController* waiting = queue->botsInQueueList.front();
    ExpectSpot(waiting->Object().GetTransform().Position(), DeskWorld());

    while (!SlotFree("Pool0", 0)) {
        EXPECT_EQ(queue->botsInQueueList.front(), waiting) << "left before the slot was free";
        Run(1.0 / 60);
    }
    const double freed = Time::time;
    while (queue->botsInQueueList.front() == waiting && Time::time < freed + 3) Run(1.0 / 60);
    // The desk is checked once a second, so a freed slot may wait up to one second for its next
    // customer. The waiting loop gives up after 3 s, which lets a failure end here.
    EXPECT_LE(Time::time - freed, 1.0 + kFrameSlack);
    EXPECT_FALSE(SlotFree("Pool0", 0)) << "taken again by the customer from the desk";
    EXPECT_TRUE(SlotFree("Pool1", 0));
}

TEST_F(QueueControllerTest, NullAndMisplacedRegistryEntriesAreSkippedNeverRead) {
    struct Row {
        const char* name;
        std::string registry;
    };
    // In both rows PoolB has ID 1. In the first it sits at index 1 behind a null; in the second it
    // is at index 0 of a list with one entry, so its ID is past the end. Lookup by ID has to find
    // it either way.
    for (const Row& row :
         {Row{"null entry 0", R"([null, "/PoolB"])"}, Row{"ID beyond the list", R"(["/PoolB"])"}}) {
        SCOPED_TRACE(row.name);
        world.reset();
        world = std::make_unique<World>();
        scene().AddTemplateSource("Customer", kCustomerTemplate);
        // The save outlives the world. Without this the second row would start with the state the
        // first one left, so the preferences and the pool are set again afterwards.
        store.DeleteAll();
        GamePreferences::TutorialDone();
        OpenPool(1);
        LogCapture log;
        Make(1, {TwoPointPool("PoolB", 1, 1, 100)}, row.registry);
        EXPECT_EQ(queue->GetPoolController(0), nullptr);
        EXPECT_EQ(queue->GetPoolController(1), &Pool("PoolB"));
        // There is no pool 0 in either row, so this call and the next only have to get past the
        // gap.
        queue->TurnOnMoneyBag(0);
        queue->CheckPoolDirtyObject();
        Run(8);
        EXPECT_TRUE(log.Contains("Bot enter pool : 1"));
        ASSERT_EQ(queue->botsInPoolList.size(), 1u);
        ExpectSpot(queue->botsInPoolList[0]->GetTransform().Position(), {12, -1, 12});
    }
}

TEST_F(QueueControllerTest, OnePointPathSendsTheCustomerStraightFromTheEdgeToTheStart) {
    GamePreferences::TutorialDone();
    OpenPool(0);
    PoolSpec pool = TwoPointPool("Pool0", 0, 1, 1);
    // With a single point the edge and the first path point are the same place, so the way back
    // has no path left to walk before the leg to the start.
    pool.path = {{10, 0, 5}};
    pool.timeToReach = 1;
    Make(1, {pool});
    Run(4.2);
    ASSERT_EQ(queue->botsInPoolList.size(), 1u);
    SceneObject* bot = queue->botsInPoolList[0];
    const std::weak_ptr<bool> alive = bot->LifeToken();
    // Edge at 5, jump at 6, out at 7, landed on the only path point at 7.5.
    Run(7.5 + 1.0 / 60 - Time::time);
    ExpectSpot(bot->GetTransform().Position(), {10, 0, 5}, 0.6f);
    Run(1.5);  // halfway along the 3 s walk to the start point's x and z
    ExpectSpot(bot->GetTransform().Position(), {20, 0, -3.5f}, 0.35f);
    // Now at about 11 s: the walk ended at 10.5 s and the removal is due at 11.5 s, so the
    // customer stands at the start point.
    Run(2.0);
    ASSERT_FALSE(alive.expired());
    ExpectSpot(bot->GetTransform().Position(), {30, 0, -12});
    Run(1.1);
    EXPECT_TRUE(alive.expired());
}

TEST_F(QueueControllerTest, StoppedCheckKeepsTheDeskCustomerWaitingUntilRestarted) {
    GamePreferences::TutorialDone();
    OpenPool(0, false);
    Make(2, {TwoPointPool("Pool0", 0, 2, 100)});
    Run(5);
    ASSERT_TRUE(queue->IsCheckingBotEnterPool());
    queue->ToggleCheckBotEnterPool(false);  // as entering a cleaning run does
    EXPECT_FALSE(queue->IsCheckingBotEnterPool());
    // The pool could take customers from here on, so only the stopped check keeps the desk
    // customer waiting.
    SaveManager::SetPoolClean(0);
    Run(5);
    EXPECT_TRUE(queue->botsInPoolList.empty());

    queue->ToggleCheckBotEnterPool(true);
    queue->ToggleCheckBotEnterPool(true);  // already running: no second check
    EXPECT_TRUE(queue->IsCheckingBotEnterPool());
    // Restarting waits a full second before the first look. The pool has two slots, so lack of
    // room is not what limits the count to one.
    Run(1.1);
    EXPECT_EQ(queue->botsInPoolList.size(), 1u) << "one customer after the first wait of one second";
}

// ---- Customers that are destroyed ------------------------------------------

class CustomerDestroyedTest : public QueueControllerTest, public ::testing::WithParamInterface<double> {};

TEST_P(CustomerDestroyedTest, LeavesNoPointerBehindAndGivesItsSlotBack) {
    GamePreferences::TutorialDone();
    OpenPool(0);
    // The one slot is held from about 4 s until the jump out at 11 s: the edge at 6, the jump at
    // 7, then 4 s of swimming. The tested moments, 5.0 to 8.5 s, all fall inside that span.
    Make(2, {TwoPointPool("Pool0", 0, 1, 4)});
    Run(4.2);
    ASSERT_EQ(queue->botsInPoolList.size(), 1u);
    SceneObject* first = queue->botsInPoolList[0];
    Run(GetParam() - Time::time);
    ASSERT_FALSE(SlotFree("Pool0", 0));
    // From here on first is only an address. The frame that follows lets the destruction take
    // effect before the lists are read.
    scene().Destroy(first);
    Frames(1);
    EXPECT_TRUE(queue->botsInPoolList.empty());
    EXPECT_TRUE(SlotFree("Pool0", 0));
    // The customer waiting at the desk gets the slot at the next check.
    Run(1.1);
    // One slot and one entry again: the waiting customer could only get in because the destroyed
    // one gave its place back.
    ASSERT_EQ(queue->botsInPoolList.size(), 1u);
    EXPECT_NE(queue->botsInPoolList[0], first);
    // Sequences and tweens that were started for the destroyed customer end quietly.
    Run(15);
}

// On the path, turning at the edge, changing, in mid-jump and swimming.
INSTANTIATE_TEST_SUITE_P(Moments, CustomerDestroyedTest, ::testing::Values(5.0, 6.2, 6.7, 7.2, 8.5));

// ---- Looks and money bags through the registry -----------------------------

TEST_F(QueueControllerTest, LaunchShowsTheLooksOfUnlockedPoolsAndMoneyBagsGoByID) {
    // Pool 0 is clean, pool 1 dirty, and pool 2 is left out of the save and so stays locked. The
    // tutorial is left pending, so the park stays closed and the layout can do without a desk, a
    // start point or a customer template.
    OpenPool(0);
    OpenPool(1, false);
    LoadLayout(R"({"objects": [
  {"name": "Queue", "components": [{"type": "QueueController", "poolControllerList": ["/Pool0", "/Pool1", "/Pool2"],
                                    "waterParksParticles": "/ParkFx"}]},
  {"name": "ParkFx"},
  {"name": "Pool0", "components": [{"type": "PoolController", "ID": 0, "objectsInDirtyPoolList": ["Dirt"],
      "objectsInCleanPoolList": ["Water"], "useMoneyBag": true, "MoneyBag": "Bag"}],
   "children": [{"name": "Dirt"}, {"name": "Water"}, {"name": "Bag", "active": false}]},
  {"name": "Pool1", "components": [{"type": "PoolController", "ID": 1, "objectsInDirtyPoolList": ["Dirt"],
      "objectsInCleanPoolList": ["Water"], "useMoneyBag": true, "MoneyBag": "Bag"}],
   "children": [{"name": "Dirt"}, {"name": "Water"}, {"name": "Bag", "active": false}]},
  {"name": "Pool2", "components": [{"type": "PoolController", "ID": 2, "objectsInDirtyPoolList": ["Dirt"],
      "objectsInCleanPoolList": ["Water"], "useMoneyBag": true, "MoneyBag": "Bag"}],
   "children": [{"name": "Dirt"}, {"name": "Water"}, {"name": "Bag", "active": false}]}]})");
    // Make is bypassed because its layout has no looks or bags, so the queue is fetched by hand.
    queue = QueueController::instance;
    Frames(1);
    auto active = [&](const std::string& path) { return scene().Find(path)->ActiveSelf(); };
    // Laid out active, so the first frame must have hidden it.
    EXPECT_FALSE(active("/ParkFx"));
    EXPECT_FALSE(active("/Pool0/Dirt"));
    EXPECT_TRUE(active("/Pool0/Water"));
    EXPECT_TRUE(active("/Pool1/Dirt"));
    EXPECT_FALSE(active("/Pool1/Water"));
    EXPECT_TRUE(active("/Pool2/Dirt")) << "locked: left as laid out";
    EXPECT_TRUE(active("/Pool2/Water"));

    // All three pools offer a bag, so only the ID decides which one appears.
    queue->TurnOnMoneyBag(1);
    EXPECT_FALSE(active("/Pool0/Bag"));
    EXPECT_TRUE(active("/Pool1/Bag"));
    EXPECT_FALSE(active("/Pool2/Bag"));
    queue->ToggleWaterParkMagicParticle(true);
    EXPECT_TRUE(active("/ParkFx"));
}

}  // namespace
}  // namespace pp::test
