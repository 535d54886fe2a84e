#pragma once

#include "engine/scene/Behaviour.h"

namespace pp {

class FieldList;
class Transform;

// One pool of the park: its ID and what cleaning it earns.
class PoolController : public Behaviour {
  public:
    int ID = 0;
    // Dirt value earned per dirt item sucked up in this pool.
    int initialItemValue = 1;
    // Where the character is put when it comes back from cleaning this pool.
    Transform* playerPosNearPool = nullptr;

    static void RegisterFields(FieldList& f);
};

}  // namespace pp
