#include "common/SaveFolderMove.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace pp {

std::string SaveFolderMove::Run(const std::filesystem::path& from, const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (from.empty() || !fs::is_directory(from, ec) || fs::exists(to / "save.db", ec)) return {};
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(from, ec))
        if (entry.is_regular_file(ec)) files.push_back(entry.path());
    if (files.empty()) return {};
    // The save last, after its -wal and -shm: until save.db itself has moved, the next start
    // sees no save in the new folder and finishes the move, so the save never goes without
    // the commits its -wal holds.
    std::stable_sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return (a.filename() == "save.db") < (b.filename() == "save.db");
    });
    int moved = 0;
    std::string left;
    for (const auto& file : files) {
        const fs::path target = to / file.filename();
        std::error_code rc;
        if (!fs::exists(target, rc)) fs::rename(file, target, rc);
        if (rc || fs::exists(file, ec)) {
            left += (left.empty() ? "" : ", ") + file.filename().string();
        } else {
            ++moved;
        }
    }
    // The old folder goes when it is empty; anything left in it stays.
    fs::remove(from, ec);
    std::string line = "moved " + std::to_string(moved) + " file(s) of the former data folder " +
                       from.string() + " into " + to.string();
    if (!left.empty()) line += "; left there: " + left;
    return line;
}

}  // namespace pp
