#pragma once

#include <string>
#include <vector>

namespace pp {

// The window program from its arguments (without the program's name) to its exit status: the
// options, --help and --version, the game or the contact sheet, and every error as one line.
int WindowMain(const std::vector<std::string>& args);

}  // namespace pp
