#include "WindowIcon.h"

#include "engine/platform/BoundedFile.h"
#include "engine/services/Log.h"

#include <SDL.h>

// The library's own code is not ours to make warning-free; static, so that another part of the
// program bringing its own copy of stb_image does not clash with this one.
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace pp {

void SetWindowIcon(SDL_Window* window, const std::filesystem::path& png) {
    std::string bytes;
    try {
        bytes = BoundedFile::Read(png, BoundedFile::kImageBytes);
    } catch (const BoundedFile::Error& e) {
        Log::Warning(std::string("no window icon: ") + e.what());
        return;
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                            static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) {
        Log::Warning("no window icon: cannot read " + png.string());
        return;
    }
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
    stbi_image_free(pixels);
}

}  // namespace pp
