#pragma once

#include <string>

namespace pp {

class Scene;
class ScriptedInput;

// The autopilot that plays the whole game as a person would, from a fresh
// save through the tutorial to every pool clean: it walks, cleans, carries,
// shreds, collects, pays, buys the upgrades it can afford and takes or
// declines offers. It looks at the scene as a player sees it and acts only
// through the input (the joystick, the finger and the visible buttons).
class GamePilot {
  public:
    explicit GamePilot(ScriptedInput& input);
    ~GamePilot();
    GamePilot(const GamePilot&) = delete;
    GamePilot& operator=(const GamePilot&) = delete;

    // Decides this frame's input; call once a frame, before the frame reads
    // its input.
    void Step(Scene& scene, float dt);

    // What it is doing now, for the log (e.g. "goto Shredder", "clean pool 1").
    const std::string& Activity() const { return activity_; }

  private:
    ScriptedInput& input_;
    std::string activity_;
};

}  // namespace pp
