#pragma once

#include "engine/input/InputFrame.h"
#include "engine/input/InputSource.h"
#include "engine/input/ScriptedInput.h"

#include <functional>
#include <memory>

namespace pp {

// The window's input with an autopilot's hands on it: the window still reads its own events
// (closing, focus, size, Escape, taps on an ad) while the pointer and the keys the game sees
// are the pilot's. The person at the window can watch and quit, not steer.
class PilotedInput final : public InputSource {
  public:
    // `blocked` (may be empty) says when something covers the game, as a full-screen ad does:
    // the pilot's finger then does not reach it, and a press it was holding is lifted (and
    // comes down again, where the finger is, once the game is uncovered).
    PilotedInput(std::unique_ptr<InputSource> window, std::function<bool()> blocked = {});

    void Poll(InputFrame& frame) override;

    // Off: the window's own frame goes to the game, the person plays (a script has ended).
    void SetPiloting(bool piloting) { piloting_ = piloting; }
    bool Piloting() const { return piloting_; }

    ScriptedInput& Pilot() { return pilot_; }
    InputSource& Window() { return *window_; }

  private:
    std::unique_ptr<InputSource> window_;
    std::function<bool()> blocked_;
    ScriptedInput pilot_;
    InputFrame windowFrame_;
    bool gameHeld_ = false;
    bool piloting_ = true;
};

}  // namespace pp
