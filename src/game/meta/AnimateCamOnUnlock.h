#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/time/Routine.h"

#include <vector>

namespace pp {

class FieldList;
class ParticleEffect;
class SceneObject;

// A one-time camera show on an object that an unlock activates.
class AnimateCamOnUnlock : public Behaviour {
  public:
    float waitForReset = 2.0f;
    float waitForAnimation = 1.0f;
    // Number of the show's "seen" flag.
    int fisrtOpenLockId = 0;
    std::vector<ParticleEffect*> particlesToShow;
    std::vector<SceneObject*> uiToShow;
    SceneObject* uiToOpen = nullptr;  // optional

    void OnStart() override;

    static void RegisterFields(FieldList& f);

  private:
    Routine CamAnimator();
};

}  // namespace pp
