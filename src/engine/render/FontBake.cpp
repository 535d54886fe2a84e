#include "engine/render/FontBake.h"

#include "engine/render/FontFileCheck.h"

// The checked font's failures are handled where the library carries on safely after them; its
// asserts would stop the debug build on a damaged font the check already refuses.
#define STBTT_assert(x) ((void)0)
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace pp {

namespace {

// A glyph box larger than this on either side (oversampled pixels) is a damaged font: the real
// ones stay under a few hundred at the bake height.
constexpr int kMaxGlyphBox = 2048;

// Squared distances along one row or column to the nearest sample where f is 0 (the lower
// envelope of parabolas, after Felzenszwalb and Huttenlocher).
void DistanceTransform1d(const float* f, int n, float* d, int* v, float* z) {
    constexpr float kInf = 1e20f;
    int k = 0;
    v[0] = 0;
    z[0] = -kInf;
    z[1] = kInf;
    for (int q = 1; q < n; ++q) {
        const auto meet = [&](int p) {
            return ((f[q] + static_cast<float>(q * q)) - (f[p] + static_cast<float>(p * p))) /
                   static_cast<float>(2 * q - 2 * p);
        };
        float s = meet(v[k]);
        while (s <= z[k]) s = meet(v[--k]);
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = kInf;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < static_cast<float>(q)) ++k;
        d[q] = static_cast<float>((q - v[k]) * (q - v[k])) + f[v[k]];
    }
}

// Squared distance from every pixel to the nearest pixel of the set.
std::vector<float> DistanceTransform(const std::vector<uint8_t>& set, int w, int h) {
    constexpr float kInf = 1e20f;
    std::vector<float> grid(set.size());
    for (size_t i = 0; i < set.size(); ++i) grid[i] = set[i] ? 0.0f : kInf;
    const int n = std::max(w, h);
    std::vector<float> f(n), d(n), z(n + 1);
    std::vector<int> v(n);
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) f[y] = grid[y * w + x];
        DistanceTransform1d(f.data(), h, d.data(), v.data(), z.data());
        for (int y = 0; y < h; ++y) grid[y * w + x] = d[y];
    }
    for (int y = 0; y < h; ++y) {
        DistanceTransform1d(&grid[y * w], w, d.data(), v.data(), z.data());
        std::copy_n(d.begin(), w, grid.begin() + y * w);
    }
    return grid;
}

// A glyph's signed distance field. stb_truetype's own SDF ignores the cubic curves of
// OpenType (CFF) outlines, so the glyph is rasterised at a few times the size instead
// and the distances measured on that bitmap. `offset` is the field's top-left from the
// pen, in bake pixels. False for a glyph with no outline (a space).
bool MakeDistanceField(const stbtt_fontinfo* font, int glyph, float scale, std::vector<unsigned char>& out,
                       int& w, int& h, glm::vec2& offset) {
    constexpr int kOver = 3;
    constexpr int kSpread = FontBake::kSpread;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const float hiScale = scale * kOver;
    stbtt_GetGlyphBitmapBox(font, glyph, hiScale, hiScale, &x0, &y0, &x1, &y1);
    if (x1 <= x0 || y1 <= y0) return false;
    if (int64_t{x1} - x0 > kMaxGlyphBox || int64_t{y1} - y0 > kMaxGlyphBox)
        throw std::runtime_error("glyph " + std::to_string(glyph) + " is too large for its line height");
    w = (x1 - x0 + kOver - 1) / kOver + 2 * kSpread;
    h = (y1 - y0 + kOver - 1) / kOver + 2 * kSpread;
    const int hw = w * kOver, hh = h * kOver, pad = kSpread * kOver;
    std::vector<unsigned char> hi(static_cast<size_t>(hw) * hh, 0);
    stbtt_MakeGlyphBitmap(font, hi.data() + pad * hw + pad, x1 - x0, y1 - y0, hw, hiScale, hiScale, glyph);
    std::vector<uint8_t> inside(hi.size()), outside(hi.size());
    for (size_t i = 0; i < hi.size(); ++i) {
        inside[i] = hi[i] >= 128;
        outside[i] = !inside[i];
    }
    const std::vector<float> toInside = DistanceTransform(inside, hw, hh);
    const std::vector<float> toOutside = DistanceTransform(outside, hw, hh);
    out.assign(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y * kOver + kOver / 2) * hw + (x * kOver + kOver / 2);
            // Positive inside, in bake pixels; the outline sits half a pixel between the two sets.
            const float d = inside[i] ? std::sqrt(toOutside[i]) - 0.5f : 0.5f - std::sqrt(toInside[i]);
            const float v = 128.0f + d / kOver * (128.0f / kSpread);
            out[static_cast<size_t>(y) * w + x] = static_cast<unsigned char>(std::clamp(v, 0.0f, 255.0f));
        }
    }
    offset = {static_cast<float>(x0) / kOver - kSpread, static_cast<float>(y0) / kOver - kSpread};
    return true;
}

