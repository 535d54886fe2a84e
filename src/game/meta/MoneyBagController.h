#pragma once

#include "engine/scene/Behaviour.h"

namespace pp {

class FieldList;
class PoolController;

// The money bag of a pool; its trigger volume is tagged "MoneyBag".
class MoneyBagController : public Behaviour {
  public:
    PoolController* poolController = nullptr;

    static void RegisterFields(FieldList& f);
};

}  // namespace pp
