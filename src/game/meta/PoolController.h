#pragma once

#include "engine/scene/Behaviour.h"

#include <glm/glm.hpp>

#include <map>
#include <vector>

namespace pp {

class FieldList;
class ParticleEffect;
class PosInsidePoolController;
class SceneObject;
class Transform;

// One pool of the park: its looks (locked, dirty, clean), its pump machine,
// what the customers need, the dirt value of its items and its money bag.
class PoolController : public Behaviour {
  public:
    int ID = 0;
    // Dirt value earned per dirt item sucked up in this pool.
    int initialItemValue = 1;
    // Time of a customer's whole path from the desk to the pool.
    float timeTorReachPool = 4.0f;
    float minTimeOfBotInPool = 5.0f;
    float maxTimeOfBotInPool = 10.0f;
    // Where the character is put when it comes back from cleaning this pool.
    Transform* playerPosNearPool = nullptr;
    int maxNumberOfBotsToDirtyPool = 10;
    std::vector<PosInsidePoolController*> posInsidePoolList;
    std::vector<SceneObject*> objectsInDirtyPoolList;
    std::vector<SceneObject*> objectsInCleanPoolList;
    std::vector<SceneObject*> pumpMachineObjectList;
    // Children in order: the path from the desk to the pool's edge.
    Transform* pathPoolParent = nullptr;
    std::vector<Transform*> pathToPoolList;
    // Shown only while the pool is locked.
    std::vector<SceneObject*> itemsToShowUnlockList;
    // Shown only once the pool is unlocked.
    std::vector<SceneObject*> itemsToHideUnlockList;
    SceneObject* magicParticles = nullptr;        // optional
    ParticleEffect* cloudPoofParticle = nullptr;  // optional
    bool useMoneyBag = false;
    SceneObject* MoneyBag = nullptr;  // optional

    // Shows the stored state.
    void OnStart() override;

    void ToggleObjectsInDirtyPool(bool enable);
    void TogglePumpMachineObject(bool showPump, bool withPoof = false);
    void ToggleUnlockPool(bool showLockedItem, bool withAnim = false);
    // Reserves and returns the first free slot; -1 when all are taken.
    int GetEmptyPosInPool();
    void SetEmptyPosInPool(int id);
    bool AddBotToDirtyPool() const;
    void ToggleMagicParticle(bool enable);
    void ToggleMoneyBag(bool enable);

    static void RegisterFields(FieldList& f);

  private:
    // The pump machine's vanishing and the unlocked objects' growing. The
    // object's own scale is kept while its tween runs, so a second call in
    // the middle never takes a half-shrunk or zero scale for the real one.
    void StartShrink(SceneObject& o);
    void StartGrow(SceneObject& o);
    glm::vec3 OwnScale(SceneObject& o);

    int currentNumberOfBotsEnteredPool = 0;
    std::map<SceneObject*, glm::vec3> ownScales;
};

}  // namespace pp
