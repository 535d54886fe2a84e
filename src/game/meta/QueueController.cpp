/*
 * Runs the customer loop with timed routines and tween callbacks. BuildBotCor fills the queue,
 * MoveBotsToDeskCor walks it up, and a check once a second admits the front customer when the desk
 * is occupied and an unlocked, clean pool has a free slot. MoveBotFromPointToPoint then follows
 * the pool's path point by point, BotReachPoolCor plays the swim, and the same path is walked
 * backwards to WalkOutOfPark. isFirstQueuePosEmpty ties the halves together: arrival at the desk
 * clears it and BotEnterPool sets it. Each admission starts a refill, which also moves the waiting
 * customers forward.
 */
#include "game/meta/QueueController.h"

#include "engine/anim/Animator.h"
#include "engine/scene/Scene.h"
#include "engine/services/Log.h"
#include "engine/services/Random.h"
#include "engine/tween/Tweens.h"
#include "game/core/EconomyController.h"
#include "game/core/GameAudio.h"
#include "game/core/GamePreferences.h"
#include "game/core/SaveManager.h"
#include "game/meta/BotController.h"
#include "game/meta/MoneyCollector.h"
#include "game/meta/PoolController.h"
#include "game/meta/PosInsidePoolController.h"
#include "game/meta/SkinClothController.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

