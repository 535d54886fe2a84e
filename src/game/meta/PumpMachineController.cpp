/*
 * Keeps a static list of the live pump machines so that other code can find one by pool ID.
 * OnCreate appends to the list and OnDestroy removes from it, so a lookup between the two can find
 * the machine.
 */
#include "game/meta/PumpMachineController.h"

#include "engine/scene/Scene.h"
#include "game/meta/PickUpArea.h"

#include <algorithm>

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
    all_.push_back(this);
}

// A later machine may already have replaced instance, so it is cleared only when it still points
// here.
void PumpMachineController::OnDestroy() {
    if (instance == this) instance = nullptr;
    std::erase(all_, this);
}

PumpMachineController* PumpMachineController::OfPool(int poolID) {
    for (PumpMachineController* m : all_)
        if (m->ID == poolID) return m;
    return nullptr;
}

}  // namespace pp
