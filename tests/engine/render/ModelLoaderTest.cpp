/*
 * Writes small glTF binaries, loads them and checks what comes out: mirrored axes, display
 * colours, decoded textures, node placement, flattened drawables and the wording of refusals. Most
 * loader tests hand a GlbWriter's bytes straight to ModelLoader::FromMemory and look at the Model,
 * or at what Flattened makes of it. The cache and damaged-file tests put files in a ModelFolder
 * and go through ModelCache::Shared(), so a file has to be in the folder before its name is first
 * asked for. The fuzz test damages valid files with a fixed seed and accepts either a loaded model
 * or a ModelError.
 */
#include "engine/render/ModelCache.h"
#include "engine/render/ModelError.h"
#include "engine/render/ModelLoader.h"
#include "engine/services/Log.h"
#include "support/ModelFiles.h"

#include <gmock/gmock.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace pp::test {
namespace {

using ::testing::HasSubstr;

// The label takes the place of a path in error messages; the bad-index test below expects its
// message to start with it.
Model Load(const GlbWriter& w, const std::string& label = "fixture.glb") {
    return ModelLoader::FromMemory(w.Bytes(), label);
}

void ExpectNear(glm::vec3 a, glm::vec3 b, const char* what, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

// Every triangle's cross product should point away from the mesh's centre (a convex mesh).
void ExpectFacesOutward(const Mesh& m, glm::vec3 centre) {
    // An ASSERT in a helper leaves the helper, not the calling test. It has to come first here,
    // because the loop reads three indices at a time.
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                        c = m.positions[m.indices[i + 2]];
        // Only the sign of the dot product matters, so neither vector is normalised. Mirroring one
        // axis turns every triangle inside out, so a loader that negated x without also reversing
        // the winding would fail here.
        const glm::vec3 out = glm::cross(b - a, c - a);
        EXPECT_GT(glm::dot(out, (a + b + c) / 3.0f - centre), 0.0f) << "triangle " << i / 3;
    }
}

TEST(ModelLoader, ReadsPositionsAndNormalsMirroredIntoTheEnginesAxes) {
    GlbWriter w;
    // A cube off to glTF's +x: the model's left, which is -x in the engine.
    w.AddNode("Box", w.AddMesh({GlbWriter::Cube({2, 0.5f, 1}, 1.0f)}));
    const Model m = Load(w);
    ASSERT_EQ(m.primitives.size(), 1u);
    const Mesh& mesh = m.primitives[0].mesh;
    // Six faces with four corners each: corners are not shared, since each face needs its own
    // normal.
    ASSERT_EQ(mesh.positions.size(), 24u);
    ASSERT_EQ(mesh.normals.size(), 24u);
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const glm::vec3& p : mesh.positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // The cube spans 1.5 to 2.5 in glTF's x. Negating swaps the ends, which gives -2.5 to -1.5; y
    // (0 to 1) and z (0.5 to 1.5) stay as they were.
    ExpectNear(lo, {-2.5f, 0, 0.5f}, "min corner");
    ExpectNear(hi, {-1.5f, 1, 1.5f}, "max corner");
    // Each normal points from the centre to its face.
    for (size_t i = 0; i < mesh.positions.size(); ++i)
        EXPECT_GT(glm::dot(mesh.normals[i], mesh.positions[i] - glm::vec3(-2, 0.5f, 1)), 0.0f) << i;
    ExpectFacesOutward(mesh, {-2, 0.5f, 1});
    // Untextured, uncoloured: white vertices.
    EXPECT_TRUE(
        std::all_of(mesh.colours.begin(), mesh.colours.end(), [](glm::vec4 c) { return c == glm::vec4(1); }));
}

TEST(ModelLoader, MakesSmoothNormalsWhereTheFileHasNone) {
    GlbWriter w;
    GlbWriter::Primitive p = GlbWriter::Cube({0, 0, 0}, 2.0f);
    // Leaves the positions and indices in place, so the loader has to work the normals out from
    // the triangles.
    p.normals.clear();
    w.AddNode("Box", w.AddMesh({p}));
    const Model m = Load(w);
    const Mesh& mesh = m.primitives[0].mesh;
    ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
    // The cube's vertices are not shared between faces, so each gets its face's normal.
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        EXPECT_NEAR(glm::length(mesh.normals[i]), 1.0f, 1e-4f);
        // With an edge of 2 around the origin, each corner lies 1 along its face's normal, so the
        // dot product is 1. A normal pointing inwards would give -1.
        EXPECT_GT(glm::dot(mesh.normals[i], mesh.positions[i]), 0.9f) << i;
    }
}

