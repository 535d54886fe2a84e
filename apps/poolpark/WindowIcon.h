#pragma once

#include <filesystem>

struct SDL_Window;

namespace pp {

// The game's icon in the title bar and the task switcher, from a PNG; a file
// that cannot be read costs only the icon (and a log line).
void SetWindowIcon(SDL_Window* window, const std::filesystem::path& png);

}  // namespace pp
