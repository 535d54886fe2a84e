#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/time/Routine.h"
#include "game/camera/CameraFollowType.h"

#include <glm/glm.hpp>

#include <memory>

namespace pp {

class FieldList;
class Transform;

// The pool camera rig. Once given a target (the robot arm's end point) it
// holds its height a fixed offset above the target's, keeping its own x and
// z; it also offers a camera shake and a stepwise zoom.
class CameraController : public Behaviour {
  public:
    static inline CameraController* instance = nullptr;

    // The follow step is active.
    bool _followMagnet = false;
    // Set by ToggleFollowChar; nothing else reads it.
    bool _followCharacter = false;
    // The update phase of the follow step.
    CameraFollowType Type = CameraFollowType::LateUpdate;
    // Target taken when the rig first becomes active.
    Transform* targetObject = nullptr;
    // Height of the rig above the target, world units.
    float YoffsetWithMagnet = 0.0f;
    // Shake length at a decrease factor of 1.
    float shakeDuration = 0.2f;
    // Shake radius, world units.
    float shakeAmount = 0.7f;
    // Speed at which the shake time runs out.
    float decreaseFactor = 1.0f;
    // Moved along its local z by the zoom.
    Transform* zoom_Camera = nullptr;
    // Local z distance of one zoom step.
    float zoom_Value = 2.0f;
    // Duration of one zoom step.
    float zoom_Time = 0.5f;
    // Limit of zoom-out steps.
    int zoom_Max = 2;

    void OnCreate() override;
    // Takes targetObject, which switches the follow on.
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnUpdate() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

    // Follows NewTarget from the next step on, without a transition.
    void SetNewTarget(Transform* NewTarget);
    void ToggleFollowChar(bool enable);
    // Jitters the rig around where it is now; it stays at the last jitter.
    void Shake();
    void ZoomOut();
    void ZoomIn();

    // The followed transform; null once its object has been destroyed.
    Transform* Target() const;
    int ZoomFactor() const { return zoomFactor; }

    static void RegisterFields(FieldList& f);

  private:
    void FollowStep();
    Routine ShakeCamera();

    Transform* target = nullptr;
    // The target's object may be destroyed with the robot it belongs to.
    std::weak_ptr<bool> targetLife;
    glm::vec3 originalPos{0.0f};
    int zoomFactor = 0;
    glm::vec3 actualZoomLocation{0.0f};
};

}  // namespace pp