TEST(ModelLoader, VertexColoursAndBaseColourFactorsAreDisplayColours) {
    GlbWriter w;
    // glTF colours are linear: 0.2140 is display 0.5 (128 of 255), 0.0 stays 0.
    const int paint = w.AddMaterial("paint", {1.0f, 0.2140f, 0.0f, 1.0f});
    GlbWriter::Primitive p = GlbWriter::Cube({0, 0, 0}, 1.0f, paint);
    // One colour for each vertex, as the attribute needs. The alpha of 0.5 is there to show that
    // alpha is not converted.
    p.colours.assign(p.positions.size(), glm::vec4(0.2140f, 1.0f, 1.0f, 0.5f));
    w.AddNode("Box", w.AddMesh({p}));
    const Model m = Load(w);
    ASSERT_EQ(m.materials.size(), 1u);
    EXPECT_EQ(m.materials[0].name, "paint");
    EXPECT_NEAR(m.materials[0].baseColour.r, 1.0f, 1e-3f);
    EXPECT_NEAR(m.materials[0].baseColour.g, 0.5f, 2e-3f);
    EXPECT_NEAR(m.materials[0].baseColour.b, 0.0f, 1e-3f);
    const Mesh& mesh = m.primitives[0].mesh;
    ASSERT_EQ(mesh.colours.size(), mesh.positions.size());
    EXPECT_NEAR(mesh.colours[0].r, 0.5f, 2e-3f);
    // Alpha is coverage, not light, so 0.5 stays 0.5. Taken through the display curve it would
    // come out near 0.74.
    EXPECT_NEAR(mesh.colours[0].a, 0.5f, 1e-6f);

    // Flattened, the material's colour is baked into the vertex colours.
    const Model::Drawable& d = m.Flattened(-1);
    ASSERT_EQ(d.pieces.size(), 1u);
    const glm::vec4 c = d.pieces[0]->mesh.colours[0];
    // Vertex colour times material colour, both as display values: r is 0.5 * 1.0, g is 1.0 * 0.5
    // and b is 1.0 * 0.0.
    EXPECT_NEAR(c.r, 0.5f, 2e-3f);
    EXPECT_NEAR(c.g, 0.5f, 2e-3f);
    EXPECT_NEAR(c.b, 0.0f, 1e-3f);
    // White, because the material's colour is already in the vertices and would otherwise be
    // applied twice.
    EXPECT_EQ(d.pieces[0]->colour, glm::vec4(1.0f));
}

