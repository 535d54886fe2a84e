/*
 * Joins the program's name with the version and commit macros fixed at build time.
 */
#include "Version.h"

#include "poolpark_version.h"

namespace pp {

std::string VersionLine(std::string_view program) {
    std::string line = std::string(program) + " " + POOLPARK_VERSION;
    if (*POOLPARK_COMMIT) line += std::string(" (git ") + POOLPARK_COMMIT + ")";
    return line;
}

}  // namespace pp
