/*
 * Turns an animator's trigger into one scale pulse. OnStart records the rest scale, and OnUpdate
 * measures every pulse from it.
 */
#include "engine/anim/TriggerPulse.h"

#include "engine/anim/Animator.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"

namespace pp {

void TriggerPulse::RegisterFields(FieldList& f) {
    f.Add("trigger", &TriggerPulse::trigger)
        .Add("factor", &TriggerPulse::factor)
        .Add("duration", &TriggerPulse::duration, "s")
        .Add("axis", &TriggerPulse::axis);
}
PP_REGISTER_COMPONENT(TriggerPulse);

void TriggerPulse::OnStart() {
    restScale_ = GetTransform().LocalScale();
}

void TriggerPulse::OnUpdate() {
    Animator* animator = Object().GetComponent<Animator>();
    if (!animator || !animator->ConsumeTrigger(trigger)) return;
    Transform& t = GetTransform();
    // A new trigger cuts off a running pulse. Without the return to rest, the yoyo would end at
    // the half-way scale.
    Tweens::Kill(t, false);
    t.SetLocalScale(restScale_);
    // With factor 1.3 along y, a rest scale of 2 peaks at 2.6 in y and stays 2 elsewhere.
    const glm::vec3 peak = restScale_ * (glm::vec3(1.0f) + axis * (factor - 1.0f));
    Tweens::Scale(t, peak, duration * 0.5f).SetEase(Ease::OutSine).SetLoops(2, LoopType::Yoyo);
}

}  // namespace pp
