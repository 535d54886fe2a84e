#include "game/camera/CameraFraming.h"

#include "engine/physics/JointChain.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Canvas.h"
#include "game/camera/CameraController.h"
#include "game/camera/CameraFollower.h"
#include "game/core/PlayEvents.h"
#include "game/poolclean/LevelInfo.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pp {
namespace {

// The dirt is looked up this often, not every frame: the framing eases anyway.
constexpr float kItemLookupSeconds = 0.25f;
constexpr float kMinFieldOfView = 20.0f;
constexpr float kMaxFieldOfView = 95.0f;
// How long the lens eases over to a new rig's goal before it is pinned to it.
constexpr float kTransitionSeconds = 1.2f;

float EaseShare(float rate, float dt) {
    return std::clamp(1.0f - std::exp(-rate * dt), 0.0f, 1.0f);
}

// Tangents of the angles to a point seen from the camera: what the projection divides by.
bool Tangents(const CameraFraming::View& view, glm::vec3 world, glm::vec2& out) {
    const glm::vec3 v = glm::conjugate(view.rotation) * (world - view.position);
    if (v.z < 0.05f) return false;
    out = glm::vec2(v.x, v.y) / v.z;
    return true;
}

}  // namespace

void CameraFraming::RegisterFields(FieldList& f) {
    f.Add("parkFieldOfView", &CameraFraming::parkFieldOfView, "deg")
        .Add("overviewFieldOfView", &CameraFraming::overviewFieldOfView, "deg")
        .Add("zoomSeconds", &CameraFraming::zoomSeconds, "s")
        .Add("hudTop", &CameraFraming::hudTop)
        .Add("bannerBottom", &CameraFraming::bannerBottom)
        .Add("followHeight", &CameraFraming::followHeight)
        .Add("followLift", &CameraFraming::followLift, "m")
        .Add("lookAhead", &CameraFraming::lookAhead, "s")
        .Add("maxLead", &CameraFraming::maxLead, "m")
        .Add("leadRate", &CameraFraming::leadRate, "1/s")
        .Add("shiftRate", &CameraFraming::shiftRate, "1/s")
        .Add("parkMin", &CameraFraming::parkMin, "m")
        .Add("parkMax", &CameraFraming::parkMax, "m")
        .Add("edgeAllowance", &CameraFraming::edgeAllowance, "m")
        .Add("poolMargin", &CameraFraming::poolMargin, "m")
        .Add("poolMinSize", &CameraFraming::poolMinSize, "m")
        .Add("poolEaseRate", &CameraFraming::poolEaseRate, "1/s");
}
PP_REGISTER_COMPONENT(CameraFraming);

glm::vec2 CameraFraming::ShiftToShow(const View& view, float fieldOfView, glm::vec3 world, glm::vec2 ndc) {
    glm::vec2 t;
    if (!Tangents(view, world, t)) return glm::vec2(0.0f);
    const float h = std::tan(glm::radians(fieldOfView) * 0.5f);
    return {ndc.x - t.x / (h * view.aspect), ndc.y - t.y / h};
}

CameraFraming::Lens CameraFraming::Fit(const View& view, const std::vector<glm::vec3>& points, float bottom,
                                       float top, float side, bool low) {
    glm::vec2 lo(std::numeric_limits<float>::max());
    glm::vec2 hi(std::numeric_limits<float>::lowest());
    for (const glm::vec3& p : points) {
        glm::vec2 t;
        if (!Tangents(view, p, t)) continue;
        lo = glm::min(lo, t);
        hi = glm::max(hi, t);
    }
    Lens lens;
    if (lo.x > hi.x) return lens;
    // The free band is (top - bottom) of the height, 2 (top - bottom) in device units.
    const float band = std::max(0.05f, top - bottom);
    const float width = std::max(0.05f, 1.0f - 2.0f * side);
    const float h =
        std::max({(hi.y - lo.y) / (2.0f * band), (hi.x - lo.x) / (2.0f * width * view.aspect), 1e-3f});
    lens.fieldOfView = std::clamp(glm::degrees(2.0f * std::atan(h)), kMinFieldOfView, kMaxFieldOfView);
    const float used = std::tan(glm::radians(lens.fieldOfView) * 0.5f);
    const glm::vec2 mid = (lo + hi) * 0.5f;
    lens.shift = {-mid.x / (used * view.aspect), (bottom + top - 1.0f) - mid.y / used};
    // Room to spare above and below (the width decided): low puts the points on the band's floor.
    if (low) lens.shift.y = std::min(lens.shift.y, (-1.0f + 2.0f * bottom) - lo.y / used);
    return lens;
}

