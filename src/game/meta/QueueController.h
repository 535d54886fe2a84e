#pragma once

#include "engine/scene/Behaviour.h"

#include <vector>

namespace pp {

class FieldList;
class PoolController;

// The ticket desk and the customer flow; holds the registry of the pools.
class QueueController : public Behaviour {
  public:
    static inline QueueController* instance = nullptr;

    // Entry i is the pool with ID i.
    std::vector<PoolController*> poolControllerList;

    void OnCreate() override;
    void OnDestroy() override;

    // The first pool of the registry with that ID, or nullptr.
    PoolController* GetPoolController(int poolID) const;

    static void RegisterFields(FieldList& f);
};

}  // namespace pp
