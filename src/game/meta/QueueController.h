#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/time/Routine.h"

#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pp {

class BotController;
class FieldList;
class MoneyCollector;
class PoolController;
class PosInsidePoolController;
class SceneObject;
class Transform;

// The ticket desk and the customer flow; holds the registry of the pools.
class QueueController : public Behaviour {
  public:
    static inline QueueController* instance = nullptr;

    Transform* startPointQueueTransform = nullptr;
    // The desk: the front slot of the queue.
    Transform* endPointQueueTransform = nullptr;
    SceneObject* botPrefab = nullptr;
    int maxNumberOfBotsInQueue = 5;
    float distanceBetweenBotsInQueue = 1.5f;
    // Front (desk) first.
    std::vector<BotController*> botsInQueueList;
    std::vector<SceneObject*> botsInPoolList;
    bool isFirstQueuePosEmpty = true;
    // Entry i is the pool with ID i.
    std::vector<PoolController*> poolControllerList;
    // The desk's money pile.
    MoneyCollector* moneyCollector = nullptr;
    SceneObject* waterParksParticles = nullptr;  // optional

    void OnCreate() override;
    // Pool 0 unlocked, pool looks, the park opened, the desk pile rebuilt.
    void OnStart() override;
    void OnDestroy() override;

    void StartWaterPark();
    void ToggleCheckBotEnterPool(bool enable);
    void BotEnterPool();
    void ThrowMoneyBotEnterPool();
    void MoveBotFromPointToPoint(BotController* bot, int endPointID, int poolID, bool isEnterPool,
                                 int idEmptyPosInPool = -10, bool isLastBotToPool = false);
    void SetBoolAnimTrue(BotController* botController, const std::string& animName);
    void CheckPoolDirtyObject();
    void ToggleWaterParkMagicParticle(bool enable);
    // The first pool of the registry with that ID, or nullptr.
    PoolController* GetPoolController(int poolID) const;
    void TurnOnMoneyBag(int poolID);

    // Local position of queue slot i (0 = the desk).
    glm::vec3 QueueSlot(int i) const;
    bool IsCheckingBotEnterPool() const { return startCheckBotEnterPool; }
    // Drops a customer that is going away from both lists and gives back the
    // swimming slot it still holds.
    void ForgetBot(BotController* bot);

    static void RegisterFields(FieldList& f);

  private:
    // Entry poolID of the registry when it carries that ID, else the first
    // pool with that ID; nullptr when there is none.
    PoolController* PoolAt(int poolID) const;
    // The last leg: back to the start point, then gone a second later.
    void WalkOutOfPark(BotController* bot);

    Routine StartWaterParkCor();
    Routine BuildBotCor();
    Routine MoveBotsToDeskCor();
    Routine CheckIfBotCanEnterPoolCor();
    Routine BotReachPoolCor(BotController* _bot, int poolID, int idOfEmptyPosInPool, bool isLastBot = false);

    bool startCheckBotEnterPool = false;

    // The slot each customer on its way to or in a pool holds, so that one
    // destroyed before it jumps out does not keep its slot for good.
    struct HeldSlot {
        PosInsidePoolController* slot = nullptr;
        std::weak_ptr<bool> life;
    };
    std::map<const BotController*, HeldSlot> heldSlots;
};

}  // namespace pp
