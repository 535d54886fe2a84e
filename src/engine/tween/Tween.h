#pragma once

#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace pp {

class Transform;

// One running tween, owned by the TweenManager and reached by game code only
// through a TweenHandle. What it animates is given as two functions, so the
// same stepping, looping and callbacks serve positions, rotations, scales and
// plain values alike.
class Tween {
  public:
    // Writes the value for eased progress p (0 = start, 1 = end; OutBack
    // goes past 1).
    using Applier = std::function<void(float p)>;
    // Reads the start values at the moment the tween starts (after its
    // delay, so chained tweens begin where the previous one ended) and
    // returns the Applier that interpolates from them.
    using Starter = std::function<Applier()>;

    // `target` lets TweenManager::Kill find the tweens of a transform; `life`
    // is the LifeToken of the object the tween writes to. When `watchLife` is
    // false the tween belongs to nobody and ends only by itself or by Kill.
    Tween(Starter starter, float duration, const Transform* target, std::weak_ptr<bool> life, bool watchLife);

    Ease ease = Ease::Default;
    float delay = 0.0f;
    int loops = 1;  // -1: endless
    LoopType loopType = LoopType::Restart;
    bool ignoreTimeScale = false;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;

    const Transform* Target() const { return target_; }
    bool Started() const { return started_; }
    bool Done() const { return done_; }
    bool TargetGone() const { return watchLife_ && life_.expired(); }
    bool Alive() const { return !done_ && !TargetGone(); }

    // Advances by dt seconds of the tween's own clock: counts down the
    // delay, starts, writes the value, then calls OnUpdate and, on the last
    // step, OnComplete. A tween whose target has gone ends without a call.
    void Step(float dt);
    // Ends the tween now. complete: first jump to the end value and call
    // OnComplete once. Nothing happens to a tween that has already ended.
    void Finish(bool complete);

  private:
    void Start();
    // Progress before easing at the very end: 0 when the last loop is a Yoyo
    // leg back to the start.
    float FinalProgress() const;
    void CallUpdate();
    void CallComplete();

    Starter starter_;
    Applier apply_;
    float duration_;
    const Transform* target_;
    std::weak_ptr<bool> life_;
    bool watchLife_;
    bool started_ = false;
    bool done_ = false;
    float elapsed_ = 0.0f;  // within the current leg
    int64_t leg_ = 0;       // loops played through so far
};

}  // namespace pp
