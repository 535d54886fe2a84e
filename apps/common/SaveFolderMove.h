#pragma once

#include <filesystem>
#include <string>

namespace pp {

// The per-user data folder was once <data>/poolpark/poolpark/ (SDL's organisation and
// application folders, both "poolpark"); it is now <data>/poolpark/. On the first start
// with the new folder, a save in the old one is carried over: every file of the old folder
// moves up into the new one, unless the new one already holds a save (then nothing moves)
// or a file of that name (that file stays where it was). Nothing is ever overwritten.
class SaveFolderMove {
  public:
    // Moves the files of `from` into `to` (which must exist). Returns one line for the log,
    // or nothing when there was nothing to move. A file that cannot be moved stays in `from`
    // and is named in the line.
    static std::string Run(const std::filesystem::path& from, const std::filesystem::path& to);
};

}  // namespace pp
