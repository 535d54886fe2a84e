/*
 * Finds the assets folder by trying the installed place first, then the environment, then the
 * source tree; an empty program path or environment value just passes the search on.
 */
#include "AssetLocator.h"

#include <cstdlib>
#include <system_error>

namespace pp {

bool AssetLocator::LooksLikeAssets(const std::filesystem::path& dir) {
    std::error_code ec;
    // With ec given, a folder that cannot be read counts as no match instead of throwing.
    return !dir.empty() && std::filesystem::is_regular_file(dir / "layout" / "park.json", ec);
}

std::filesystem::path AssetLocator::FindFrom(const std::filesystem::path& program, const char* envAssets,
                                             const std::filesystem::path& sourceTree) {
    if (!program.empty()) {
        // /opt/pp/bin/game gives /opt/pp/share/poolpark: one parent_path drops the file name, the
        // other drops bin.
        const auto installed = program.parent_path().parent_path() / "share" / "poolpark";
        if (LooksLikeAssets(installed)) return installed;
    }
    if (envAssets && *envAssets) return envAssets;
    return sourceTree;
}

std::filesystem::path AssetLocator::DefaultAssetsDir() {
    std::error_code ec;
    // Linux names the running program here, whatever the current folder or argv[0].
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return FindFrom(ec ? std::filesystem::path() : self, std::getenv("POOLPARK_ASSETS"), POOLPARK_ASSET_DIR);
}

}  // namespace pp
