/*
 * Feeds whole and damaged fonts to FontFileCheck::Problem and then to FontBake, and holds the two
 * to one contract. An empty string means the font can be baked; otherwise the string is a one-line
 * reason, and the bake must throw a runtime_error carrying exactly that text. The damaged fonts
 * come from small builders, run by one parameterised test in two suites, one for the game's font
 * and one for a TrueType font.
 */
#include "engine/render/FontBake.h"
#include "engine/render/FontFileCheck.h"
#include "support/FontFiles.h"

#include <gmock/gmock.h>

#include <functional>

namespace pp::test {
namespace {

using ::testing::HasSubstr;

TEST(FontFileCheck, TheGamesFontPassesAndBakesEveryLetter) {
    const std::vector<unsigned char> font = FontFiles::GameFont();
    EXPECT_EQ(FontFileCheck::Problem(font), "");
    const FontBake bake(font);
    // The range also takes in the six signs between 'Z' (90) and 'a' (97), so all 58 codepoints
    // from 65 to 122 must be in the map.
    for (char c = 'A'; c <= 'z'; ++c) EXPECT_TRUE(bake.byCodepoint.count(static_cast<uint32_t>(c))) << c;
    EXPECT_GT(bake.ascent, 10.0f);
    EXPECT_FALSE(bake.kerning.empty()) << "its pair kerning is read";
    EXPECT_EQ(bake.atlas.size(), static_cast<size_t>(FontBake::kAtlasWidth) * bake.atlasHeight);
}

TEST(FontFileCheck, ATrueTypeFontPassesAndBakes) {
    const auto font = FontFiles::TrueTypeFont();
    EXPECT_EQ(FontFileCheck::Problem(font), "");
    EXPECT_TRUE(FontBake(font, {'A', 'g', '?'}).byCodepoint.count('g'));
}

struct FontDamage {
    // Also becomes the test's own name through the lambda that ends each suite, so it must be
    // unique there and made of letters and digits.
    const char* what;
    // Called inside the test body, so no font is read while the suites are being registered.
    std::function<std::vector<unsigned char>()> bytes;
    const char* says;
};

void PrintTo(const FontDamage& d, std::ostream* os) {
    *os << d.what;
}

class DamagedFont : public ::testing::TestWithParam<FontDamage> {};

// Each of these crashed the window or read past the font's end; now each is refused in a line.
TEST_P(DamagedFont, IsRefusedBeforeTheRasteriserReadsIt) {
    const FontDamage& d = GetParam();
    const std::vector<unsigned char> font = d.bytes();
    // Only the "empty" case may hand over no bytes. For the rest an empty vector means the builder
    // did not find the spot to damage, and the check would then refuse the font for the wrong
    // reason.
    ASSERT_FALSE(font.empty() && std::string(d.what) != "empty") << "the fixture's damage did not apply";
    const std::string problem = FontFileCheck::Problem(font);
    EXPECT_THAT(problem, HasSubstr(d.says));
    EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
    try {
        FontBake bake(font);
        ADD_FAILURE() << d.what << ": baked";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), problem);
    }
}

// A copy of its own, so that a read past the cut is past the allocation, where the sanitizers see it.
std::vector<unsigned char> FontCutTo(size_t bytes) {
    const auto f = FontFiles::GameFont();
    return {f.begin(), f.begin() + static_cast<long>(std::min(bytes, f.size()))};
}

