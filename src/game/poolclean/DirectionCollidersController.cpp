/*
 * Turns wall contact of a trigger volume into a movement limit: entering a wall sets the limit for
 * directionName, leaving it lifts the limit. The limit is held by PlayerController; without an
 * Instance, contacts are ignored.
 */
#include "game/poolclean/DirectionCollidersController.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/poolclean/PlayerController.h"

namespace pp {

void DirectionCollidersController::RegisterFields(FieldList& f) {
    f.Add("directionName", &DirectionCollidersController::directionName);
}
PP_REGISTER_COMPONENT(DirectionCollidersController);

namespace {
// The tag strings must match the scene objects letter for letter, spelling included.
bool IsWall(const Collider& c) {
    return c.Object().CompareTag("Enviornment") || c.Object().CompareTag("InsidePoolEnv");
}
}  // namespace

void DirectionCollidersController::OnTriggerEnter(Collider& other) {
    if (IsWall(other) && PlayerController::Instance)
        PlayerController::Instance->LimitDirection(directionName, true);
}

void DirectionCollidersController::OnTriggerExit(Collider& other) {
    if (IsWall(other) && PlayerController::Instance)
        PlayerController::Instance->LimitDirection(directionName, false);
}

}  // namespace pp
