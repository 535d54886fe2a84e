#include "game/meta/PumpMachineController.h"

#include "engine/scene/Scene.h"
#include "game/meta/PickUpArea.h"

namespace pp {

void PumpMachineController::RegisterFields(FieldList& f) {
    f.Add("ID", &PumpMachineController::ID)
        .Add("maxVaccumLevel", &PumpMachineController::maxVaccumLevel)
        .Add("maxPowerLevel", &PumpMachineController::maxPowerLevel)
        .Add("thisPickUpArea", &PumpMachineController::thisPickUpArea)
        .Add("sitPosTransform", &PumpMachineController::sitPosTransform)
        .Add("enterPumpMachineCounter", &PumpMachineController::enterPumpMachineCounter);
}
PP_REGISTER_COMPONENT(PumpMachineController);

void PumpMachineController::OnCreate() {
    instance = this;
}

void PumpMachineController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

}  // namespace pp
