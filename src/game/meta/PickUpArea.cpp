#include "game/meta/PickUpArea.h"

#include "engine/scene/Scene.h"

namespace pp {

// PLACEHOLDER: owner replaces
void PickUpArea::OnCreate() {}
void PickUpArea::OnStart() {}
void PickUpArea::OnDestroy() {}
void PickUpArea::InstantiateTrash() {}
void PickUpArea::CreateTrash() {}
void PickUpArea::RegisterFields(FieldList& /*f*/) {}
Routine PickUpArea::InstantiateTrashCor() {
    co_return;
}
void PickUpArea::CreateSavedTrash() {}

}  // namespace pp