namespace pp {

namespace {

// SetBoolAnimTrue clears exactly these flags, so a state missing here would stay set once it had
// been turned on.
constexpr std::array<const char*, 6> kAnimNames = {"walk", "swim", "jump", "idle", "dive", "turn"};
// Starting, querying and stopping the check must all use this one name.
constexpr const char* kCheckRoutine = "CheckIfBotCanEnterPoolCor";
constexpr float kJumpPower = 5.0f;
constexpr float kJumpDuration = 0.5f;
constexpr float kLeaveDuration = 3.0f;
constexpr float kRemoveDelay = 1.0f;

}  // namespace

void QueueController::RegisterFields(FieldList& f) {
    f.Add("startPointQueueTransform", &QueueController::startPointQueueTransform)
        .Add("endPointQueueTransform", &QueueController::endPointQueueTransform)
        .Add("botPrefab", &QueueController::botPrefab)
        .Add("maxNumberOfBotsInQueue", &QueueController::maxNumberOfBotsInQueue)
        .Add("distanceBetweenBotsInQueue", &QueueController::distanceBetweenBotsInQueue, "m")
        .Add("poolControllerList", &QueueController::poolControllerList)
        .Add("moneyCollector", &QueueController::moneyCollector)
        .Add("waterParksParticles", &QueueController::waterParksParticles)
        .Method("StartWaterPark", &QueueController::StartWaterPark);
}
PP_REGISTER_COMPONENT(QueueController);

void QueueController::OnCreate() {
    instance = this;
}

// Leaves instance alone when a newer controller has already taken it over in OnCreate.
void QueueController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// Pool 0 is unlocked before CheckPoolDirtyObject runs, because that skips locked pools. The park
// opens here only when the tutorial value is above 0; otherwise StartWaterPark has to be called
// separately.
void QueueController::OnStart() {
    if (!SaveManager::IsPoolUnlocked(0)) SaveManager::SetPoolUnlock(0);
    startCheckBotEnterPool = false;
    CheckPoolDirtyObject();
    if (GamePreferences::GetTutorial() > 0) StartWaterPark();
    if (moneyCollector && SaveManager::GetMoneyFromMoneyCollector(moneyCollector->moneyParentName) > 0)
        moneyCollector->CreateMoneyAtStart();
    ToggleWaterParkMagicParticle(false);
}

PoolController* QueueController::GetPoolController(int poolID) const {
    for (PoolController* pool : poolControllerList)
        if (pool && pool->ID == poolID) return pool;
    return nullptr;
}

// Tries the index first and verifies the ID, so a registry that is out of order or has gaps still
// gives the right pool through the slower search.
PoolController* QueueController::PoolAt(int poolID) const {
    if (poolID >= 0 && poolID < static_cast<int>(poolControllerList.size())) {
        PoolController* pool = poolControllerList[static_cast<size_t>(poolID)];
        if (pool && pool->ID == poolID) return pool;
    }
    return GetPoolController(poolID);
}

// Call it while the customer still exists, since its object is looked up here. A customer without
// a held slot is only removed from the lists.
void QueueController::ForgetBot(BotController* bot) {
    if (!bot) return;
    std::erase(botsInQueueList, bot);
    std::erase(botsInPoolList, &bot->Object());
    auto held = heldSlots.find(bot);
    if (held == heldSlots.end()) return;
    // The slot's own object may be gone already; the token is tested so that a dead slot is never
    // written to.
    if (!held->second.life.expired()) held->second.slot->isEmpty = true;
    heldSlots.erase(held);
}

// Slots run from the desk towards negative z in local space. With a distance of 1.5, slot 2 lies
// 3.0 behind the desk; without a desk transform the row starts at the local origin.
glm::vec3 QueueController::QueueSlot(int i) const {
    const glm::vec3 desk = endPointQueueTransform ? endPointQueueTransform->LocalPosition() : glm::vec3(0.0f);
    return desk - distanceBetweenBotsInQueue * static_cast<float>(i) * glm::vec3(0.0f, 0.0f, 1.0f);
}

void QueueController::StartWaterPark() {
    StartRoutine("StartWaterParkCor", StartWaterParkCor());
}

// Customers get a head start of 3 seconds before the check is switched on. The check waits one
// more second itself, so the first admission comes after about 4 seconds at the earliest.
Routine QueueController::StartWaterParkCor() {
    StartRoutine("BuildBotCor", BuildBotCor());
    co_await Wait::Seconds(3.0f);
    ToggleCheckBotEnterPool(true);
}

// Makes one attempt per second, as many as the queue has places, and each attempt tests the size
// again. With a maximum of 5 and one customer gone, the first step adds one and the later steps
// add nobody unless another leaves. The size test and the push have no wait between them, so
// overlapping runs cannot overfill the queue.
Routine QueueController::BuildBotCor() {
    for (int step = 0; step < maxNumberOfBotsInQueue; ++step) {
        if (static_cast<int>(botsInQueueList.size()) < maxNumberOfBotsInQueue) {
            SceneObject* copy = botPrefab ? Object().GetScene().Instantiate(*botPrefab, &Object()) : nullptr;
            BotController* bot = copy ? copy->GetComponent<BotController>() : nullptr;
            if (!bot) {
                Log::Warning("QueueController: the customer template has no BotController");
                if (copy) Object().GetScene().Destroy(copy);
                co_return;
            }
            bot->GetRandomSkin();
            if (startPointQueueTransform) {
                copy->GetTransform().SetLocalPosition(startPointQueueTransform->LocalPosition());
                copy->GetTransform().SetLocalEulerAngles(startPointQueueTransform->LocalEulerAngles());
            }
            // The newcomer must be in the list before the move starts, as its place in the list
            // decides its slot.
            botsInQueueList.push_back(bot);
            StartRoutine("MoveBotsToDeskCor", MoveBotsToDeskCor());
        }
        co_await Wait::Seconds(1.0f);
    }
}

// Sends customers to their slots from front to back, one per second, so a gap closes as a ripple:
// the third one sets off 2 seconds after the first. A customer already in place still uses up its
// second.
Routine QueueController::MoveBotsToDeskCor() {
    // The size is read again on each pass because admissions can shorten the list during the wait.
    for (int i = 0; i < static_cast<int>(botsInQueueList.size()); ++i) {
        BotController* bot = botsInQueueList[static_cast<size_t>(i)];
        const glm::vec3 slot = QueueSlot(i);
        Transform& t = bot->Object().GetTransform();
        if (glm::length(t.LocalPosition() - slot) >= 0.00001f) {
            SetBoolAnimTrue(bot, "walk");
            std::weak_ptr<bool> self = Object().LifeToken();
            Tweens::LocalMove(t, slot, 1.0f).SetEase(Ease::Linear).OnComplete([this, self, bot] {
                if (self.expired()) return;
                SetBoolAnimTrue(bot, "idle");
                // Only an arrival within 1 cm of the desk marks the front as occupied. Customers
                // further back end the same tween without changing the flag.
                if (endPointQueueTransform && glm::length(bot->Object().GetTransform().Position() -
                                                          endPointQueueTransform->Position()) < 0.01f)
                    isFirstQueuePosEmpty = false;
            });
        }
        co_await Wait::Seconds(1.0f);
    }
}

// Enabling twice keeps the running check; a second one would admit customers at double the pace.
// The flag is set before the start because the loop ends as soon as it reads false.
void QueueController::ToggleCheckBotEnterPool(bool enable) {
    if (enable) {
        if (IsRoutineRunning(kCheckRoutine)) return;
        startCheckBotEnterPool = true;
        StartRoutine(kCheckRoutine, CheckIfBotCanEnterPoolCor());
    } else {
        StopRoutines(kCheckRoutine);
        startCheckBotEnterPool = false;
    }
}

Routine QueueController::CheckIfBotCanEnterPoolCor() {
    co_await Wait::Seconds(1.0f);
    while (startCheckBotEnterPool) {
        if (!botsInQueueList.empty() && !isFirstQueuePosEmpty) BotEnterPool();
        co_await Wait::Seconds(1.0f);
    }
}

// Admits at most one customer, into the first pool in registry order that can take it. If none
// can, the queue and the desk flag stay as they are and the next check tries again.
void QueueController::BotEnterPool() {
    if (botsInQueueList.empty()) return;
    for (PoolController* pool : poolControllerList) {
        if (!pool || !SaveManager::IsPoolUnlocked(pool->ID) || !SaveManager::IsPoolClean(pool->ID)) continue;
        // This call already reserves the slot, so the unlocked and clean tests have to come before
        // it.
        const int slot = pool->GetEmptyPosInPool();
        if (slot < 0) continue;

        BotController* bot = botsInQueueList.front();
        botsInQueueList.erase(botsInQueueList.begin());
        isFirstQueuePosEmpty = true;
        // Recorded before the walk begins, so that ForgetBot can free the slot if the customer
        // goes away on the path.
        if (PosInsidePoolController* held = pool->posInsidePoolList[static_cast<size_t>(slot)])
            heldSlots[bot] = {held, held->Object().LifeToken()};
        Log::Info("Bot enter pool : " + std::to_string(pool->ID));
        ThrowMoneyBotEnterPool();
        MoveBotFromPointToPoint(bot, 0, pool->ID, true, slot);
        // The customer counts as in the pool from the start of its walk, and stays listed until
        // ForgetBot removes it.
        botsInPoolList.push_back(&bot->Object());
        StartRoutine("BuildBotCor", BuildBotCor());
        return;
    }
}

// Without an economy controller the price is 0, and a money item is still requested. Without a
// collector there is neither sound nor money.
void QueueController::ThrowMoneyBotEnterPool() {
    if (!moneyCollector) return;
    const glm::vec3 desk =
        endPointQueueTransform ? endPointQueueTransform->Position() : Object().GetTransform().Position();
    const int price = EconomyController::instance ? EconomyController::instance->entryPriceKidTicket : 0;
    GameAudio::Play("customer_pay");
    moneyCollector->CreateMoneyItem(desk, price);
}

// Walks one leg and calls itself again from the tween's completion, counting up on the way in and
// down on the way out. Running past either end picks the next stage: the swim after the last
// point, the park exit below point 0. A pool without path points goes straight to that stage.
void QueueController::MoveBotFromPointToPoint(BotController* bot, int endPointID, int poolID,
                                              bool isEnterPool, int idEmptyPosInPool,
                                              bool /*isLastBotToPool*/) {
    if (!bot) return;
    PoolController* pool = PoolAt(poolID);
    if (!pool) {
        Log::Warning("QueueController: no pool " + std::to_string(poolID) + " for a customer; it leaves");
        WalkOutOfPark(bot);
        return;
    }
    const int n = static_cast<int>(pool->pathToPoolList.size());
    if (endPointID >= 0 && endPointID < n) {
        const int next = isEnterPool ? endPointID + 1 : endPointID - 1;
        Transform* point = pool->pathToPoolList[static_cast<size_t>(endPointID)];
        // A missing point is skipped at once, which shortens the walk by that leg's time.
        if (!point) {
            MoveBotFromPointToPoint(bot, next, poolID, isEnterPool, idEmptyPosInPool);
            return;
        }
        SetBoolAnimTrue(bot, "walk");
        Transform& t = bot->Object().GetTransform();
        // A move still running from the queue would pull the customer back towards its old slot.
        Tweens::Kill(t);
        const glm::vec3 goal = point->Position();
        std::weak_ptr<bool> self = Object().LifeToken();
        // The pool's time is split evenly over the points whatever their spacing: 4 seconds over 4
        // points gives 1 second per leg.
        Tweens::Move(t, goal, pool->timeTorReachPool / static_cast<float>(n))
            .SetEase(Ease::Linear)
            .OnUpdate([&t, goal] { t.LookAt(goal); })
            .OnComplete([this, self, bot, next, poolID, isEnterPool, idEmptyPosInPool] {
                if (!self.expired())
                    MoveBotFromPointToPoint(bot, next, poolID, isEnterPool, idEmptyPosInPool);
            });
    } else if (isEnterPool) {
        StartRoutine("BotReachPoolCor", BotReachPoolCor(bot, poolID, idEmptyPosInPool));
    } else {
        WalkOutOfPark(bot);
    }
}

// The callbacks capture only the customer and its goal, not this controller, so the exit does not
// depend on the controller staying alive.
void QueueController::WalkOutOfPark(BotController* bot) {
    SetBoolAnimTrue(bot, "walk");
    SceneObject& o = bot->Object();
    if (!startPointQueueTransform) {
        o.GetScene().Destroy(&o, kRemoveDelay);
        return;
    }
    Transform& t = o.GetTransform();
    const glm::vec3 start = startPointQueueTransform->Position();
    // Keeps the customer's current height, so only x and z move to the start point.
    const glm::vec3 goal(start.x, t.Position().y, start.z);
    SceneObject* target = &o;
    Tweens::Move(t, goal, kLeaveDuration)
        .SetEase(Ease::Linear)
        .OnUpdate([&t, start] { t.LookAt(start); })
        .OnComplete([target] { target->GetScene().Destroy(target, kRemoveDelay); });
}

// Plays the whole visit: turn, change of clothes, jump in, swim, jump out. The customer's life
// token is tested after each wait and the pool is looked up again rather than kept across the long
// one.
Routine QueueController::BotReachPoolCor(BotController* _bot, int poolID, int idOfEmptyPosInPool,
                                         bool /*isLastBot*/) {
    if (!_bot) co_return;
    // The customer may be destroyed while this sequence waits; it must not be touched then.
    const std::weak_ptr<bool> life = _bot->Object().LifeToken();
    Transform& t = _bot->Object().GetTransform();

    SetBoolAnimTrue(_bot, "turn");
    _bot->TurnOnTurnPS();
    co_await Wait::Seconds(0.5f);
    if (life.expired()) co_return;

    if (_bot->currentSkinClothController) _bot->currentSkinClothController->ToggleSwimCloth(true);
    co_await Wait::Seconds(0.5f);
    if (life.expired()) co_return;

    PoolController* pool = PoolAt(poolID);
    if (!pool) {
        WalkOutOfPark(_bot);
        co_return;
    }
    const glm::vec3 edge = t.Position();
    SetBoolAnimTrue(_bot, "jump");
    const bool hasSlot = idOfEmptyPosInPool >= 0 &&
                         idOfEmptyPosInPool < static_cast<int>(pool->posInsidePoolList.size()) &&
                         pool->posInsidePoolList[static_cast<size_t>(idOfEmptyPosInPool)];
    // Without a valid slot the customer stays at the edge for the same time instead of jumping in.
    if (hasSlot) {
        const Transform& slot =
            pool->posInsidePoolList[static_cast<size_t>(idOfEmptyPosInPool)]->Object().GetTransform();
        // Copied now, so the landing does not need the slot object any more.
        const glm::quat facing = slot.Rotation();
        std::weak_ptr<bool> self = Object().LifeToken();
        Tweens::Jump(t, slot.Position(), kJumpPower, 1, kJumpDuration)
            .OnComplete([this, self, _bot, &t, facing] {
                if (self.expired()) return;
                SetBoolAnimTrue(_bot, "swim");
                t.SetRotation(facing);
                _bot->ToggleWaterPS(true);
            });
    }
    // The stay is counted from the start of the jump, so the 0.5 seconds in the air are part of
    // it.
    co_await Wait::Seconds(Random::Range(pool->minTimeOfBotInPool, pool->maxTimeOfBotInPool));
    if (life.expired()) co_return;

    pool = PoolAt(poolID);
    if (!pool) {
        WalkOutOfPark(_bot);
        co_return;
    }
    _bot->ToggleWaterPS(false);
    SetBoolAnimTrue(_bot, "jump");
    // A swim shorter than the jump in would leave that tween fighting this one.
    Tweens::Kill(t);
    const int n = static_cast<int>(pool->pathToPoolList.size());
    Transform* last = n > 0 ? pool->pathToPoolList[static_cast<size_t>(n - 1)] : nullptr;
    // Lands on the last path point, or back where the jump in began when there is none.
    const glm::vec3 out = last ? last->Position() : edge;
    const std::weak_ptr<bool> self = Object().LifeToken();
    Tweens::Jump(t, out, kJumpPower, 1, kJumpDuration).OnComplete([this, self, _bot, n, poolID] {
        if (self.expired()) return;
        SetBoolAnimTrue(_bot, "walk");
        if (_bot->currentSkinClothController) _bot->currentSkinClothController->ToggleSwimCloth(false);
        // The jump already ended at point n - 1, so the walk back starts one before it. With 4
        // points it visits 2, 1 and 0; with one point or none the index is negative and the
        // customer leaves directly.
        MoveBotFromPointToPoint(_bot, n - 2, poolID, false, -10);
    });
    t.LookAt(out);
    pool->SetEmptyPosInPool(idOfEmptyPosInPool);
    // Dropped together with the release above. A record left behind would let ForgetBot free the
    // slot again after another customer had reserved it.
    heldSlots.erase(_bot);
}

// Clearing first leaves one of the listed states on at a time. A customer without an animator is
// ignored.
void QueueController::SetBoolAnimTrue(BotController* botController, const std::string& animName) {
    if (!botController || !botController->currentAnim) return;
    for (const char* name : kAnimNames) botController->currentAnim->SetBool(name, false);
    botController->currentAnim->SetBool(animName, true);
}

// Passes true for a clean pool and false for a dirty one. Locked pools are not touched.
void QueueController::CheckPoolDirtyObject() {
    for (PoolController* pool : poolControllerList)
        if (pool && SaveManager::IsPoolUnlocked(pool->ID))
            pool->ToggleObjectsInDirtyPool(SaveManager::IsPoolClean(pool->ID));
}

void QueueController::ToggleWaterParkMagicParticle(bool enable) {
    if (waterParksParticles) waterParksParticles->SetActive(enable);
}

// Goes through the whole registry, so pools sharing an ID would all show their bag, unlike
// GetPoolController, which stops at the first.
void QueueController::TurnOnMoneyBag(int poolID) {
    for (PoolController* pool : poolControllerList)
        if (pool && pool->ID == poolID) pool->ToggleMoneyBag(true);
}

}  // namespace pp
