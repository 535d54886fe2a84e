/*
 * Holds one InputFrame for the whole program, which a source rewrites once a frame and the getters
 * read back. BeginFrame clears the one-frame facts, polls the source, fills in a missing down or
 * up, and samples the joysticks last so that they read the finished frame.
 */
#include "engine/input/Input.h"

#include "engine/input/FloatingJoystick.h"
#include "engine/input/InputSource.h"

namespace pp {
namespace {

InputFrame g_frame;

}  // namespace

bool Input::GetPointerDown() {
    return g_frame.pointerDown;
}

bool Input::GetPointer() {
    return g_frame.pointerHeld;
}

bool Input::GetPointerUp() {
    return g_frame.pointerUp;
}

glm::vec2 Input::PointerPosition() {
    return g_frame.pointerPosition;
}

glm::vec2 Input::PointerDownPosition() {
    return g_frame.pointerDownPosition;
}

glm::vec2 Input::ScreenSize() {
    return g_frame.screenSize;
}

glm::vec2 Input::KeyAxes() {
    return g_frame.keyAxes;
}

bool Input::FullscreenToggled() {
    return g_frame.fullscreenToggled;
}

bool Input::QuitRequested() {
    return g_frame.quitRequested;
}

const InputFrame& Input::Frame() {
    return g_frame;
}

void Input::BeginFrame(InputSource& source) {
    // Read before the poll overwrites it, since the edges below come from comparing the held state
    // on both sides of the poll.
    const bool wasHeld = g_frame.pointerHeld;
    g_frame.pointerDown = false;
    g_frame.pointerUp = false;
    g_frame.quitRequested = false;
    g_frame.focusMoves.clear();
    g_frame.fullscreenToggled = false;
    source.Poll(g_frame);
    // A source that reports only the held state still gives every press one
    // down and one up, which is what taps and the joystick count on.
    if (!wasHeld && g_frame.pointerHeld && !g_frame.pointerDown) {
        g_frame.pointerDown = true;
        g_frame.pointerDownPosition = g_frame.pointerPosition;
    }
    // A press and release inside one frame leave held false on both sides, so the source has to
    // report that pair itself.
    if (wasHeld && !g_frame.pointerHeld) g_frame.pointerUp = true;
    FloatingJoystick::SampleAll();
}

void Input::Reset() {
    g_frame = InputFrame{};
    multiTouchEnabled = true;
}

}  // namespace pp
