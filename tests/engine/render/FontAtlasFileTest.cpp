#include "engine/render/FontAtlasFile.h"
#include "engine/services/Log.h"
#include "engine/services/LogCapture.h"
#include "engine/services/TempDir.h"
#include "support/FontFiles.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace pp::test {
namespace {

constexpr const char* kGameFont = "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf";

// Every field the renderer draws from.
void ExpectSameBake(const FontBake& a, const FontBake& b) {
    EXPECT_EQ(a.atlasHeight, b.atlasHeight);
    EXPECT_EQ(a.atlas, b.atlas);
    EXPECT_EQ(a.ascent, b.ascent);
    EXPECT_EQ(a.fallback, b.fallback);
    EXPECT_EQ(a.byCodepoint, b.byCodepoint);
    EXPECT_EQ(a.kerning, b.kerning);
    ASSERT_EQ(a.glyphs.size(), b.glyphs.size());
    for (size_t i = 0; i < a.glyphs.size(); ++i) {
        const FontBake::Glyph &x = a.glyphs[i], &y = b.glyphs[i];
        EXPECT_EQ(x.index, y.index) << "glyph " << i;
        EXPECT_EQ(x.advance, y.advance) << "glyph " << i;
        EXPECT_EQ(x.offset, y.offset) << "glyph " << i;
        EXPECT_EQ(x.size, y.size) << "glyph " << i;
        EXPECT_EQ(x.uvMin, y.uvMin) << "glyph " << i;
        EXPECT_EQ(x.uvMax, y.uvMax) << "glyph " << i;
    }
}

TEST(FontAtlasFile, APreparedAtlasLoadsAsTheBakeItWasMadeFrom) {
    for (const std::vector<unsigned char>& font : {FontFiles::GameFont(), FontFiles::TrueTypeFont()}) {
        const FontBake bake(font);
        ASSERT_FALSE(bake.kerning.empty());
        ExpectSameBake(FontAtlasFile::Decode(FontAtlasFile::Encode(bake, font), font), bake);
    }
}

// The committed atlas fits the installed font and holds what the program would bake: a font or
// bake changed without running the asset script fails here (and the program would bake it).
TEST(FontAtlasFile, TheGamesPreparedAtlasIsTheFontsBake) {
    const std::filesystem::path assets = std::filesystem::path(POOLPARK_TEST_DIR) / ".." / "assets";
    const std::filesystem::path atlas = FontAtlasFile::FileFor(assets, kGameFont);
    ASSERT_TRUE(std::filesystem::is_regular_file(atlas)) << atlas;
    LogCapture log;
    const FontBake loaded = FontAtlasFile::Load(kGameFont, atlas);
    EXPECT_EQ(log.Problems(), 0u) << ::testing::PrintToString(log.Lines());
    ExpectSameBake(loaded, FontBake(FontFiles::GameFont()));
}

TEST(FontAtlasFile, NoPreparedAtlasBakesTheFontSilently) {
    TempDir dir;
    LogCapture log;
    ExpectSameBake(FontAtlasFile::Load(kGameFont, dir / "none.atlas"), FontBake(FontFiles::GameFont()));
    EXPECT_EQ(log.Problems(), 0u) << ::testing::PrintToString(log.Lines());
    // A bad font is still the font's error, atlas or not.
    WriteFile(dir / "bad.otf", "OTTO and nothing else");
    EXPECT_THROW(FontAtlasFile::Load(dir / "bad.otf", dir / "none.atlas"), std::runtime_error);
}

struct AtlasDamage {
    std::string name;
    std::function<std::string(const std::string& good)> spoil;
    std::string why;
};
class DamagedAtlas : public ::testing::TestWithParam<AtlasDamage> {};

// One that does not fit the font is refused with one warning line naming it, and the font is
// baked as without one.
TEST_P(DamagedAtlas, FallsBackToTheBakeWithOneWarning) {
    TempDir dir;
    const std::vector<unsigned char> font = FontFiles::GameFont();
    const FontBake bake(font);
    WriteFile(dir / "game.atlas", GetParam().spoil(FontAtlasFile::Encode(bake, font)));
    LogCapture log;
    ExpectSameBake(FontAtlasFile::Load(kGameFont, dir / "game.atlas"), bake);
    ASSERT_EQ(log.Problems(), 1u) << ::testing::PrintToString(log.Lines());
    EXPECT_EQ(log.Count(Log::Level::Warning, "game.atlas"), 1u);
    EXPECT_EQ(log.Count(Log::Level::Warning, GetParam().why), 1u);
    EXPECT_EQ(log.Count(Log::Level::Warning, "the font is baked instead"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    FontAtlasFile, DamagedAtlas,
    ::testing::Values(
        AtlasDamage{"AFlippedAtlasByte",
                    [](const std::string& good) {
                        std::string b = good;
                        b[b.size() - 1000] ^= 0x10;
                        return b;
                    },
                    "checksum"},
        AtlasDamage{"CutShort", [](const std::string& good) { return good.substr(0, good.size() / 3); },
                    "checksum"},
        AtlasDamage{"Empty", [](const std::string&) { return std::string(); }, "not a prepared font atlas"},
        // Whole, but made from another font file (the font package was updated, say).
        AtlasDamage{"MadeFromAnotherFont",
                    [](const std::string&) {
                        const std::vector<unsigned char> other = FontFiles::TrueTypeFont();
                        return FontAtlasFile::Encode(FontBake(other), other);
                    },
                    "made from another font file"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace pp::test
