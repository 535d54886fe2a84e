#pragma once

#include <glm/glm.hpp>
#include "engine/render/FontBake.h"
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
// ellipsis, curly quotes, dashes); anything else draws as '?'. The bake (or
// its prepared atlas) is the CPU's alone (FontBake; it may run on another
// thread); the texture is made at the first Texture(), which needs the current
// OpenGL context, as does the destructor after it.
class GlFont {
  public:
    // Throws std::runtime_error, one line naming the file, when it cannot be read, is not a
    // font or is damaged (checked before the rasteriser reads it).
    // `atlasFile`: the font's bake made ahead of time (FontAtlasFile), used instead of baking
    // when it is there and fits the font; one that does not fit is said in one warning line.
    explicit GlFont(const std::filesystem::path& file, const std::filesystem::path& atlasFile = {});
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
    static constexpr int kSpread = FontBake::kSpread;
    static constexpr float kBakeHeight = FontBake::kBakeHeight;

  private:
    using Glyph = FontBake::Glyph;
    const Glyph& GlyphFor(uint32_t codepoint) const;
    float Kerning(const Glyph& a, const Glyph& b) const;

    // Its atlas is let go once uploaded.
    mutable FontBake bake_;
    mutable GLuint texture_ = 0;
};

}  // namespace pp
