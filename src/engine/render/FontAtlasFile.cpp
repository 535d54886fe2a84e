/*
 * Stores a baked font atlas as bytes and restores it only for the font and bake settings it was
 * made from. Encode writes a signature, a key made of the bake version, font hash, letters and
 * sizes, then the glyph tables, the pixels and a checksum. Decode reads the fields in that same
 * order and throws at the first mismatch, so the two must change together. Load tries the stored
 * atlas first and bakes from the font when it cannot be used, so a stale file costs time but does
 * not stop loading.
 */
#include "engine/render/FontAtlasFile.h"

#include "engine/math/Fnv1a.h"
#include "engine/platform/BoundedFile.h"
#include "engine/platform/ByteReader.h"
#include "engine/platform/ByteWriter.h"
#include "engine/services/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

namespace pp {

namespace {

// Eight plain characters with no terminating zero, written and compared by size.
constexpr char kAtlasMagic[8] = {'P', 'P', 'A', 'T', 'L', 'A', 'S', '1'};
// Far above the game's (a 1024 × 256 atlas, about 120 glyphs).
constexpr uint32_t kAtlasMaxGlyphs = 1u << 16;
// Decode checks the counts against these caps before it allocates or loops by them.
constexpr uint32_t kAtlasMaxKerning = 1u << 22;
constexpr int kAtlasMaxHeight = 16384;

// Each call continues from the previous hash, so the order of the codepoints matters as well as
// their values.
uint64_t CodepointsHash() {
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint32_t cp : FontBake::DefaultCodepoints()) h = Fnv1a(&cp, sizeof cp, h);
    return h;
}

// A metric read from the file: a number, else the file is damaged.
float AtlasMetric(ByteReader& in) {
    const float f = in.F32();
    if (!std::isfinite(f)) throw std::runtime_error("damaged (a metric is not a number)");
    return f;
}

}  // namespace

std::string FontAtlasFile::Encode(const FontBake& bake, std::span<const unsigned char> font) {
    ByteWriter w;
    w.out.assign(kAtlasMagic, sizeof kAtlasMagic);
    // From here to the atlas width comes the key that Decode compares with the current font and
    // constants; the baked data starts at the ascent.
    w.U32(FontBake::kBakeVersion);
    w.U64(font.size());
    w.U64(Fnv1a(font.data(), font.size()));
    w.U64(CodepointsHash());
    w.F32(FontBake::kBakeHeight);
    w.I32(FontBake::kSpread);
    w.I32(FontBake::kAtlasWidth);
    w.F32(bake.ascent);
    w.U32(bake.fallback);
    w.I32(bake.atlasHeight);
    w.U32(static_cast<uint32_t>(bake.glyphs.size()));
    for (const FontBake::Glyph& g : bake.glyphs) {
        w.I32(g.index);
        for (float f : {g.advance, g.offset.x, g.offset.y, g.size.x, g.size.y, g.uvMin.x, g.uvMin.y,
                        g.uvMax.x, g.uvMax.y})
            w.F32(f);
    }
    // Sorted, so that the same bake always makes the same file.
    std::vector<std::pair<uint32_t, uint32_t>> map(bake.byCodepoint.begin(), bake.byCodepoint.end());
    std::sort(map.begin(), map.end());
    w.U32(static_cast<uint32_t>(map.size()));
    for (auto [cp, glyph] : map) {
        w.U32(cp);
        w.U32(glyph);
    }
    std::vector<std::pair<uint64_t, float>> kerning(bake.kerning.begin(), bake.kerning.end());
    std::sort(kerning.begin(), kerning.end());
    w.U32(static_cast<uint32_t>(kerning.size()));
    for (auto [pair, k] : kerning) {
        w.U64(pair);
        w.F32(k);
    }
    // No length is stored for the pixels: Decode derives it from width times height, so 1024 × 256
    // means 262144 bytes.
    w.out.append(bake.atlas.begin(), bake.atlas.end());
    // The hash is computed before U64 appends it, so it covers everything up to itself, signature
    // included.
    w.U64(Fnv1a(w.out.data(), w.out.size()));
    return w.out;
}

