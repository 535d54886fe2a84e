/*
 * Marks a swimming slot as free when it starts, so no reservation carries over from the layout.
 */
#include "game/meta/PosInsidePoolController.h"

#include "engine/scene/Scene.h"

namespace pp {

void PosInsidePoolController::RegisterFields(FieldList& f) {
    f.Add("isEmpty", &PosInsidePoolController::isEmpty);
}
PP_REGISTER_COMPONENT(PosInsidePoolController);

void PosInsidePoolController::OnStart() {
    isEmpty = true;
}

}  // namespace pp
