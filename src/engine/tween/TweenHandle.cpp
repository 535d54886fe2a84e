/*
 * Lets game code adjust or end a tween it does not own, so a handle may outlast its tween. The
 * setters go through Live, do nothing once the tween has ended or its target has gone, and return
 * a handle for chaining.
 */
#include "engine/tween/TweenHandle.h"

#include "engine/tween/Tween.h"

namespace pp {

std::shared_ptr<Tween> TweenHandle::Live() const {
    std::shared_ptr<Tween> t = tween_.lock();
    return t && t->Alive() ? t : nullptr;
}

TweenHandle TweenHandle::SetEase(Ease ease) {
    if (auto t = Live()) t->ease = ease;
    return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) {
    // Once the tween has started its delay is over, so a later change is ignored.
    if (auto t = Live(); t && !t->Started()) t->delay = seconds;
    return *this;
}

TweenHandle TweenHandle::SetLoops(int n, LoopType type) {
    if (auto t = Live()) {
        t->loops = n < 0 ? -1 : n;
        t->loopType = type;
    }
    return *this;
}

TweenHandle TweenHandle::OnUpdate(std::function<void()> fn) {
    if (auto t = Live()) t->onUpdate = std::move(fn);
    return *this;
}

TweenHandle TweenHandle::OnComplete(std::function<void()> fn) {
    if (auto t = Live()) t->onComplete = std::move(fn);
    return *this;
}

TweenHandle TweenHandle::SetUpdate(bool ignoreTimeScale) {
    if (auto t = Live()) t->ignoreTimeScale = ignoreTimeScale;
    return *this;
}

void TweenHandle::Kill(bool complete) {
    // Live is not needed: Finish makes the same checks, and marks the tween done even when its
    // target has gone.
    if (auto t = tween_.lock()) t->Finish(complete);
}

bool TweenHandle::IsActive() const {
    return Live() != nullptr;
}

}  // namespace pp
