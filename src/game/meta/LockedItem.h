#pragma once

#include "engine/scene/Behaviour.h"

namespace pp {

class FieldList;
class PoolController;
class SphereCollider;
class Text;
class Transform;

// The pay point of a locked pool.
class LockedItem : public Behaviour {
  public:
    PoolController* poolController = nullptr;
    // The amount still to pay.
    Text* moneyTMPRO = nullptr;
    Transform* moneyLandingTransform = nullptr;
    // The trigger volume, tagged "LockedItem".
    SphereCollider* _sphereCollider = nullptr;
    // Replaced at start by the tunable price.
    int priceOfPool = 0;

    void OnStart() override;

    void RefreshMoneyTMPRO();
    // One payment step.
    void UnlockPool(int value);
    void ToggleCollider(bool enable);

    static void RegisterFields(FieldList& f);

  private:
    // Runs only as the delayed call "PoolUnclocked".
    void PoolUnclocked();
    // -1 without a pool link.
    int PoolID() const;
    // priceOfPool minus the stored paid total.
    int Remaining() const;
};

}  // namespace pp
