#pragma once

#include "engine/scene/Behaviour.h"

namespace pp {

class FieldList;

// The floating "+$" label the HUD spawns: it rises while it lives and
// removes its own object destroyAfter seconds after its first active frame,
// so that popups never pile up.
class ScoreController : public Behaviour {
  public:
    // The label's lifetime, seconds.
    float destroyAfter = 0.5f;
    // How far the label rises over its lifetime, canvas units.
    float riseHeight = 120.0f;

    static void RegisterFields(FieldList& f);

    void OnStart() override;

    // Destroys the label's object; runs as the delayed call "DestroyScore".
    void DestroyScore();
    // Keeps the label destroyAfter seconds more from now: more coins were added to it.
    void Prolong();
};

}  // namespace pp
