/*
 * Pins a UI element over a world object by turning the world point into a screen point and then a
 * canvas point. Each update goes through LiveTarget first, since the raw pointer alone cannot show
 * that its object was destroyed. The static steps work only on what they are handed, so another
 * marker can use them with its own fields.
 */
#include "game/camera/GameObject3dUI.h"

#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace pp {

void GameObject3dUI::RegisterFields(FieldList& f) {
    f.Add("targetTransform", &GameObject3dUI::targetTransform)
        .Add("mainCanvas", &GameObject3dUI::mainCanvas)
        .Add("yOffset", &GameObject3dUI::yOffset, "m");
}
PP_REGISTER_COMPONENT(GameObject3dUI);

void GameObject3dUI::OnCreate() {
    LiveTarget(targetTransform, watched_, watchedLife_);
}

void GameObject3dUI::OnUpdate() {
    Transform* target = LiveTarget(targetTransform, watched_, watchedLife_);
    if (!target || !mainCanvas) return;
    const auto point = CanvasPointOver(mainCanvas, target->Position() + glm::vec3(0.0f, yOffset, 0.0f));
    // Without a point the element keeps its last position instead of jumping to the canvas origin.
    if (point) PlaceOnCanvas(Object(), *mainCanvas, *point);
}

glm::vec3 GameObject3dUI::WorldToUISpace(Canvas* parentCanvas, glm::vec3 worldPos) const {
    return CanvasPointOver(parentCanvas, worldPos + glm::vec3(0.0f, yOffset, 0.0f)).value_or(glm::vec3(0.0f));
}

std::optional<glm::vec3> GameObject3dUI::CanvasPointOver(const Canvas* canvas, glm::vec3 worldPoint) {
    const Camera* cam = Camera::Main();
    if (!canvas || !cam) return std::nullopt;
    const glm::vec3 screen = cam->WorldToScreenPoint(worldPoint, Canvas::ScreenSize());
    if (screen.z <= 0.0f) return std::nullopt;
    // Every canvas is a screen overlay: no camera of its own takes part.
    const glm::vec2 local = canvas->ScreenToCanvas({screen.x, screen.y});
    return glm::vec3(local, 0.0f);
}

void GameObject3dUI::PlaceOnCanvas(SceneObject& element, const Canvas& canvas, glm::vec3 canvasPoint) {
    RectTransform* rect = element.GetComponent<RectTransform>();
    if (!rect) return;
    // Through the screen, so that an element under another canvas than
    // `canvas` still lands on the same spot of the window.
    rect->SetScreenPosition(canvas.CanvasToScreen({canvasPoint.x, canvasPoint.y}));
}

Transform* GameObject3dUI::LiveTarget(Transform*& field, Transform*& watched, std::weak_ptr<bool>& life) {
    // A newly assigned pointer is dereferenced here for its token, so its object must still exist
    // at the first call after the assignment.
    if (field != watched) {
        watched = field;
        life = field ? std::weak_ptr<bool>(field->Object().LifeToken()) : std::weak_ptr<bool>();
    }
    // An empty weak_ptr also counts as expired, hence the test of watched. Clearing both pointers
    // leaves them equal, so later calls skip the token lookup and return null.
    if (watched && life.expired()) {
        field = nullptr;
        watched = nullptr;
    }
    return field;
}

}  // namespace pp
