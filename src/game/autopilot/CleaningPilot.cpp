#include "game/autopilot/CleaningPilot.h"

#include "engine/input/ScriptedInput.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/core/GameManager.h"
#include "game/poolclean/ChunkParentController.h"
#include "game/poolclean/ItemController.h"
#include "game/poolclean/LevelInfo.h"
#include "game/poolclean/MagnetCollider.h"
#include "game/poolclean/MagnetController.h"
#include "game/poolclean/PlayerController.h"

#include <limits>

namespace pp {

namespace {
// Beyond the control circle the head's pull still reaches this far.
constexpr float kPullReach = 1.2f;
// Without a sucked item for this long the current target counts as stuck.
constexpr float kStuckSeconds = 3.0f;
constexpr float kBanSeconds = 12.0f;
constexpr float kDropSeconds = 0.3f;
// The finger stays down but the stick reads zero inside the dead zone.
constexpr glm::vec2 kHold{0.001f, 0.0f};
}  // namespace

void CleaningPilot::Stop() {
    input_.SetStick({0.0f, 0.0f});
    target_ = nullptr;
}

SceneObject* CleaningPilot::PickTarget() {
    const PlayerController* player = PlayerController::Instance;
    const LevelInfo* level = LevelInfo::Instance;
    const MagnetController* head = player ? player->currentMagnetController : nullptr;
    if (!player || !level || !head || !player->endPointTransform) return nullptr;
    const glm::vec3 from = player->endPointTransform->Position();
    SceneObject* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const ChunkParentController* chunk : level->chunkParentControllerList) {
        if (!chunk || !chunk->Object().ActiveInHierarchy()) continue;
        for (Transform* child : chunk->GetTransform().Children()) {
            SceneObject& o = child->Object();
            const auto* item = o.GetComponent<ItemController>();
            if (!o.ActiveInHierarchy() || !item || item->isRVItem || item->IsSucked() ||
                !head->CanSuck(item->id))
                continue;
            if (auto ban = banned_.find(&o); ban != banned_.end() && ban->second > time_) continue;
            const glm::vec3 p = child->Position();
            if (glm::length(p - player->Center()) > player->radius + kPullReach) continue;
            const float score = glm::length(p - from);
            if (score < bestScore) {
                bestScore = score;
                best = &o;
            }
        }
    }
    return best;
}

CleaningPilot::State CleaningPilot::Step(float dt) {
    time_ += dt;
    PlayerController* player = PlayerController::Instance;
    const bool gameOn = GameManager::instance && GameManager::instance->isGameOn;
    if (!player || !gameOn || !player->targetControlTransform) {
        reason_ = "no pool is being cleaned";
        Stop();
        return State::Blocked;
    }
    if (!player->CanCallPoolNow()) {
        Stop();
        return State::Clean;
    }
    if (!player->allowNormalPlayMovement) {
        // Steering is off (an offer is open, or the run is about to start).
        reason_ = "the robot cannot move";
        Stop();
        return State::Working;
    }

    if (player->numberOfItemsCollected != lastCollected_) {
        lastCollected_ = player->numberOfItemsCollected;
        lastProgress_ = time_;
    }
    if (time_ < releaseUntil_) {
        input_.SetStick({0.0f, 0.0f});
        return State::Working;
    }

    const bool targetGone = !target_ || targetAlive_.expired() || !target_->ActiveInHierarchy() ||
                            target_->GetComponent<ItemController>()->IsSucked();
    if (!targetGone && time_ - lastProgress_ > kStuckSeconds && time_ - targetSince_ > kStuckSeconds) {
        // Stuck behind something, or pinned by dirt the head cannot take: try elsewhere.
        banned_[target_] = time_ + kBanSeconds;
        target_ = nullptr;
        lastProgress_ = time_;
        releaseUntil_ = time_ + kDropSeconds;
        input_.SetStick({0.0f, 0.0f});
        return State::Working;
    }
    if (targetGone) {
        target_ = PickTarget();
        targetSince_ = time_;
        if (!target_) {
            if (!banned_.empty()) {
                banned_.clear();
                return State::Working;
            }
            reason_ = "no dirt left that this magnet can suck";
            Stop();
            return State::Blocked;
        }
        targetAlive_ = target_->LifeToken();
    }

    // Steer the target control toward the item, in the control's own axes:
    // the joystick's x runs against its local x.
    const Transform& control = *player->targetControlTransform;
    const glm::vec3 local =
        control.InverseTransformDirection(target_->GetTransform().Position() - control.Position());
    glm::vec2 stick{-local.x, local.y};
    const float distance = glm::length(stick);
    if (distance < 0.15f) {
        input_.SetStick(kHold);
        return State::Working;
    }
    stick /= distance;
    const float speed = std::min(player->movementSpeedX, player->movementSpeedY);
    // Slow down near the item so the target does not overshoot in one frame.
    const float gain = std::min(1.0f, distance / std::max(speed * 0.25f, 0.01f));
    input_.SetStick(stick * std::max(gain, 0.3f));
    return State::Working;
}

}  // namespace pp
