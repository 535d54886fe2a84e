#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace pp {

// Reads a whole file the programs were given, but only a regular file and only up to a cap:
// a device (/dev/zero), a pipe or a folder is refused before anything is read, and a file that
// grows past the cap while it is read is refused once the cap is passed. Every refusal is one
// line that starts with the file's name.
class BoundedFile {
  public:
    enum class Problem { Missing, NotRegular, TooLarge, Unreadable };
    // what() is "FILE: why"; why() is the part after the name, for messages that name the file
    // their own way.
    struct Error : std::runtime_error {
        Error(const std::string& file, Problem problem, const std::string& why)
            : std::runtime_error(file + ": " + why), problem(problem), why_(why) {}
        const std::string& why() const { return why_; }
        Problem problem;

      private:
        std::string why_;
    };

    // Caps by kind of file, far above what the game ships (its layout is 0.3 MB, a sound 0.1 MB).
    static constexpr uintmax_t kJsonBytes = 16u << 20;
    static constexpr uintmax_t kRemoteConfigBytes = 1u << 20;
    static constexpr uintmax_t kScriptBytes = 16u << 20;
    static constexpr uintmax_t kFontBytes = 16u << 20;
    static constexpr uintmax_t kImageBytes = 16u << 20;
    static constexpr uintmax_t kSoundBytes = 32u << 20;
    static constexpr uintmax_t kModelBytes = 64u << 20;

    // The file's bytes; throws Error when it is missing, not a regular file, over `maxBytes`
    // or unreadable.
    static std::string Read(const std::filesystem::path& file, uintmax_t maxBytes);

    // "1 MB", "512 KB", "100 bytes": the cap as a message names it.
    static std::string SizeText(uintmax_t bytes);
};

}  // namespace pp