TEST(ModelLoader, TexturesAreDecodedToRgbaAndGiveTheirOwnPiece) {
    const Model m = Load(TwoMaterialCrate());
    ASSERT_EQ(m.textures.size(), 1u);
    const Model::Texture& t = m.textures[0];
    EXPECT_EQ(t.width, 2);
    EXPECT_EQ(t.height, 2);
    // Two by two pixels of four bytes each.
    ASSERT_EQ(t.rgba.size(), 16u);
    // Top row first: red, green; then blue, white.
    EXPECT_EQ(std::vector<uint8_t>(t.rgba.begin(), t.rgba.begin() + 4),
              (std::vector<uint8_t>{255, 0, 0, 255}));
    // The third pixel starts at byte 2 * 4 = 8, the beginning of the second row.
    EXPECT_EQ(std::vector<uint8_t>(t.rgba.begin() + 8, t.rgba.begin() + 12),
              (std::vector<uint8_t>{0, 0, 255, 255}));
    ASSERT_EQ(m.materials.size(), 2u);
    EXPECT_EQ(m.materials[0].texture, 0);
    // Materials name their texture by its index in the model, with -1 for none.
    EXPECT_EQ(m.materials[1].texture, -1);

    const Model::Drawable& d = m.Flattened(-1);
    ASSERT_EQ(d.pieces.size(), 2u);
    // The order of the pieces is not relied on: the textured one is found by its non-null texture
    // pointer.
    const auto textured =
        std::find_if(d.pieces.begin(), d.pieces.end(), [](const auto& p) { return p->texture; });
    ASSERT_NE(textured, d.pieces.end());
    // The piece points into the model's own texture list rather than at a copy, so it must not be
    // used after the model is gone.
    EXPECT_EQ((*textured)->texture, &m.textures[0]);
    ASSERT_EQ((*textured)->mesh.uvs.size(), (*textured)->mesh.positions.size());
    EXPECT_EQ((*textured)->mesh.uvs[0], glm::vec2(0.25f, 0.25f));
    // The whole crate: 1 m box plus the lid on it.
    EXPECT_NEAR(d.centre.y, 0.6f, 1e-4f);
    // Half the height alone is 0.6, so a radius above 0.8 has to take in the crate's width as
    // well.
    EXPECT_GT(d.radius, 0.8f);
}

TEST(ModelLoader, NodeTransformsCompose) {
    GlbWriter w;
    const int cube = w.AddMesh({GlbWriter::Cube({0, 0, 0}, 0.1f)});
    // Turned a quarter about y then moved: the child's +z offset lands on the parent's +x (glTF).
    const glm::quat quarter = glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 1, 0));
    // A mesh of -1 makes a node that only places its children. The scale of 2 must reach the
    // child's offset as well as its cube.
    const int base = w.AddNode("Base", -1, {1, 0, 0}, quarter, glm::vec3(2.0f));
    const int top = w.AddNode("Top", cube, {0, 1, 1});
    w.AddChild(base, top);
    const Model m = Load(w);
    ASSERT_EQ(m.nodes.size(), 2u);
    EXPECT_EQ(m.nodes[1].parent, 0);
    // Top was added as a node of its own, but being Base's child it is not a root.
    EXPECT_EQ(m.roots, std::vector<int>{0});
    // glTF: (1,0,0) + 2 * R(0,1,1) = (1,0,0) + 2 * (1,1,0) = (3,2,0); mirrored: (-3,2,0).
    ExpectNear(glm::vec3(m.nodes[1].model[3]), {-3, 2, 0}, "child's origin");
    const Model::Drawable& d = m.Flattened(-1);
    ASSERT_EQ(d.pieces.size(), 1u);
    ExpectNear(d.centre, {-3, 2, 0}, "the cube where its node is");
    // The winding has to come out right after the parent's turn and scale and the mirroring
    // together.
    ExpectFacesOutward(d.pieces[0]->mesh, {-3, 2, 0});
}

TEST(ModelLoader, ANodeIsDrawnWithItsSubtreeOnly) {
    GlbWriter w;
    const int cube = w.AddMesh({GlbWriter::Cube({0, 0, 0}, 0.2f)});
    const int head0 = w.AddNode("head_0", cube, {0, 1, 0});
    const int head1 = w.AddNode("head_1", cube, {0, 2, 0});
    const int visor = w.AddNode("visor", cube, {0, 0, 1});
    w.AddChild(head1, visor);
    (void)head0;
    const Model m = Load(w);
    // Nodes keep the order they were written in, so the writer's indices can be used on the loaded
    // model.
    EXPECT_EQ(m.FindNode("head_1"), head1);
    EXPECT_EQ(m.FindNode("head_9"), -1);
    // The three cubes have the same material, so they merge into a single piece of 3 * 24
    // vertices.
    EXPECT_EQ(m.Flattened(-1).pieces[0]->mesh.positions.size(), 3u * 24u);
    // Held by reference over the Flattened calls below, which ask for other variants: those must
    // not move or replace this one, or the address comparison at the end means nothing.
    const Model::Drawable& one = m.Flattened(head1);
    ASSERT_EQ(one.pieces.size(), 1u);
    EXPECT_EQ(one.pieces[0]->mesh.positions.size(), 2u * 24u);
    // Where it sits in the model, or in its own space.
    ExpectNear(one.centre, {0, 2, 0.5f}, "in the model");
    // The flag takes out head_1's own offset of (0, 2, 0). Along z the cubes span -0.1 to 1.1
    // either way, which puts the centre at 0.5.
    ExpectNear(m.Flattened(head1, true).centre, {0, 0, 0.5f}, "in the node's space");
    // Cutting the visor leaves the head alone; asking twice gives the same drawable.
    EXPECT_EQ(m.Flattened(head1, false, {visor}).pieces[0]->mesh.positions.size(), 24u);
    EXPECT_EQ(&m.Flattened(head1), &one);
}