FontBake FontAtlasFile::Decode(std::string_view bytes, std::span<const unsigned char> font) {
    // At least 16 bytes are needed, which also keeps the `size() - 8` below from wrapping around.
    if (bytes.size() < sizeof kAtlasMagic + 8 ||
        std::memcmp(bytes.data(), kAtlasMagic, sizeof kAtlasMagic) != 0)
        throw std::runtime_error("not a prepared font atlas");
    ByteReader tail(bytes.substr(bytes.size() - 8));
    if (tail.U64() != Fnv1a(bytes.data(), bytes.size() - 8))
        throw std::runtime_error("damaged (its checksum does not match)");
    // This reader excludes the signature and the checksum, so its end is where the pixels must
    // end.
    ByteReader in(bytes.substr(sizeof kAtlasMagic, bytes.size() - 8 - sizeof kAtlasMagic));
    if (in.U32() != FontBake::kBakeVersion) throw std::runtime_error("made by another version of the bake");
    const uint64_t size = in.U64();
    if (size != font.size() || in.U64() != Fnv1a(font.data(), font.size()))
        throw std::runtime_error("made from another font file");
    // `||` evaluates left to right, which is what reads the fields in file order; swapping the
    // conditions would misread them. Exact comparison of the height works because F32 keeps the
    // float's bits.
    if (in.U64() != CodepointsHash() || AtlasMetric(in) != FontBake::kBakeHeight ||
        in.I32() != FontBake::kSpread || in.I32() != FontBake::kAtlasWidth)
        throw std::runtime_error("made for other letters or sizes");
    FontBake bake;
    bake.ascent = AtlasMetric(in);
    bake.fallback = in.U32();
    bake.atlasHeight = in.I32();
    const uint32_t glyphs = in.U32();
    // The fallback is an index into the glyphs, so it must be below their count.
    if (bake.atlasHeight <= 0 || bake.atlasHeight > kAtlasMaxHeight || glyphs == 0 ||
        glyphs > kAtlasMaxGlyphs || bake.fallback >= glyphs)
        throw std::runtime_error("damaged (its sizes are out of range)");
    bake.glyphs.resize(glyphs);
    for (FontBake::Glyph& g : bake.glyphs) {
        g.index = in.I32();
        g.advance = AtlasMetric(in);
        // Braces guarantee that x is read before y; the arguments of an ordinary call would have
        // no fixed order.
        g.offset = {AtlasMetric(in), AtlasMetric(in)};
        g.size = {AtlasMetric(in), AtlasMetric(in)};
        g.uvMin = {AtlasMetric(in), AtlasMetric(in)};
        g.uvMax = {AtlasMetric(in), AtlasMetric(in)};
        const auto inAtlas = [](glm::vec2 uv) {
            return uv.x >= 0.0f && uv.y >= 0.0f && uv.x <= 1.0f && uv.y <= 1.0f;
        };
        if (!inAtlas(g.uvMin) || !inAtlas(g.uvMax))
            throw std::runtime_error("damaged (a glyph lies outside the atlas)");
    }
    const uint32_t mapped = in.U32();
    if (mapped > glyphs) throw std::runtime_error("damaged (more letters than glyphs)");
    for (uint32_t i = 0; i < mapped; ++i) {
        const uint32_t cp = in.U32(), glyph = in.U32();
        if (glyph >= glyphs) throw std::runtime_error("damaged (a letter names a glyph that is not there)");
        // If a codepoint occurs twice, the later entry wins.
        bake.byCodepoint[cp] = glyph;
    }
    const uint32_t pairs = in.U32();
    if (pairs > kAtlasMaxKerning) throw std::runtime_error("damaged (too many kerning pairs)");
    for (uint32_t i = 0; i < pairs; ++i) {
        // The key is read in a statement of its own because an assignment evaluates its right side
        // first: with both reads in one line, the value would be taken before the key.
        const uint64_t pair = in.U64();
        bake.kerning[pair] = AtlasMetric(in);
    }
    const size_t pixels = static_cast<size_t>(FontBake::kAtlasWidth) * static_cast<size_t>(bake.atlasHeight);
    // Take throws if fewer bytes are left, before anything is copied.
    const uint8_t* atlas = in.Take(pixels);
    bake.atlas.assign(atlas, atlas + pixels);
    if (!in.AtEnd()) throw std::runtime_error("damaged (bytes after the atlas)");
    return bake;
}

// The font is read even when an atlas exists, because Decode needs its bytes to check the match.
// Failing to read it is therefore an error, while a failing atlas only leads to baking.
FontBake FontAtlasFile::Load(const std::filesystem::path& fontFile, const std::filesystem::path& atlasFile) {
    std::string bytes;
    try {
        bytes = BoundedFile::Read(fontFile, BoundedFile::kFontBytes);
    } catch (const BoundedFile::Error& e) {
        throw std::runtime_error("the font " + std::string(e.what()));
    }
    // A view into `bytes`, which must stay alive and unchanged until the bake is returned.
    const auto font = std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    if (!atlasFile.empty()) {
        try {
            return Decode(BoundedFile::Read(atlasFile, BoundedFile::kFontBytes), font);
        } catch (const BoundedFile::Error& e) {
            // A missing atlas is passed over silently; other read failures are logged. This
            // handler must stand before the one for std::runtime_error, the base class of Error,
            // which would otherwise catch these too.
            if (e.problem != BoundedFile::Problem::Missing)
                Log::Warning(std::string(e.what()) + "; the font is baked instead");
        } catch (const std::runtime_error& e) {
            // Decode's messages carry no file name, so it is added here; those of BoundedFile
            // already start with it.
            Log::Warning(atlasFile.string() + ": " + e.what() + "; the font is baked instead");
        }
    }
    try {
        return FontBake(font);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error("the font " + fontFile.string() + " cannot be used: " + e.what());
    }
}

std::filesystem::path FontAtlasFile::FileFor(const std::filesystem::path& assetsDir,
                                             const std::filesystem::path& fontFile) {
    // With assets in `assets`, `x/Sans.ttf` gives `assets/fonts/Sans.atlas`. Fonts that differ
    // only in folder or extension share one atlas path, and Decode then rejects the atlas for the
    // font it was not made from.
    return assetsDir / "fonts" / (fontFile.stem().string() + ".atlas");
}

}  // namespace pp
