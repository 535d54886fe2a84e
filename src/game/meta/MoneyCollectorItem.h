#pragma once

#include "engine/scene/Behaviour.h"

#include <string>

namespace pp {

class FieldList;
class MeshCollider;

// One money item on a pile; also the template of the money the character
// pays into locked stations.
class MoneyCollectorItem : public Behaviour {
  public:
    std::string moneyParentName;
    int moneyItemValue = 1;
    // Its collection has started; an item is collected once.
    bool isCounted = false;
    MeshCollider* meshCollider = nullptr;
    // The item is in its pile's stored count (spilled once the tutorial was
    // done, or rebuilt from the count): only then does collecting it lower the count.
    bool countedInStore = false;

    void ToggleCollider(bool enable);
    // Flies into the coin counter and credits its value on arrival.
    void ActivateObject(const std::string& moneyParentName);

    static void RegisterFields(FieldList& f);
};

}  // namespace pp