TEST(ModelLoader, TintMaterialsKeepTheirColourApart) {
    const Model m = Load(FigureModel());
    const Model::Drawable& d = m.Flattened(-1);
    std::vector<std::string> tints;
    for (const auto& p : d.pieces) tints.push_back(p->tint);
    // Sorted because the order of the pieces is not part of what is checked. The empty tint then
    // comes first.
    std::sort(tints.begin(), tints.end());
    // The shoes' material is not one a look changes: baked with nothing to tint.
    EXPECT_EQ(tints, (std::vector<std::string>{"", "cloth_bottom", "cloth_top", "skin"}));
    for (const auto& p : d.pieces) {
        // A piece without a tint has its colour in the vertices and is white itself. A tinted one
        // keeps the colour on the piece, where a look can replace it.
        if (p->tint.empty()) {
            EXPECT_EQ(p->colour, glm::vec4(1.0f));
        } else if (p->tint == "cloth_top") {
            EXPECT_NEAR(p->colour.b, 0.955f, 2e-3f);  // linear 0.9, shown
        }
    }
}

TEST(ModelCache, ReadsEachFileOnce) {
    Log::SetQuiet(true);
    ModelFolder folder;
    folder.Add("crate", TwoMaterialCrate());
    ModelCache& cache = ModelCache::Shared();
    const Model& a = cache.Load("crate");
    const Model* b = cache.Find("crate");
    EXPECT_EQ(&a, b);
    EXPECT_EQ(a.name, "crate");
    // Load read the file and Find was answered from memory, so the count stays at one.
    EXPECT_EQ(cache.FilesRead(), 1u);
    // A file that fails is not tried again either.
    EXPECT_EQ(cache.Find("missing"), nullptr);
    EXPECT_EQ(cache.Find("missing"), nullptr);
    // Find reports a failure as null and Load as an exception, but both draw on the same
    // remembered result.
    EXPECT_THROW(cache.Load("missing"), ModelError);
    // The failed attempt counts as a read: one for crate, one for missing, and none for the two
    // repeats.
    EXPECT_EQ(cache.FilesRead(), 2u);
    // Forgetting makes it read again, and says so.
    const unsigned generation = cache.Generation();
    // The model behind a and b belongs to the cache, so neither is used from here on.
    cache.Clear();
    EXPECT_NE(cache.Generation(), generation);
    cache.Load("crate");
    // Clear does not reset the count: two reads before it and one after.
    EXPECT_EQ(cache.FilesRead(), 3u);
}

TEST(ModelCache, RefusesNamesThatAreNotPlain) {
    ModelFolder folder;
    folder.Add("crate", TwoMaterialCrate());
    // Puts a real file at sub/crate.glb, so that "sub/crate" is refused for its name and not
    // because nothing is there.
    std::filesystem::create_directories(folder.Path() / "sub");
    TwoMaterialCrate().Write(folder.Path() / "sub" / "crate.glb");
    // "crate.glb" is refused too: the cache adds the extension itself, and a dot does not belong
    // in a plain name.
    for (const std::string name : {"../crate", "sub/crate", "/etc/passwd", "", "crate.glb"}) {
        try {
            ModelCache::Shared().Load(name);
            ADD_FAILURE() << name << " was read";
        } catch (const ModelError& e) {
            EXPECT_THAT(e.what(), HasSubstr("not a plain name")) << name;
        }
    }
    // Each name is turned down before a file is opened, so even the failures leave the count at
    // zero.
    EXPECT_EQ(ModelCache::Shared().FilesRead(), 0u);
}

