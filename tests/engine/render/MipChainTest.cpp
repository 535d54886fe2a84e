#include "engine/render/MipChain.h"
#include "engine/render/ModelLoader.h"
#include "engine/services/Log.h"
#include "engine/services/LogCapture.h"
#include "engine/services/TempDir.h"
#include "support/GlbWriter.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace pp::test {
namespace {

// A picture whose texels all differ, so that a level taken from the wrong texels shows.
std::vector<uint8_t> Gradient(int w, int h, int seed) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c)
                rgba.push_back(static_cast<uint8_t>((x * 37 + y * 91 + c * 53 + seed) % 256));
    return rgba;
}

// A cube with one texture, written as a model file.
void WriteTexturedModel(const std::filesystem::path& file, int w, int h, int seed) {
    GlbWriter g;
    const int material = g.AddMaterial("Tiles", glm::vec4(1.0f), g.AddTexture(w, h, Gradient(w, h, seed)));
    g.AddNode("Box", g.AddMesh({GlbWriter::Cube({0, 0, 0}, 1.0f, material)}));
    g.Write(file);
}

// The warnings logged while it is alive.
TEST(MipChain, HalvesEachLevelToTheRoundedMeanOfItsTexelsDownToOneTexel) {
    // 3 × 2: the odd column folds into the last texel's pair, as the clamp at the edge takes it.
    Model::Texture t{3,
                     2,
                     {10, 0, 0, 255, 20, 0, 0, 255, 200, 0, 0, 255,  //
                      30, 0, 0, 255, 41, 0, 0, 255, 90,  0, 0, 255},
                     {}};
    const std::vector<Model::MipLevel> levels = MipChain::Make(t);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].width, 1);
    EXPECT_EQ(levels[0].height, 1);
    // (10 + 20 + 30 + 41 + 2) / 4, rounded.
    EXPECT_EQ(levels[0].rgba, (std::vector<uint8_t>{25, 0, 0, 255}));

    t = {16, 4, Gradient(16, 4, 0), {}};
    const std::vector<Model::MipLevel> chain = MipChain::Make(t);
    ASSERT_EQ(chain.size(), 4u);  // 8 × 2, 4 × 1, 2 × 1, 1 × 1
    EXPECT_EQ(chain[1].width, 4);
    EXPECT_EQ(chain[1].height, 1);
    EXPECT_EQ(chain.back().width, 1);
    EXPECT_EQ(chain.back().rgba.size(), 4u);
}

// The committed models' prepared levels are the ones the renderer would make at upload, byte
// for byte: a model remade without running the asset script would fail here.
TEST(MipChain, TheGamesPreparedLevelsAreTheOnesMadeAtUpload) {
    const std::filesystem::path models =
        std::filesystem::path(POOLPARK_TEST_DIR) / ".." / "assets" / "models";
    LogCapture log;
    int textured = 0;
    for (const auto& e : std::filesystem::directory_iterator(models)) {
        if (e.path().extension() != ".glb") continue;
        const Model m = ModelLoader::FromFile(e.path());
        for (const Model::Texture& t : m.textures) {
            ++textured;
            ASSERT_FALSE(t.mips.empty()) << e.path().filename() << " has no prepared levels";
            const std::vector<Model::MipLevel> made = MipChain::Make(t);
            ASSERT_EQ(t.mips.size(), made.size()) << e.path().filename();
            for (size_t l = 0; l < made.size(); ++l) {
                EXPECT_EQ(t.mips[l].width, made[l].width);
                EXPECT_EQ(t.mips[l].height, made[l].height);
                EXPECT_EQ(t.mips[l].rgba, made[l].rgba) << e.path().filename() << " level " << l + 1;
            }
        }
    }
    EXPECT_GT(textured, 0);
    EXPECT_EQ(log.Problems(), 0u) << ::testing::PrintToString(log.Lines());
}

TEST(MipChain, APreparedFileBesideAModelIsLoadedWithIt) {
    TempDir dir;
    WriteTexturedModel(dir / "box.glb", 8, 4, 1);
    Model m = ModelLoader::FromFile(dir / "box.glb");
    ASSERT_EQ(m.textures.size(), 1u);
    EXPECT_TRUE(m.textures[0].mips.empty()) << "no prepared file yet";
    WriteFile(dir / "box.mips", MipChain::Encode(m.textures));
    LogCapture log;
    m = ModelLoader::FromFile(dir / "box.glb");
    ASSERT_EQ(m.textures[0].mips.size(), 3u);
    const std::vector<Model::MipLevel> made = MipChain::Make(m.textures[0]);
    for (size_t l = 0; l < made.size(); ++l) EXPECT_EQ(m.textures[0].mips[l].rgba, made[l].rgba);
    EXPECT_EQ(log.Problems(), 0u) << ::testing::PrintToString(log.Lines());
}

// A prepared file that no longer fits its model is refused with one warning line naming it; the
// model loads as it would without one.
struct MipDamage {
    std::string name;
    std::function<void(const TempDir&, std::string&)> spoil;  // the good file's bytes, changed
    std::string why;
};
class DamagedMips : public ::testing::TestWithParam<MipDamage> {};

TEST_P(DamagedMips, FallBackToLevelsMadeAtUploadWithOneWarning) {
    TempDir dir;
    WriteTexturedModel(dir / "box.glb", 8, 4, 1);
    std::string bytes = MipChain::Encode(ModelLoader::FromFile(dir / "box.glb").textures);
    GetParam().spoil(dir, bytes);
    WriteFile(dir / "box.mips", bytes);
    LogCapture log;
    const Model m = ModelLoader::FromFile(dir / "box.glb");
    ASSERT_EQ(m.textures.size(), 1u);
    EXPECT_TRUE(m.textures[0].mips.empty());
    ASSERT_EQ(log.Problems(), 1u) << ::testing::PrintToString(log.Lines());
    EXPECT_EQ(log.Count(Log::Level::Warning, "box.mips"), 1u);
    EXPECT_EQ(log.Count(Log::Level::Warning, GetParam().why), 1u);
    EXPECT_EQ(log.Count(Log::Level::Warning, "made at upload instead"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    MipChain, DamagedMips,
    ::testing::Values(
        MipDamage{"AFlippedByte", [](const TempDir&, std::string& b) { b[b.size() / 2] ^= 0x40; },
                  "checksum"},
        MipDamage{"CutShort", [](const TempDir&, std::string& b) { b.resize(b.size() - 20); }, "checksum"},
        MipDamage{"NotAMipFile", [](const TempDir&, std::string& b) { b = "PNG but not really"; },
                  "not a prepared mip chain"},
        // The model was remade with another picture of the same size: the file is whole, but
        // made from the old picture.
        MipDamage{"MadeFromAnotherPicture",
                  [](const TempDir& d, std::string& b) {
                      WriteTexturedModel(d / "old.glb", 8, 4, 2);
                      b = MipChain::Encode(ModelLoader::FromFile(d / "old.glb").textures);
                  },
                  "not the picture it was made from"},
        MipDamage{"MadeForMoreTextures",
                  [](const TempDir& d, std::string& b) {
                      WriteTexturedModel(d / "old.glb", 8, 4, 1);
                      std::vector<Model::Texture> two = ModelLoader::FromFile(d / "old.glb").textures;
                      two.push_back(two[0]);
                      b = MipChain::Encode(two);
                  },
                  "made for 2 textures"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace pp::test
