/*
 * Turns its object parallel to the main camera's view in each late update, finding the camera
 * through a cached pointer that FacedCamera renews once the camera's life token expires.
 */
#include "game/camera/UILookatCamera.h"

#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace pp {

void UILookatCamera::RegisterFields(FieldList&) {}
PP_REGISTER_COMPONENT(UILookatCamera);

void UILookatCamera::OnCreate() {
    mainCam = nullptr;
    FacedCamera();
}

Camera* UILookatCamera::FacedCamera() {
    if (mainCam && mainCamLife.expired()) mainCam = nullptr;
    if (!mainCam) {
        mainCam = Camera::Main();
        mainCamLife = mainCam ? std::weak_ptr<bool>(mainCam->Object().LifeToken()) : std::weak_ptr<bool>();
    }
    return mainCam;
}

void UILookatCamera::OnLateUpdate() {
    const Camera* cam = FacedCamera();
    if (!cam) return;
    Transform& t = GetTransform();
    const Transform& view = cam->GetTransform();
    // Aims along the camera's forward, not at its position, so labels away from the screen centre
    // stay parallel to the view instead of tilting.
    t.LookAt(t.Position() + view.Forward(), view.Up());
}

}  // namespace pp
