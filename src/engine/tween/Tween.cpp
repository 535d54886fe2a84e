#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace pp {

Tween::Tween(Starter starter, float duration, const Transform* target, std::weak_ptr<bool> life,
             bool watchLife)
    : starter_(std::move(starter)),
      duration_(std::max(duration, 0.0f)),
      target_(target),
      life_(std::move(life)),
      watchLife_(watchLife) {}

void Tween::Start() {
    started_ = true;
    if (starter_) apply_ = starter_();
    starter_ = nullptr;  // frees whatever it captured
}

float Tween::FinalProgress() const {
    if (loops < 0 || loopType != LoopType::Yoyo) return 1.0f;
    return std::max(loops, 1) % 2 == 0 ? 0.0f : 1.0f;
}

void Tween::CallUpdate() {
    if (!onUpdate) return;
    // Called from a local so that the callback may replace itself.
    std::function<void()> fn = std::move(onUpdate);
    fn();
    if (!onUpdate) onUpdate = std::move(fn);
}

void Tween::CallComplete() {
    // Moved out first: it runs once, and may set a new OnComplete or start
    // new tweens without pulling the function out from under itself.
    std::function<void()> fn = std::move(onComplete);
    onComplete = nullptr;
    if (fn) fn();
}

void Tween::Step(float dt) {
    if (done_) return;
    if (TargetGone()) {
        done_ = true;
        return;
    }
    if (!started_) {
        if (delay > 0.0f) {
            delay -= dt;
            if (delay > 0.0f) return;
            dt = -delay;  // the part of this step left after the delay
            delay = 0.0f;
        }
        Start();
    }

    const int64_t legs = loops < 0 ? -1 : std::max(loops, 1);
    bool finished = false;
    float progress;
    if (duration_ <= 0.0f) {
        // Nothing to interpolate: a finite tween ends on its first step.
        if (legs > 0) {
            leg_ = legs - 1;
            finished = true;
        }
        progress = 1.0f;
    } else {
        elapsed_ += dt;
        if (elapsed_ >= duration_) {
            const auto passed = static_cast<int64_t>(std::floor(elapsed_ / duration_));
            if (legs > 0 && leg_ + passed >= legs) {
                leg_ = legs - 1;
                elapsed_ = duration_;
                finished = true;
            } else {
                leg_ += passed;
                elapsed_ = std::clamp(elapsed_ - static_cast<float>(passed) * duration_, 0.0f, duration_);
            }
        }
        progress = finished ? 1.0f : std::min(elapsed_ / duration_, 1.0f);
    }
    if (loopType == LoopType::Yoyo && leg_ % 2 == 1) progress = 1.0f - progress;

    if (apply_) apply_(Evaluate(ease, progress));
    CallUpdate();
    if (done_) return;  // OnUpdate killed it
    if (finished) {
        done_ = true;
        CallComplete();
    }
}

void Tween::Finish(bool complete) {
    if (done_) return;
    done_ = true;
    if (!complete || TargetGone()) return;
    if (!started_) Start();
    if (apply_) apply_(Evaluate(ease, FinalProgress()));
    CallComplete();
}

}  // namespace pp
