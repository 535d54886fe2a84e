#include "engine/input/PilotedInput.h"

#include <utility>

namespace pp {

PilotedInput::PilotedInput(std::unique_ptr<InputSource> window, std::function<bool()> blocked)
    : window_(std::move(window)), blocked_(std::move(blocked)) {}

void PilotedInput::Poll(InputFrame& frame) {
    if (!piloting_) {
        window_->Poll(frame);
        return;
    }
    // The window's frame is only read for its facts; its pointer is the person's and goes nowhere.
    windowFrame_.pointerDown = false;
    windowFrame_.pointerUp = false;
    windowFrame_.quitRequested = false;
    windowFrame_.focusMoves.clear();
    windowFrame_.fullscreenToggled = false;
    window_->Poll(windowFrame_);

    // The pilot aims at buttons in the window's pixels, whatever size the window has now.
    pilot_.SetScreenSize(windowFrame_.screenSize);
    pilot_.Poll(frame);
    frame.screenSize = windowFrame_.screenSize;
    frame.quitRequested = frame.quitRequested || windowFrame_.quitRequested;
    // The window's own matter, as closing it is.
    frame.fullscreenToggled = windowFrame_.fullscreenToggled;

    if (blocked_ && blocked_()) {
        frame.pointerDown = false;
        frame.pointerUp = gameHeld_;
        frame.pointerHeld = false;
    } else if (!gameHeld_ && frame.pointerHeld && !frame.pointerDown) {
        // Still holding when the cover went: to the game that is a new touch, where the finger is.
        frame.pointerDown = true;
        frame.pointerDownPosition = frame.pointerPosition;
    } else if (!gameHeld_ && frame.pointerUp && !frame.pointerDown) {
        // The game already saw this finger lifted when the cover came.
        frame.pointerUp = false;
    }
    gameHeld_ = frame.pointerHeld;
}

}  // namespace pp
