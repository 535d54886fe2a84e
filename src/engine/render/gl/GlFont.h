#pragma once

#include <glm/glm.hpp>
#include "engine/render/gl/GlApi.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pp {

// A TrueType or OpenType font baked once into a texture of signed distance
// fields (via stb_truetype), so that one bake draws crisp labels at every size
// the HUD uses. Covers ASCII and a few signs (degree, times, euro, bullet,
// ellipsis, curly quotes, dashes); anything else draws as '?'. The bake is
// the CPU's alone (it may run on another thread); the texture is made at the
// first Texture(), which needs the current OpenGL context, as does the
// destructor after it.
class GlFont {
  public:
    // Throws std::runtime_error when the file cannot be read or is not a font.
    explicit GlFont(const std::filesystem::path& file);
    ~GlFont();
    GlFont(const GlFont&) = delete;
    GlFont& operator=(const GlFont&) = delete;

    // One glyph's rectangle in pixels (y down) and in the atlas.
    struct Quad {
        glm::vec2 min, max;
        glm::vec2 uvMin, uvMax;
    };

    // `pixelHeight` is the line height, ascent to descent.
    float LineWidth(std::string_view line, float pixelHeight) const;
    // From the top of a line to its baseline.
    float Ascent(float pixelHeight) const;
    // The glyphs of one line (no '\n') with the pen starting at `pen`: the
    // left end of the baseline, in pixels with y down.
    void AppendQuads(std::string_view line, glm::vec2 pen, float pixelHeight, std::vector<Quad>& out) const;

    GLuint Texture() const;
    // How far, in atlas pixels at the bake size, the distance field reaches
    // on either side of an outline.
    static constexpr int kSpread = 6;
    static constexpr float kBakeHeight = 48.0f;

  private:
    struct Glyph {
        int index = 0;           // in the font
        float advance = 0.0f;    // bake pixels
        glm::vec2 offset{0.0f};  // top-left of the bitmap from the pen, bake pixels
        glm::vec2 size{0.0f};
        glm::vec2 uvMin{0.0f}, uvMax{0.0f};
    };
    const Glyph& GlyphFor(uint32_t codepoint) const;
    float Kerning(const Glyph& a, const Glyph& b) const;

    std::vector<unsigned char> data_;
    struct Info;
    std::unique_ptr<Info> info_;
    std::vector<Glyph> glyphs_;
    std::unordered_map<uint32_t, uint32_t> byCodepoint_;
    std::unordered_map<uint64_t, float> kerning_;  // bake pixels, by the pair's glyph indices
    uint32_t fallback_ = 0;
    float ascent_ = 0.0f;  // bake pixels
    // The atlas until it is uploaded.
    mutable std::vector<unsigned char> atlas_;
    glm::ivec2 atlasSize_{0};
    mutable GLuint texture_ = 0;
};

}  // namespace pp
