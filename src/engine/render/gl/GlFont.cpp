/*
 * Turns UTF-8 lines into widths and textured quads from a font baked at one size, and uploads that
 * bake's atlas on demand. Measuring and laying out walk a line the same way: decode, look up the
 * glyph, add kerning, then advance. A change to one walk must go into the other, or labels centred
 * by their measured width shift. Glyph metrics outlive the upload; only the CPU copy of the atlas
 * is dropped.
 */
#include "engine/render/gl/GlFont.h"

#include "engine/render/FontAtlasFile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace pp {

namespace {

// Decodes one UTF-8 sequence at `i`, moving past it; a broken byte reads as U+FFFD.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i++);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    // The lead byte's payload shrinks as the sequence grows. The euro sign, E2 82 AC, has two more
    // bytes: the mask 0x0F leaves 2, then come 0x82 and 0x20AC.
    uint32_t cp = c & (0x3F >> extra);
    for (; extra > 0; --extra) {
        // The byte that breaks the sequence is not consumed, so it starts the next character.
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

}  // namespace

GlFont::GlFont(const std::filesystem::path& file, const std::filesystem::path& atlasFile)
    : bake_(FontAtlasFile::Load(file, atlasFile)) {}

GLuint GlFont::Texture() const {
    if (texture_ || bake_.atlas.empty()) return texture_;
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Texels are one byte each and rows are packed, which the default alignment of four misreads
    // at some widths.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontBake::kAtlasWidth, bake_.atlasHeight, 0, GL_RED,
                 GL_UNSIGNED_BYTE, bake_.atlas.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The texture holds it now.
    bake_.atlas = {};
    return texture_;
}

GlFont::~GlFont() {
    if (texture_) glDeleteTextures(1, &texture_);
}

const GlFont::Glyph& GlFont::GlyphFor(uint32_t codepoint) const {
    const auto it = bake_.byCodepoint.find(codepoint);
    return bake_.glyphs[it != bake_.byCodepoint.end() ? it->second : bake_.fallback];
}

float GlFont::Kerning(const Glyph& a, const Glyph& b) const {
    if (bake_.kerning.empty()) return 0.0f;
    // The left glyph fills the high half of the key, so the pair (3, 5) differs from (5, 3).
    const auto it =
        bake_.kerning.find((static_cast<uint64_t>(a.index) << 32) | static_cast<uint32_t>(b.index));
    return it != bake_.kerning.end() ? it->second : 0.0f;
}

float GlFont::Ascent(float pixelHeight) const {
    return bake_.ascent * pixelHeight / kBakeHeight;
}

float GlFont::LineWidth(std::string_view line, float pixelHeight) const {
    float width = 0.0f;
    const Glyph* previous = nullptr;
    for (size_t i = 0; i < line.size();) {
        const Glyph& g = GlyphFor(NextCodepoint(line, i));
        if (previous) width += Kerning(*previous, g);
        width += g.advance;
        previous = &g;
    }
    return width * pixelHeight / kBakeHeight;
}

void GlFont::AppendQuads(std::string_view line, glm::vec2 pen, float pixelHeight,
                         std::vector<Quad>& out) const {
    const float k = pixelHeight / kBakeHeight;
    float x = 0.0f;
    const Glyph* previous = nullptr;
    for (size_t i = 0; i < line.size();) {
        const Glyph& g = GlyphFor(NextCodepoint(line, i));
        if (previous) x += Kerning(*previous, g);
        // A glyph of zero width gives no quad, but its advance still moves the pen.
        if (g.size.x > 0.0f) {
            const glm::vec2 min = pen + (glm::vec2(x, 0.0f) + g.offset) * k;
            out.push_back({min, min + g.size * k, g.uvMin, g.uvMax});
        }
        x += g.advance;
        previous = &g;
    }
}

}  // namespace pp
