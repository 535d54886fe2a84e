#pragma once

#include "engine/scene/Behaviour.h"

namespace pp {

class FieldList;
class PickUpArea;
class Transform;

// The pump machine beside a pool, where the character sits down to clean it.
// Its trigger volume is tagged "PumpMachine".
class PumpMachineController : public Behaviour {
  public:
    // The pump machine created last; nothing reads it.
    static inline PumpMachineController* instance = nullptr;

    int ID = 0;
    // Highest robot length level for this pool.
    int maxVaccumLevel = 0;
    // Highest magnet power level for this pool.
    int maxPowerLevel = 0;
    PickUpArea* thisPickUpArea = nullptr;
    // Where the character sits to start the cleaning.
    Transform* sitPosTransform = nullptr;
    // How often the character has sat down here since launch (not saved).
    int enterPumpMachineCounter = 0;

    void OnCreate() override;
    void OnDestroy() override;

    static void RegisterFields(FieldList& f);
};

}  // namespace pp
