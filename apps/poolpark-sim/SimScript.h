#pragma once

#include "ScriptCommand.h"

#include <optional>
#include <string>
#include <vector>

namespace pp {

// The simulator's script language: one command a line, `#` starts a
// comment, blank lines are skipped.
//   wait SECONDS | stick X Y | press | release | tap | button NAME |
//   goto ZONE | clean | snapshot | quit
// Names are the rest of the line, so they may hold spaces.
class SimScript {
  public:
    SimScript() = delete;

    // The commands, or nothing with `error` set to "LINE: what is wrong" for
    // the first bad line.
    static std::optional<std::vector<ScriptCommand>> Parse(const std::string& text, std::string& error);
    // One line. Nothing either when the line holds no command (`blank` is
    // then set) or when it is bad (`error` says why, without the line number).
    static std::optional<ScriptCommand> ParseLine(const std::string& line, bool& blank, std::string& error);
};

}  // namespace pp
