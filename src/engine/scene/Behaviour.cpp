/*
 * Stores a behaviour's enabled flag and hands its timed sequences and delayed calls to the world's
 * routine scheduler, reached through object, scene and world. Object() dereferences a raw pointer,
 * so HasObject() is tested before that walk. On a detached behaviour the scheduler queries answer
 * false and the scheduler commands do nothing, apart from the warning StartRoutine logs.
 */
#include "engine/scene/Behaviour.h"

#include "engine/scene/Scene.h"
#include "engine/services/Log.h"
#include "engine/time/RoutineScheduler.h"
#include "engine/time/World.h"

namespace pp {

Behaviour::~Behaviour() {
    // The derived part is already destroyed here, so no sequence may stay behind that refers to
    // this behaviour. With a count of 0 the walk through the scene is skipped.
    if (runningRoutines_ > 0 && HasObject()) Object().GetScene().GetWorld().Routines().StopAll(*this);
}

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Set before the scene is told, so that its handler reads the new value. A detached behaviour
    // just keeps the flag.
    enabled_ = enabled;
    if (HasObject()) Object().GetScene().OnBehaviourEnabledChanged(*this);
}

bool Behaviour::IsActiveAndEnabled() const {
    return enabled_ && HasObject() && Object().IsLive() && Object().ActiveInHierarchy();
}

uint32_t Behaviour::HookMask() const {
    return Type() ? Type()->hookMask : 0;
}

void Behaviour::StartRoutine(std::string_view name, Routine routine) {
    if (!HasObject() || !Object().IsLive() || !Object().ActiveInHierarchy()) {
        Log::Warning("StartRoutine(\"" + std::string(name) + "\") on " +
                     (HasObject() ? Object().Path() : std::string("a detached component")) +
                     ": the object is not active, the sequence does not run");
        return;
    }
    Object().GetScene().GetWorld().Routines().Start(*this, name, std::move(routine));
}

void Behaviour::StopRoutines(std::string_view name) {
    if (HasObject()) Object().GetScene().GetWorld().Routines().Stop(*this, name);
}

void Behaviour::StopAllRoutines() {
    if (HasObject()) Object().GetScene().GetWorld().Routines().StopAll(*this);
}

bool Behaviour::IsRoutineRunning(std::string_view name) const {
    return HasObject() && Object().GetScene().GetWorld().Routines().IsRunning(*this, name);
}

// Does not test for an active object, unlike StartRoutine, so a delayed call can be scheduled
// while the object is inactive.
void Behaviour::Invoke(std::string_view name, float seconds, std::function<void()> fn) {
    if (HasObject()) Object().GetScene().GetWorld().Routines().Invoke(*this, name, seconds, std::move(fn));
}

void Behaviour::CancelInvoke(std::string_view name) {
    if (HasObject()) Object().GetScene().GetWorld().Routines().CancelInvoke(*this, name);
}

void Behaviour::CancelInvoke() {
    if (HasObject()) Object().GetScene().GetWorld().Routines().CancelAllInvokes(*this);
}

bool Behaviour::IsInvoking(std::string_view name) const {
    return HasObject() && Object().GetScene().GetWorld().Routines().IsInvoking(*this, name);
}

}  // namespace pp
