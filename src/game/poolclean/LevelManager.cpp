/*
 * Clones a pool's level template under this object and keeps the clone in _currentLevelData, which
 * the robot control reads to parent its robot. BuildPool overwrites that pointer, so DestroyLevel
 * has to come first while a pool stands. BuildLevel works apart from this: it only settles indices
 * and touches no scene object.
 */
#include "game/poolclean/LevelManager.h"

#include "engine/scene/Scene.h"
#include "engine/services/Random.h"
#include "game/core/GamePreferences.h"
#include "game/core/GlobalVariables.h"
#include "game/poolclean/LevelInfo.h"

namespace pp {

void LevelManager::RegisterFields(FieldList& f) {
    f.Add("levels", &LevelManager::levels);
}
PP_REGISTER_COMPONENT(LevelManager);

void LevelManager::OnCreate() {
    instance = this;
}

void LevelManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void LevelManager::BuildPool(int id) {
    for (LevelInfo* level : levels) {
        if (!level || level->ID != id) continue;
        if (SceneObject* clone = Object().GetScene().Instantiate(level->Object(), &Object()))
            _currentLevelData = clone;
        // The search ends at the first match even if cloning gave nothing; _currentLevelData then
        // keeps its former value.
        return;
    }
}

void LevelManager::DestroyLevel() {
    if (_currentLevelData) Object().GetScene().Destroy(_currentLevelData);
    _currentLevelData = nullptr;
}

void LevelManager::BuildLevel() {
    GlobalVariables* globals = GlobalVariables::instance;
    if (globals && globals->isContinue) return;
    const int count = static_cast<int>(levels.size());
    const int n = GamePreferences::GetLevel();
    if (n < count) {
        if (globals) globals->oldLevel = n;
        return;
    }
    if (count <= 0) return;
    currentLevelInt = Random::Range(0, count);
    const int old = globals ? globals->oldLevel : -1;
    // A repeat is redrawn only with two or more templates: with one, the loop in ChangeLevel could
    // never find a different index.
    if (currentLevelInt == old && count >= 2) {
        StartRoutine("ChangeLevel", ChangeLevel());
    } else if (globals) {
        globals->oldLevel = currentLevelInt;
    }
}

Routine LevelManager::ChangeLevel() {
    GlobalVariables* globals = GlobalVariables::instance;
    const int old = globals ? globals->oldLevel : -1;
    while (currentLevelInt == old) currentLevelInt = Random::Range(0, static_cast<int>(levels.size()));
    if (globals) globals->oldLevel = currentLevelInt;
    co_return;
}

}  // namespace pp
