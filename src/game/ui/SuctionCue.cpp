/*
 * Animates a set of rings around the magnet head's screen position while the magnet is held and
 * able to suck. OnLateUpdate decides once per frame whether the cue is on, advances one shared
 * clock, and asks RingAt for the size and alpha of each ring from that clock and the ring's index.
 */
#include "game/ui/SuctionCue.h"

#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/poolclean/MagnetCollider.h"
#include "game/poolclean/RobotController.h"

#include <algorithm>
#include <cmath>

namespace pp {

void SuctionCue::RegisterFields(FieldList& f) {
    f.Add("rings", &SuctionCue::rings).Add("period", &SuctionCue::period, "s");
}
PP_REGISTER_COMPONENT(SuctionCue);

// The index shifts each ring by an equal share of the period. With 3 rings, period 0.6 and t 0.3,
// ring 1 has phase 0.5 + 0.333 = 0.833, giving scale 0.78 and alpha 0.44. The floor of 0.05 avoids
// a division by zero.
SuctionCue::Look SuctionCue::RingAt(float t, int index, int count, float period) {
    const float p = std::max(period, 0.05f);
    const float offset = count > 0 ? static_cast<float>(index) / static_cast<float>(count) : 0.0f;
    const float phase = std::fmod(std::max(t, 0.0f) / p + offset, 1.0f);
    // From wide and faint to small and bright at the head: drawn in.
    return {2.2f - 1.7f * phase, 0.15f + 0.7f * phase * (1.0f - 0.6f * phase)};
}

void SuctionCue::OnLateUpdate() {
    const MagnetCollider* volume = MagnetCollider::Instance;
    const RobotController* robot = RobotController::Instance;
    const Camera* cam = Camera::Main();
    const bool on =
        volume && volume->IsMouseDown() && volume->canSuckItem && robot && robot->MagnetPosTransform && cam;
    // Back to 0 when off, so every pull starts with the same ring layout.
    time_ = on ? time_ + Time::unscaledDeltaTime : 0.0f;
    glm::vec3 screen{0.0f};
    if (on) screen = cam->WorldToScreenPoint(robot->MagnetPosTransform->Position(), Canvas::ScreenSize());
    const int count = static_cast<int>(rings.size());
    for (int i = 0; i < count; ++i) {
        SceneObject* ring = rings[static_cast<size_t>(i)];
        if (!ring) continue;
        // A depth of zero or less means the head is not in front of the camera, where its
        // projected position is useless.
        const bool show = on && screen.z > 0.0f;
        if (ring->ActiveSelf() != show) ring->SetActive(show);
        if (!show) continue;
        const Look look = RingAt(time_, i, count, period);
        if (auto* rect = ring->GetComponent<RectTransform>()) rect->SetScreenPosition({screen.x, screen.y});
        ring->GetTransform().SetLocalScale(glm::vec3(look.scale, look.scale, 1.0f));
        if (auto* image = ring->GetComponent<Image>()) image->colour.a = look.alpha;
    }
}

}  // namespace pp
