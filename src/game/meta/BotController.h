#pragma once

#include "engine/scene/Behaviour.h"

#include <vector>

namespace pp {

class Animator;
class FieldList;
class ParticleEffect;
class SceneObject;
class SkinClothController;

// A customer of the park, with one look picked at random.
class BotController : public Behaviour {
  public:
    std::vector<SceneObject*> skinList;
    Animator* currentAnim = nullptr;
    SkinClothController* currentSkinClothController = nullptr;
    ParticleEffect* turnPS = nullptr;   // optional
    ParticleEffect* waterPS = nullptr;  // optional

    // Leaves the queue's lists.
    void OnDestroy() override;

    void GetRandomSkin();
    void TurnOnTurnPS();
    void ToggleWaterPS(bool enable);

    static void RegisterFields(FieldList& f);
};

}  // namespace pp
