#include "game/meta/PoolController.h"

#include "engine/scene/Scene.h"

namespace pp {

void PoolController::RegisterFields(FieldList& f) {
    f.Add("ID", &PoolController::ID)
        .Add("initialItemValue", &PoolController::initialItemValue)
        .Add("playerPosNearPool", &PoolController::playerPosNearPool);
}
PP_REGISTER_COMPONENT(PoolController);

// PLACEHOLDER: owner replaces
void PoolController::OnStart() {}
void PoolController::ToggleObjectsInDirtyPool(bool /*enable*/) {}
void PoolController::TogglePumpMachineObject(bool /*showPump*/, bool /*withPoof*/) {}
void PoolController::ToggleUnlockPool(bool /*showLockedItem*/, bool /*withAnim*/) {}
int PoolController::GetEmptyPosInPool() {
    return {};
}
void PoolController::SetEmptyPosInPool(int /*id*/) {}
bool PoolController::AddBotToDirtyPool() const {
    return {};
}
void PoolController::ToggleMagicParticle(bool /*enable*/) {}
void PoolController::ToggleMoneyBag(bool /*enable*/) {}

}  // namespace pp