void CameraFraming::Zoom::Aim(float current, float goal, float duration) {
    if (goal == to && seconds > 0.0f) return;
    from = current;
    to = goal;
    elapsed = 0.0f;
    seconds = std::max(duration, 1e-3f);
}

float CameraFraming::Zoom::Step(float dt) {
    elapsed = std::min(elapsed + dt, seconds);
    return from + (to - from) * Evaluate(Ease::InOutQuad, seconds > 0.0f ? elapsed / seconds : 1.0f);
}

const Transform* CameraFraming::Followed() const {
    const CameraFollower* follower = CameraFollower::instance;
    if (!follower || !follower->target || !parent_ || parent_ != &follower->GetTransform()) return nullptr;
    if (!follower->target->Object().IsLive()) return nullptr;
    return follower->target;
}

void CameraFraming::OnLateUpdate() {
    Camera* camera = Object().GetComponent<Camera>();
    if (!camera) return;
    const Transform& t = GetTransform();
    const glm::vec2 screen = Canvas::ScreenSize();
    View view;
    view.position = t.Position();
    view.rotation = t.Rotation();
    view.aspect = screen.x > 0.0f && screen.y > 0.0f ? screen.x / screen.y : 9.0f / 16.0f;
    const Transform* parent = t.Parent();
    const Rig rig = parent && parent->Object().GetComponent<CameraController>() ? Rig::Pool : Rig::Park;
    // A change of rig is a cut; a tour's move from anchor to anchor eases over.
    const bool cut = rig != rig_;
    if (parent != parent_) sinceParent_ = 0.0f;
    rig_ = rig;
    parent_ = parent;
    const float dt = Time::unscaledDeltaTime;
    if (rig == Rig::Pool) {
        FramePool(*camera, view, dt, cut);
    } else {
        // A tour's end hands the camera back to the follower: ease over, do not jump.
        FramePark(*camera, view, dt, cut);
    }
}

void CameraFraming::FramePark(Camera& camera, const View& view, float dt, bool cut) {
    bool startScreen = false;
    PlayEvents::Current().StartScreenAsked.Emit(startScreen);
    const float wanted = startScreen ? overviewFieldOfView : parkFieldOfView;
    if (cut) {
        zoom_ = Zoom{wanted, wanted, 0.0f, 1e-3f};
    } else {
        zoom_.Aim(camera.fieldOfView, wanted, zoomSeconds);
    }
    camera.fieldOfView = zoom_.Step(dt);
    const float bottomNdc = -1.0f + 2.0f * bannerBottom;
    const float topNdc = 1.0f - 2.0f * hudTop;
    const float focusY = bottomNdc + (topNdc - bottomNdc) * followHeight;
    glm::vec2 goal(0.0f, (bottomNdc + topNdc) * 0.5f);
    const Transform* followed = Followed();
    if (followed) {
        const glm::vec3 at = followed->Position();
        if (followed != lastTarget_ || cut || dt <= 0.0f) {
            lead_ = glm::vec3(0.0f);
        } else {
            glm::vec3 velocity = (at - lastFollowed_) / dt;
            velocity.y = 0.0f;
            glm::vec3 want = velocity * lookAhead;
            if (glm::length(want) > maxLead) want *= maxLead / glm::length(want);
            lead_ += (want - lead_) * EaseShare(leadRate, dt);
        }
        lastTarget_ = followed;
        lastFollowed_ = at;
        const glm::vec3 focus = at + lead_ + glm::vec3(0.0f, followLift, 0.0f);
        goal = ShiftToShow(view, camera.fieldOfView, focus, {0.0f, focusY});
        // Keep the picture on the park: an edge of the ground that comes into the free band
        // is moved to the band's edge (in the middle if the band sees past both).
        const float h = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
        auto ndcOf = [&](glm::vec3 p, glm::vec2& out) {
            glm::vec2 tan;
            if (!Tangents(view, p, tan)) return false;
            out = {tan.x / (h * view.aspect) + goal.x, tan.y / h + goal.y};
            return true;
        };
        glm::vec2 near, far, left, right;
        const float a = edgeAllowance;
        if (ndcOf({focus.x, 0.0f, parkMin.y - a}, near) && ndcOf({focus.x, 0.0f, parkMax.y + a}, far)) {
            const float lift = near.y - bottomNdc;  // > 0: the near edge shows above the banner
            const float drop = topNdc - far.y;      // > 0: the far edge shows below the HUD
            if (lift > 0.0f && drop > 0.0f) {
                goal.y += (drop - lift) * 0.5f;
            } else if (lift > 0.0f) {
                goal.y -= std::min(lift, -drop);
            } else if (drop > 0.0f) {
                goal.y += std::min(drop, -lift);
            }
        }
        if (ndcOf({parkMin.x - a, 0.0f, focus.z}, left) && ndcOf({parkMax.x + a, 0.0f, focus.z}, right)) {
            const float inLeft = left.x + 1.0f;
            const float inRight = 1.0f - right.x;
            if (inLeft > 0.0f && inRight > 0.0f) {
                goal.x += (inRight - inLeft) * 0.5f;
            } else if (inLeft > 0.0f) {
                goal.x -= std::min(inLeft, -inRight);
            } else if (inRight > 0.0f) {
                goal.x += std::min(inRight, -inLeft);
            }
        }
    } else {
        lastTarget_ = nullptr;
    }
    // Pinned to its goal while following; eased over after a tour's move from rig to anchor or
    // back, the ease giving way to the pin over kTransitionSeconds so that nothing jumps.
    sinceParent_ += dt;
    const float settled = std::clamp(sinceParent_ / kTransitionSeconds, 0.0f, 1.0f);
    const float k =
        cut ? 1.0f : EaseShare(shiftRate, dt) + (1.0f - EaseShare(shiftRate, dt)) * settled * settled;
    camera.lensShift += (goal - camera.lensShift) * k;
}

