#pragma once

#include "engine/scene/Component.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace pp {

class Collider;
struct Collision;
class Routine;

// Per-frame hooks a behaviour overrides. Only those it overrides are
// called: the scene keeps one list per hook.
enum HookBits : uint32_t {
    kHookUpdate = 1u << 0,
    kHookLateUpdate = 1u << 1,
    kHookFixedUpdate = 1u << 2,
    kHookTrigger = 1u << 3,
    kHookCollision = 1u << 4,
    kHookFocus = 1u << 5,
    kHookQuit = 1u << 6,
};
enum class HookList { Update, LateUpdate, FixedUpdate, Focus, Quit, Count };

// A component with an enabled flag and the lifecycle hooks. Hooks are
// public so that the registry can see which ones a class overrides.
class Behaviour : public Component {
  public:
    Behaviour() = default;
    Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}
    ~Behaviour() override;

    bool IsEnabled() const override { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    // At creation; for an object created inactive, when it is first activated.
    virtual void OnCreate() {}
    // Before the first update, once every object of the same load has run OnCreate.
    virtual void OnStart() {}
    // Once a frame, after the fixed steps.
    virtual void OnUpdate() {}
    // Once a frame, after updates, routines and tweens.
    virtual void OnLateUpdate() {}
    // On every fixed physics step, before the physics world steps.
    virtual void OnFixedUpdate() {}
    // Whenever the behaviour becomes enabled and active in the hierarchy.
    virtual void OnEnable() {}
    // Whenever it stops being enabled or active in the hierarchy.
    virtual void OnDisable() {}
    // When it or its object is destroyed (only if OnCreate ran).
    virtual void OnDestroy() {}
    // Trigger reports of a collider on this object: enter once, stay on every
    // fixed step, exit once.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    // The window gained (true) or lost (false) focus.
    virtual void OnApplicationFocus(bool /*focused*/) {}
    // The program is about to quit.
    virtual void OnApplicationQuit() {}

    // Timed sequences. StartRoutine runs the sequence at once up to its first
    // wait. StopRoutines ends every running sequence of that name now: none of
    // them runs another step, even if it was due this frame. Sequences also
    // end when this behaviour's object is deactivated or destroyed.
    void StartRoutine(std::string_view name, Routine routine);
    void StopRoutines(std::string_view name);
    void StopAllRoutines();
    bool IsRoutineRunning(std::string_view name) const;

    // Delayed calls in scaled time. They survive deactivation (not destruction).
    void Invoke(std::string_view name, float seconds, std::function<void()> fn);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

    uint32_t HookMask() const;
    bool HasStarted() const { return started_; }

  private:
    friend class Scene;
    bool enabled_ = true;
    // Runtime state, never copied by a clone.
    bool created_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool inLists_ = false;
    bool enabledCalled_ = false;
    int slots_[static_cast<int>(HookList::Count)] = {-1, -1, -1, -1, -1};
    int runningRoutines_ = 0;
    friend class RoutineScheduler;
};

}  // namespace pp
