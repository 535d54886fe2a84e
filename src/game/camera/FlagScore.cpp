/*
 * Keeps a UI element over a world object while flagenabled is set. Each update refreshes the watch
 * on the target, projects its raised position and moves the element there, using GameObject3dUI's
 * static functions on this component's own fields.
 */
#include "game/camera/FlagScore.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/camera/GameObject3dUI.h"

namespace pp {

void FlagScore::RegisterFields(FieldList& f) {
    f.Add("targetTransform", &FlagScore::targetTransform)
        .Add("mainCanvas", &FlagScore::mainCanvas)
        .Add("yOffset", &FlagScore::yOffset, "m")
        .Add("flagenabled", &FlagScore::flagenabled)
        .Add("flagScoreTxt", &FlagScore::flagScoreTxt);
}
PP_REGISTER_COMPONENT(FlagScore);

// Takes the life token before the first update, so a target destroyed in between is found expired,
// not dereferenced.
void FlagScore::OnCreate() {
    GameObject3dUI::LiveTarget(targetTransform, watched_, watchedLife_);
}

void FlagScore::OnUpdate() {
    // Watched even while switched off, so that a target destroyed meanwhile is noticed.
    Transform* target = GameObject3dUI::LiveTarget(targetTransform, watched_, watchedLife_);
    if (!flagenabled || !target || !mainCanvas) return;
    const auto point =
        GameObject3dUI::CanvasPointOver(mainCanvas, target->Position() + glm::vec3(0.0f, yOffset, 0.0f));
    if (point) GameObject3dUI::PlaceOnCanvas(Object(), *mainCanvas, *point);
}

// Zero can also mean a failed projection; OnUpdate tests the optional instead.
glm::vec3 FlagScore::WorldToUISpace(Canvas* parentCanvas, glm::vec3 worldPos) const {
    return GameObject3dUI::CanvasPointOver(parentCanvas, worldPos + glm::vec3(0.0f, yOffset, 0.0f))
        .value_or(glm::vec3(0.0f));
}

}  // namespace pp
