#pragma once

#include "engine/scene/Behaviour.h"

namespace pp {

class FieldList;

// One band of a pool level; its children are the band's dirt items.
class ChunkParentController : public Behaviour {
  public:
    // The chunk's index in its level's chunk list.
    int ID = 0;

    void TunOffAllChilds();

    static void RegisterFields(FieldList& f);
};

}  // namespace pp
