#pragma once

#include "engine/scene/Behaviour.h"

namespace pp {

class FieldList;
class SceneObject;
class Transform;

// Plays a splash whenever its object enters water during a cleaning run.
class WaterDetector : public Behaviour {
  public:
    SceneObject* waterParticle = nullptr;
    // Without it the splash starts at the detector itself.
    Transform* waterParticlePosTransform = nullptr;
    // Seconds a splash copy lives; 0 keeps it.
    float splashLifetime = 3.0f;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    void PlayWaterParticles();
    bool IsMagnetUnderWater() const { return isMagnetUnderWater; }

    static void RegisterFields(FieldList& f);

  private:
    bool isMagnetUnderWater = false;
};

}  // namespace pp
