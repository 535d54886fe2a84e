#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace pp::test {

// The fonts the font tests start from, and where to find fields in them.
class FontFiles {
  public:
    // The font the window uses (fonts-league-spartan, which the setup installs): an OpenType font
    // with CFF outlines and GPOS kerning.
    static std::vector<unsigned char> GameFont() {
        auto f = Read("/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf");
        if (f.empty()) throw std::runtime_error("no LeagueSpartan-Bold.otf: install fonts-league-spartan");
        return f;
    }
    // A font with TrueType (glyf) outlines, composite glyphs and both kern and GPOS kerning
    // (fonts-dejavu-core, which the setup installs).
    static std::vector<unsigned char> TrueTypeFont() {
        auto f = Read("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        if (f.empty()) throw std::runtime_error("no DejaVuSans.ttf: install fonts-dejavu-core");
        return f;
    }

    static uint32_t U32(const std::vector<unsigned char>& f, size_t at) {
        return static_cast<uint32_t>(f[at]) << 24 | static_cast<uint32_t>(f[at + 1]) << 16 |
               static_cast<uint32_t>(f[at + 2]) << 8 | f[at + 3];
    }
    static unsigned U16(const std::vector<unsigned char>& f, size_t at) {
        return static_cast<unsigned>(f[at] << 8 | f[at + 1]);
    }

    // Where a table starts, 0 when there is none.
    static size_t TableOffset(const std::vector<unsigned char>& f, const std::string& tag) {
        const unsigned n = U16(f, 4);
        for (unsigned i = 0; i < n; ++i) {
            const size_t r = 12 + 16 * size_t{i};
            if (std::string(f.begin() + static_cast<long>(r), f.begin() + static_cast<long>(r) + 4) == tag)
                return U32(f, r + 8);
        }
        return 0;
    }
    // Where glyph g's entry of the loca table is, in a TrueType font.
    static size_t LocaEntry(const std::vector<unsigned char>& f, unsigned g) {
        const bool longOffsets = U16(f, TableOffset(f, "head") + 50) == 1;
        return TableOffset(f, "loca") + (longOffsets ? 4 : 2) * size_t{g};
    }
    // Where glyph g's outline starts in the file, 0 for a glyph without one.
    static size_t GlyphOutline(const std::vector<unsigned char>& f, unsigned g) {
        const bool longOffsets = U16(f, TableOffset(f, "head") + 50) == 1;
        const auto at = [&](unsigned i) -> size_t {
            return longOffsets ? U32(f, LocaEntry(f, i)) : size_t{U16(f, LocaEntry(f, i))} * 2;
        };
        return at(g) == at(g + 1) ? 0 : TableOffset(f, "glyf") + at(g);
    }
    // The first glyph with an outline of contours (`composite` false) or of components (true).
    static unsigned FirstGlyph(const std::vector<unsigned char>& f, bool composite) {
        const unsigned glyphs = U16(f, TableOffset(f, "maxp") + 4);
        for (unsigned g = 0; g < glyphs; ++g) {
            const size_t at = GlyphOutline(f, g);
            if (at != 0 && (static_cast<int16_t>(U16(f, at)) < 0) == composite) return g;
        }
        throw std::runtime_error("the font has no such glyph");
    }

    // The cmap subtable the rasteriser reads (the last Unicode one).
    static size_t CmapSubtable(const std::vector<unsigned char>& f) {
        const size_t cmap = TableOffset(f, "cmap");
        size_t chosen = 0;
        for (unsigned i = 0; i < U16(f, cmap + 2); ++i) {
            const size_t r = cmap + 4 + 8 * size_t{i};
            if (U16(f, r) == 0 || (U16(f, r) == 3 && (U16(f, r + 2) == 1 || U16(f, r + 2) == 10)))
                chosen = cmap + U32(f, r + 4);
        }
        return chosen;
    }
    // The byte of operator `op` in the CFF top dictionary, 0 when it is not there.
    static size_t CffTopDictOperator(const std::vector<unsigned char>& f, unsigned op) {
        const size_t cff = TableOffset(f, "CFF ");
        if (cff == 0) return 0;
        size_t at = cff + f[cff + 2];
        const auto skipIndex = [&](size_t i, size_t* first, size_t* end) {
            const unsigned count = U16(f, i);
            if (count == 0) return i + 2;
            const unsigned size = f[i + 2];
            const auto off = [&](unsigned k) {
                size_t v = 0;
                for (unsigned b = 0; b < size; ++b) v = v << 8 | f[i + 3 + size * k + b];
                return v;
            };
            const size_t data = i + 3 + size * (count + 1) - 1;
            if (first) *first = data + off(0);
            if (end) *end = data + off(1);
            return data + off(count);
        };
        at = skipIndex(at, nullptr, nullptr);
        size_t dict = 0, dictEnd = 0;
        skipIndex(at, &dict, &dictEnd);
        for (size_t p = dict; p < dictEnd;) {
            const unsigned b0 = f[p];
            if (b0 == 28) {
                p += 3;
            } else if (b0 == 29) {
                p += 5;
            } else if (b0 == 30) {
                while (++p < dictEnd && (f[p] & 0xF) != 0xF && (f[p] >> 4) != 0xF) {
                }
                ++p;
            } else if (b0 >= 32 && b0 <= 246) {
                p += 1;
            } else if (b0 >= 247 && b0 <= 254) {
                p += 2;
            } else {
                if (b0 == op) return p;
                p += b0 == 12 ? 2 : 1;
            }
        }
        return 0;
    }

  private:
    static std::vector<unsigned char> Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

}  // namespace pp::test
