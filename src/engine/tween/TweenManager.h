#pragma once

#include "engine/tween/TweenHandle.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace pp {

class Transform;
class Tween;

// Owns the running tweens and steps them once a frame (World's tween phase).
// Tweens added during Update, from a callback, take their first step on the
// next Update; ended tweens are dropped after the pass, so callbacks may add,
// kill and chain freely.
class TweenManager {
  public:
    TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;
    ~TweenManager();

    TweenHandle Add(std::shared_ptr<Tween> tween);

    // Each tween advances by scaledDt, or by unscaledDt if it ignores the
    // time scale.
    void Update(float scaledDt, float unscaledDt);

    // Ends every tween on this transform; complete: each jumps to its end
    // value and calls OnComplete. Tweens those callbacks start survive.
    void Kill(const Transform& target, bool complete = false);
    // Ends every tween without callbacks.
    void KillAll();

    size_t ActiveCount() const;

  private:
    void DropEnded();

    std::vector<std::shared_ptr<Tween>> tweens_;
    int passes_ = 0;  // loops over tweens_ in progress; ended tweens are dropped when none is
};

}  // namespace pp
