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

}  // namespace pp
