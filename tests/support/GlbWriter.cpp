/*
 * Collects textures, materials, meshes and nodes in plain lists and serialises them into one GLB
 * container on demand. Each Add method except AddChild returns the position of the new item, and
 * that position is the glTF index written later, so items are added before whatever refers to
 * them. Bytes only reads the lists: it lays geometry and then PNGs into one binary buffer,
 * describes them in JSON, and joins both behind the GLB header. Write sends the same bytes to
 * disk.
 */
#include "support/GlbWriter.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include <nlohmann/json.hpp>

#include <cstring>
#include <fstream>

namespace pp::test {
namespace {

// stb may deliver one image in several pieces, so each piece is appended to the vector that
// AddTexture passes as context.
void AppendPng(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// Zero-fills to a multiple of four: 70 bytes become 72, while 72 stay 72.
void Pad(std::vector<uint8_t>& bin) {
    while (bin.size() % 4) bin.push_back(0);
}

}  // namespace

int GlbWriter::AddTexture(int width, int height, const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> png;
    // The stride of width * 4 means rows are tightly packed, so rgba must hold width * height * 4
    // bytes; stb sees only the pointer, not the vector's length.
    stbi_write_png_to_func(AppendPng, &png, width, height, 4, rgba.data(), width * 4);
    pngs_.push_back(std::move(png));
    // This index serves as both image and texture index, because Bytes emits one of each per PNG.
    return static_cast<int>(pngs_.size()) - 1;
}

int GlbWriter::AddMaterial(const std::string& name, glm::vec4 baseColourFactor, int texture) {
    materials_.push_back({name, baseColourFactor, texture});
    return static_cast<int>(materials_.size()) - 1;
}

int GlbWriter::AddMesh(const std::vector<Primitive>& primitives, const std::string& name) {
    meshes_.push_back(primitives);
    // Kept in step with meshes_, since Bytes reads both lists with the same index.
    meshNames_.push_back(name);
    return static_cast<int>(meshes_.size()) - 1;
}

int GlbWriter::AddNode(const std::string& name, int mesh, glm::vec3 translation, glm::quat rotation,
                       glm::vec3 scale) {
    Node n;
    n.name = name;
    n.mesh = mesh;
    n.t = translation;
    n.r = rotation;
    n.s = scale;
    nodes_.push_back(n);
    return static_cast<int>(nodes_.size()) - 1;
}

void GlbWriter::AddChild(int parent, int child) {
    // Both indices must come from AddNode; they are not checked here.
    nodes_[static_cast<size_t>(parent)].children.push_back(child);
    // Keeps the child out of the default scene roots, so it is reached only through its parent.
    nodes_[static_cast<size_t>(child)].hasParent = true;
}

void GlbWriter::SetSceneNodes(const std::vector<int>& nodes) {
    sceneNodes_ = nodes;
    // A separate flag, so that an explicitly empty list is not mistaken for "use the default
    // roots".
    sceneSet_ = true;
}

std::vector<uint8_t> GlbWriter::Bytes() const {
    using nlohmann::json;
    json j;
    j["asset"] = {{"version", "2.0"}, {"generator", "poolpark tests"}};
    std::vector<uint8_t> bin;
    json views = json::array(), accessors = json::array();
    // Pads before appending, so every view starts on a multiple of four even after a PNG of odd
    // length. byteLength counts only the data, not the padding.
    const auto addView = [&](const void* data, size_t bytes, int target) {
        Pad(bin);
        const size_t offset = bin.size();
        const auto* p = static_cast<const uint8_t*>(data);
        bin.insert(bin.end(), p, p + bytes);
        json v = {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes}};
        // Zero stands for no target, which is what image views need because they are not vertex or
        // index data.
        if (target) v["target"] = target;
        views.push_back(v);
        return static_cast<int>(views.size()) - 1;
    };
    // Gives each accessor a view of its own with tightly packed elements, so neither a stride nor
    // an accessor offset is written. A cube's 24 positions take 24 * 3 * 4 = 288 bytes.
    const auto addAccessor = [&](const void* data, size_t count, int components, const char* type,
                                 int componentType, size_t componentBytes, int target) {
        const int view = addView(data, count * components * componentBytes, target);
        accessors.push_back(
            {{"bufferView", view}, {"componentType", componentType}, {"count", count}, {"type", type}});
        return static_cast<int>(accessors.size()) - 1;
    };

