#include "engine/input/SdlInput.h"

#include "engine/scene/Scene.h"
#include "engine/services/LocalAdService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIInput.h"

#include <SDL.h>

#include <string>

namespace pp {
namespace {

bool Held(const Uint8* keys, SDL_Scancode a, SDL_Scancode b) {
    return keys[a] || keys[b];
}

}  // namespace

SdlInput::SdlInput(SDL_Window* window, LocalAdService* ads) : window_(window), ads_(ads) {
    ReadWindowSize();
    position_ = windowSize_ * 0.5f;
}

void SdlInput::ReadWindowSize() {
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
    if (w <= 0 || windowSize_.x <= 0.0f) return 1.0f;
    return static_cast<float>(w) / windowSize_.x;
}

void SdlInput::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
}

void SdlInput::Poll(InputFrame& frame) {
    PumpEvents();
    // A finger that was steering when a full-screen ad came up is lifted for the game; the rest
    // of that press is the ad's.
    if (ads_ && ads_->IsFullScreenUp() && owner_ != Owner::None && ownerIsGame_) {
        ownerIsGame_ = false;
        upPending_ = true;
    }
    frame.screenSize = windowSize_;
    frame.pointerDown = downPending_;
    frame.pointerUp = upPending_;
    frame.pointerHeld = owner_ != Owner::None && ownerIsGame_;
    if (downPending_) frame.pointerDownPosition = downPosition_;
    frame.pointerPosition = position_;
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    frame.keyAxes = glm::vec2(0.0f);
    if (keys && focused_) {
        frame.keyAxes.x = static_cast<float>(Held(keys, SDL_SCANCODE_RIGHT, SDL_SCANCODE_D)) -
                          static_cast<float>(Held(keys, SDL_SCANCODE_LEFT, SDL_SCANCODE_A));
        frame.keyAxes.y = static_cast<float>(Held(keys, SDL_SCANCODE_UP, SDL_SCANCODE_W)) -
                          static_cast<float>(Held(keys, SDL_SCANCODE_DOWN, SDL_SCANCODE_S));
    }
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
}

void SdlInput::PressEscape() {
    if (ads_ && ads_->IsFullScreenUp()) {
        ads_->PressClose();
        return;
    }
    Scene* scene = Scene::Current();
    if (!scene) return;
    // Like a phone's back key: an open settings panel closes first, then the home button goes
    // home; with neither, Escape opens the settings.
    std::string whyNot;
    for (const char* name : {"SettingsResumeButton", "HomeButton", "SettingsButton"}) {
        if (Button* b = UIInput::FindVisibleButton(*scene, name, whyNot)) {
            b->Click();
            return;
        }
    }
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
            const bool mine = owner_ == Owner::Finger && e.tfinger.fingerId == fingerId_;
            if (e.type == SDL_FINGERDOWN) {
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
        case SDL_KEYUP: {
            if (e.key.repeat) break;
            const SDL_Scancode key = e.key.keysym.scancode;
            if (key == SDL_SCANCODE_SPACE) {
                if (e.type == SDL_KEYDOWN)
                    Press(Owner::Space, windowSize_ * 0.5f);
                else
                    Release(Owner::Space, windowSize_ * 0.5f);
            } else if (key == SDL_SCANCODE_ESCAPE && e.type == SDL_KEYDOWN) {
                escapePending_ = true;
            }
            break;
        }
        default:
            break;
    }
}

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
    if (focused == focused_) return;
    focused_ = focused;
    // The release happens where this window cannot see it.
    if (!focused && owner_ != Owner::None) Release(owner_, position_);
    if (onFocus_) onFocus_(focused);
}

}  // namespace pp
