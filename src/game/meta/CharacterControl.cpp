#include "game/meta/CharacterControl.h"

#include "engine/scene/Scene.h"
#include "game/meta/PumpMachineController.h"

namespace pp {

void CharacterControl::RegisterFields(FieldList& f) {
    f.Add("_currentVaccumID", &CharacterControl::_currentVaccumID)
        .Add("_currentPumpMachineController", &CharacterControl::_currentPumpMachineController);
}
PP_REGISTER_COMPONENT(CharacterControl);

void CharacterControl::OnCreate() {
    Instance = this;
}

void CharacterControl::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// PLACEHOLDER: owner replaces
void CharacterControl::OnStart() {}
void CharacterControl::OnUpdate() {}
void CharacterControl::OnTriggerEnter(Collider& /*other*/) {}
void CharacterControl::OnTriggerStay(Collider& /*other*/) {}
void CharacterControl::OnTriggerExit(Collider& /*other*/) {}
void CharacterControl::InitializeCharacterControl() {}
void CharacterControl::RefreshPlayerSpeed() {}
void CharacterControl::RefreshPlayerCapacity() {}
void CharacterControl::CheckTutorialColliders() {}
void CharacterControl::ToggleUpdateCharacterCor(bool /*enable*/) {}
void CharacterControl::PickUpTrash() {}
void CharacterControl::DropTrash() {}
void CharacterControl::DropMoneyInLockedItem(LockedItem* /*_lockedItem*/) {}
void CharacterControl::ExitLockItem() {}
void CharacterControl::DropTrashBackToTrashHolder() {}
void CharacterControl::StartMoneyAnim() {}
void CharacterControl::CharacterSitOnPumpMachine() {}
void CharacterControl::BackToMeta() {}
Routine CharacterControl::UpdateCharacterCor() {
    co_return;
}
Routine CharacterControl::CharacterSitVaccumCor() {
    co_return;
}
Routine CharacterControl::BackToMetaCor() {
    co_return;
}

}  // namespace pp
