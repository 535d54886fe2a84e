/*
 * Replays a scale tween on each enable, growing the element from a share of its layout scale to
 * the full size.
 */
#include "game/ui/PopIn.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"

namespace pp {

void PopIn::RegisterFields(FieldList& f) {
    f.Add("duration", &PopIn::duration, "s").Add("from", &PopIn::from);
}
PP_REGISTER_COMPONENT(PopIn);

void PopIn::OnEnable() {
    Transform& t = GetTransform();
    // Read once only: a later enable may interrupt a running tween, and the half-grown scale would
    // then become the target.
    if (!hasScale_) {
        const glm::vec3 s = t.LocalScale();
        scaleX_ = s.x;
        scaleY_ = s.y;
        scaleZ_ = s.z;
        hasScale_ = true;
    }
    const glm::vec3 target(scaleX_, scaleY_, scaleZ_);
    Tweens::Kill(t, false);
    t.SetLocalScale(glm::vec3(target.x * from, target.y * from, target.z));
    Tweens::Scale(t, target, duration).SetEase(Ease::OutBack);
}

}  // namespace pp
