#pragma once

#include <string>
#include <string_view>

namespace pp {

// What `--version` prints: "poolpark 0.1.0 (git 0123abcd4567)", the commit
// only when the program was built from a git checkout.
std::string VersionLine(std::string_view program);

}  // namespace pp
