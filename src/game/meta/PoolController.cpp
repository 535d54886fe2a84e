#include "game/meta/PoolController.h"

#include "engine/scene/Scene.h"

namespace pp {

void PoolController::RegisterFields(FieldList& f) {
    f.Add("ID", &PoolController::ID)
        .Add("initialItemValue", &PoolController::initialItemValue)
        .Add("playerPosNearPool", &PoolController::playerPosNearPool);
}
PP_REGISTER_COMPONENT(PoolController);

}  // namespace pp
