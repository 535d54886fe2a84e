#pragma once

#include "engine/scene/Behaviour.h"

#include <vector>

namespace pp {

class Animator;
class FieldList;
class ParticleEffect;
class SceneObject;

// A magnet head: attracts every dirt item, sucks the kinds in its list.
class MagnetController : public Behaviour {
  public:
    // The head created last; cleared when it goes.
    static inline MagnetController* Instance = nullptr;

    // The magnet level this template stands for.
    int id = 0;
    // Force applied per fixed step to each attracted item.
    float attractionForce = 10.0f;
    Animator* headAnimator = nullptr;
    std::vector<int> itemsIdList;
    bool useGoldHead = false;
    SceneObject* goldhead = nullptr;
    SceneObject* normalHead = nullptr;
    // Played where the head is each time it sucks an item in: the sparkle and splash of a catch.
    std::vector<ParticleEffect*> suckEffects;

    void OnCreate() override;
    void OnDestroy() override;

    void TurnOnGoldHead();
    bool CanSuck(int itemId) const;
    // Restarts every effect of suckEffects.
    void PlaySuckEffects();

    static void RegisterFields(FieldList& f);
};

}  // namespace pp
