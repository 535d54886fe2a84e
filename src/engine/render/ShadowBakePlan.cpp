#include "engine/render/ShadowBakePlan.h"

#include <algorithm>
#include <limits>

namespace pp {
namespace {

constexpr float kShadowPlanFar = std::numeric_limits<float>::max();
// An empty rectangle: (min x, min y, max x, max y).
constexpr glm::vec4 kShadowPlanNoRect(kShadowPlanFar, kShadowPlanFar, -kShadowPlanFar, -kShadowPlanFar);

}  // namespace

void ShadowBakePlan::Plan(const std::vector<Caster>& casters, const glm::mat4& light, int mapSize) {
    previousKeys_.swap(frameKeys_);
    frameKeys_.clear();
    for (const Caster& c : casters)
        if (!c.small) frameKeys_.push_back({c.key});
    std::sort(frameKeys_.begin(), frameKeys_.end());
    for (Key& k : frameKeys_) {
        const auto it = std::lower_bound(previousKeys_.begin(), previousKeys_.end(), k);
        if (it != previousKeys_.end() && it->hash == k.hash)
            k.stillFrames = std::min(it->stillFrames + 1, kStillFrames);
    }
    // Still: unmoved for kStillFrames (for as long as the keys were followed, at the start), so
    // that a caster that only pauses does not bring about a bake when it moves on.
    trackedFrames_ = std::min(trackedFrames_ + 1, kStillFrames);
    const auto still = [&](const Key& k) { return k.stillFrames >= trackedFrames_; };
    const auto has = [](const std::vector<Key>& keys, uint64_t hash) {
        return std::binary_search(keys.begin(), keys.end(), Key{hash});
    };
    bool unbakedStill = false;
    for (const Key& k : frameKeys_) unbakedStill |= still(k) && !has(bakedKeys_, k.hash);
    ++framesSinceBake_;
    rebake_ = !valid_ || size_ != mapSize || light_ != light ||
              !std::includes(frameKeys_.begin(), frameKeys_.end(), bakedKeys_.begin(), bakedKeys_.end()) ||
              (unbakedStill && framesSinceBake_ >= kStillFrames);
    if (rebake_) {
        bakedKeys_.clear();
        for (const Key& k : frameKeys_)
            if (still(k)) bakedKeys_.push_back(k);
        framesSinceBake_ = 0;
        light_ = light;
        size_ = mapSize;
        valid_ = true;
        workingFresh_ = false;
    }
    // A key baked twice (two casters in one place) stays baked for both.
    std::vector<Key> unclaimed = bakedKeys_;
    baked_.assign(casters.size(), false);
    movingRect_ = kShadowPlanNoRect;
    for (size_t i = 0; i < casters.size(); ++i) {
        const Caster& c = casters[i];
        auto it =
            c.small ? unclaimed.end() : std::lower_bound(unclaimed.begin(), unclaimed.end(), Key{c.key});
        if (it != unclaimed.end() && it->hash == c.key) {
            unclaimed.erase(it);
            baked_[i] = true;
        } else {
            AddMoving(c.rect);
        }
    }
}

void ShadowBakePlan::Forget() {
    valid_ = false;
    workingFresh_ = false;
}

void ShadowBakePlan::AddMoving(glm::vec4 rect) {
    movingRect_ = {glm::min(glm::vec2(movingRect_), glm::vec2(rect)),
                   glm::max(glm::vec2(movingRect_.z, movingRect_.w), glm::vec2(rect.z, rect.w))};
}

glm::ivec4 ShadowBakePlan::TakeRestore(int mapSize) {
    const glm::ivec4 whole(0, 0, mapSize, mapSize);
    const glm::ivec4 restore = workingFresh_ ? dirty_ : whole;
    workingFresh_ = true;
    dirty_ = glm::ivec4(0);
    if (movingRect_.x > movingRect_.z || movingRect_.y > movingRect_.w) return restore;
    // This frame's moving casters' texels, and one more each side, for the next frame.
    movingRect_ = glm::clamp(movingRect_, glm::vec4(-1.0f), glm::vec4(1.0f));
    const glm::vec2 size(static_cast<float>(mapSize));
    const glm::ivec2 lo = glm::ivec2(glm::floor((glm::vec2(movingRect_) * 0.5f + 0.5f) * size)) - 1;
    const glm::ivec2 hi =
        glm::ivec2(glm::ceil((glm::vec2(movingRect_.z, movingRect_.w) * 0.5f + 0.5f) * size)) + 1;
    dirty_ = glm::clamp(glm::ivec4(lo, hi), glm::ivec4(0), glm::ivec4(mapSize));
    if (dirty_.z <= dirty_.x || dirty_.w <= dirty_.y) dirty_ = glm::ivec4(0);
    return restore;
}

}  // namespace pp
