#include "game/meta/QueueController.h"

#include "engine/scene/Scene.h"
#include "game/meta/PoolController.h"

namespace pp {

void QueueController::RegisterFields(FieldList& f) {
    f.Add("poolControllerList", &QueueController::poolControllerList);
}
PP_REGISTER_COMPONENT(QueueController);

void QueueController::OnCreate() {
    instance = this;
}

void QueueController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

PoolController* QueueController::GetPoolController(int poolID) const {
    for (PoolController* pool : poolControllerList)
        if (pool && pool->ID == poolID) return pool;
    return nullptr;
}

// PLACEHOLDER: owner replaces
void QueueController::OnStart() {}
void QueueController::StartWaterPark() {}
void QueueController::ToggleCheckBotEnterPool(bool /*enable*/) {}
void QueueController::BotEnterPool() {}
void QueueController::ThrowMoneyBotEnterPool() {}
void QueueController::SetBoolAnimTrue(BotController* /*botController*/, const std::string& /*animName*/) {}
void QueueController::CheckPoolDirtyObject() {}
void QueueController::ToggleWaterParkMagicParticle(bool /*enable*/) {}
void QueueController::TurnOnMoneyBag(int /*poolID*/) {}
glm::vec3 QueueController::QueueSlot(int /*i*/) const {
    return {};
}
Routine QueueController::StartWaterParkCor() {
    co_return;
}
Routine QueueController::BuildBotCor() {
    co_return;
}
Routine QueueController::MoveBotsToDeskCor() {
    co_return;
}
Routine QueueController::CheckIfBotCanEnterPoolCor() {
    co_return;
}
Routine QueueController::BotReachPoolCor(BotController* /*_bot*/, int /*poolID*/, int /*idOfEmptyPosInPool*/, bool /*isLastBot*/) {
    co_return;
}

}  // namespace pp
