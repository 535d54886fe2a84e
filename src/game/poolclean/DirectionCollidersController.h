#pragma once

#include "engine/scene/Behaviour.h"

#include <string>

namespace pp {

class FieldList;

// One of the four trigger volumes around the robot arm's end point: while it
// touches a wall, the joystick cannot push the arm further that way.
class DirectionCollidersController : public Behaviour {
  public:
    // "up", "down", "left" or "right".
    std::string directionName;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    static void RegisterFields(FieldList& f);
};

}  // namespace pp
