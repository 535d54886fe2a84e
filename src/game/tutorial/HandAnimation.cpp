/*
 * Plays a looping gesture on a UI object by turning a running clock into a pose and writing it
 * relative to a remembered resting place. OnEnable stores that place once and restarts the clock;
 * OnUpdate advances it and passes the time through PoseAt to Apply, which moves the hand and the
 * optional ring. OnDisable applies a neutral pose to undo the motion.
 */
#include "game/tutorial/HandAnimation.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace pp {

void HandAnimation::RegisterFields(FieldList& f) {
    f.Add("gesture", &HandAnimation::gesture)
        .Add("period", &HandAnimation::period, "s")
        .Add("travel", &HandAnimation::travel, "canvas units")
        .Add("ripple", &HandAnimation::ripple)
        .Add("pointsAt", &HandAnimation::pointsAt);
}
PP_REGISTER_COMPONENT(HandAnimation);

HandAnimation::Pose HandAnimation::PoseAt(float t) const {
    Pose pose;
    // Keeping the period at 0.05 s or more and time at zero or more makes the division below
    // defined and holds phase under 1.
    const float p = std::max(period, 0.05f);
    const float phase = std::fmod(std::max(t, 0.0f), p) / p;  // 0..1
    if (gesture == Gesture::Drag) {
        const float a = phase * glm::two_pi<float>();
        pose.offset = {travel.x * std::sin(a), travel.y * std::sin(2.0f * a)};
        pose.scale = 1.0f;
        return pose;
    }
    // Down over the first 35 %, held to 50 %, back up by 80 %, resting after.
    float down = 0.0f;
    if (phase < 0.35f)
        down = phase / 0.35f;
    else if (phase < 0.5f)
        down = 1.0f;
    else if (phase < 0.8f)
        down = 1.0f - (phase - 0.5f) / 0.3f;
    // Smoothstep eases both ends of the dip. At phase 0.175 down is 0.5 before and after, giving
    // an offset of -14 and a scale of 0.92.
    down = down * down * (3.0f - 2.0f * down);
    pose.offset = {0.0f, -28.0f * down};
    pose.scale = 1.0f - 0.16f * down;
    pose.ripple = phase >= 0.35f && phase < 0.95f ? (phase - 0.35f) / 0.6f : 0.0f;
    return pose;
}

void HandAnimation::Apply(const Pose& pose) {
    auto* rect = Object().GetComponent<RectTransform>();
    if (rect) rect->anchoredPosition = home_ + pose.offset;
    GetTransform().SetLocalScale(
        glm::vec3(homeScale_.x * pose.scale, homeScale_.y * pose.scale, homeScale_.z));
    if (!ripple) return;
    ripple->SetActive(pose.ripple > 0.0f);
    ripple->GetTransform().SetLocalScale(
        glm::vec3(0.4f + 1.2f * pose.ripple, 0.4f + 1.2f * pose.ripple, 1.0f));
    if (auto* image = ripple->GetComponent<Image>()) image->colour.a = 0.9f * (1.0f - pose.ripple);
}

void HandAnimation::OnEnable() {
    // Read on the first enable only, so a pose in mid-gesture is never taken as the resting place
    // later.
    if (!hasHome_) {
        if (const auto* rect = Object().GetComponent<RectTransform>()) home_ = rect->anchoredPosition;
        homeScale_ = GetTransform().LocalScale();
        hasHome_ = true;
    }
    time_ = 0.0f;
    Apply(PoseAt(0.0f));
}

void HandAnimation::OnDisable() {
    // Back in its place, so that a layout read while hidden sees where it belongs.
    if (hasHome_) Apply(Pose{});
}

void HandAnimation::SetDrawn(bool drawn) {
    auto* image = Object().GetComponent<Image>();
    if (!image) return;
    // A negative alpha_ means nothing is stored. Without this test a second hidden frame would
    // store the zeroed alpha and the hand would stay invisible.
    if (!drawn && alpha_ < 0.0f) {
        alpha_ = image->colour.a;
        image->colour.a = 0.0f;
    } else if (drawn && alpha_ >= 0.0f) {
        image->colour.a = alpha_;
        alpha_ = -1.0f;
    }
}

void HandAnimation::OnUpdate() {
    time_ += Time::unscaledDeltaTime;
    const bool drawn = !pointsAt || pointsAt->ActiveInHierarchy();
    SetDrawn(drawn);
    Pose pose = PoseAt(time_);
    if (!drawn) pose.ripple = 0.0f;
    Apply(pose);
}

}  // namespace pp
