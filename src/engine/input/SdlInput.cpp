/*
 * Turns SDL events into the InputFrame that is filled once a frame. The handlers run while events
 * are pumped and mostly just record: who owns the press, where it went down, which focus moves and
 * menu keys are waiting. Poll pumps, copies that state into the frame, clears what was waiting,
 * and only then clicks the buttons that Escape and Start stand for. Mouse, finger, Space and pad
 * all go through Press, Move and Release, which allow one owner at a time, so a single pointer
 * comes out. An ad can take a press from the game while its pointer still owns it.
 */
#include "engine/input/SdlInput.h"

#include "engine/input/FloatingJoystick.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Scene.h"
#include "engine/services/LocalAdService.h"
#include "engine/services/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIFocus.h"
#include "engine/ui/UIInput.h"

#include <SDL.h>

#include <algorithm>
#include <string>

namespace pp {
namespace {

using FocusMove = InputFrame::FocusMove;

bool Held(const Uint8* keys, SDL_Scancode a, SDL_Scancode b) {
    return keys[a] || keys[b];
}

// The negative end reaches one step further than the positive one: -32768 / 32767 is just below
// -1, so the clamp brings it back to -1.
float AxisValue(Sint16 raw) {
    return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
}

}  // namespace

SdlInput::SdlInput(SDL_Window* window, LocalAdService* ads) : window_(window), ads_(ads) {
    // The size has to be known first, because the pointer starts at the window's centre.
    ReadWindowSize();
    position_ = windowSize_ * 0.5f;
    // Pads present at start arrive as "device added" events, like those plugged in later.
    controllerSystem_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

SdlInput::~SdlInput() {
    // Pads are closed while the controller subsystem still runs. SDL counts subsystem users, so it
    // is quit only if the constructor's init succeeded.
    for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
    if (controllerSystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Both stick_ and window pixels have y downward, so the offset is added without a flip. In a
// 720x1280 window with a radius of 100, a stick at (1, 0) puts the finger at (460, 640).
glm::vec2 SdlInput::PadFinger() const {
    const auto& joysticks = FloatingJoystick::Enabled();
    const float radius = joysticks.empty() ? FloatingJoystick::kDefaultRadius : joysticks.front()->radius;
    return windowSize_ * 0.5f + stick_ * radius;
}

bool SdlInput::PadCanSteer() const {
    // The finger goes down at the centre, where the stick rests, so a joystick reads the stick's
    // deflection from the first frame; a press there on the UI would be the UI's.
    return !FloatingJoystick::Enabled().empty() && !UIInput::IsOverUi(windowSize_ * 0.5f);
}

void SdlInput::ReadWindowSize() {
    // With no window these stay 0 and windowSize_ keeps the value it had, at first 720x1280.
    int w = 0;
    int h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    // A minimised window may report nothing; the UI keeps its last size rather than dividing by 0.
    if (w > 0 && h > 0) windowSize_ = glm::vec2(static_cast<float>(w), static_cast<float>(h));
    Canvas::SetScreenSize(windowSize_);
}

float SdlInput::PixelDensity() const {
    int w = 0;
    int h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    // Falls back to 1 when there is no window or no size to divide by. A drawable 1440 wide on a
    // window 720 wide gives 2.
    if (w <= 0 || windowSize_.x <= 0.0f) return 1.0f;
    return static_cast<float>(w) / windowSize_.x;
}

void SdlInput::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
}

void SdlInput::Poll(InputFrame& frame) {
    PumpEvents();
    // Axis events only update stick_, so the finger is placed here, before position_ is copied. A
    // press made in this same frame keeps its anchor at the centre while the pointer already shows
    // the deflection.
    if (owner_ == Owner::Pad) Move(Owner::Pad, PadFinger());
    // A finger that was steering when a full-screen ad came up is lifted for the game; the rest
    // of that press is the ad's.
    if (ads_ && ads_->IsFullScreenUp() && owner_ != Owner::None && ownerIsGame_) {
        // owner_ is left alone, so the pointer keeps the press and no other can start one. With
        // ownerIsGame_ false the later real release sets no second up for the game.
        ownerIsGame_ = false;
        upPending_ = true;
    }
    frame.screenSize = windowSize_;
    // A tap that began and ended since the last Poll comes out as down and up both true with held
    // false.
    frame.pointerDown = downPending_;
    frame.pointerUp = upPending_;
    frame.pointerHeld = owner_ != Owner::None && ownerIsGame_;
    // Written only for a new press, so the frame goes on holding the last press's point in
    // between.
    if (downPending_) frame.pointerDownPosition = downPosition_;
    frame.pointerPosition = position_;
    // SDL refreshes this array as it pumps events, so it is read after PumpEvents.
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    frame.keyAxes = glm::vec2(0.0f);
    if (keys && focused_) {
        // While a button has the focus the arrows move it instead.
        const bool arrows = UIFocus::Focused() == nullptr;
        // While a button has the focus the letter is passed twice, so the arrow key drops out and
        // WASD still steers.
        auto held = [&](SDL_Scancode arrow, SDL_Scancode letter) {
            return static_cast<float>(Held(keys, arrows ? arrow : letter, letter));
        };
        frame.keyAxes.x = held(SDL_SCANCODE_RIGHT, SDL_SCANCODE_D) - held(SDL_SCANCODE_LEFT, SDL_SCANCODE_A);
        frame.keyAxes.y = held(SDL_SCANCODE_UP, SDL_SCANCODE_W) - held(SDL_SCANCODE_DOWN, SDL_SCANCODE_S);
    }
    // The stick steers as the keys do, unless it is moving A's finger.
    if (focused_ && owner_ != Owner::Pad) {
        // The stick's y points down and the axes' y points up, hence the minus. Keys and stick add
        // up but never exceed length 1: D with the stick at (0.5, 0) gives 1.5, cut to 1, and W
        // with D gives about (0.71, 0.71).
        const glm::vec2 axes = frame.keyAxes + glm::vec2(stick_.x, -stick_.y);
        const float length = glm::length(axes);
        frame.keyAxes = length > 1.0f ? axes / length : axes;
    }
    // Handed over in the order they came and then emptied, so a move is applied in one frame only.
    frame.focusMoves.insert(frame.focusMoves.end(), focusMoves_.begin(), focusMoves_.end());
    focusMoves_.clear();
    frame.fullscreenToggled = frame.fullscreenToggled || fullscreenPending_;
    fullscreenPending_ = false;
    // quit_ stays set for QuitRequested(), while the frame hears of it once.
    if (quit_ && !quitReported_) {
        frame.quitRequested = true;
        quitReported_ = true;
    }
    downPending_ = false;
    upPending_ = false;
    // Inside the frame's input step, where clicks from the pointer happen too.
    if (escapePending_) {
        escapePending_ = false;
        PressEscape();
    }
    if (startPending_) {
        startPending_ = false;
        // The flag is already cleared, so a Start pressed under a full-screen ad is dropped rather
        // than acted on once the ad closes. The resume button comes first so that an open panel is
        // closed.
        if (!(ads_ && ads_->IsFullScreenUp())) PressFirstVisible({"SettingsResumeButton", "SettingsButton"});
    }
}

// The order of the names is the priority, and at most one button is clicked per call. With no
// current scene, or none of the buttons visible, nothing happens; the reason in whyNot is not
// used.
void SdlInput::PressFirstVisible(std::initializer_list<const char*> names) {
    Scene* scene = Scene::Current();
    if (!scene) return;
    std::string whyNot;
    for (const char* name : names) {
        if (Button* b = UIInput::FindVisibleButton(*scene, name, whyNot)) {
            b->Click();
            return;
        }
    }
}

void SdlInput::PressEscape() {
    // A full-screen ad takes Escape for itself, and the return keeps the game's buttons beneath it
    // from being clicked as well.
    if (ads_ && ads_->IsFullScreenUp()) {
        ads_->PressClose();
        return;
    }
    // Like a phone's back key: an open settings panel closes first, then the home button goes
    // home; with neither, Escape opens the settings.
    PressFirstVisible({"SettingsResumeButton", "HomeButton", "SettingsButton"});
}

void SdlInput::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    ReadWindowSize();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    SetFocus(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    SetFocus(false);
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    // SDL also sends SDL_QUIT when the last window closes. Both set the same flag,
                    // so the frame still reports one quit.
                    quit_ = true;
                    break;
                default:
                    break;
            }
            break;
        // Phones and tablets send these instead of focus changes.
        case SDL_APP_WILLENTERBACKGROUND:
            SetFocus(false);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetFocus(true);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL also reports a finger as a mouse; the finger's own events are used instead.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            {
                const glm::vec2 p(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    Press(Owner::Mouse, p);
                else
                    Release(Owner::Mouse, p);
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Move(Owner::Mouse, glm::vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // Touches SDL makes up from the mouse: the mouse's own events are used instead.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            // Touch coordinates are fractions of the window.
            const glm::vec2 p(e.tfinger.x * windowSize_.x, e.tfinger.y * windowSize_.y);
            // Other fingers fail this test, so they can neither move the pointer nor lift it.
            const bool mine = owner_ == Owner::Finger && e.tfinger.fingerId == fingerId_;
            if (e.type == SDL_FINGERDOWN) {
                // Press would refuse a second finger too, but by then fingerId_ would be
                // overwritten and the first finger's lift would no longer match.
                if (owner_ == Owner::None) {
                    fingerId_ = e.tfinger.fingerId;
                    Press(Owner::Finger, p);
                }
            } else if (mine && e.type == SDL_FINGERUP) {
                Release(Owner::Finger, p);
            } else if (mine) {
                Move(Owner::Finger, p);
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            HandleKey(e);
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERAXISMOTION:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            HandlePad(e);
            break;
        default:
            break;
    }
}

void SdlInput::HandleKey(const SDL_Event& e) {
    // Auto-repeat is dropped, so holding Enter or an arrow queues one focus move, not a stream of
    // them.
    if (e.key.repeat) return;
    const SDL_Scancode key = e.key.keysym.scancode;
    const bool down = e.type == SDL_KEYDOWN;
    // Handled ahead of the key-up return below, because Space is the one key here whose release
    // matters.
    if (key == SDL_SCANCODE_SPACE) {
        if (down)
            Press(Owner::Space, windowSize_ * 0.5f);
        else
            Release(Owner::Space, windowSize_ * 0.5f);
        return;
    }
    if (!down) return;
    const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
    switch (key) {
        case SDL_SCANCODE_ESCAPE:
            escapePending_ = true;
            break;
        case SDL_SCANCODE_F11:
            fullscreenPending_ = !Platform::kWeb;
            break;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            if (alt)
                fullscreenPending_ = !Platform::kWeb;
            else
                focusMoves_.push_back(FocusMove::Press);
            break;
        case SDL_SCANCODE_TAB:
            // Alt+Tab is commonly the desktop's window switch, so it moves no focus.
            if (!alt)
                focusMoves_.push_back((e.key.keysym.mod & KMOD_SHIFT) ? FocusMove::Previous
                                                                      : FocusMove::Next);
            break;
        case SDL_SCANCODE_UP:
        case SDL_SCANCODE_DOWN:
        case SDL_SCANCODE_LEFT:
        case SDL_SCANCODE_RIGHT:
            // The counterpart of the test in Poll: without a focused button the arrows queue
            // nothing here and steer through the key axes instead.
            if (UIFocus::Focused()) {
                focusMoves_.push_back(key == SDL_SCANCODE_UP     ? FocusMove::Up
                                      : key == SDL_SCANCODE_DOWN ? FocusMove::Down
                                      : key == SDL_SCANCODE_LEFT ? FocusMove::Left
                                                                 : FocusMove::Right);
            }
            break;
        default:
            break;
    }
}

void SdlInput::HandlePad(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device SDL gives a device index, which is what opening needs; for a
            // removed one it gives an instance id, hence the different lookup below. A pad that
            // fails to open is skipped.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                pads_.push_back(pad);
                const char* name = SDL_GameControllerName(pad);
                Log::Info(std::string("gamepad: ") + (name ? name : "a controller") + " connected");
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            SDL_GameController* pad = SDL_GameControllerFromInstanceID(e.cdevice.which);
            // Taken out of the list before closing, so the destructor does not close it a second
            // time.
            if (pad && std::erase(pads_, pad) > 0) SDL_GameControllerClose(pad);
            // A pad pulled out mid-press lets go of everything it held.
            rawStick_ = stick_ = glm::vec2(0.0f);
            if (owner_ == Owner::Pad) Release(Owner::Pad, position_);
            Log::Info("gamepad disconnected");
            break;
        }
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) rawStick_.x = AxisValue(e.caxis.value);
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) rawStick_.y = AxisValue(e.caxis.value);
            {
                // An event carries one axis, so the raw pair is kept and judged by its joint
                // length. (0.1, 0.1) has length 0.14, below kStickRest, and reads as zero; (0.3,
                // 0.4) passes unchanged; (1, 1) is scaled to about (0.71, 0.71).
                const float length = glm::length(rawStick_);
                stick_ = length < kStickRest ? glm::vec2(0.0f) : rawStick_ / std::max(length, 1.0f);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_A:
                    // With nothing to steer (a menu, a panel over the centre) A works the buttons:
                    // its first press shows the focus.
                    if (UIFocus::Focused() || !PadCanSteer())
                        focusMoves_.push_back(FocusMove::Press);
                    else
                        Press(Owner::Pad, windowSize_ * 0.5f);
                    break;
                case SDL_CONTROLLER_BUTTON_B:
                    escapePending_ = true;
                    break;
                case SDL_CONTROLLER_BUTTON_START:
                    startPending_ = true;
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_UP:
                    focusMoves_.push_back(FocusMove::Up);
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                    focusMoves_.push_back(FocusMove::Down);
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                    focusMoves_.push_back(FocusMove::Left);
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                    focusMoves_.push_back(FocusMove::Right);
                    break;
                default:
                    break;
            }
            break;
        case SDL_CONTROLLERBUTTONUP:
            // When A went down as a focus press the pad owns nothing, and Release ignores the
            // call.
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) Release(Owner::Pad, position_);
            break;
        default:
            break;
    }
}