    json meshes = json::array();
    for (size_t m = 0; m < meshes_.size(); ++m) {
        json prims = json::array();
        for (const Primitive& p : meshes_[m]) {
            json attributes;
            json pos = {{"bufferView", 0}};
            // In glTF, 5126 is a float component and 34962 a vertex buffer target; the indices
            // below use 5125, unsigned int, and 34963, the index buffer target.
            const int position =
                addAccessor(p.positions.data(), p.positions.size(), 3, "VEC3", 5126, 4, 34962);
            // Bounds start inverted so that the first vertex replaces both. With no positions they
            // would stay inverted.
            glm::vec3 lo(1e30f), hi(-1e30f);
            for (const glm::vec3& v : p.positions) {
                lo = glm::min(lo, v);
                hi = glm::max(hi, v);
            }
            // glTF requires min and max on POSITION accessors, so they are added to the entry just
            // created, found by its returned index.
            accessors[static_cast<size_t>(position)]["min"] = {lo.x, lo.y, lo.z};
            accessors[static_cast<size_t>(position)]["max"] = {hi.x, hi.y, hi.z};
            attributes["POSITION"] = position;
            if (!p.normals.empty())
                attributes["NORMAL"] =
                    addAccessor(p.normals.data(), p.normals.size(), 3, "VEC3", 5126, 4, 34962);
            if (!p.colours.empty())
                attributes["COLOR_0"] =
                    addAccessor(p.colours.data(), p.colours.size(), 4, "VEC4", 5126, 4, 34962);
            if (!p.uvs.empty())
                attributes["TEXCOORD_0"] = addAccessor(p.uvs.data(), p.uvs.size(), 2, "VEC2", 5126, 4, 34962);
            // Mode 4 is a triangle list. Without indices, each three consecutive vertices form a
            // triangle.
            json prim = {{"attributes", attributes}, {"mode", 4}};
            if (!p.indices.empty())
                prim["indices"] =
                    addAccessor(p.indices.data(), p.indices.size(), 1, "SCALAR", 5125, 4, 34963);
            if (p.material >= 0) prim["material"] = p.material;
            prims.push_back(prim);
        }
        json mesh = {{"primitives", prims}};
        if (!meshNames_[m].empty()) mesh["name"] = meshNames_[m];
        meshes.push_back(mesh);
    }
    json images = json::array(), textures = json::array();
    for (size_t i = 0; i < pngs_.size(); ++i) {
        // PNGs share the buffer with the geometry and follow it.
        const int view = addView(pngs_[i].data(), pngs_[i].size(), 0);
        images.push_back({{"bufferView", view}, {"mimeType", "image/png"}});
        textures.push_back({{"source", i}});
    }
    json materials = json::array();
    for (const Material& m : materials_) {
        json pbr = {{"baseColorFactor", {m.factor.r, m.factor.g, m.factor.b, m.factor.a}}};
        if (m.texture >= 0) pbr["baseColorTexture"] = {{"index", m.texture}};
        materials.push_back({{"name", m.name}, {"pbrMetallicRoughness", pbr}});
    }
    json nodes = json::array();
    std::vector<int> roots;
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const Node& n = nodes_[i];
        json node = {{"name", n.name}};
        if (n.mesh >= 0) node["mesh"] = n.mesh;
        // Transform parts equal to glTF's defaults are left out, and a reader then assumes the
        // identity.
        if (n.t != glm::vec3(0.0f)) node["translation"] = {n.t.x, n.t.y, n.t.z};
        // glTF stores quaternions as x, y, z, w, whereas glm's constructor takes w first.
        if (n.r != glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) node["rotation"] = {n.r.x, n.r.y, n.r.z, n.r.w};
        if (n.s != glm::vec3(1.0f)) node["scale"] = {n.s.x, n.s.y, n.s.z};
        if (!n.children.empty()) node["children"] = n.children;
        nodes.push_back(node);
        if (!n.hasParent) roots.push_back(static_cast<int>(i));
    }
    j["scene"] = 0;
    j["scenes"] = json::array({{{"nodes", sceneSet_ ? sceneNodes_ : roots}}});
    j["nodes"] = nodes;
    j["meshes"] = meshes;
    if (!materials.empty()) j["materials"] = materials;
    if (!images.empty()) {
        j["images"] = images;
        j["textures"] = textures;
    }
    j["accessors"] = accessors;
    j["bufferViews"] = views;
    // The last view may end off a boundary. Padding before the length is recorded keeps byteLength
    // equal to the size of the binary chunk.
    Pad(bin);
    j["buffers"] = json::array({{{"byteLength", bin.size()}}});

