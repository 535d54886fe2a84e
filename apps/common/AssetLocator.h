#pragma once

#include <filesystem>

namespace pp {

// Where the programs look for their assets when no --assets option is given:
// beside the program as installed (<prefix>/bin/../share/poolpark), then
// $POOLPARK_ASSETS, then the source tree the program was built from. A folder
// counts only when it holds the park's layout, so a stray share/poolpark does
// not shadow the real one.
class AssetLocator {
  public:
    static std::filesystem::path DefaultAssetsDir();
    // The same search, from a given program path and environment value
    // (nullptr: unset), so that tests need not install anything.
    static std::filesystem::path FindFrom(const std::filesystem::path& program, const char* envAssets,
                                          const std::filesystem::path& sourceTree);
    static bool LooksLikeAssets(const std::filesystem::path& dir);
};

}  // namespace pp
