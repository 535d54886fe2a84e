#pragma once

#include "engine/input/InputSource.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

union SDL_Event;
struct SDL_Window;
struct _SDL_GameController;

namespace pp {

class LocalAdService;

// The window's input: SDL events turned into the frame's pointer, keys and window facts.
//
// The primary pointer is the left mouse button or the first finger, in window pixels (what
// SDL's mouse events and the UI use; on a high-DPI screen the drawable has PixelDensity() times
// as many). Whichever of mouse, finger, Space or a gamepad's A goes down first owns the press
// until it comes up; the others are ignored meanwhile. Space holds the pointer at the window's
// centre, as a finger resting in the pool. Arrows and WASD (by key position, so any keyboard
// layout works) give the key axes. Escape presses the first visible of an ad's close button,
// "SettingsResumeButton", "HomeButton" and "SettingsButton".
//
// The buttons' focus (UIFocus): Tab and Shift+Tab move it, the arrows too while a button has it
// (they steer again once it is hidden), Enter presses. F11 and Alt+Enter flip fullscreen (not in
// a browser, whose own F11 does that).
//
// A gamepad, through SDL's game controller API: the left stick steers as the arrows do, and while
// A is held it is a finger that went down at the window's centre and moves the stick's way by the
// joystick's radius, so a floating joystick reads the stick (the pool's robot steers while it
// sucks). A presses the focused button instead while one has the focus, and works as Enter
// where there is nothing to steer (no joystick enabled, or UI under the centre); the d-pad moves
// the focus; B is Escape; Start opens the settings ("SettingsButton"), or closes them.
//
// Presses that land on a local ad (LocalAdService::HandleTap) never reach the game, and a
// press the game was holding when a full-screen ad came up is released for it.
class SdlInput final : public InputSource {
  public:
    // `ads` may be null. Sets Canvas::SetScreenSize to the window's size at once.
    explicit SdlInput(SDL_Window* window, LocalAdService* ads = nullptr);
    ~SdlInput() override;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Stick deflections shorter than this read as zero: a pad at rest is never quite centred.
    static constexpr float kStickRest = 0.15f;

    // Pumps SDL's events, then writes this frame's facts.
    void Poll(InputFrame& frame) override;
    // Reads every pending event without starting a frame: the program calls it while paused,
    // so that focus and quit still arrive. Presses and releases are kept for the next Poll.
    void PumpEvents();

    // Called once per change, from PumpEvents or Poll (the program calls World::Focus).
    void SetFocusHandler(std::function<void(bool focused)> handler) { onFocus_ = std::move(handler); }
    bool HasFocus() const { return focused_; }
    // Stays set once the window was closed.
    bool QuitRequested() const { return quit_; }

    glm::vec2 WindowSize() const { return windowSize_; }
    // Drawable pixels per window pixel (1 unless the screen is high-DPI).
    float PixelDensity() const;

  private:
    enum class Owner { None, Mouse, Finger, Space, Pad };

    void HandleEvent(const SDL_Event& event);
    void HandleKey(const SDL_Event& event);
    void HandlePad(const SDL_Event& event);
    // Where the pad's finger is: the centre, moved by the stick.
    glm::vec2 PadFinger() const;
    // An enabled joystick and no UI under the window's centre: A holds a finger there.
    bool PadCanSteer() const;
    void PressFirstVisible(std::initializer_list<const char*> names);
    void Press(Owner owner, glm::vec2 position);
    void Release(Owner owner, glm::vec2 position);
    void Move(Owner owner, glm::vec2 position);
    void SetFocus(bool focused);
    void ReadWindowSize();
    void PressEscape();

    SDL_Window* window_;
    LocalAdService* ads_;
    std::function<void(bool)> onFocus_;
    bool focused_ = true;
    bool quit_ = false;
    glm::vec2 windowSize_{720.0f, 1280.0f};

    // The press and whether it is the game's (false: it landed on an ad).
    Owner owner_ = Owner::None;
    int64_t fingerId_ = 0;
    bool ownerIsGame_ = false;
    glm::vec2 position_{0.0f};
    // Since the last Poll, for the game.
    bool downPending_ = false;
    bool upPending_ = false;
    glm::vec2 downPosition_{0.0f};
    bool escapePending_ = false;
    bool startPending_ = false;
    bool quitReported_ = false;
    std::vector<InputFrame::FocusMove> focusMoves_;
    bool fullscreenPending_ = false;

    bool controllerSystem_ = false;
    std::vector<_SDL_GameController*> pads_;
    // The left stick, y down as SDL has it, zero inside the rest zone.
    glm::vec2 stick_{0.0f};
    glm::vec2 rawStick_{0.0f};
};

}  // namespace pp
