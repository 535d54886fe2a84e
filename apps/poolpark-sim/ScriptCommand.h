#pragma once

#include <string>

namespace pp {

// One line of a simulator script.
struct ScriptCommand {
    enum class Kind { Wait, Stick, Press, Release, Tap, Button, Goto, Clean, Snapshot, Quit };

    Kind kind = Kind::Wait;
    // 1-based line of the script file, for messages.
    int line = 0;
    // wait: seconds; stick: x and y.
    double x = 0.0;
    double y = 0.0;
    // button and goto: the object's name.
    std::string name;
};

}  // namespace pp