// The game's font with one 16-bit field of a table set.
std::vector<unsigned char> FontWithTableField(const char* tag, size_t at, unsigned value) {
    auto f = FontFiles::GameFont();
    const size_t table = FontFiles::TableOffset(f, tag);
    // An offset of 0 stands for a tag that was not found, since the file's own header lies there.
    if (table == 0) return {};
    // Fonts store numbers high byte first, so 0x8000 is written as 0x80 and then 0x00.
    f[table + at] = static_cast<unsigned char>(value >> 8);
    f[table + at + 1] = static_cast<unsigned char>(value);
    return f;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFont,
    ::testing::Values(
        FontDamage{"empty", [] { return std::vector<unsigned char>{}; }, "too short to be a font"},
        FontDamage{"cutTo2000", [] { return FontCutTo(2000); }, "runs past the end of the file"},
        FontDamage{"cutTo5000", [] { return FontCutTo(5000); }, "runs past the end of the file"},
        FontDamage{"cutTo20000", [] { return FontCutTo(20000); }, "runs past the end of the file"},
        FontDamage{"notAFont", [] { return std::vector<unsigned char>(64, 'x'); },
                   "not a TrueType or OpenType font"},
        FontDamage{"tableDirectoryCut", [] { return FontCutTo(40); }, "ends after 40 bytes"},
        FontDamage{"noHorizontalMetrics",
                   [] {
                       // The hmtx record renamed: the table is still in the file, but not for the bake.
                       auto f = FontFiles::GameFont();
                       // Table records start after the 12 byte header and take 16 bytes each, with
                       // their count at offset 4: ten tables would fill bytes 12 to 171. Only the
                       // tag's first letter changes, so the record's offset and length stay
                       // intact.
                       for (size_t r = 12; r < 12 + 16 * size_t{FontFiles::U16(f, 4)}; r += 16)
                           if (std::string(f.begin() + static_cast<long>(r),
                                           f.begin() + static_cast<long>(r) + 4) == "hmtx")
                               f[r] = 'x';
                       return f;
                   },
                   "it has no hmtx table"},
        FontDamage{"moreMetricsThanGlyphs", [] { return FontWithTableField("hhea", 34, 0xFFFF); },
                   "horizontal metrics for"},
        FontDamage{"noGlyphs", [] { return FontWithTableField("maxp", 4, 0); }, "counts no glyphs"},
        FontDamage{"lineUpsideDown", [] { return FontWithTableField("hhea", 4, 0x8000); }, "units high"},
        FontDamage{"cmapFormatNotRead",
                   [] {
                       auto f = FontFiles::GameFont();
                       const size_t sub = FontFiles::CmapSubtable(f);
                       if (sub == 0) return std::vector<unsigned char>{};
                       f[sub] = 0;
                       f[sub + 1] = 2;
                       return f;
                   },
                   "format 2"},
        FontDamage{"cmapSearchFieldsWrong",
                   [] {
                       auto f = FontFiles::GameFont();
                       const size_t sub = FontFiles::CmapSubtable(f);
                       // Offset 12 holds a search field only in a format 4 subtable; for another
                       // format the builder gives up, which trips the fixture assertion.
                       if (sub == 0 || f[sub + 1] != 4) return std::vector<unsigned char>{};
                       f[sub + 12] = 0x7F;
                       return f;
                   },
                   "search fields"},
        FontDamage{"charstringsOutside",
                   [] {
                       // The top dictionary's CharStrings offset moved far past the table.
                       auto f = FontFiles::GameFont();
                       const size_t op = FontFiles::CffTopDictOperator(f, 17);
                       // The operand must be in its five-byte form: the marker 29, then four
                       // bytes, high byte first. Setting the upper two to 0x00 and 0x7F gives an
                       // offset of at least 0x7F0000, or 8323072, whatever the lower two hold.
                       if (op == 0 || f[op - 5] != 29) return std::vector<unsigned char>{};
                       f[op - 4] = 0x00;
                       f[op - 3] = 0x7F;
                       return f;
                   },
                   "CFF"}),
    [](const ::testing::TestParamInfo<FontDamage>& info) { return std::string(info.param.what); });

void FontSetU16(std::vector<unsigned char>& f, size_t at, unsigned value) {
    f[at] = static_cast<unsigned char>(value >> 8);
    f[at + 1] = static_cast<unsigned char>(value);
}

// The same for TrueType outlines, whose loca and glyf the rasteriser follows without a bound.
INSTANTIATE_TEST_SUITE_P(
    TrueType, DamagedFont,
    ::testing::Values(
        FontDamage{"locaPastGlyf",
                   [] {
                       auto f = FontFiles::TrueTypeFont();
                       // The loca table has one entry more than there are glyphs, so the glyph
                       // count is itself the index of the last entry.
                       const unsigned last = FontFiles::U16(f, FontFiles::TableOffset(f, "maxp") + 4);
                       const size_t at = FontFiles::LocaEntry(f, last);
                       for (size_t k = 0; k < 4; ++k) f[at + k] = 0x7F;
                       return f;
                   },
                   "points past the glyf table"},
        FontDamage{"componentOfItself",
                   [] {
                       // Drawing it would recurse until the stack ran out.
                       auto f = FontFiles::TrueTypeFont();
                       const unsigned g = FontFiles::FirstGlyph(f, true);
                       // A composite outline has a 10 byte header and 2 bytes of flags before its
                       // first component's glyph number, hence the 12.
                       FontSetU16(f, FontFiles::GlyphOutline(f, g) + 12, g);
                       return f;
                   },
                   "is a component of itself"},
        FontDamage{"componentPastTheGlyphs",
                   [] {
                       auto f = FontFiles::TrueTypeFont();
                       // 0xFFFF is past any glyph a font can have, since the glyph count is itself
                       // a 16-bit number.
                       FontSetU16(f, FontFiles::GlyphOutline(f, FontFiles::FirstGlyph(f, true)) + 12, 0xFFFF);
                       return f;
                   },
                   "names component 65535"},
        FontDamage{"pointsPastTheOutline",
                   [] {
                       // The last contour's end point raised: its flags and coordinates would be
                       // read from the glyphs after it and past the table.
                       auto f = FontFiles::TrueTypeFont();
                       const size_t at = FontFiles::GlyphOutline(f, FontFiles::FirstGlyph(f, false));
                       const unsigned contours = FontFiles::U16(f, at);
                       // End points follow the 10 byte header, two bytes per contour, so with 3
                       // contours the last is at 14. The value 0xFFF0 claims 65521 points.
                       FontSetU16(f, at + 10 + 2 * (contours - 1), 0xFFF0);
                       return f;
                   },
                   "its glyph outline ends after"}),
    [](const ::testing::TestParamInfo<FontDamage>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace pp::test
