/*
 * Chooses which chunks of a pool are active from the saved chunk index and the robot's maxChunkID,
 * and counts their items. OnStart switches the chunks on first and may then place a rewarded item;
 * OnUpdate keeps the direction limits at the arm's end point. DestroyItemNow removes a single item
 * and keeps newItemList in step. At the end of a pool, PoolNowClean writes the result to the save,
 * while CleanLevel only shrinks away what is still showing.
 */
#include "game/poolclean/LevelInfo.h"

#include "engine/scene/Scene.h"
#include "engine/services/Log.h"
#include "engine/services/Random.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "game/core/DVR.h"
#include "game/core/GameManager.h"
#include "game/core/PlayEvents.h"
#include "game/core/SaveManager.h"
#include "game/meta/CharacterControl.h"
#include "game/meta/PumpMachineController.h"
#include "game/poolclean/ChunkParentController.h"
#include "game/poolclean/PlayerController.h"
#include "game/poolclean/RobotController.h"

#include <algorithm>

namespace pp {

void LevelInfo::RegisterFields(FieldList& f) {
    f.Add("ID", &LevelInfo::ID)
        .Add("chunkParentControllerList", &LevelInfo::chunkParentControllerList)
        .Add("directionLimitTransform", &LevelInfo::directionLimitTransform)
        .Add("rvItemNeeded", &LevelInfo::rvItemNeeded)
        .Add("rvItemObject", &LevelInfo::rvItemObject)
        .Add("rvItemPosTransform", &LevelInfo::rvItemPosTransform)
        .Add("newItemList", &LevelInfo::newItemList);
}
PP_REGISTER_COMPONENT(LevelInfo);

void LevelInfo::OnCreate() {
    Instance = this;
}

void LevelInfo::OnDestroy() {
    // A new level may register before the old one is destroyed; the check keeps the old one from
    // clearing the new pointer.
    if (Instance == this) Instance = nullptr;
}

void LevelInfo::OnStart() {
    TurnOnChunksInLevel();

    const GameManager* gm = GameManager::instance;
    const PumpMachineController* pump =
        CharacterControl::Instance ? CharacterControl::Instance->_currentPumpMachineController : nullptr;
    // With levelIDFreeRVFish at 3, pool 3 places the item from the second visit if the setting
    // allows it, pools 4 and up draw for it, and pools below 3 get none. CreateRVItem can still
    // decline when rvItemNeeded is off.
    if (pump && gm) {
        // The visit counter already includes this visit: the free item comes from the second one on.
        if (pump->ID == gm->levelIDFreeRVFish && pump->enterPumpMachineCounter >= 2 &&
            DVR::RV_UNLIMITED_FREE()) {
            CreateRVItem();
        } else if (pump->ID >= gm->levelIDFreeRVFish + 1) {
            if (Random::Range(0, 100) < DVR::RV_UNLIMITED_PROBABILITY()) CreateRVItem();
        }
    }
    // Items collected in an earlier level must not carry over into this one.
    if (PlayerController::Instance) PlayerController::Instance->numberOfItemsCollected = 0;
}

void LevelInfo::OnUpdate() {
    const bool gameOn = GameManager::instance && GameManager::instance->isGameOn;
    if (!gameOn || !startFollowDirectionLimit || !directionLimitTransform) return;
    const RobotController* robot = RobotController::Instance;
    if (robot && robot->endPointTransform)
        directionLimitTransform->SetPosition(robot->endPointTransform->Position());
}

void LevelInfo::TurnOnChunksInLevel() {
    const int saved = SaveManager::GetChunkID(ID);
    // A saved index past the last chunk means that nothing is left: with 4 chunks the last index
    // is 3, so a saved 4 marks the pool clean. The cast to int matters for an empty list, where
    // the unsigned size minus 1 would wrap to a huge number instead of giving -1. A clean pool
    // returns early, leaving the chunks and the item count untouched.
    if (saved > static_cast<int>(chunkParentControllerList.size()) - 1) {
        isPoolClean = true;
        return;
    }
    RefreshChunksInLevel();
    isPoolClean = false;
}

void LevelInfo::RefreshChunksInLevel() {
    int limit = static_cast<int>(chunkParentControllerList.size()) - 1;
    const PlayerController* player = PlayerController::Instance;
    if (player && player->currenRobotController)
        limit = std::min(limit, player->currenRobotController->maxChunkID);

    for (ChunkParentController* chunk : chunkParentControllerList) {
        if (!chunk) continue;
        // Chunks before the saved index are done and those after the limit are beyond this robot.
        // With 5 chunks, a saved index of 1 and a maxChunkID of 2, only chunks 1 and 2 are on.
        const bool on = chunk->ID >= SaveManager::GetChunkID(ID) && chunk->ID <= limit;
        if (chunk->Object().ActiveSelf() != on) chunk->Object().SetActive(on);
    }
    // Counted after the switching above, because only active chunks add their children to the
    // total.
    numberOfItemsInLevel = 0;
    for (ChunkParentController* chunk : chunkParentControllerList)
        if (chunk && chunk->Object().ActiveSelf()) numberOfItemsInLevel += chunk->GetTransform().ChildCount();

    // The total has just been taken anew, so progress measured against it starts from zero.
    PlayEvents::Current().CleaningProgressed.Emit(0.0f);
}

void LevelInfo::CreateRVItem() {
    Log::Info(std::string("Create RVItem ") + (rvItemNeeded ? "True" : "False"));
    if (!rvItemNeeded || !rvItemObject || !rvItemPosTransform) return;
    SceneObject* item = Object().GetScene().Instantiate(*rvItemObject, &rvItemPosTransform->Object());
    if (!item) return;

    glm::vec3 spot = rvItemPosTransform->LocalPosition();
    // The spot drops by 2.5 for each robot level, so level 3 lowers it by 7.5. The drop is added
    // to the current position, so each further call would lower it again.
    spot.y += static_cast<float>(SaveManager::GetRobotLevel(ID)) * -2.5f;
    rvItemPosTransform->SetLocalPosition(spot);

    Transform& t = item->GetTransform();
    // Read before the scale is set to zero, because the tween needs it as its end value.
    const glm::vec3 scale = t.LocalScale();
    t.SetLocalScale(glm::vec3(0.0f));
    t.SetLocalPosition(glm::vec3(0.0f));
    t.SetLocalEulerAngles(glm::vec3(0.0f));
    Tweens::Scale(t, scale, 0.25f).SetEase(Ease::Linear);
}

// Touches only the game manager's flag and the save; isPoolClean and the items on screen stay as
// they are.
void LevelInfo::PoolNowClean() {
    if (GameManager::instance) GameManager::instance->comingFromCleanPool = true;
    SaveManager::SetPoolClean(ID);
    SaveManager::ResetChunkID(ID);
}

// Items are switched off after shrinking, not destroyed, so pointers to them in newItemList stay
// valid. No DirtSucked is sent for them here.
void LevelInfo::CleanLevel() {
    for (ChunkParentController* chunk : chunkParentControllerList) {
        if (!chunk || !chunk->Object().ActiveSelf()) continue;
        for (Transform* child : chunk->GetTransform().Children()) {
            SceneObject* item = &child->Object();
            if (!item->ActiveSelf()) continue;
            Tweens::Scale(*child, glm::vec3(0.0f), 0.25f).SetEase(Ease::Linear).OnComplete([item] {
                item->SetActive(false);
            });
        }
    }
}

void LevelInfo::RemoveSpecificItemFromList(SceneObject* _gameobject) {
    // Compares pointers only and does nothing if the object is not listed, so callers need not
    // check first.
    std::erase(newItemList, _gameobject);
}

void LevelInfo::DestroyItemNow(SceneObject* go) {
    if (!go) return;
    // Keeps the list free of objects that are gone.
    RemoveSpecificItemFromList(go);
    Object().GetScene().Destroy(go);
}

}  // namespace pp
