#pragma once

#include "engine/scene/Behaviour.h"

namespace pp {

class FieldList;

// One swimming slot; its transform gives the swimmer's position and facing.
class PosInsidePoolController : public Behaviour {
  public:
    bool isEmpty = true;

    void OnStart() override;

    static void RegisterFields(FieldList& f);
};

}  // namespace pp
