/*
 * Looks once a frame for an item that the held magnet attracts but its head cannot suck, and turns
 * that yes or no into a delayed hint. OnUpdate does the search, Step runs the two clocks, and the
 * hint's own active state serves as the memory of whether it is showing.
 */
#include "game/ui/HeavyDirtHint.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "game/poolclean/ItemController.h"
#include "game/poolclean/MagnetCollider.h"
#include "game/poolclean/MagnetController.h"

namespace pp {

void HeavyDirtHint::RegisterFields(FieldList& f) {
    f.Add("hint", &HeavyDirtHint::hint)
        .Add("showAfter", &HeavyDirtHint::showAfter, "s")
        .Add("hideAfter", &HeavyDirtHint::hideAfter, "s");
}
PP_REGISTER_COMPONENT(HeavyDirtHint);

// Each branch zeroes the other clock, so only unbroken time counts: with showAfter 1, two holds of
// 0.6 s split by one free frame show nothing. A hint already shown stays through a new hold at
// once.
bool HeavyDirtHint::Step(bool heavyHeld, float dt, float& held, float& free, bool shown, float showAfter,
                         float hideAfter) {
    if (heavyHeld) {
        held += dt;
        free = 0.0f;
        return shown || held >= showAfter;
    }
    held = 0.0f;
    free += dt;
    return shown && free < hideAfter;
}

void HeavyDirtHint::OnUpdate() {
    if (!hint) return;
    bool heavy = false;
    const MagnetCollider* volume = MagnetCollider::Instance;
    const MagnetController* head = MagnetController::Instance;
    if (volume && head && volume->IsMouseDown()) {
        for (const SceneObject* item : volume->itemControllerList) {
            const auto* dirt = item ? item->GetComponent<ItemController>() : nullptr;
            if (dirt && dirt->isAttracted && !dirt->IsSucked() && !head->CanSuck(dirt->id)) {
                heavy = true;
                break;
            }
        }
    }
    const bool show = Step(heavy, Time::deltaTime, held_, free_, hint->ActiveSelf(), showAfter, hideAfter);
    // Acts on a change only, not every frame.
    if (show != hint->ActiveSelf()) hint->SetActive(show);
}

}  // namespace pp
