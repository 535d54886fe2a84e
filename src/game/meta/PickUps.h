#pragma once

#include "engine/scene/Behaviour.h"
#include "game/meta/PickupGameTyps.h"

namespace pp {

class FieldList;
class MeshCollider;

// One trash bag.
class PickUps : public Behaviour {
  public:
    PickupGameTyps pickupType = PickupGameTyps::balls;
    bool isPicked = false;
    MeshCollider* meshCollider = nullptr;

    void ToggleCollider(bool enable);
    // Removes this component one second later.
    void DestroyThisObject();

    static void RegisterFields(FieldList& f);
};

}  // namespace pp
