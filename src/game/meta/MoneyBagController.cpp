/*
 * Exposes the bag's poolController link to the scene data and adds no behaviour beyond that.
 */
#include "game/meta/MoneyBagController.h"

#include "engine/scene/Scene.h"
#include "game/meta/PoolController.h"

namespace pp {

void MoneyBagController::RegisterFields(FieldList& f) {
    f.Add("poolController", &MoneyBagController::poolController);
}
PP_REGISTER_COMPONENT(MoneyBagController);

}  // namespace pp
