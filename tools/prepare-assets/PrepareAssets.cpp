// Writes what the renderer would otherwise make at start, beside the assets it comes from:
// each textured model's mip levels (MODELS/NAME.mips, MipChain) and the font's atlas
// (ASSETS/fonts/STEM.atlas, FontAtlasFile), with the same code the program runs, so that the
// prepared files hold exactly what it would have made.
//
// usage: poolpark-prepare-assets ASSETS_DIR FONT_FILE
#include "engine/platform/BoundedFile.h"
#include "engine/render/FontAtlasFile.h"
#include "engine/render/FontBake.h"
#include "engine/render/MipChain.h"
#include "engine/render/ModelError.h"
#include "engine/render/ModelLoader.h"
#include "engine/services/Log.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <span>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& file, const std::string& bytes) {
    // Through a temporary beside it, so that a cut-short run leaves no half file behind.
    const fs::path temporary = file.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error(temporary.string() + ": cannot be written");
    }
    fs::rename(temporary, file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: poolpark-prepare-assets ASSETS_DIR FONT_FILE\n";
        return 2;
    }
    const fs::path assets = argv[1], fontFile = argv[2];
    try {
        pp::Log::SetQuiet(true);
        std::vector<fs::path> models;
        for (const auto& e : fs::directory_iterator(assets / "models"))
            if (e.path().extension() == ".glb") models.push_back(e.path());
        std::sort(models.begin(), models.end());
        for (const fs::path& file : models) {
            const pp::Model model = pp::ModelLoader::FromFile(file);
            const fs::path mips = pp::MipChain::FileFor(file);
            if (model.textures.empty()) {
                // A model that lost its textures keeps no stale levels.
                if (fs::remove(mips)) std::cout << "removed " << mips.string() << "\n";
                continue;
            }
            WriteFile(mips, pp::MipChain::Encode(model.textures));
            std::cout << "mips " << mips.string() << ": " << model.textures.size() << " textures\n";
        }
        const std::string font = pp::BoundedFile::Read(fontFile, pp::BoundedFile::kFontBytes);
        const auto bytes = std::span(reinterpret_cast<const unsigned char*>(font.data()), font.size());
        const pp::FontBake bake(bytes);
        const fs::path atlas = pp::FontAtlasFile::FileFor(assets, fontFile);
        fs::create_directories(atlas.parent_path());
        WriteFile(atlas, pp::FontAtlasFile::Encode(bake, bytes));
        std::cout << "atlas " << atlas.string() << ": " << bake.glyphs.size() << " glyphs, "
                  << pp::FontBake::kAtlasWidth << " x " << bake.atlasHeight << "\n";
    } catch (const std::exception& e) {
        std::cerr << "poolpark-prepare-assets: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
