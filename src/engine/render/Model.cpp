/*
 * Finds nodes by name and merges a node's subtree into drawable pieces, one per texture and tint
 * name. Flattened walks the hierarchy with its own stack, bakes each node's matrix into copies of
 * the vertices, then fits a bounding sphere. Results stay in `flattened_`, so changing the nodes
 * or primitives after a first call does not alter what was already built.
 */
#include "engine/render/Model.h"

#include <algorithm>
#include <array>
#include <limits>

namespace pp {

int Model::FindNode(std::string_view nodeName) const {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == nodeName) return static_cast<int>(i);
    return -1;
}

bool Model::IsTintMaterial(std::string_view materialName) {
    static constexpr std::array<std::string_view, 4> kTints{"skin", "cloth_top", "cloth_bottom", "hair"};
    return std::find(kTints.begin(), kTints.end(), materialName) != kTints.end();
}

size_t Model::VertexCount() const {
    size_t n = 0;
    for (const Primitive& p : primitives) n += p.mesh.positions.size();
    return n;
}

const Model::Drawable& Model::Flattened(int node, bool nodeSpace, const std::vector<int>& cut) const {
    Key key{{node, nodeSpace}, cut};
    if (auto it = flattened_.find(key); it != flattened_.end()) return *it->second;

    auto drawable = std::make_unique<Drawable>();
    const bool valid = node >= 0 && node < static_cast<int>(nodes.size());
    // Undoes the node's own model matrix, leaving its vertices as if the node stood at the origin.
    // For the whole model the matrix stays the identity.
    const glm::mat4 base =
        valid && nodeSpace ? glm::inverse(nodes[static_cast<size_t>(node)].model) : glm::mat4(1.0f);

    std::vector<int> stack;
    // An index past the end of `nodes` leaves the stack empty and yields a Drawable without
    // pieces.
    if (valid) {
        stack.push_back(node);
    } else if (node < 0) {
        stack.assign(roots.rbegin(), roots.rend());
    }
    std::map<std::pair<int, std::string>, Piece*> groups;
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    while (!stack.empty()) {
        const int n = stack.back();
        stack.pop_back();
        // The start node is exempt, so listing it in `cut` does not empty the result. Children are
        // pushed at the end of the loop, so skipping here drops the subtree too.
        if (n != node && std::find(cut.begin(), cut.end(), n) != cut.end()) continue;
        const Node& nd = nodes[static_cast<size_t>(n)];
        const glm::mat4 m = base * nd.model;
        // The inverse transpose keeps normals perpendicular under uneven scale: with x doubled,
        // (1, 1, 0) turns into (0.5, 1, 0) before it is normalised.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
        const bool mirrored = glm::determinant(glm::mat3(m)) < 0.0f;
        for (const int p : nd.primitives) {
            const Primitive& prim = primitives[static_cast<size_t>(p)];
            const Material* mat =
                prim.material >= 0 ? &materials[static_cast<size_t>(prim.material)] : nullptr;
            const std::string tint = mat && IsTintMaterial(mat->name) ? mat->name : std::string();
            const int texture = mat ? mat->texture : -1;
            // A new key starts as null, so the first primitive of a group creates its piece and
            // later ones append to it.
            Piece*& piece = groups[{texture, tint}];
            if (!piece) {
                drawable->pieces.push_back(std::make_unique<Piece>());
                piece = drawable->pieces.back().get();
                piece->texture = texture >= 0 ? &textures[static_cast<size_t>(texture)] : nullptr;
                piece->tint = tint;
                if (!tint.empty()) piece->colour = mat->baseColour;
            }
            const glm::vec4 bake = tint.empty() && mat ? mat->baseColour : glm::vec4(1.0f);
            Mesh& out = piece->mesh;
            const Mesh& in = prim.mesh;
            // Taken before appending: in a piece that already holds 24 vertices, the primitive's
            // index 0 is stored as 24.
            const auto offset = static_cast<uint32_t>(out.positions.size());
            for (size_t v = 0; v < in.positions.size(); ++v) {
                const glm::vec3 at = glm::vec3(m * glm::vec4(in.positions[v], 1.0f));
                out.positions.push_back(at);
                lo = glm::min(lo, at);
                hi = glm::max(hi, at);
                const glm::vec3 normal = normalMatrix * in.normals[v];
                const float length = glm::length(normal);
                out.normals.push_back(length > 1e-12f ? normal / length : glm::vec3(0, 1, 0));
                out.colours.push_back((v < in.colours.size() ? in.colours[v] : glm::vec4(1.0f)) * bake);
                if (piece->texture) out.uvs.push_back(v < in.uvs.size() ? in.uvs[v] : glm::vec2(0.0f));
            }
            for (size_t i = 0; i + 2 < in.indices.size(); i += 3) {
                const uint32_t a = in.indices[i], b = in.indices[i + 1], c = in.indices[i + 2];
                // A mirroring node turns faces inside out: wind them back.
                out.indices.insert(out.indices.end(),
                                   {offset + a, offset + (mirrored ? c : b), offset + (mirrored ? b : c)});
            }
        }
        for (auto c = nd.children.rbegin(); c != nd.children.rend(); ++c) stack.push_back(*c);
    }
    // False when no vertex was added, since `lo` starts at the largest float and `hi` at the
    // lowest; centre and radius then stay 0.
    if (lo.x <= hi.x) {
        drawable->centre = (lo + hi) * 0.5f;
        for (const auto& piece : drawable->pieces)
            for (const glm::vec3& p : piece->mesh.positions)
                drawable->radius = std::max(drawable->radius, glm::length(p - drawable->centre));
    }
    return *flattened_.emplace(std::move(key), std::move(drawable)).first->second;
}

}  // namespace pp