std::vector<uint32_t> HudCodepoints() {
    std::vector<uint32_t> cps;
    for (uint32_t c = 32; c < 127; ++c) cps.push_back(c);
    // A few signs a HUD uses; every glyph costs start-up time, so not all of Latin-1.
    for (uint32_t c :
         {0xB0, 0xB1, 0xB7, 0xD7, 0x20AC, 0x2022, 0x2026, 0x2018, 0x2019, 0x201C, 0x201D, 0x2013, 0x2014})
        cps.push_back(c);
    return cps;
}

}  // namespace

std::vector<uint32_t> FontBake::DefaultCodepoints() {
    return HudCodepoints();
}

FontBake::FontBake(std::span<const unsigned char> data, std::vector<uint32_t> codepoints) {
    const std::string problem = FontFileCheck::Problem(data);
    if (!problem.empty()) throw std::runtime_error(problem);
    if (codepoints.empty()) codepoints = HudCodepoints();
    stbtt_fontinfo info{};
    stbtt_fontinfo* font = &info;
    const int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(font, data.data(), offset))
        throw std::runtime_error("not a TrueType or OpenType font");
    const float scale = stbtt_ScaleForPixelHeight(font, kBakeHeight);
    int ascentUnits = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(font, &ascentUnits, &descent, &gap);
    ascent = static_cast<float>(ascentUnits) * scale;

    // Shelf packing: glyphs side by side in rows as tall as the row's tallest.
    struct Bitmap {
        std::vector<unsigned char> pixels;
        int w = 0, h = 0, x = 0, y = 0;
    };
    std::vector<Bitmap> bitmaps;
    int penX = 1, penY = 1, rowHeight = 0;
    for (uint32_t cp : codepoints) {
        const int index = stbtt_FindGlyphIndex(font, static_cast<int>(cp));
        // A map to a glyph the font does not have counts as no glyph.
        if ((index == 0 && cp != ' ') || index >= font->numGlyphs) continue;
        Glyph g;
        g.index = index;
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(font, index, &advance, &bearing);
        g.advance = static_cast<float>(advance) * scale;
        Bitmap b;
        glm::vec2 offset;
        if (MakeDistanceField(font, index, scale, b.pixels, b.w, b.h, offset)) {
            if (penX + b.w + 1 > kAtlasWidth) {
                penX = 1;
                penY += rowHeight + 1;
                rowHeight = 0;
            }
            b.x = penX;
            b.y = penY;
            penX += b.w + 1;
            rowHeight = std::max(rowHeight, b.h);
            g.offset = offset;
            g.size = {static_cast<float>(b.w), static_cast<float>(b.h)};
        }
        byCodepoint[cp] = static_cast<uint32_t>(glyphs.size());
        glyphs.push_back(g);
        bitmaps.push_back(b);
    }
    if (glyphs.empty()) throw std::runtime_error("it has none of the Latin letters");
    atlasHeight = 64;
    while (atlasHeight < penY + rowHeight + 1) atlasHeight *= 2;

    atlas.assign(static_cast<size_t>(kAtlasWidth) * atlasHeight, 0);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        Bitmap& b = bitmaps[i];
        if (b.pixels.empty()) continue;
        for (int row = 0; row < b.h; ++row)
            std::copy_n(b.pixels.begin() + row * b.w, b.w, atlas.begin() + (b.y + row) * kAtlasWidth + b.x);
        const glm::vec2 atlasSize(kAtlasWidth, atlasHeight);
        glyphs[i].uvMin = glm::vec2(b.x, b.y) / atlasSize;
        glyphs[i].uvMax = glm::vec2(b.x + b.w, b.y + b.h) / atlasSize;
    }
    const auto q = byCodepoint.find('?');
    fallback = q != byCodepoint.end() ? q->second : 0;

    // Kerning looked up once for every pair of baked glyphs: OpenType fonts keep it in
    // tables that are slow to search per frame.
    for (const Glyph& a : glyphs) {
        for (const Glyph& b : glyphs) {
            const int k = stbtt_GetGlyphKernAdvance(font, a.index, b.index);
            if (k != 0)
                kerning[(static_cast<uint64_t>(a.index) << 32) | static_cast<uint32_t>(b.index)] =
                    static_cast<float>(k) * scale;
        }
    }
}

}  // namespace pp
