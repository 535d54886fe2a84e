#pragma once

#include "engine/render/FontBake.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace pp {

// A font's bake (FontBake: the distance-field atlas, each glyph's metrics, the kerning) made
// ahead of time by the asset scripts (tools/prepare-assets.sh) into NAME.atlas, so that the
// program loads it at start instead of baking the font.
//
// The file tells whether it fits the font it is loaded for: it holds the font file's size and
// a hash of its bytes, the bake's version and sizes and a hash of the letters it covers, and a
// hash of all its own bytes before the last eight. A file made from another font or by another
// bake, or damaged, is refused, and the caller bakes the font as before.
class FontAtlasFile {
  public:
    FontAtlasFile() = delete;

    // The prepared file's bytes for `bake`, made from the font file's bytes `font`.
    static std::string Encode(const FontBake& bake, std::span<const unsigned char> font);
    // The bake in the prepared file's `bytes`, when it was made from `font` by this bake.
    // Throws std::runtime_error, one line saying why, when it was not or is damaged.
    static FontBake Decode(std::string_view bytes, std::span<const unsigned char> font);

    // The font file's bake: the prepared atlas in `atlasFile` where it is there and fits the
    // font, else baked. One warning line when the atlas is there but does not fit; none when
    // there is none (or `atlasFile` is empty). Throws std::runtime_error, one line naming the
    // font file, when the font cannot be read or baked.
    static FontBake Load(const std::filesystem::path& fontFile, const std::filesystem::path& atlasFile);

    // Where the prepared atlas for `fontFile` is looked for: ASSETS/fonts/STEM.atlas.
    static std::filesystem::path FileFor(const std::filesystem::path& assetsDir,
                                         const std::filesystem::path& fontFile);
};

}  // namespace pp
