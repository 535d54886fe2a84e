#include "engine/render/MeshBuilder.h"

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>

namespace pp::test {
namespace {

struct ShapeCase {
    const char* what;
    MeshShape shape;
    glm::vec3 min;
    glm::vec3 max;
    bool closed;
    // Enclosed volume of the ideal shape, and how far below it the low-poly one may fall.
    float volume;
    float volumeSlack;
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.what;
}

class MeshShapes : public ::testing::TestWithParam<ShapeCase> {};

// Positions that coincide (a cube face's edge and its neighbour's, a cylinder's rim and side)
// become one point, so that the surface's connectivity can be checked.
std::vector<int> Weld(const Mesh& m, int& distinct) {
    std::map<std::tuple<long, long, long>, int> ids;
    std::vector<int> out;
    for (const glm::vec3& p : m.positions) {
        const auto key =
            std::make_tuple(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4));
        out.push_back(ids.emplace(key, static_cast<int>(ids.size())).first->second);
    }
    distinct = static_cast<int>(ids.size());
    return out;
}

TEST_P(MeshShapes, SizeWindingAndNormals) {
    const ShapeCase& c = GetParam();
    const Mesh& m = MeshBuilder::Get(c.shape);
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    ASSERT_EQ(m.normals.size(), m.positions.size());

    glm::vec3 lo(1e9f), hi(-1e9f);
    for (size_t i = 0; i < m.positions.size(); ++i) {
        lo = glm::min(lo, m.positions[i]);
        hi = glm::max(hi, m.positions[i]);
        ASSERT_NEAR(glm::length(m.normals[i]), 1.0f, 1e-4f) << "vertex " << i;
        if (c.closed) {
            // Every shape here is convex around the origin: normals point away from it.
            ASSERT_GT(glm::dot(m.normals[i], m.positions[i]), 0.0f) << "vertex " << i;
        }
    }
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(lo[k], c.min[k], 1e-4f) << "min axis " << k;
        EXPECT_NEAR(hi[k], c.max[k], 1e-4f) << "max axis " << k;
    }

    float volume = 0.0f;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const uint32_t ia = m.indices[t], ib = m.indices[t + 1], ic = m.indices[t + 2];
        ASSERT_LT(std::max({ia, ib, ic}), m.positions.size());
        const glm::vec3 a = m.positions[ia], b = m.positions[ib], cc = m.positions[ic];
        const glm::vec3 face = glm::cross(b - a, cc - a);
        ASSERT_GT(glm::length(face), 1e-7f) << "degenerate triangle " << t / 3;
        // The winding agrees with the normals, so front faces are the outside.
        const glm::vec3 n = m.normals[ia] + m.normals[ib] + m.normals[ic];
        ASSERT_GT(glm::dot(face, n), 0.0f) << "triangle " << t / 3;
        volume += glm::dot(a, glm::cross(b, cc)) / 6.0f;
    }
    if (!c.closed) return;
    // Positive only when every triangle winds outwards.
    EXPECT_LE(volume, c.volume * 1.001f);
    EXPECT_GE(volume, c.volume * (1.0f - c.volumeSlack));

    // Closed and consistently wound: each edge is used once in each direction.
    int vertices = 0;
    const std::vector<int> id = Weld(m, vertices);
    std::map<std::pair<int, int>, int> edges;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        for (int k = 0; k < 3; ++k) ++edges[{id[m.indices[t + k]], id[m.indices[t + (k + 1) % 3]]}];
    }
    for (const auto& [edge, count] : edges) {
        ASSERT_EQ(count, 1) << "edge " << edge.first << "-" << edge.second << " used twice the same way";
        ASSERT_EQ(edges.count({edge.second, edge.first}), 1u)
            << "open edge " << edge.first << "-" << edge.second;
    }
    const int faces = static_cast<int>(m.indices.size() / 3);
    EXPECT_EQ(vertices - static_cast<int>(edges.size() / 2) + faces, 2) << "a sphere-like surface";
}

constexpr float kPi = glm::pi<float>();

INSTANTIATE_TEST_SUITE_P(
    Render, MeshShapes,
    ::testing::Values(
        ShapeCase{"box", MeshShape::Box, glm::vec3(-0.5f), glm::vec3(0.5f), true, 1.0f, 1e-3f},
        // The rounding takes off up to the edges' share of (1 - pi/4).
        ShapeCase{"roundedBox", MeshShape::RoundedBox, glm::vec3(-0.5f), glm::vec3(0.5f), true, 1.0f, 0.05f},
        ShapeCase{"sphere", MeshShape::Sphere, glm::vec3(-0.5f), glm::vec3(0.5f), true, kPi / 6.0f, 0.08f},
        ShapeCase{
            "cylinder", MeshShape::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true, kPi * 0.5f, 0.03f},
        ShapeCase{"capsule",
                  MeshShape::Capsule,
                  {-0.5f, -1, -0.5f},
                  {0.5f, 1, 0.5f},
                  true,
                  kPi * 0.25f + kPi / 6.0f,
                  0.06f},
        ShapeCase{"plane", MeshShape::Plane, {-5, 0, -5}, {5, 0, 5}, false, 0.0f, 0.0f}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.what); });

TEST(MeshBuilderTest, APlaneFacesUp) {
    const Mesh& m = MeshBuilder::Get(MeshShape::Plane);
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const glm::vec3 a = m.positions[m.indices[t]];
        const glm::vec3 face =
            glm::cross(m.positions[m.indices[t + 1]] - a, m.positions[m.indices[t + 2]] - a);
        EXPECT_GT(face.y, 0.0f);
    }
}

}  // namespace
}  // namespace pp::test
