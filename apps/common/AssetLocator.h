#pragma once

#include <filesystem>
#include <string>

namespace pp {

// Where the programs look for their assets when no --assets option is given:
// beside the program as installed (<prefix>/bin/../share/poolpark, or games/..
// in Debian's layout), then $POOLPARK_ASSETS, then the source tree the program
// was built from (none in the Debian package's build). A folder found by
// looking counts only when it holds the park's layout, so a stray share/poolpark
// does not shadow the real one; $POOLPARK_ASSETS is taken as given, like --assets.
class AssetLocator {
  public:
    // Empty when no place holds the assets: NotFoundMessage() then says where it looked.
    static std::filesystem::path DefaultAssetsDir();
    static std::string NotFoundMessage();
    // The same search, from a given program path and environment value
    // (nullptr: unset), so that tests need not install anything.
    static std::filesystem::path FindFrom(const std::filesystem::path& program, const char* envAssets,
                                          const std::filesystem::path& sourceTree);
    // "no assets found: looked in DIR (beside the program) and DIR (the source tree it was
    // built from); pass --assets DIR, the folder that holds layout/park.json, or set POOLPARK_ASSETS".
    static std::string NotFound(const std::filesystem::path& program,
                                const std::filesystem::path& sourceTree);
    static bool LooksLikeAssets(const std::filesystem::path& dir);
};

}  // namespace pp
