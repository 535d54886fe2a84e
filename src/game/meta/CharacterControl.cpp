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

}  // namespace pp
