#pragma once

#include "engine/scene/Behaviour.h"

#include <memory>

namespace pp {

class Camera;
class FieldList;

// A billboard: after every per-frame update, so after the camera has moved,
// the object takes the main camera's orientation, which keeps flat labels
// readable from any view.
class UILookatCamera : public Behaviour {
  public:
    static void RegisterFields(FieldList& f);

    void OnCreate() override;
    void OnLateUpdate() override;

    // The camera faced; null until there is a main camera.
    Camera* FacedCamera();

  private:
    Camera* mainCam = nullptr;
    // The camera may go away with its rig; then the current main camera takes over.
    std::weak_ptr<bool> mainCamLife;
};

}  // namespace pp