void CameraFraming::FramePool(Camera& camera, const View& view, float dt, bool cut) {
    sinceItems_ += dt;
    if (cut || sinceItems_ >= kItemLookupSeconds || points_.empty()) {
        sinceItems_ = 0.0f;
        points_.clear();
        auto square = [&](glm::vec3 c, float half) {
            for (float dx : {-half, half})
                for (float dz : {-half, half}) points_.push_back(c + glm::vec3(dx, 0.0f, dz));
        };
        // The robot: its base, joints and end point (the rig follows the end point).
        const CameraController* controller =
            parent_ ? parent_->Object().GetComponent<CameraController>() : nullptr;
        const Transform* end = controller ? controller->Target() : nullptr;
        if (end) {
            square(end->Position(), poolMinSize * 0.5f);
            for (const Transform* p = end->Parent(); p; p = p->Parent()) {
                const auto* chain = p->Object().GetComponent<JointChain>();
                if (!chain) continue;
                square(p->Position(), poolMargin);
                for (const Transform* j : chain->joints)
                    if (j) square(j->Position(), poolMargin);
                break;
            }
        }
        // The dirt that remains in the level being cleaned.
        const LevelInfo* level = LevelInfo::Instance;
        if (level) {
            const Transform& levelRoot = level->GetTransform();
            for (const SceneObject* item : Object().GetScene().FindAllWithTag("Item")) {
                if (!item->ActiveInHierarchy() || !item->GetTransform().IsChildOf(levelRoot)) continue;
                square(item->GetTransform().Position(), poolMargin);
            }
            // A picture wider than high has room for the whole pool, which the dirt alone would
            // leave cut at the far end: its floor's corners join in. A portrait one is filled by
            // the pool's width already.
            const Transform* floor = levelRoot.Find("Floor");
            if (floor && view.aspect > 1.0f)
                for (float x : {-0.5f, 0.5f})
                    for (float z : {-0.5f, 0.5f}) points_.push_back(floor->TransformPoint({x, 0.5f, z}));
        }
    }
    if (points_.empty()) return;
    const float bottom = bannerBottom;
    const float top = 1.0f - hudTop;
    // The robot stands at the near wall: with room to spare the pool fills the picture above
    // it rather than the deck below it.
    const Lens goal = Fit(view, points_, bottom, top, 0.03f, true);
    if (cut) {
        camera.fieldOfView = goal.fieldOfView;
        camera.lensShift = goal.shift;
        return;
    }
    const float k = EaseShare(poolEaseRate, dt);
    camera.fieldOfView += (goal.fieldOfView - camera.fieldOfView) * k;
    camera.lensShift += (goal.shift - camera.lensShift) * k;
}

}  // namespace pp
