#pragma once

#include "engine/scene/Behaviour.h"

namespace pp {

class FieldList;
class PumpMachineController;

// The character of the park.
class CharacterControl : public Behaviour {
  public:
    static inline CharacterControl* Instance = nullptr;

    // Pool ID of the pump machine the character last entered; -1 when none.
    int _currentVaccumID = -1;
    // The pump machine last entered; kept after leaving it.
    PumpMachineController* _currentPumpMachineController = nullptr;

    void OnCreate() override;
    void OnDestroy() override;

    void SetCurrentVaccum(int value) { _currentVaccumID = value; }

    static void RegisterFields(FieldList& f);
};

}  // namespace pp
