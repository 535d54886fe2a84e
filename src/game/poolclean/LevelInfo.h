#pragma once

#include "engine/scene/Behaviour.h"

#include <vector>

namespace pp {

class ChunkParentController;
class FieldList;
class SceneObject;
class Transform;

// The root of a pool level: its chunks of dirt items, the carrier of the
// direction colliders, the rewarded item and the clean-up.
class LevelInfo : public Behaviour {
  public:
    // The level built last; cleared when it goes.
    static inline LevelInfo* Instance = nullptr;

    int ID = 0;
    bool isPoolClean = false;
    // In order; a chunk's ID is its index here.
    std::vector<ChunkParentController*> chunkParentControllerList;
    Transform* directionLimitTransform = nullptr;
    bool startFollowDirectionLimit = false;
    bool rvItemNeeded = false;
    SceneObject* rvItemObject = nullptr;
    Transform* rvItemPosTransform = nullptr;
    // Dirt items in the active chunks at start-up: the gauge's 100 %.
    int numberOfItemsInLevel = 0;
    std::vector<SceneObject*> newItemList;

    void OnCreate() override;
    // Runs one frame after the build, once the robot exists.
    void OnStart() override;
    // The direction colliders follow the arm's end point.
    void OnUpdate() override;
    void OnDestroy() override;

    void TurnOnChunksInLevel();
    void RefreshChunksInLevel();
    void CreateRVItem();
    void PoolNowClean();
    void CleanLevel();
    void RemoveSpecificItemFromList(SceneObject* _gameobject);
    void DestroyItemNow(SceneObject* go);

    static void RegisterFields(FieldList& f);
};

}  // namespace pp