// Damaged files: each is refused with one line naming the file.
struct BadFile {
    // Also becomes the end of the test's name, so it has to be unique and made of letters, digits
    // or underscores, as GoogleTest requires.
    const char* name;
    std::function<std::vector<uint8_t>()> bytes;  // empty result with `missing`: no file at all
    // Text the message must contain. An empty string matches any message, which leaves the checks
    // on the error's type, its single line and the path.
    const char* says;
    // When set, bytes is not called and may be null.
    bool missing = false;
};

std::vector<uint8_t> CrateBytes() {
    return TwoMaterialCrate().Bytes();
}

// The crate with its JSON chunk edited as text (same length, so the chunk stays well formed).
std::vector<uint8_t> EditJson(const std::string& from, const std::string& to) {
    // A GLB file starts with a 12-byte header, then the JSON chunk's length at byte 12, its type
    // at 16 and its text at 20. Only the first match of the text is replaced.
    std::vector<uint8_t> b = CrateBytes();
    uint32_t jsonLength = 0;
    std::memcpy(&jsonLength, b.data() + 12, 4);
    std::string json(b.begin() + 20, b.begin() + 20 + jsonLength);
    const size_t at = json.find(from);
    // An empty result tells the test that the crate's JSON no longer holds the text to be
    // replaced.
    if (at == std::string::npos) return {};
    json.replace(at, from.size(), to);
    // A shorter text is filled up with spaces, which JSON ignores. A longer one loses characters
    // at its end: brokenJson adds one, so the last byte goes.
    json.resize(jsonLength, ' ');
    std::copy(json.begin(), json.end(), b.begin() + 20);
    return b;
}

class ModelBadFiles : public ::testing::TestWithParam<BadFile> {};

