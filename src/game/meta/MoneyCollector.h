#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/time/Routine.h"
#include "game/meta/StackGrid.h"

#include <glm/glm.hpp>

#include <string>

namespace pp {

class FieldList;
class MoneyCollectorItem;
class SceneObject;

// A money pile: the items are the children of this object's transform, the
// newest last. Its size is stored under moneyParentName.
class MoneyCollector : public Behaviour {
  public:
    MoneyCollectorItem* MoneyPrefab = nullptr;
    std::string moneyParentName;
    int maxNumberOfRows = 18;
    int numberInColum = 3;
    int numberInRow = 18;
    float distanceBetweenInRows = 0.5f;
    float distanceBetweenItemsInOneColumn = 0.5f;
    float distancebetweenEachColumn = 0.5f;
    int maxMoneyHolding = 300;

    void CreateMoneyItem(glm::vec3 mainJumpPosition, int _cashPerTrash);
    void CreateMoneyAtStart();

    static void RegisterFields(FieldList& f);

  private:
    Routine CreateMoneyItemCor(glm::vec3 pos, std::string moneyParentName, int _cashPerTrash);
    StackGrid Grid() const;
    // A clone of MoneyPrefab as the newest child (still where the template put it),
    // or nullptr without a template.
    SceneObject* NewItem(bool countedInStore);
};

}  // namespace pp
