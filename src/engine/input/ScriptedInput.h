#pragma once

#include "engine/input/InputSource.h"

#include <glm/glm.hpp>

namespace pp {

// The input of the simulator's scripts and of the autopilot: a finger and a
// keyboard moved by calls instead of by a person. Calls between two polls
// all land in the next frame, in the order they were made.
class ScriptedInput : public InputSource {
  public:
    void Poll(InputFrame& frame) override;

    // Holds the stick at `direction` (x right, y up; length 1 is a full
    // deflection) until changed. When the finger is up it goes down at
    // StickOrigin(); from then on it sits at where it went down +
    // direction x the stick radius, so the joystick reads `direction` in the
    // very frame of the call. {0, 0} releases the finger.
    void SetStick(glm::vec2 direction);
    // The primary pointer goes down where it is (at first the screen centre) / is released.
    void Press();
    void Release();
    // Down in the next frame, up in the one after.
    void Tap();
    // For buttons and drags: down at a point, and moving (held or not).
    void PressAt(glm::vec2 position);
    void MoveTo(glm::vec2 position);

    void SetScreenSize(glm::vec2 size);
    void SetKeyAxes(glm::vec2 axes);
    void RequestQuit();

    // Pixels of finger travel for a full stick deflection. 0 (the default)
    // follows the radius of the first enabled FloatingJoystick, so a layout
    // that changes the radius still reads back the scripted direction.
    void SetStickRadius(float pixels);
    float StickRadius() const;
    // Where a stick's finger goes down: the centre of the screen.
    glm::vec2 StickOrigin() const { return screenSize_ * 0.5f; }

    bool IsHeld() const { return held_; }
    glm::vec2 Position() const;

  private:
    glm::vec2 screenSize_{720.0f, 1280.0f};
    // Until something places the pointer it stays at the screen centre.
    bool placed_ = false;
    glm::vec2 position_{0.0f, 0.0f};
    glm::vec2 downPosition_{0.0f, 0.0f};
    bool held_ = false;
    bool downPending_ = false;
    bool upPending_ = false;
    bool releaseAfterPoll_ = false;
    bool stickHeld_ = false;
    glm::vec2 stick_{0.0f, 0.0f};
    float stickRadius_ = 0.0f;
    glm::vec2 keyAxes_{0.0f, 0.0f};
    bool quit_ = false;
};

}  // namespace pp
