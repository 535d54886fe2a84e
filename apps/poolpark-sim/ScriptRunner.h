#pragma once

#include "ScriptCommand.h"
#include "game/autopilot/CleaningPilot.h"
#include "game/autopilot/WalkPilot.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace pp {

class Scene;
class ScriptedInput;

// Plays a parsed script through the simulator's input, one frame at a time.
// Commands up to the next `wait` (or `goto`, `clean`, `tap`, `button`) run
// before the same frame and so take effect in it. `tap` and `button` hold
// the finger down for one frame and lift it in the next, and the script goes
// on after both, so that two presses in a row are two presses.
class ScriptRunner {
  public:
    enum class Status { Running, Done, Quit, Failed };

    static constexpr float kGotoSeconds = 60.0f;
    static constexpr float kCleanSeconds = 300.0f;
    // How long `clean` waits for a run to start (the seat takes a second).
    static constexpr float kCleanStartSeconds = 3.0f;

    // `scriptName` prefixes the error messages.
    ScriptRunner(std::vector<ScriptCommand> commands, ScriptedInput& input, std::ostream& out,
                 std::string scriptName);

    // Runs what is due before the coming frame of `dt` seconds. Done once the
    // script has run out (the input stays as it left it); Quit at `quit`;
    // Failed with Error() at a command that cannot be carried out.
    Status BeforeFrame(Scene& scene, float dt);

    // "NAME:LINE: COMMAND: why".
    const std::string& Error() const { return error_; }

  private:
    Status Fail(const ScriptCommand& c, const std::string& why);
    std::optional<Status> StepWalk(float dt);
    std::optional<Status> StepClean(Scene& scene, float dt);

    std::vector<ScriptCommand> commands_;
    ScriptedInput& input_;
    std::ostream& out_;
    std::string scriptName_;
    size_t index_ = 0;
    int64_t frame_ = -1;
    int64_t resumeFrame_ = 0;
    int64_t releaseFrame_ = -1;
    bool walking_ = false;
    WalkPilot walk_;
    std::optional<CleaningPilot> clean_;
    float cleanTime_ = 0.0f;
    std::string error_;
};

}  // namespace pp
