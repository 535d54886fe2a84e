#include "engine/tween/TweenManager.h"

#include "engine/tween/Tween.h"

#include <algorithm>

namespace pp {

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

TweenHandle TweenManager::Add(std::shared_ptr<Tween> tween) {
    TweenHandle handle(tween);
    if (tween) tweens_.push_back(std::move(tween));
    return handle;
}

void TweenManager::Update(float scaledDt, float unscaledDt) {
    ++passes_;
    // Only the tweens present now are stepped: callbacks may append more.
    // Index access because appending may reallocate; the local shared_ptr
    // keeps a tween alive while its own callbacks run.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<Tween> t = tweens_[i];
        t->Step(t->ignoreTimeScale ? unscaledDt : scaledDt);
    }
    --passes_;
    if (passes_ == 0) DropEnded();
}

void TweenManager::Kill(const Transform& target, bool complete) {
    ++passes_;  // OnComplete may call back in here
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<Tween> t = tweens_[i];
        if (t->Target() == &target) t->Finish(complete);
    }
    --passes_;
    if (passes_ == 0) DropEnded();
}

void TweenManager::KillAll() {
    for (const auto& t : tweens_) t->Finish(false);
    if (passes_ == 0) DropEnded();
}

size_t TweenManager::ActiveCount() const {
    return static_cast<size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->Alive(); }));
}

void TweenManager::DropEnded() {
    std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) { return t->Done() || t->TargetGone(); });
}

}  // namespace pp
