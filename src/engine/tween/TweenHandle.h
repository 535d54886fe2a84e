#pragma once

#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"

#include <functional>
#include <memory>

namespace pp {

class Tween;

// Game code's grip on a tween. It does not keep the tween alive: once the
// tween has ended every call is a harmless no-op, so a handle may be kept
// around and used without checking. Setters return a copy of the handle for
// chaining, e.g. Tweens::Move(t, p, 1).SetEase(Ease::OutBack).SetDelay(0.5f).
class TweenHandle {
  public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<Tween> tween) : tween_(std::move(tween)) {}

    TweenHandle SetEase(Ease ease);
    // Seconds before the tween starts; ignored once it has started.
    TweenHandle SetDelay(float seconds);
    // n loops in all (-1: endless, which never completes). For Yoyo each
    // loop is one leg, so 2 loops go there and back.
    TweenHandle SetLoops(int n, LoopType type = LoopType::Restart);
    // Called after every step that wrote a value, the last one included.
    TweenHandle OnUpdate(std::function<void()> fn);
    // Called once when the tween reaches its end (or is killed with
    // complete = true); it may start new tweens, on the same target too.
    TweenHandle OnComplete(std::function<void()> fn);
    // true: advance with unscaled time, so the tween runs while the game is
    // paused by Time::timeScale = 0.
    TweenHandle SetUpdate(bool ignoreTimeScale);

    // complete: jump to the end value and call OnComplete; otherwise stop
    // where it is and call nothing.
    void Kill(bool complete = false);
    bool IsActive() const;

  private:
    std::shared_ptr<Tween> Live() const;

    std::weak_ptr<Tween> tween_;
};

}  // namespace pp
