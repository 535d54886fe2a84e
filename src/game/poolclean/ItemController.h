#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/time/Routine.h"

#include <memory>

namespace pp {

class CapsuleCollider;
class FieldList;
class MeshCollider;
class Rigidbody;
class Transform;

// A dirt item on a pool floor: resting, attracted by the magnet, sucked in.
class ItemController : public Behaviour {
  public:
    // The item's kind, matched against the magnet head's list.
    int id = 0;
    // Money shown in the score popup when sucked.
    int value = 1;
    CapsuleCollider* thisCapsuleCollider = nullptr;
    MeshCollider* thisMeshCollider = nullptr;
    bool isAttracted = false;
    bool isRVItem = false;

    void OnStart() override;
    // Touching the head while attracted sucks the item, if the head can.
    void OnCollisionEnter(const Collision& collision) override;
    // A kill volume removes the item from the level.
    void OnTriggerEnter(Collider& other) override;

    void ToggleIsAttracted(bool b, Transform* _targetTransform = nullptr);
    void SuckItem();
    void MoveItemToMagnet(Transform* target);

    bool IsSucked() const { return sucked; }

    static void RegisterFields(FieldList& f);

  private:
    Rigidbody* Body();
    Routine StartAttractCoroutine(Transform* target, std::weak_ptr<bool> targetAlive);

    Rigidbody* thisRB = nullptr;
    bool sucked = false;
    bool killed = false;
};

}  // namespace pp
