#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/time/Routine.h"

#include <vector>

namespace pp {

class Animator;
class FieldList;
class Transform;

// One robot template: how far it reaches, where its magnet sits, and the
// pumping wave its legs play for every sucked item.
class RobotController : public Behaviour {
  public:
    // The robot created last; cleared when it goes.
    static inline RobotController* Instance = nullptr;

    // The robot level this template stands for.
    int Level = 0;
    // The last chunk this robot reaches.
    int maxChunkID = 0;
    Transform* endPointTransform = nullptr;
    Transform* targetControlTransform = nullptr;
    float radiusOfSphereControl = 5.0f;
    bool needCamFollow = false;
    Transform* MagnetPosTransform = nullptr;
    // The legs, in pumping order.
    std::vector<Animator*> legsAnimatorList;
    Animator* magnetAnimator = nullptr;

    void OnCreate() override;
    // Sets the robot control's circle around this robot.
    void OnStart() override;
    void OnDestroy() override;

    void StartRobotAnimation();
    void SetNewHeadAnimator(Animator* _headAnimator) { magnetAnimator = _headAnimator; }
    void StopAllCoroutinesInRobotController();

    bool IsAnimOn() const { return isAnimOn; }

    static void RegisterFields(FieldList& f);

  private:
    Routine LegsAnimatorCoroutine();

    bool isAnimOn = false;
};

}  // namespace pp
