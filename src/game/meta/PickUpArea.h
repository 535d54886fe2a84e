#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/time/Routine.h"
#include "game/meta/StackGrid.h"

namespace pp {

class FieldList;
class PoolController;
class PumpMachineController;
class SceneObject;
class Transform;

// The pile of trash bags beside a pool's pump machine. The bags are the
// children of this object's transform, the newest last.
class PickUpArea : public Behaviour {
  public:
    // The area created last; nothing reads it.
    static inline PickUpArea* instance = nullptr;

    // Its ID is the pool ID of every save call of the area.
    PumpMachineController* thisPumpMachineController = nullptr;
    int numberOfItemsInEachTrashBag = 10;
    // Bags being created by the current bag run (or restored at launch).
    int valueOfCollectedTrash = 10;
    SceneObject* trashObject = nullptr;
    Transform* mainJumpTransform = nullptr;
    int maxNumberOfRows = 18;
    int numberInColum = 3;
    int numberInRow = 18;
    float distanceBetweenInRows = 0.5f;
    float distanceBetweenItemsInOneColumn = 0.5f;
    float distancebetweenEachColumn = 0.5f;
    int maxTrashHolding = 300;

    void OnCreate() override;
    // Rebuilds the saved pile once the tutorial is done.
    void OnStart() override;
    void OnDestroy() override;

    void InstantiateTrash();
    void CreateTrash();

    static void RegisterFields(FieldList& f);

  private:
    Routine InstantiateTrashCor();
    void CreateSavedTrash();
    StackGrid Grid() const;
    // -1 without a pump machine link.
    int PoolID() const;
    // The registry entry of this area's pool, or nullptr.
    PoolController* Pool() const;

    bool firstTrashInst = true;
};

}  // namespace pp
