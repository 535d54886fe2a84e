#pragma once

#include "engine/scene/Behaviour.h"
#include "game/camera/CameraTwoFollowType.h"

#include <glm/glm.hpp>

#include <memory>

namespace pp {

class FieldList;
class Transform;

// A second pool camera rig with a smoothed follow along x, y or both, and a
// glide back to where it started when neither axis is tracked. No game flow
// switches its follow on: only a layout with followMagnet set does.
class CameraControllerNormalGP : public Behaviour {
  public:
    static inline CameraControllerNormalGP* instance = nullptr;

    // The follow step is active.
    bool followMagnet = false;
    // Axes tracked.
    bool followXaxis = false;
    bool followYaxis = true;
    // The update phase of the follow step.
    CameraTwoFollowType Type = CameraTwoFollowType::LateUpdate;
    // Target taken at start.
    Transform* targetObject = nullptr;
    // The offset to the target is measured in the target's local axes.
    bool rotateWithTargetOnY = false;
    // Share of the way closed per follow step, clamped to 0..1.
    float smoothSpeed = 0.125f;
    // Extra offset added on every step of y-only tracking.
    glm::vec3 offsetWithMagnet{0.0f};
    // Set at start while the tutorial is pending; nothing else reads it.
    bool isTutorialShowOn = false;
    Transform* zoom_Camera = nullptr;
    float zoom_Value = 2.0f;
    float zoom_Time = 0.5f;
    int zoom_Max = 2;

    void OnCreate() override;
    // Takes targetObject and remembers the start position.
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnUpdate() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

    // Follows NewTarget keeping the rig's present offset to it; does not
    // switch the follow on.
    void SetNewTarget(Transform* NewTarget);
    void ToggleFollowMagent(bool enable);
    void ZoomOut();
    void ZoomIn();

    // The followed transform; null once its object has been destroyed.
    Transform* Target() const;
    glm::vec3 Offset() const { return offset; }
    glm::vec3 OriginalCamPos() const { return originalCamPos; }
    int ZoomFactor() const { return zoomFactor; }

    static void RegisterFields(FieldList& f);

  private:
    void FollowStep();

    Transform* target = nullptr;
    std::weak_ptr<bool> targetLife;
    glm::vec3 originalCamPos{0.0f};
    glm::vec3 offset{0.0f};
    int zoomFactor = 0;
    glm::vec3 actualZoomLocation{0.0f};
};

}  // namespace pp
