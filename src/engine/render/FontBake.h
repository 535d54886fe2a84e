#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace pp {

// A TrueType or OpenType font baked into one atlas of signed distance fields (via stb_truetype),
// with each glyph's metrics and the kerning of every baked pair. No OpenGL here, so that the
// baking can be tested and fuzzed without a window; GlFont uploads the atlas.
class FontBake {
  public:
    struct Glyph {
        int index = 0;           // in the font
        float advance = 0.0f;    // bake pixels
        glm::vec2 offset{0.0f};  // top-left of the bitmap from the pen, bake pixels
        glm::vec2 size{0.0f};
        glm::vec2 uvMin{0.0f}, uvMax{0.0f};
    };

    // How far, in atlas pixels at the bake size, the distance field reaches on either side of an
    // outline.
    static constexpr int kSpread = 6;
    static constexpr float kBakeHeight = 48.0f;
    static constexpr int kAtlasWidth = 1024;

    // Checks the font first (FontFileCheck) and throws std::runtime_error naming the problem when
    // it is damaged, is no font or has none of the letters. `codepoints` empty: ASCII and the few
    // signs the HUD uses.
    explicit FontBake(std::span<const unsigned char> font, std::vector<uint32_t> codepoints = {});
    // Empty, to be filled from a prepared atlas (FontAtlasFile).
    FontBake() = default;

    // ASCII and the few signs the HUD uses: what an empty `codepoints` bakes.
    static std::vector<uint32_t> DefaultCodepoints();
    // Goes up whenever the bake's own code changes what it makes, so that an atlas prepared by
    // an older bake no longer fits.
    static constexpr uint32_t kBakeVersion = 1;

    std::vector<Glyph> glyphs;
    std::unordered_map<uint32_t, uint32_t> byCodepoint;
    std::unordered_map<uint64_t, float> kerning;  // bake pixels, by the pair's glyph indices
    uint32_t fallback = 0;
    float ascent = 0.0f;  // bake pixels
    int atlasHeight = 0;
    std::vector<unsigned char> atlas;  // kAtlasWidth × atlasHeight, one byte a pixel
};

}  // namespace pp