    // GLB chunks are padded to four bytes; the JSON one takes spaces, which leave it valid JSON.
    std::string text = j.dump();
    while (text.size() % 4) text += ' ';
    std::vector<uint8_t> out;
    // Writes the low byte first whatever the host's byte order, as GLB requires: 2 becomes 02 00
    // 00 00.
    const auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    // A 12-byte file header, then two chunks with 8 bytes of length and type each. With 400 bytes
    // of text and 100 of binary data the total is 528.
    const uint32_t total = static_cast<uint32_t>(12 + 8 + text.size() + 8 + bin.size());
    out.insert(out.end(), {'g', 'l', 'T', 'F'});
    put32(2);
    put32(total);
    put32(static_cast<uint32_t>(text.size()));
    // Written low byte first, this spells "JSON"; the second chunk's type spells "BIN" and a zero
    // byte.
    put32(0x4E4F534A);
    out.insert(out.end(), text.begin(), text.end());
    put32(static_cast<uint32_t>(bin.size()));
    put32(0x004E4942);
    out.insert(out.end(), bin.begin(), bin.end());
    return out;
}

void GlbWriter::Write(const std::filesystem::path& file) const {
    WriteBytes(file, Bytes());
}

// Builds 24 vertices and 36 indices. Faces don't share corners, because each corner carries the
// flat normal of its own face.
GlbWriter::Primitive GlbWriter::Cube(glm::vec3 centre, float size, int material) {
    Primitive p;
    p.material = material;
    const float h = size * 0.5f;
    // Each face: its normal and two axes whose cross product is the normal (counter-clockwise from outside).
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // Picks an axis perpendicular to the normal: x for the top and bottom, y for the other
        // faces.
        const glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const glm::vec3 v = glm::cross(n, u);
        // Index of this face's first corner: 0 for the first face, 4 for the second.
        const auto base = static_cast<uint32_t>(p.positions.size());
        // Corners go around the face in units of half the size. For n = (0, 0, 1), u is (0, 1, 0)
        // and v is (-1, 0, 0), so cross(u, v) equals n.
        const glm::vec3 corners[4] = {n - u - v, n + u - v, n + u + v, n - u + v};
        for (const glm::vec3& c : corners) {
            p.positions.push_back(centre + c * h);
            p.normals.push_back(n);
        }
        // (u, v) is counter-clockwise about n when cross(u, v) == n.
        if (glm::dot(glm::cross(u, v), n) > 0) {
            p.indices.insert(p.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        } else {
            p.indices.insert(p.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
        }
    }
    return p;
}

void WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    // A bare file name has no parent, so there is no folder to create.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace pp::test
