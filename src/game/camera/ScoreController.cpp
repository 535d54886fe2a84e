/*
 * Runs a label's short life: the first start schedules its destruction and, where there is a
 * RectTransform to move, a rise lasting just as long. Prolonging replaces the scheduled
 * destruction but leaves the rise alone, so a prolonged label finishes rising and then rests at
 * the top.
 */
#include "game/camera/ScoreController.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

namespace pp {

void ScoreController::RegisterFields(FieldList& f) {
    f.Add("destroyAfter", &ScoreController::destroyAfter, "s")
        .Add("riseHeight", &ScoreController::riseHeight, "canvas units")
        .Method("DestroyScore", &ScoreController::DestroyScore);
}
PP_REGISTER_COMPONENT(ScoreController);

void ScoreController::OnStart() {
    Invoke("DestroyScore", destroyAfter, [this] { DestroyScore(); });
    // A UI element is placed by its anchors, not by its Transform: rise through anchoredPosition,
    // from wherever the HUD put the label.
    RectTransform* rect = GetComponent<RectTransform>();
    // Checked after the destruction is scheduled, so a label that cannot rise is still removed.
    if (!rect || riseHeight == 0.0f || destroyAfter <= 0.0f) return;
    const float startY = rect->anchoredPosition.y;
    Tweens::Float(
        startY, startY + riseHeight, destroyAfter, [rect](float y) { rect->anchoredPosition.y = y; },
        &Object())
        .SetEase(Ease::OutSine);
}

void ScoreController::Prolong() {
    // Without the cancel, the earlier call would still destroy the label at its old time.
    CancelInvoke("DestroyScore");
    Invoke("DestroyScore", destroyAfter, [this] { DestroyScore(); });
}

void ScoreController::DestroyScore() {
    Object().GetScene().Destroy(&Object());
}

}  // namespace pp
