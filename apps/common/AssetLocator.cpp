/*
 * Picks the assets folder by trying candidate places in a fixed order, and words the message for
 * when none fits. The methods without parameters pass the running program's path and the
 * build-time folder to the parameterised ones. Search and message derive the installed folder
 * through one helper, so the message names the place that was tried.
 */
#include "AssetLocator.h"

#include <cstdlib>
#include <system_error>

namespace pp {
namespace {

std::filesystem::path Installed(const std::filesystem::path& program) {
    if (program.empty()) return {};
    // The first parent_path drops the program's name, the second its folder: /usr/bin/poolpark
    // gives /usr/share/poolpark.
    return program.parent_path().parent_path() / "share" / "poolpark";
}

std::filesystem::path RunningProgram() {
    std::error_code ec;
    // Linux names the running program here, whatever the current folder or argv[0].
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self;
}

}  // namespace

bool AssetLocator::LooksLikeAssets(const std::filesystem::path& dir) {
    std::error_code ec;
    // With the error code, a path that cannot be examined counts as no assets instead of throwing.
    return !dir.empty() && std::filesystem::is_regular_file(dir / "layout" / "park.json", ec);
}

std::filesystem::path AssetLocator::FindFrom(const std::filesystem::path& program, const char* envAssets,
                                             const std::filesystem::path& sourceTree) {
    if (const auto installed = Installed(program); LooksLikeAssets(installed)) return installed;
    // A variable set to empty text counts as unset, so the search goes on to the source tree.
    if (envAssets && *envAssets) return envAssets;
    if (LooksLikeAssets(sourceTree)) return sourceTree;
    return {};
}

std::string AssetLocator::NotFound(const std::filesystem::path& program,
                                   const std::filesystem::path& sourceTree) {
    std::string places;
    if (const auto installed = Installed(program); !installed.empty())
        places = installed.string() + " (beside the program)";
    if (!sourceTree.empty())
        places +=
            (places.empty() ? "" : " and ") + sourceTree.string() + " (the source tree it was built from)";
    return "no assets found" + (places.empty() ? std::string() : ": looked in " + places) +
           "; pass --assets DIR, the folder that holds layout/park.json, or set POOLPARK_ASSETS";
}

std::filesystem::path AssetLocator::DefaultAssetsDir() {
    return FindFrom(RunningProgram(), std::getenv("POOLPARK_ASSETS"), POOLPARK_ASSET_DIR);
}

std::string AssetLocator::NotFoundMessage() {
    return NotFound(RunningProgram(), POOLPARK_ASSET_DIR);
}

}  // namespace pp