TEST_P(ModelBadFiles, AreRefusedWithOneLineNamingTheFile) {
    const BadFile& c = GetParam();
    ModelFolder folder;
    if (!c.missing) {
        const std::vector<uint8_t> bytes = c.bytes();
        // Apart from the case that is meant to be empty, no bytes means EditJson or the picture
        // search found nothing to change. Without this stop, such a case would test an empty file
        // instead.
        ASSERT_TRUE(!bytes.empty() || std::string(c.name) == "empty") << "the fixture's edit did not apply";
        WriteBytes(folder.File("broken"), bytes);
    }
    try {
        ModelCache::Shared().Load("broken");
        FAIL() << "a damaged file was accepted";
    } catch (const ModelError& e) {
        const std::string what = e.what();
        EXPECT_EQ(what.find('\n'), std::string::npos) << what;
        // The whole path is expected, not just the name that was asked for.
        EXPECT_THAT(what, HasSubstr(folder.File("broken").string()));
        EXPECT_THAT(what, HasSubstr(c.says));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModelBadFiles,
    ::testing::Values(
        BadFile{"missing", nullptr, "no such model file", true},
        BadFile{"empty", [] { return std::vector<uint8_t>{}; }, "not a glTF binary file"},
        BadFile{"text",
                [] {
                    // Thirteen bytes, one more than a whole header, so it is the content that
                    // gives this file away and not its size.
                    return std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', ' ', 'w',
                                                'o', 'r', 'l', 'd', '!', '\n'};
                },
                "not a glTF binary file"},
        BadFile{"truncatedHalf",
                [] {
                    // The header survives, but the total it states is now about twice what is
                    // there.
                    auto b = CrateBytes();
                    b.resize(b.size() / 2);
                    return b;
                },
                ""},
        BadFile{"truncatedHeader",
                [] {
                    auto b = CrateBytes();
                    // Ends after the JSON chunk's length, before its type.
                    b.resize(16);
                    return b;
                },
                ""},
        BadFile{"headerLengthTooLong",
                [] {
                    auto b = CrateBytes();
                    // Byte 8 holds the total length, which now claims four times the bytes there
                    // are.
                    const uint32_t length = static_cast<uint32_t>(b.size()) * 4;
                    std::memcpy(b.data() + 8, &length, 4);
                    return b;
                },
                ""},
        BadFile{"jsonChunkTooLong",
                [] {
                    auto b = CrateBytes();
                    // The text starts at byte 20, so a chunk as long as the whole file ends 20
                    // bytes past it.
                    const uint32_t length = static_cast<uint32_t>(b.size());
                    std::memcpy(b.data() + 12, &length, 4);
                    return b;
                },
                ""},
        BadFile{"brokenJson", [] { return EditJson("\"asset\":{", "\"asset\":[{"); }, ""},
        BadFile{"viewPastItsBuffer",
                [] {
                    // The view ended at 1488 + 144 = 1632, where the image's view begins. With 944
                    // it would end at 2432. The number keeps its three digits, so nothing after it
                    // moves.
                    return EditJson("\"byteLength\":144,\"byteOffset\":1488",
                                    "\"byteLength\":944,\"byteOffset\":1488");
                },
                ""},
        BadFile{"imageViewPastItsBuffer",
                [] {
                    // Moves the end of the view from 1632 + 78 = 1710 to 1731, just beyond the
                    // buffer.
                    return EditJson("\"byteLength\":78,\"byteOffset\":1632",
                                    "\"byteLength\":99,\"byteOffset\":1632");
                },
                "image 0: its buffer view runs past the end of the buffer"},
        BadFile{"accessorTooLong", [] { return EditJson("\"count\":24", "\"count\":99"); }, "past the end"},
        BadFile{"missingAccessor", [] { return EditJson("\"POSITION\":0", "\"POSITION\":9"); },
                "does not exist"},
        BadFile{"missingMaterial", [] { return EditJson("\"material\":1", "\"material\":7"); },
                "does not exist"},
        BadFile{"missingMesh", [] { return EditJson("\"mesh\":0", "\"mesh\":5"); }, "does not exist"},
        BadFile{"missingTextureImage", [] { return EditJson("\"source\":0", "\"source\":4"); },
                "does not exist"},
        BadFile{"notAPicture",
                [] {
                    auto b = CrateBytes();
                    const uint8_t png[] = {0x89, 'P', 'N', 'G'};
                    // Looks for the start of the PNG signature in the binary part and spoils its
                    // second byte, so the glTF around the picture stays well formed.
                    const auto at = std::search(b.begin(), b.end(), png, png + 4);
                    if (at == b.end()) return std::vector<uint8_t>{};
                    *(at + 1) = 'X';
                    return b;
                },
                "image 0: not a PNG or JPEG picture"}),
    [](const ::testing::TestParamInfo<BadFile>& i) { return std::string(i.param.name); });

TEST(ModelLoader, IndicesNamingMissingVerticesAreRefused) {
    GlbWriter w;
    GlbWriter::Primitive p = GlbWriter::Cube();
    // The cube's vertices are numbered 0 to 23, so 24 is the first index that is out of range.
    p.indices[5] = 24;
    w.AddNode("Box", w.AddMesh({p}));
    EXPECT_THROW(
        {
            try {
                Load(w, "bad-index.glb");
            } catch (const ModelError& e) {
                EXPECT_THAT(e.what(), HasSubstr("bad-index.glb: indices: vertex 24 does not exist"));
                // Thrown on so that EXPECT_THROW sees it. The inner catch checks the wording, the
                // outer macro that something was thrown at all.
                throw;
            }
        },
        ModelError);
}

