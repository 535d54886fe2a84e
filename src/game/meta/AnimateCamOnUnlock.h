#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/time/Routine.h"

#include <memory>
#include <vector>

namespace pp {

class FieldList;
class ParticleEffect;
class SceneObject;
class Transform;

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
    void OnDisable() override;
    void OnDestroy() override;

    static void RegisterFields(FieldList& f);

  private:
    Routine CamAnimator();
    // Gives the input back and points the camera at the player again.
    void EndShow();

    bool showRunning = false;
    Transform* targetBeforeShow = nullptr;
    std::weak_ptr<bool> targetBeforeShowAlive;
};

}  // namespace pp
