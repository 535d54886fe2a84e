/*
 * Moves an object up and down around a remembered local position, with the lift computed from the
 * time since it was enabled.
 */
#include "game/tutorial/GuideBob.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace pp {

void GuideBob::RegisterFields(FieldList& f) {
    f.Add("height", &GuideBob::height, "m").Add("period", &GuideBob::period, "s");
}
PP_REGISTER_COMPONENT(GuideBob);

float GuideBob::LiftAt(float t) const {
    // The floor on the period prevents a division by zero. With period 0.8, t = 0.4 gives phase
    // 0.5 and the full height.
    const float p = std::max(period, 0.05f);
    const float phase = std::fmod(std::max(t, 0.0f), p) / p;
    // |sin| makes the bounce: it meets the bottom in a sharp point, like a ball.
    return height * std::abs(std::sin(phase * 3.14159265f));
}

void GuideBob::OnEnable() {
    // Taken once only: a second enabling may find the arrow in mid-bounce, and its home would
    // creep upwards.
    if (!hasHome_) {
        home_ = GetTransform().LocalPosition();
        hasHome_ = true;
    }
    time_ = 0.0f;
}

void GuideBob::OnUpdate() {
    time_ += Time::unscaledDeltaTime;
    GetTransform().SetLocalPosition(home_ + glm::vec3(0.0f, LiftAt(time_), 0.0f));
}

}  // namespace pp