// Ownership is taken before the ad is asked and kept even if the ad takes the tap, so the rest of
// that press stays with this pointer. The game then gets no down for it. downPosition_ is stored
// apart from position_, so moves later in the same frame do not shift the anchor.
void SdlInput::Press(Owner owner, glm::vec2 position) {
    if (owner_ != Owner::None) return;
    owner_ = owner;
    position_ = position;
    ownerIsGame_ = !(ads_ && ads_->HandleTap(position, windowSize_));
    if (!ownerIsGame_) return;
    downPending_ = true;
    downPosition_ = position;
}

void SdlInput::Release(Owner owner, glm::vec2 position) {
    // Lets every handler report its releases freely: one from a pointer that does not own the
    // press changes nothing.
    if (owner_ != owner) return;
    position_ = position;
    if (ownerIsGame_) upPending_ = true;
    owner_ = Owner::None;
}

void SdlInput::Move(Owner owner, glm::vec2 position) {
    // The mouse may hover; the other pointers only move while they own the press.
    if (owner_ == owner || (owner_ == Owner::None && owner == Owner::Mouse)) position_ = position;
}

void SdlInput::SetFocus(bool focused) {
    // Window focus and app background events both end up here, and a repeated state stops at this
    // line, so the handler runs once per change.
    if (focused == focused_) return;
    focused_ = focused;
    // The release happens where this window cannot see it.
    if (!focused && owner_ != Owner::None) Release(owner_, position_);
    // Called last, when HasFocus() already gives the new state and a held press has been let go.
    if (onFocus_) onFocus_(focused);
}

}  // namespace pp
