#pragma once

#include <glm/glm.hpp>

namespace pp {

class Transform;

// The stepwise zoom that both pool camera controllers offer. The configured
// values and the zoom state are fields of the controller, which hands them in.
class CameraZoom {
  public:
    CameraZoom() = delete;

    // One step back along the camera's local z; ignored once more than
    // `max` steps have been taken (so max + 1 steps are possible).
    static void Out(Transform* camera, float value, float time, int max, int& factor,
                    glm::vec3& actualLocation);
    // One step forward again; ignored while no step out is left to undo.
    static void In(Transform* camera, float value, float time, int& factor, glm::vec3& actualLocation);
};

}  // namespace pp
