#pragma once

#include "engine/anim/AnimatorParameter.h"
#include "engine/scene/Behaviour.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pp {

class FieldList;

// Named parameters the game sets and the renderer reads to pose simple
// figures (walk bob, sit, swim), plus the name of the state being played.
//
// A parameter comes into being when it is first set; its kind is that of
// its latest set (a set of another kind logs a warning, since it is almost
// always a typo in the game). Reading a name that does not exist, or that
// holds another kind, answers false / 0.
class Animator : public Behaviour {
  public:
    // Playback rate of the states, 1 is as authored.
    float speed = 1.0f;

    Animator() = default;
    Animator(const Animator& other) = default;

    static void RegisterFields(FieldList& f);

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;

    void SetFloat(std::string_view name, float value);
    // Moves the parameter towards `value` like a critically damped spring
    // that settles in about `dampTime` seconds (within 2% after 3 dampTimes),
    // carrying its velocity between calls; call it once a frame with the
    // frame's delta. The result does not depend on the frame rate. A
    // dampTime of 0 sets the value at once.
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
    float GetFloat(std::string_view name) const;

    // A trigger stays set until it is consumed or reset: setting it twice
    // before anyone looks is still one trigger.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetTrigger(std::string_view name) const;
    // True once per SetTrigger, clearing it: the renderer starts the one-shot pose.
    bool ConsumeTrigger(std::string_view name);

    // Playing a state that is not the current one starts it from time 0;
    // playing the current one again changes nothing, so it may be called every frame.
    void Play(std::string_view stateName);
    const std::string& CurrentState() const { return state_.current; }
    // Seconds into the current state, advanced by scaled time x speed.
    float StateTime() const { return state_.stateTime; }

    // Every parameter, in the order they were first set.
    void ForEachParameter(const std::function<void(const AnimatorParameter&)>& fn) const;

    // Advances the state time.
    void OnUpdate() override;

  private:
    struct Slot {
        AnimatorParameter parameter;
        // Of a damped float.
        float velocity = 0.0f;
    };
    // Runtime state. A clone starts with no parameters and no state.
    struct State {
        State() = default;
        State(const State&) {}
        State& operator=(const State&) = default;
        std::vector<Slot> slots;
        std::string current;
        float stateTime = 0.0f;
    };

    const Slot* Find(std::string_view name) const;
    Slot* Find(std::string_view name);
    Slot& Obtain(std::string_view name, AnimatorParameter::Kind kind);

    State state_;
};

}  // namespace pp
