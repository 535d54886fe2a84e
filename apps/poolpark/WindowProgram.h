#pragma once

#include <string>
#include <vector>

namespace pp {

// The window program from its arguments (without the program's name) to its exit status: the
// options, --help and --version, the game or the contact sheet, and every error as one line (also
// kept in `failure` when given, for a page to show).
int WindowMain(const std::vector<std::string>& args, std::string* failure = nullptr);

}  // namespace pp
