#pragma once

#include "engine/scene/Behaviour.h"

#include <vector>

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

    // Every pump machine created so far and not destroyed, hidden ones
    // included (a clean pool's machine still names its pickup area), in the
    // order they were created.
    static const std::vector<PumpMachineController*>& All() { return all_; }
    // The first of All() with that pool ID, or nullptr.
    static PumpMachineController* OfPool(int poolID);

    static void RegisterFields(FieldList& f);

  private:
    static inline std::vector<PumpMachineController*> all_;
};

}  // namespace pp
