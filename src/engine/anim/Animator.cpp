/*
 * Keeps an animator's parameters as a flat list of named slots, and the clock of the state being
 * played. Setters go through Obtain, which finds or creates a slot; getters go through Find, so
 * reading an unknown name adds nothing. The state is separate from the parameters: Play switches
 * it and restarts its clock, and OnUpdate moves the clock on.
 */
#include "engine/anim/Animator.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/services/Log.h"
#include "engine/time/Time.h"

#include <cmath>

namespace pp {

void Animator::RegisterFields(FieldList& f) {
    f.Add("speed", &Animator::speed);
}
PP_REGISTER_COMPONENT(Animator);

namespace {

// One search for the const and the mutable lookups.
template <class Slots>
auto FindIn(Slots& slots, std::string_view name) -> decltype(slots.data()) {
    // A linear search. The pointer returned goes into the vector, so it holds only until Obtain
    // next adds a slot.
    for (auto& s : slots) {
        if (s.parameter.name == name) return &s;
    }
    return nullptr;
}

}  // namespace

const Animator::Slot* Animator::Find(std::string_view name) const {
    return FindIn(state_.slots, name);
}

Animator::Slot* Animator::Find(std::string_view name) {
    return FindIn(state_.slots, name);
}

Animator::Slot& Animator::Obtain(std::string_view name, AnimatorParameter::Kind kind) {
    if (Slot* s = Find(name)) {
        // A change of kind clears the whole slot, so no old value or velocity carries over, but
        // the slot keeps its place in the order.
        if (s->parameter.kind != kind) {
            Log::Warning("Animator on " + (HasObject() ? Object().Path() : std::string("?")) +
                         ": parameter \"" + std::string(name) + "\" changes its kind");
            *s = Slot{};
            s->parameter.name = std::string(name);
            s->parameter.kind = kind;
        }
        return *s;
    }
    Slot& s = state_.slots.emplace_back();
    s.parameter.name = std::string(name);
    s.parameter.kind = kind;
    return s;
}

void Animator::SetBool(std::string_view name, bool value) {
    Obtain(name, AnimatorParameter::Kind::Bool).parameter.boolValue = value;
}

bool Animator::GetBool(std::string_view name) const {
    const Slot* s = Find(name);
    return s && s->parameter.kind == AnimatorParameter::Kind::Bool && s->parameter.boolValue;
}

void Animator::SetFloat(std::string_view name, float value) {
    Slot& s = Obtain(name, AnimatorParameter::Kind::Float);
    s.parameter.floatValue = value;
    // Stops any damped motion, so a later damped set starts from rest.
    s.velocity = 0.0f;
}

void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    if (dampTime <= 0.0f) {
        SetFloat(name, value);
        return;
    }
    Slot& s = Obtain(name, AnimatorParameter::Kind::Float);
    // Comes after Obtain, so a frame with no time still creates the parameter, at 0, and leaves an
    // existing value alone.
    if (deltaTime <= 0.0f) return;
    // The exact motion of a critically damped spring over deltaTime, so that
    // sixty small steps land where thirty larger ones do. omega = 2 / dampTime
    // is the usual smoothing stiffness.
    const float omega = 2.0f / dampTime;
    // From rest at 0 towards 1 with dampTime 0.2 and deltaTime 0.1: omega is 10, offset -1, push
    // -10 and decay 0.368, so the value becomes 0.264 and the velocity 3.68.
    const float offset = s.parameter.floatValue - value;
    const float push = s.velocity + omega * offset;
    const float decay = std::exp(-omega * deltaTime);
    s.parameter.floatValue = value + (offset + push * deltaTime) * decay;
    s.velocity = (s.velocity - omega * push * deltaTime) * decay;
}

float Animator::GetFloat(std::string_view name) const {
    const Slot* s = Find(name);
    return s && s->parameter.kind == AnimatorParameter::Kind::Float ? s->parameter.floatValue : 0.0f;
}

void Animator::SetTrigger(std::string_view name) {
    Obtain(name, AnimatorParameter::Kind::Trigger).parameter.boolValue = true;
}

void Animator::ResetTrigger(std::string_view name) {
    Obtain(name, AnimatorParameter::Kind::Trigger).parameter.boolValue = false;
}

bool Animator::GetTrigger(std::string_view name) const {
    const Slot* s = Find(name);
    return s && s->parameter.kind == AnimatorParameter::Kind::Trigger && s->parameter.boolValue;
}

bool Animator::ConsumeTrigger(std::string_view name) {
    if (!GetTrigger(name)) return false;
    // Find cannot return null here, as GetTrigger has just found the slot.
    Find(name)->parameter.boolValue = false;
    return true;
}

void Animator::Play(std::string_view stateName) {
    if (state_.current == stateName) return;
    state_.current = std::string(stateName);
    state_.stateTime = 0.0f;
}

void Animator::ForEachParameter(const std::function<void(const AnimatorParameter&)>& fn) const {
    for (const Slot& s : state_.slots) fn(s.parameter);
}

void Animator::OnUpdate() {
    // A speed of 0 holds the state's time still.
    state_.stateTime += Time::deltaTime * speed;
}

}  // namespace pp
