/*
 * Carries one robot's parts and plays its pumping wave. On start it hands its position and reach
 * to the robot control, which confines the arm's target to that circle. The wave is a routine
 * guarded by isAnimOn, so requests during a running wave are dropped, not queued.
 */
#include "game/poolclean/RobotController.h"

#include "engine/anim/Animator.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/poolclean/PlayerController.h"

namespace pp {

void RobotController::RegisterFields(FieldList& f) {
    f.Add("Level", &RobotController::Level)
        .Add("maxChunkID", &RobotController::maxChunkID)
        .Add("endPointTransform", &RobotController::endPointTransform)
        .Add("targetControlTransform", &RobotController::targetControlTransform)
        .Add("radiusOfSphereControl", &RobotController::radiusOfSphereControl, "m")
        .Add("needCamFollow", &RobotController::needCamFollow)
        .Add("MagnetPosTransform", &RobotController::MagnetPosTransform)
        .Add("legsAnimatorList", &RobotController::legsAnimatorList)
        .Add("magnetAnimator", &RobotController::magnetAnimator);
}
PP_REGISTER_COMPONENT(RobotController);

void RobotController::OnCreate() {
    Instance = this;
}

void RobotController::OnStart() {
    // The position is copied once; a robot moved later keeps the old circle until this is set
    // again.
    if (PlayerController::Instance)
        PlayerController::Instance->SetRobotLimitsCircularControl(GetTransform().Position(),
                                                                  radiusOfSphereControl);
}

void RobotController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    // Readers of the robot control's current robot must not reach a robot that is gone.
    if (PlayerController::Instance && PlayerController::Instance->currenRobotController == this)
        PlayerController::Instance->currenRobotController = nullptr;
}

void RobotController::StartRobotAnimation() {
    StartRoutine("LegsAnimatorCoroutine", LegsAnimatorCoroutine());
}

void RobotController::StopAllCoroutinesInRobotController() {
    // Stopping leaves the routine at a wait, so its own reset of isAnimOn is not reached.
    StopAllRoutines();
    // A wave cut short must not block every later one.
    isAnimOn = false;
}

Routine RobotController::LegsAnimatorCoroutine() {
    if (isAnimOn) co_return;
    isAnimOn = true;
    if (magnetAnimator) magnetAnimator->SetTrigger("pump");
    co_await Wait::Seconds(0.3f);
    for (size_t i = 0; i < legsAnimatorList.size(); ++i) {
        if (legsAnimatorList[i]) legsAnimatorList[i]->SetTrigger("pump");
        // No wait follows the last leg. With three legs the magnet pumps at 0 s, the legs at 0.3,
        // 0.6 and 0.9 s, and a new wave may start right after.
        if (i + 1 == legsAnimatorList.size()) break;
        co_await Wait::Seconds(0.3f);
    }
    isAnimOn = false;
}

}  // namespace pp
