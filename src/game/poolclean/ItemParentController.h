#pragma once

#include "engine/scene/Component.h"

namespace pp {

class FieldList;

// A tag with a number that level templates may put on a group of items.
class ItemParentController : public Component {
  public:
    int id = 0;

    static void RegisterFields(FieldList& f);
};

}  // namespace pp
