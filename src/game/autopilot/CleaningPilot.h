#pragma once

#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <string>

namespace pp {

class ScriptedInput;
class SceneObject;

// The autopilot's cleaning: it looks at the pool as a player sees it and
// plays through the input only, holding the finger and pushing the joystick
// so that the robot's head goes from one piece of dirt it can suck to the
// next. It lifts the finger now and then to drop what the head holds but
// cannot suck.
class CleaningPilot {
  public:
    enum class State { Working, Clean, Blocked };

    explicit CleaningPilot(ScriptedInput& input) : input_(input) {}

    // Decides this frame's input; call before the frame reads its input.
    State Step(float dt);
    // Lifts the finger.
    void Stop();

    // Why the pilot is blocked, for the simulator's message.
    const std::string& Reason() const { return reason_; }

  private:
    SceneObject* PickTarget();

    ScriptedInput& input_;
    float time_ = 0.0f;
    SceneObject* target_ = nullptr;
    std::weak_ptr<bool> targetAlive_;
    float targetSince_ = 0.0f;
    int lastCollected_ = -1;
    float lastProgress_ = 0.0f;
    float releaseUntil_ = 0.0f;
    // Items given up on, until this time.
    std::map<const SceneObject*, float> banned_;
    std::string reason_;
};

}  // namespace pp
