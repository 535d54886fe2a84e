#pragma once

#include "engine/scene/Behaviour.h"

namespace pp {

class FieldList;
class SceneObject;

// Tells the player why the magnet will not take an item: while it pulls dirt
// its head cannot suck (a can or a rock on a weak head) for a moment, the
// hint object ("too heavy - upgrade the magnet") shows, and it goes a moment
// after no such item is held.
class HeavyDirtHint : public Behaviour {
  public:
    SceneObject* hint = nullptr;
    // Seconds an item must be held in vain before the hint shows.
    float showAfter = 1.0f;
    // Seconds the hint stays once nothing heavy is held.
    float hideAfter = 1.5f;

    static void RegisterFields(FieldList& f);

    void OnUpdate() override;

    // One frame of the timing: whether the hint shows, given whether something too heavy is
    // held now; `held` and `free` are the seconds of each so far (updated).
    static bool Step(bool heavyHeld, float dt, float& held, float& free, bool shown, float showAfter,
                     float hideAfter);

  private:
    float held_ = 0.0f;
    float free_ = 0.0f;
};

}  // namespace pp
