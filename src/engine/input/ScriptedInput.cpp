/*
 * Keeps a simulated finger and keyboard whose state is changed by calls and copied into the frame
 * by Poll. Presses, releases and quit requests are pending flags that one Poll reports and clears,
 * while held state and key axes persist.
 */
#include "engine/input/ScriptedInput.h"

#include "engine/input/FloatingJoystick.h"

namespace pp {

void ScriptedInput::Poll(InputFrame& frame) {
    frame.screenSize = screenSize_;
    frame.keyAxes = keyAxes_;
    frame.quitRequested = quit_;
    frame.pointerDown = downPending_;
    frame.pointerUp = upPending_;
    frame.pointerHeld = held_;
    frame.pointerDownPosition = downPosition_;
    frame.pointerPosition = Position();
    quit_ = false;
    downPending_ = false;
    upPending_ = false;
    if (releaseAfterPoll_) {
        releaseAfterPoll_ = false;
        // Runs after the flags are cleared, so a tap's release is reported by the next Poll.
        Release();
    }
}

glm::vec2 ScriptedInput::Position() const {
    // Stick y is up, screen y down: from (360, 640) with radius 120, stick (0.5, 0) gives (420,
    // 640).
    if (held_ && stickHeld_) return downPosition_ + glm::vec2(stick_.x, -stick_.y) * StickRadius();
    return placed_ ? position_ : StickOrigin();
}

void ScriptedInput::SetStick(glm::vec2 direction) {
    if (direction == glm::vec2(0.0f)) {
        Release();
        return;
    }
    // Must precede setting stickHeld_, which PressAt clears through MoveTo.
    if (!held_) PressAt(StickOrigin());
    stickHeld_ = true;
    stick_ = direction;
}

void ScriptedInput::Press() {
    if (held_) return;
    position_ = Position();
    placed_ = true;
    held_ = true;
    downPending_ = true;
    downPosition_ = position_;
}

void ScriptedInput::Release() {
    if (!held_) return;
    // The finger comes up where the stick had it.
    position_ = Position();
    placed_ = true;
    held_ = false;
    stickHeld_ = false;
    upPending_ = true;
}

void ScriptedInput::Tap() {
    // A tap is a press of its own even when the finger was already down.
    Release();
    Press();
    releaseAfterPoll_ = true;
}

void ScriptedInput::PressAt(glm::vec2 position) {
    // Press does nothing while the finger is held, so it is lifted first.
    Release();
    MoveTo(position);
    Press();
}

void ScriptedInput::MoveTo(glm::vec2 position) {
    // Otherwise Position would keep following the stick and ignore the new point.
    stickHeld_ = false;
    position_ = position;
    placed_ = true;
}

void ScriptedInput::SetScreenSize(glm::vec2 size) {
    screenSize_ = size;
}

void ScriptedInput::SetKeyAxes(glm::vec2 axes) {
    keyAxes_ = axes;
}

void ScriptedInput::RequestQuit() {
    quit_ = true;
}

void ScriptedInput::SetStickRadius(float pixels) {
    stickRadius_ = pixels;
}

float ScriptedInput::StickRadius() const {
    if (stickRadius_ > 0.0f) return stickRadius_;
    const auto& joysticks = FloatingJoystick::Enabled();
    return joysticks.empty() ? FloatingJoystick::kDefaultRadius : joysticks.front()->radius;
}

}  // namespace pp
