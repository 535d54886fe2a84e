#pragma once

#include "engine/scene/Behaviour.h"

namespace pp {

class FieldList;
class MoneyCollector;
class Transform;

// The shredder: every bag dropped in spills money items onto its pile.
class ShredderController : public Behaviour {
  public:
    // The mouth: dropped bags become its children; money starts from here.
    Transform* targetTransform = nullptr;
    MoneyCollector* _moneyCollector = nullptr;
    // The body that pulses.
    Transform* shapeTransform = nullptr;

    // Starts the pulse and restores the money pile.
    void OnStart() override;

    void DropMoney();

    static void RegisterFields(FieldList& f);

  private:
    bool startShaking = false;
};

}  // namespace pp