TEST(ModelLoader, HierarchiesWithLoopsOrSharedChildrenAreRefused) {
    GlbWriter shared;
    const int cube = shared.AddMesh({GlbWriter::Cube()});
    const int a = shared.AddNode("A", cube), b = shared.AddNode("B", cube), c = shared.AddNode("C", cube);
    shared.AddChild(a, c);
    shared.AddChild(b, c);
    // C hangs under both A and B, but a node has room for one parent, so the hierarchy has to be a
    // tree.
    EXPECT_THROW(Load(shared), ModelError);

    GlbWriter loop;
    const int cube2 = loop.AddMesh({GlbWriter::Cube()});
    const int root = loop.AddNode("Root", cube2), x = loop.AddNode("X", cube2), y = loop.AddNode("Y", cube2);
    loop.AddChild(x, y);
    loop.AddChild(y, x);
    loop.SetSceneNodes({root});
    // The loop is outside the scene: not drawn, and flattening it must still end.
    const Model m = Load(loop);
    EXPECT_TRUE(m.Flattened(x).pieces.empty());
    // The same file with X in its scene: the loop can now be reached from a root and has to be
    // refused on loading.
    loop.SetSceneNodes({root, x});
    EXPECT_THROW(Load(loop), ModelError);
}

// Damaged copies of a valid file, made the same way every run: cut short, bytes flipped,
// lengths overwritten. Each must load or be refused with a ModelError; the sanitizers
// catch any read out of bounds.
TEST(ModelLoaderFuzz, DamagedFilesNeverCrash) {
    GlbWriter figure = FigureModel();
    const std::vector<uint8_t> crate = CrateBytes(), person = figure.Bytes();
    // The standard fixes this generator's sequence, and the draws below use % rather than a
    // distribution, whose results differ between libraries. One more or one fewer draw changes
    // every case after it.
    std::mt19937 rng(12);
    int refused = 0, loaded = 0;
    // Only ModelError counts as a refusal. Any other exception leaves the lambda and fails the
    // test.
    const auto attempt = [&](const std::vector<uint8_t>& bytes) {
        try {
            const Model m = ModelLoader::FromMemory(bytes, "fuzz.glb");
            // Whatever loads must also flatten.
            (void)m.Flattened(-1);
            ++loaded;
        } catch (const ModelError& e) {
            EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
            ++refused;
        }
    };
    for (const std::vector<uint8_t>* source : {&crate, &person}) {
        const std::vector<uint8_t>& good = *source;
        // Begins with an empty file; the odd step makes the cuts fall at varying alignments.
        for (size_t cut = 0; cut < good.size(); cut += 29)
            attempt({good.begin(), good.begin() + static_cast<ptrdiff_t>(cut)});
        for (int i = 0; i < 150; ++i) {
            std::vector<uint8_t> b = good;
            const int flips = 1 + static_cast<int>(rng() % 4);
            // Flips one bit at a time. The same bit can be drawn twice, which puts it back, so a
            // few copies may be less damaged than flips says.
            for (int f = 0; f < flips; ++f) b[rng() % b.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
            attempt(b);
        }
        // The header's total, the chunks' lengths and types.
        for (const size_t at : {8u, 12u, 16u}) {
            // The largest values would wrap round if an offset were added to them in 32 bits. size
            // - 20 is the number of bytes from the start of the JSON text to the end of the file.
            for (const uint32_t v : {0u, 1u, 3u, 0x7fffffffu, 0xffffffffu, static_cast<uint32_t>(good.size()),
                                     static_cast<uint32_t>(good.size() - 20), static_cast<uint32_t>(rng())}) {
                std::vector<uint8_t> b = good;
                std::memcpy(b.data() + at, &v, 4);
                attempt(b);
            }
        }
        // Digits in the JSON changed: indices, offsets and counts that point elsewhere.
        uint32_t jsonLength = 0;
        // Read from the undamaged source, so the search below stays inside the JSON text.
        std::memcpy(&jsonLength, good.data() + 12, 4);
        std::vector<size_t> digits;
        for (size_t i = 20; i < 20 + jsonLength; ++i)
            if (good[i] >= '0' && good[i] <= '9') digits.push_back(i);
        for (int i = 0; i < 150; ++i) {
            std::vector<uint8_t> b = good;
            // About one draw in ten puts the same digit back, and digits inside names do no harm,
            // so part of these copies still load.
            b[digits[rng() % digits.size()]] = static_cast<uint8_t>('0' + rng() % 10);
            attempt(b);
        }
    }
    // Both outcomes happen: the mutations reach the checks rather than all dying in the header.
    EXPECT_GT(refused, 100);
    EXPECT_GT(loaded, 10);
}

}  // namespace
}  // namespace pp::test
