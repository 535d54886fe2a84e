#pragma once

#include "engine/scene/Behaviour.h"

#include <vector>

namespace pp {

class FieldList;
class ParticleEffect;
class SceneObject;

// The magnet head's attraction volume (a trigger): while the finger is down,
// every dirt item inside it is pulled toward the head.
class MagnetCollider : public Behaviour {
  public:
    // The volume created last; cleared when it goes.
    static inline MagnetCollider* Instance = nullptr;

    bool canSuckItem = true;
    // The items being attracted. An item that leaves the physics world (a
    // kill volume destroys it) leaves this list through its exit report.
    std::vector<SceneObject*> itemControllerList;
    ParticleEffect* windLinesPS = nullptr;

    void OnCreate() override;
    void OnDestroy() override;
    // The finger switches suction on and off.
    void OnUpdate() override;
    // Every physics step, for each collider inside the volume.
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // Releases every attracted item.
    void MagnetOff();
    void AddRemoveItemToItemList(SceneObject* _gameobject, bool isAdd);
    void ToggleWindLinesPS(bool enable);

    bool IsMouseDown() const { return isMouseDown; }

    static void RegisterFields(FieldList& f);

  private:
    bool isMouseDown = false;
};

}  // namespace pp
