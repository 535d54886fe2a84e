// The committed models of assets/models against the places the park gives them: each must fit
// the collider or primitive it stands in for (and fill it, so it is not lost inside), face
// outward, and the figures must carry their joints on the right sides. A model rebuilt by
// tools/art at a wrong size or mirrored shows here, before it shows in a screenshot.
#include "engine/render/FigureRenderer.h"
#include "engine/render/Model.h"
#include "engine/render/ModelCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>

namespace pp {
namespace {

std::filesystem::path ModelsFolder() {
    return std::filesystem::path(POOLPARK_TEST_DIR) / ".." / "assets" / "models";
}

class ParkModels : public ::testing::Test {
  protected:
    void SetUp() override { ModelCache::Shared().SetFolder(ModelsFolder()); }
    void TearDown() override { ModelCache::Shared().SetFolder({}); }

    static const Model::Drawable& Drawn(const std::string& model, const std::string& node = "") {
        const Model& m = ModelCache::Shared().Load(model);
        const int n = node.empty() ? -1 : m.FindNode(node);
        EXPECT_TRUE(node.empty() || n >= 0) << model << " has no node " << node;
        return m.Flattened(n);
    }
};

struct Bounds {
    glm::vec3 lo{std::numeric_limits<float>::max()};
    glm::vec3 hi{std::numeric_limits<float>::lowest()};
    size_t vertices = 0;
};

Bounds Measure(const Model::Drawable& d) {
    Bounds b;
    for (const auto& piece : d.pieces) {
        for (const glm::vec3& p : piece->mesh.positions) {
            b.lo = glm::min(b.lo, p);
            b.hi = glm::max(b.hi, p);
            ++b.vertices;
        }
    }
    return b;
}

struct FitCase {
    const char* model;
    const char* node;
    // The room it stands in, in the model's space (for models made for their template's scale,
    // that scale's unit primitive), and the share of each axis of it the model must reach.
    glm::vec3 lo, hi;
    glm::vec3 fill;
};

void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.model << (c.node[0] ? std::string("/") + c.node : "");
}

class ModelFits : public ParkModels, public ::testing::WithParamInterface<FitCase> {};

TEST_P(ModelFits, StaysInsideWhatItReplacesAndFillsIt) {
    const FitCase& c = GetParam();
    const Bounds b = Measure(Drawn(c.model, c.node));
    ASSERT_GT(b.vertices, 0u);
    constexpr float kSlack = 0.01f;
    for (int a = 0; a < 3; ++a) {
        EXPECT_GE(b.lo[a], c.lo[a] - kSlack) << "axis " << a;
        EXPECT_LE(b.hi[a], c.hi[a] + kSlack) << "axis " << a;
        EXPECT_GE(b.hi[a] - b.lo[a], c.fill[a] * (c.hi[a] - c.lo[a])) << "axis " << a << " too small";
    }
}

// Sizes from tools/make_park_layout.py and tools/make_pool_templates.py.
INSTANTIATE_TEST_SUITE_P(
    Park, ModelFits,
    ::testing::Values(
        // Mesh colliders take the renderer's unit primitive under the template's scale.
        FitCase{"trash_bag", "", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {0.9f, 0.9f, 0.9f}},
        FitCase{"money_item", "", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {0.95f, 0.95f, 0.95f}},
        FitCase{"dirt_rock", "", {-0.57f, -0.57f, -0.57f}, {0.57f, 0.57f, 0.57f}, {0.8f, 0.7f, 0.8f}},
        // Dirt capsules (radius, half height) along y, before their level lays them down.
        FitCase{"dirt_leaf", "", {-0.15f, -0.25f, -0.15f}, {0.15f, 0.25f, 0.15f}, {0.1f, 0.85f, 0.85f}},
        FitCase{"dirt_bottle", "", {-0.17f, -0.35f, -0.17f}, {0.17f, 0.35f, 0.17f}, {0.9f, 0.9f, 0.9f}},
        FitCase{"dirt_can", "", {-0.2f, -0.275f, -0.2f}, {0.2f, 0.275f, 0.2f}, {0.9f, 0.9f, 0.9f}},
        // The fish's capsule lies along x; its tail fin sticks out behind as the old tail did.
        FitCase{"fish", "", {-0.4f, -0.3f, -0.22f}, {0.56f, 0.3f, 0.22f}, {0.9f, 0.5f, 0.5f}},
        // Standing props: the solid block or the trigger the character meets.
        FitCase{"shredder", "", {-1.15f, 0.0f, -1.15f}, {1.15f, 2.0f, 1.15f}, {0.95f, 0.9f, 0.95f}},
        FitCase{"pool", "", {-6.15f, 0.0f, -8.15f}, {6.15f, 1.8f, 8.15f}, {0.98f, 0.55f, 0.98f}},
        FitCase{"pickup_mat", "", {-2.25f, 0.0f, -1.75f}, {2.25f, 0.1f, 1.75f}, {0.99f, 0.3f, 0.99f}},
        FitCase{"level_steps", "", {-0.5f, -0.6f, -0.8f}, {0.5f, 0.6f, 0.8f}, {0.99f, 0.99f, 0.99f}},
        // The ladder fills its obstacle's box and its rails rise to the coping, 2 m above the floor.
        FitCase{"level_ladder", "", {-0.55f, -0.65f, -0.8f}, {0.55f, 1.85f, 0.8f}, {0.6f, 0.95f, 0.85f}},
        // The robot: the body of the old 1.3 x 0.6 x 1.1 box, a segment 1 m along +z.
        FitCase{"robot_base", "", {-0.67f, -0.3f, -0.57f}, {0.67f, 0.45f, 0.57f}, {0.95f, 0.8f, 0.95f}},
        FitCase{"robot_arm_segment", "", {-0.13f, -0.13f, 0.0f}, {0.13f, 0.13f, 1.0f}, {0.9f, 0.9f, 0.99f}},
        FitCase{"magnet", "magnet_0", {-0.5f, -0.4f, -0.45f}, {0.5f, 0.55f, 0.45f}, {0.8f, 0.7f, 0.25f}},
        FitCase{"magnet", "magnet_2", {-0.5f, -0.4f, -0.45f}, {0.5f, 0.55f, 0.45f}, {0.8f, 0.7f, 0.25f}}));

// A convex model's triangles all face away from its middle: a mirrored export (the frames'
// handedness crossed without turning the faces back) turns them all inward.
class ConvexModel : public ParkModels, public ::testing::WithParamInterface<const char*> {};

TEST_P(ConvexModel, FacesOutward) {
    const Model::Drawable& d = Drawn(GetParam());
    ASSERT_FALSE(d.pieces.empty());
    const Bounds b = Measure(d);
    const glm::vec3 centre = (b.lo + b.hi) * 0.5f;
    size_t inward = 0, total = 0;
    for (const auto& piece : d.pieces) {
        const Mesh& m = piece->mesh;
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const glm::vec3 p = m.positions[m.indices[i]], q = m.positions[m.indices[i + 1]],
                            r = m.positions[m.indices[i + 2]];
            const glm::vec3 n = glm::cross(q - p, r - p);
            if (glm::dot(n, n) < 1e-12f) continue;
            ++total;
            if (glm::dot(n, (p + q + r) / 3.0f - centre) <= 0.0f) ++inward;
        }
    }
    ASSERT_GT(total, 0u);
    EXPECT_EQ(inward, 0u) << inward << " of " << total << " triangles face inward";
}

