/*
 * Turns its object by speed times the frame's delta time around each enabled axis. OnStart must
 * run first, since it captures the rotation that OnLateUpdate restores under lockChildRotation.
 */
#include "game/camera/Rotate.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Transform.h"
#include "engine/services/Random.h"
#include "engine/time/Time.h"

namespace pp {

void Rotate::RegisterFields(FieldList& f) {
    f.Add("speed", &Rotate::speed, "deg/s")
        .Add("RandomDirection", &Rotate::RandomDirection)
        .Add("Rotate_X", &Rotate::Rotate_X)
        .Add("Rotate_Y", &Rotate::Rotate_Y)
        .Add("Rotate_Z", &Rotate::Rotate_Z)
        .Add("worldSpace", &Rotate::worldSpace)
        .Add("lockChildRotation", &Rotate::lockChildRotation);
}
PP_REGISTER_COMPONENT(Rotate);

void Rotate::OnStart() {
    initRot = GetTransform().Rotation();
    // Flips the field itself, so a negative speed can come out positive.
    if (RandomDirection && Random::Range(0, 2) == 0) speed = -speed;
}

void Rotate::OnUpdate() {
    const float angle = speed * Time::deltaTime;
    const Space space = worldSpace ? Space::World : Space::Self;
    Transform& t = GetTransform();
    // Enabled axes turn one after another, X then Y then Z, and the order affects the result. At
    // 90 deg/s and a 0.02 s frame, each turn is 1.8 degrees.
    if (Rotate_X) t.Rotate({angle, 0.0f, 0.0f}, space);
    if (Rotate_Y) t.Rotate({0.0f, angle, 0.0f}, space);
    if (Rotate_Z) t.Rotate({0.0f, 0.0f, angle}, space);
}

void Rotate::OnLateUpdate() {
    if (lockChildRotation) GetTransform().SetRotation(initRot);
}

}  // namespace pp
