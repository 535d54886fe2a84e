#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/time/Routine.h"

#include <vector>

namespace pp {

class FieldList;
class LevelInfo;
class SceneObject;

// Builds and destroys the pool levels of the pool-cleaning mode.
class LevelManager : public Behaviour {
  public:
    static inline LevelManager* instance = nullptr;

    // The level templates, one per pool.
    std::vector<LevelInfo*> levels;
    SceneObject* _currentLevelData = nullptr;

    void OnCreate() override;
    void OnDestroy() override;

    // Clones the first template with that pool ID under this object.
    void BuildPool(int id);
    void DestroyLevel();
    // Records a level index; no pool flow uses it.
    void BuildLevel();

    int CurrentLevelInt() const { return currentLevelInt; }

    static void RegisterFields(FieldList& f);

  private:
    Routine ChangeLevel();

    int currentLevelInt = 0;
};

}  // namespace pp
