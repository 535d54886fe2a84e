#include "engine/render/MeshBuilder.h"

#include <glm/gtc/constants.hpp>

#include <array>
#include <cmath>
#include <vector>

namespace pp {
namespace {

// Six faces, each with two axes u, v such that cross(u, v) is its outward normal,
// so that a grid walked +u then +v winds outwards.
struct Face {
    glm::vec3 n, u, v;
};
constexpr std::array<Face, 6> kFaces{{
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
    {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
    {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
}};

uint32_t AddVertex(Mesh& m, glm::vec3 p, glm::vec3 n) {
    m.positions.push_back(p);
    m.normals.push_back(glm::normalize(n));
    return static_cast<uint32_t>(m.positions.size() - 1);
}

void AddQuad(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// A face of the unit cube cut along `coords` (ascending, -0.5 .. 0.5) in both
// directions; `radius` > 0 rounds the cube's edges and corners by pushing each
// point out from the inner box by that much.
void AddCubeFace(Mesh& m, const Face& f, const std::vector<float>& coords, float radius) {
    const uint32_t base = static_cast<uint32_t>(m.positions.size());
    const size_t n = coords.size();
    const glm::vec3 inner(0.5f - radius);
    for (size_t j = 0; j < n; ++j) {
        for (size_t i = 0; i < n; ++i) {
            const glm::vec3 p = f.n * 0.5f + f.u * coords[i] + f.v * coords[j];
            if (radius <= 0.0f) {
                AddVertex(m, p, f.n);
                continue;
            }
            const glm::vec3 core = glm::clamp(p, -inner, inner);
            const glm::vec3 out = glm::normalize(p - core);
            AddVertex(m, core + out * radius, out);
        }
    }
    const auto at = [&](size_t i, size_t j) { return base + static_cast<uint32_t>(j * n + i); };
    for (size_t j = 0; j + 1 < n; ++j) {
        for (size_t i = 0; i + 1 < n; ++i) AddQuad(m, at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
    }
}

Mesh BuildBox(float radius) {
    std::vector<float> coords{-0.5f, 0.5f};
    if (radius > 0.0f) {
        // Points spaced evenly in angle along each quarter round: the tangent
        // spacing makes the pushed-out points land at equal steps.
        constexpr int kSteps = 1;
        std::vector<float> arc;
        for (int k = 0; k <= kSteps; ++k)
            arc.push_back(0.5f - radius + radius * std::tan(glm::quarter_pi<float>() * k / kSteps));
        coords.clear();
        for (auto it = arc.rbegin(); it != arc.rend(); ++it) coords.push_back(-*it);
        coords.insert(coords.end(), arc.begin(), arc.end());
    }
    Mesh m;
    for (const Face& f : kFaces) AddCubeFace(m, f, coords, radius);
    return m;
}

// A point of a profile turned around the y axis: distance from the axis, height, and the
// normal in the (radial, y) plane.
struct ProfilePoint {
    float r, y, nr, ny;
};

// Turns each strip (a polyline from top to bottom) around y. Strips are separate so that a
// hard edge (a cylinder's rim) gets two sets of vertices with their own normals. A point on
// the axis becomes one pole vertex.
Mesh Lathe(const std::vector<std::vector<ProfilePoint>>& strips) {
    constexpr int kS = MeshBuilder::kSegments;
    Mesh m;
    for (const auto& strip : strips) {
        std::vector<uint32_t> ringStart;
        std::vector<bool> pole;
        for (const ProfilePoint& p : strip) {
            ringStart.push_back(static_cast<uint32_t>(m.positions.size()));
            const bool onAxis = p.r <= 0.0f;
            pole.push_back(onAxis);
            if (onAxis) {
                AddVertex(m, {0, p.y, 0}, {0, p.ny, 0});
                continue;
            }
            for (int j = 0; j < kS; ++j) {
                const float a = glm::two_pi<float>() * j / kS;
                const glm::vec3 radial(std::sin(a), 0, std::cos(a));
                AddVertex(m, radial * p.r + glm::vec3(0, p.y, 0), radial * p.nr + glm::vec3(0, p.ny, 0));
            }
        }
        for (size_t i = 0; i + 1 < strip.size(); ++i) {
            for (int j = 0; j < kS; ++j) {
                const uint32_t jn = static_cast<uint32_t>((j + 1) % kS);
                const uint32_t ju = static_cast<uint32_t>(j);
                const uint32_t a = ringStart[i] + (pole[i] ? 0 : ju);
                const uint32_t d = ringStart[i] + (pole[i] ? 0 : jn);
                const uint32_t b = ringStart[i + 1] + (pole[i + 1] ? 0 : ju);
                const uint32_t c = ringStart[i + 1] + (pole[i + 1] ? 0 : jn);
                if (!pole[i + 1]) m.indices.insert(m.indices.end(), {a, b, c});
                if (!pole[i]) m.indices.insert(m.indices.end(), {a, c, d});
            }
        }
    }
    return m;
}

// Half-circle from the top (theta 0) to the bottom (theta pi) of a sphere of radius 0.5
// centred at `centreY`, over [from, to].
void AddArc(std::vector<ProfilePoint>& strip, float centreY, float from, float to, int steps) {
    for (int i = 0; i <= steps; ++i) {
        const float t = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
        const float nr = std::sin(t), ny = std::cos(t);
        strip.push_back({0.5f * nr, centreY + 0.5f * ny, nr, ny});
    }
}

Mesh BuildSphere() {
    std::vector<ProfilePoint> strip;
    AddArc(strip, 0.0f, 0.0f, glm::pi<float>(), MeshBuilder::kSphereRings);
    strip.front().r = strip.back().r = 0.0f;
    return Lathe({strip});
}

Mesh BuildCapsule() {
    constexpr int kHalf = MeshBuilder::kSphereRings / 2;
    std::vector<ProfilePoint> strip;
    AddArc(strip, 0.5f, 0.0f, glm::half_pi<float>(), kHalf);
    AddArc(strip, -0.5f, glm::half_pi<float>(), glm::pi<float>(), kHalf);
    strip.front().r = strip.back().r = 0.0f;
    return Lathe({strip});
}

Mesh BuildCylinder() {
    return Lathe({{{0, 1, 0, 1}, {0.5f, 1, 0, 1}},
                  {{0.5f, 1, 1, 0}, {0.5f, -1, 1, 0}},
                  {{0.5f, -1, 0, -1}, {0, -1, 0, -1}}});
}

Mesh BuildPlane() {
    Mesh m;
    const glm::vec3 n(0, 1, 0);
    // Walked +z then +x: cross(z, x) = +y.
    const uint32_t a = AddVertex(m, {-5, 0, -5}, n);
    const uint32_t b = AddVertex(m, {-5, 0, 5}, n);
    const uint32_t c = AddVertex(m, {5, 0, 5}, n);
    const uint32_t d = AddVertex(m, {5, 0, -5}, n);
    AddQuad(m, a, b, c, d);
    return m;
}

}  // namespace

Mesh MeshBuilder::Build(MeshShape shape) {
    switch (shape) {
        case MeshShape::Box:
            return BuildBox(0.0f);
        case MeshShape::RoundedBox:
            return BuildBox(kRoundedBoxRadius);
        case MeshShape::Sphere:
            return BuildSphere();
        case MeshShape::Cylinder:
            return BuildCylinder();
        case MeshShape::Capsule:
            return BuildCapsule();
        case MeshShape::Plane:
            return BuildPlane();
    }
    return BuildBox(0.0f);
}

const Mesh& MeshBuilder::Get(MeshShape shape) {
    static const std::array<Mesh, kMeshShapeCount> cache = [] {
        std::array<Mesh, kMeshShapeCount> all;
        for (size_t i = 0; i < kMeshShapeCount; ++i) all[i] = Build(static_cast<MeshShape>(i));
        return all;
    }();
    return cache[static_cast<size_t>(shape)];
}

}  // namespace pp
