#include "game/camera/CameraZoom.h"

#include "engine/scene/Transform.h"
#include "engine/services/Log.h"
#include "engine/tween/Tweens.h"

namespace pp {

void CameraZoom::Out(Transform* camera, float value, float time, int max, int& factor,
                     glm::vec3& actualLocation) {
    if (!camera || factor > max) return;
    ++factor;
    Log::Info("ZoomOut");
    Tweens::LocalMoveZ(*camera, actualLocation.z - value, time).SetEase(Ease::OutQuart);
    // Taken from where the camera is now, not where the tween will leave it:
    // a step requested mid-tween is measured from the unfinished position.
    actualLocation = camera->LocalPosition();
    actualLocation.z -= value;
}

void CameraZoom::In(Transform* camera, float value, float time, int& factor, glm::vec3& actualLocation) {
    if (!camera || factor <= 0) return;
    Log::Info("ZoomIn");
    --factor;
    Tweens::LocalMoveZ(*camera, actualLocation.z + value, time).SetEase(Ease::OutQuart);
    actualLocation = camera->LocalPosition();
    actualLocation.z += value;
}

}  // namespace pp
