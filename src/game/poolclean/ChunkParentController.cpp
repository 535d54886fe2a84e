/*
 * Registers the number fields of a chunk and of an item group, and lets a chunk switch off its
 * children.
 */
#include "game/poolclean/ChunkParentController.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/poolclean/ItemParentController.h"

namespace pp {

void ChunkParentController::RegisterFields(FieldList& f) {
    f.Add("ID", &ChunkParentController::ID);
}
PP_REGISTER_COMPONENT(ChunkParentController);

void ItemParentController::RegisterFields(FieldList& f) {
    f.Add("id", &ItemParentController::id);
}
PP_REGISTER_COMPONENT(ItemParentController);

// Reaches direct children only. The chunk's own active state, which LevelInfo tests, stays as it
// was.
void ChunkParentController::TunOffAllChilds() {
    for (Transform* child : GetTransform().Children()) child->Object().SetActive(false);
}

}  // namespace pp