// Shapes whose pieces all face away from their middle (boxes and discs nested about one centre).
INSTANTIATE_TEST_SUITE_P(Park, ConvexModel,
                         ::testing::Values("robot_arm_segment", "money_note", "path_tile"));

struct FigureCase {
    const char* model;
    float height;  // the layout's FigureRenderer height
};

class FigureModel : public ParkModels, public ::testing::WithParamInterface<FigureCase> {};

TEST_P(FigureModel, HasItsJointsWhereTheyBend) {
    const FigureCase& c = GetParam();
    const Model& m = ModelCache::Shared().Load(c.model);
    ASSERT_EQ(FigureRenderer::MissingJoints(m), "");
    const auto at = [&](const char* name) { return glm::vec3(m.nodes[m.FindNode(name)].model[3]); };
    const float top = Measure(m.Flattened(-1)).hi.y;
    EXPECT_NEAR(top, c.height, 0.1f * c.height);
    // The engine is left-handed and a figure faces +z: its left is -x.
    EXPECT_LT(at("ArmL").x, 0.0f);
    EXPECT_GT(at("ArmR").x, 0.0f);
    EXPECT_LT(at("LegL").x, 0.0f);
    EXPECT_GT(at("LegR").x, 0.0f);
    // Hips low, shoulders above them, the neck above the shoulders, legs hanging from the hips.
    EXPECT_GT(at("Hips").y, 0.3f * top);
    EXPECT_LT(at("Hips").y, 0.5f * top);
    EXPECT_NEAR(at("LegL").y, at("Hips").y, 0.02f * top);
    EXPECT_GT(at("ArmL").y, at("Hips").y + 0.15f * top);
    EXPECT_GT(at("Head").y, at("ArmL").y);
    EXPECT_NEAR(at("ArmL").y, at("ArmR").y, 1e-3f);
    // Every leg reaches the ground.
    const Bounds leg = Measure(m.Flattened(m.FindNode("LegL")));
    EXPECT_NEAR(leg.lo.y, 0.0f, 0.02f * top);
}

INSTANTIATE_TEST_SUITE_P(Park, FigureModel,
                         ::testing::Values(FigureCase{"character", 2.0f}, FigureCase{"customer", 1.35f}));

}  // namespace
}  // namespace pp
