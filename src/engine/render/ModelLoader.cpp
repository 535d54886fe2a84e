/*
 * Turns the bytes of a .glb file into a Model whose vertices, node matrices and colours already
 * follow the engine's conventions. FromFile reads the bytes and hands them to FromMemory, which
 * checks the image views, lets tinygltf parse with the callbacks below, and then converts
 * pictures, materials, meshes and nodes in that order, since the later ones refer to the earlier
 * by index. Reader does the geometry and transforms, and its Access bounds a span before any
 * vertex is read from it. Faults found in the data leave as ModelError, so a caller gets a whole
 * Model or none.
 */
#include "engine/render/ModelLoader.h"

#include "engine/render/MipChain.h"

#include "engine/platform/BoundedFile.h"
#include "engine/render/ModelError.h"

// tinygltf's code is compiled here, with our own image decoding (checked sizes,
// always RGBA) and without its writer.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>

namespace pp {
namespace {

// glTF keeps colours linear; the engine shades in display (sRGB) colours, as layouts write
// them, so a colour picked in Blender comes out as picked.
float ToDisplay(float linear) {
    const float c = std::clamp(linear, 0.0f, 1.0f);
    // The sRGB curve: straight near black, a power above it. Linear 0.5 comes out as about 0.735,
    // while 0 and 1 stay where they are.
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}
glm::vec4 ToDisplay(const glm::vec4& c) {
    // Alpha is coverage, not light, so it is clamped but not bent by the curve.
    return {ToDisplay(c.r), ToDisplay(c.g), ToDisplay(c.b), std::clamp(c.a, 0.0f, 1.0f)};
}

// Within one file's reading: every fault becomes "<label>: <what>".
struct Reader {
    // Held by reference: a Reader, and each Span it gives out, may be used only while the parsed
    // model and the label live.
    const tinygltf::Model& g;
    const std::string& label;

    [[noreturn]] void Fail(const std::string& what) const { throw ModelError(label + ": " + what); }

    // The bytes an accessor covers, checked to lie inside its buffer view and buffer.
    struct Span {
        const uint8_t* data = nullptr;
        size_t count = 0;
        size_t stride = 0;
        int components = 0;
        int componentType = 0;
        bool normalized = false;
    };

    // Follows accessor, buffer view and buffer in turn, testing each index before it is used. The
    // Span it returns can be read from element 0 to count - 1 without further bounds checks; what
    // names the data in the error.
    Span Access(int index, const char* what) const {
        if (index < 0 || static_cast<size_t>(index) >= g.accessors.size())
            Fail(std::string(what) + ": accessor " + std::to_string(index) + " does not exist");
        const tinygltf::Accessor& a = g.accessors[static_cast<size_t>(index)];
        const std::string name = std::string(what) + " (accessor " + std::to_string(index) + ")";
        // A sparse accessor keeps replacement values elsewhere; reading the base data alone would
        // give wrong vertices without an error.
        if (a.sparse.isSparse) Fail(name + ": sparse accessors are not supported");
        if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= g.bufferViews.size())
            Fail(name + ": no buffer view holds its data");
        const tinygltf::BufferView& view = g.bufferViews[static_cast<size_t>(a.bufferView)];
        if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= g.buffers.size())
            Fail(name + ": its buffer view names no buffer");
        const std::vector<unsigned char>& buffer = g.buffers[static_cast<size_t>(view.buffer)].data;
        const int components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
        const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
        if (components <= 0 || size <= 0) Fail(name + ": unknown element type");
        const uint64_t element = static_cast<uint64_t>(components) * static_cast<uint64_t>(size);
        // A stride of 0 means tightly packed: three floats are then 3 * 4 = 12 bytes apart.
        const uint64_t stride = view.byteStride ? view.byteStride : element;
        if (stride < element) Fail(name + ": its elements overlap");
        // Also keeps a.count - 1 below from wrapping round.
        if (a.count == 0) Fail(name + ": empty");
        if (a.count > (1u << 24)) Fail(name + ": too many elements");
        const uint64_t viewEnd = static_cast<uint64_t>(view.byteOffset) + view.byteLength;
        if (viewEnd > buffer.size()) Fail(name + ": its buffer view runs past the end of the buffer");
        const uint64_t first = static_cast<uint64_t>(view.byteOffset) + a.byteOffset;
        // The last element needs its own bytes but no padding after it: three 12-byte elements at
        // stride 16 end at 16 * 2 + 12 = 44, not 48.
        const uint64_t end = first + stride * (a.count - 1) + element;
        if (end > viewEnd) Fail(name + ": runs past the end of its buffer view");
        Span s;
        s.data = buffer.data() + first;
        s.count = a.count;
        s.stride = stride;
        s.components = components;
        s.componentType = a.componentType;
        s.normalized = a.normalized;
        return s;
    }

    // Element i's component c as a float; integers are scaled to 0..1 when normalised.
    static float Component(const Span& s, size_t i, int c) {
        // Elements may start at addresses not aligned for their type, so the wider ones are copied
        // out with memcpy instead of being read through a cast pointer.
        const uint8_t* p = s.data + i * s.stride;
        switch (s.componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float v;
                std::memcpy(&v, p + 4 * c, 4);
                return v;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: {
                const float v = p[c];
                return s.normalized ? v / 255.0f : v;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t v;
                std::memcpy(&v, p + 2 * c, 2);
                return s.normalized ? v / 65535.0f : static_cast<float>(v);
            }
            default:
                return 0.0f;
        }
    }

    // Floats (or, for colours and uvs, normalised bytes or shorts) with `components` a vertex.
    Span Attribute(int index, const char* what, int minComponents, int maxComponents,
                   bool allowNormalized) const {
        // Access has proved the bytes are there; what is left is whether they have a shape and
        // type Component can read. Equal limits ask for one exact shape, as the 3, 3 of positions
        // does.
        Span s = Access(index, what);
        if (s.components < minComponents || s.components > maxComponents)
            Fail(std::string(what) + ": wrong element type");
        const bool isFloat = s.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT;
        const bool isNormalized = s.normalized && (s.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
                                                   s.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT);
        if (!isFloat && !(allowNormalized && isNormalized))
            Fail(std::string(what) + ": wrong component type");
        return s;
    }

    // Widens indices of 8, 16 or 32 bits to 32 and refuses one at or past vertexCount.
    // ReadPrimitive relies on that when it uses them on positions and normals unchecked.
    std::vector<uint32_t> Indices(int index, size_t vertexCount) const {
        const Span s = Access(index, "indices");
        if (s.components != 1) Fail("indices: wrong element type");
        std::vector<uint32_t> out(s.count);
        for (size_t i = 0; i < s.count; ++i) {
            const uint8_t* p = s.data + i * s.stride;
            uint32_t v = 0;
            switch (s.componentType) {
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                    v = *p;
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    uint16_t w;
                    std::memcpy(&w, p, 2);
                    v = w;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
                    std::memcpy(&v, p, 4);
                    break;
                default:
                    Fail("indices: wrong component type");
            }
            if (v >= vertexCount) Fail("indices: vertex " + std::to_string(v) + " does not exist");
            out[i] = v;
        }
        return out;
    }

    // Builds one mesh in engine space: attributes first, then a plain triangle list whatever the
    // mode, then normals if the file gave none. Positions set the vertex count the other
    // attributes must match. Expects one of the three triangle modes; for another, the list would
    // stay empty.
    Model::Primitive ReadPrimitive(const tinygltf::Primitive& p, const std::string& meshName) const {
        const auto attribute = [&](const char* key) {
            const auto it = p.attributes.find(key);
            return it == p.attributes.end() ? -1 : it->second;
        };
        const int position = attribute("POSITION");
        if (position < 0) Fail("mesh \"" + meshName + "\" has a primitive without positions");
        Model::Primitive out;
        Mesh& mesh = out.mesh;
        const Span pos = Attribute(position, "POSITION", 3, 3, false);
        mesh.positions.resize(pos.count);
        // glTF is right-handed, the engine left-handed: x is mirrored (and faces re-wound below).
        for (size_t i = 0; i < pos.count; ++i) {
            const glm::vec3 v(-Component(pos, i, 0), Component(pos, i, 1), Component(pos, i, 2));
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
                Fail("mesh \"" + meshName + "\": a vertex position is not a number");
            mesh.positions[i] = v;
        }
        const size_t n = pos.count;
        if (const int normal = attribute("NORMAL"); normal >= 0) {
            const Span s = Attribute(normal, "NORMAL", 3, 3, false);
            if (s.count != n) Fail("NORMAL: not one per vertex");
            mesh.normals.resize(n);
            for (size_t i = 0; i < n; ++i) {
                glm::vec3 v(-Component(s, i, 0), Component(s, i, 1), Component(s, i, 2));
                const float length = glm::length(v);
                // A zero or non-finite normal has no direction to keep, so it becomes straight up;
                // dividing by its length would spread NaN into the shading.
                mesh.normals[i] = std::isfinite(length) && length > 1e-12f ? v / length : glm::vec3(0, 1, 0);
            }
        }
        if (const int colour = attribute("COLOR_0"); colour >= 0) {
            const Span s = Attribute(colour, "COLOR_0", 3, 4, true);
            if (s.count != n) Fail("COLOR_0: not one per vertex");
            mesh.colours.resize(n);
            for (size_t i = 0; i < n; ++i) {
                // Three-component colours have no alpha and count as opaque.
                const glm::vec4 c =
                    ToDisplay(glm::vec4(Component(s, i, 0), Component(s, i, 1), Component(s, i, 2),
                                        s.components == 4 ? Component(s, i, 3) : 1.0f));
                // Each part is within 0..1 after ToDisplay unless it is NaN, so one test of the
                // sum covers all four.
                if (!std::isfinite(c.r + c.g + c.b + c.a)) Fail("COLOR_0: a colour is not a number");
                mesh.colours[i] = c;
            }
        }
        if (const int uv = attribute("TEXCOORD_0"); uv >= 0) {
            const Span s = Attribute(uv, "TEXCOORD_0", 2, 2, true);
            if (s.count != n) Fail("TEXCOORD_0: not one per vertex");
            mesh.uvs.resize(n);
            for (size_t i = 0; i < n; ++i) mesh.uvs[i] = glm::vec2(Component(s, i, 0), Component(s, i, 1));
        }

        std::vector<uint32_t> source;
        if (p.indices >= 0) {
            source = Indices(p.indices, n);
        } else {
            source.resize(n);
            for (size_t i = 0; i < n; ++i) source[i] = static_cast<uint32_t>(i);
        }
        std::vector<uint32_t>& tri = mesh.indices;
        if (p.mode == TINYGLTF_MODE_TRIANGLES) {
            // Leftover indices that do not fill a triangle are dropped: 8 indices give two
            // triangles.
            tri.assign(source.begin(), source.end() - static_cast<ptrdiff_t>(source.size() % 3));
        } else if (p.mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
            for (size_t i = 2; i < source.size(); ++i) {
                // Each triangle of a strip reuses the last two vertices, which flips its winding
                // every time. Swapping the first two on odd steps undoes that: 0, 1, 2, 3 gives
                // (0, 1, 2) and (2, 1, 3).
                if (i % 2 == 0) {
                    tri.insert(tri.end(), {source[i - 2], source[i - 1], source[i]});
                } else {
                    tri.insert(tri.end(), {source[i - 1], source[i - 2], source[i]});
                }
            }
        } else if (p.mode == TINYGLTF_MODE_TRIANGLE_FAN) {
            for (size_t i = 2; i < source.size(); ++i)
                tri.insert(tri.end(), {source[0], source[i - 1], source[i]});
        }
        // Mirrored, so each face is wound the other way to keep facing out.
        for (size_t i = 0; i + 2 < tri.size(); i += 3) std::swap(tri[i + 1], tri[i + 2]);

        // Must come after the faces are re-wound: the cross product takes its side from the
        // winding, and would point inwards with the file's order.
        if (mesh.normals.empty()) {
            // Smooth normals: the faces around each vertex, weighted by their area.
            mesh.normals.assign(n, glm::vec3(0.0f));
            for (size_t i = 0; i + 2 < tri.size(); i += 3) {
                const glm::vec3 a = mesh.positions[tri[i]], b = mesh.positions[tri[i + 1]],
                                c = mesh.positions[tri[i + 2]];
                // Its length is twice the triangle's area, so adding it as it is does the
                // weighting. Right-angled sides of 1 and 1 add a length of 1, sides of 2 and 2 add
                // 4.
                const glm::vec3 face = glm::cross(b - a, c - a);
                for (int k = 0; k < 3; ++k) mesh.normals[tri[i + k]] += face;
            }
            for (glm::vec3& v : mesh.normals) {
                const float length = glm::length(v);
                v = std::isfinite(length) && length > 1e-12f ? v / length : glm::vec3(0, 1, 0);
            }
        }
        if (p.material >= static_cast<int>(g.materials.size()))
            Fail("mesh \"" + meshName + "\": material " + std::to_string(p.material) + " does not exist");
        out.material = p.material < 0 ? -1 : p.material;
        return out;
    }

    // A node's transform relative to its parent, in the engine's mirrored space. A 16-number
    // matrix wins over separate translation, rotation and scale, and parts not given keep their
    // identity value.
    glm::mat4 LocalMatrix(const tinygltf::Node& node, size_t index) const {
        glm::mat4 m(1.0f);
        if (node.matrix.size() == 16) {
            for (int i = 0; i < 16; ++i)
                glm::value_ptr(m)[i] = static_cast<float>(node.matrix[static_cast<size_t>(i)]);
        } else {
            glm::vec3 t(0.0f), s(1.0f);
            glm::quat r(1.0f, 0.0f, 0.0f, 0.0f);
            if (node.translation.size() == 3)
                t = glm::vec3(node.translation[0], node.translation[1], node.translation[2]);
            // glTF writes a quaternion as x, y, z, w; glm's constructor takes w first.
            if (node.rotation.size() == 4)
                r = glm::quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                              static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2]));
            if (node.scale.size() == 3) s = glm::vec3(node.scale[0], node.scale[1], node.scale[2]);
            const float length = glm::length(r);
            r = length > 1e-12f ? r / length : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
            m = glm::translate(glm::mat4(1.0f), t) * glm::mat4_cast(r) * glm::scale(glm::mat4(1.0f), s);
        }
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                if (!std::isfinite(m[c][r]))
                    Fail("node " + std::to_string(index) + ": its transform is not a number");
        // The same mirror as the vertices': S * M * S with S = diag(-1, 1, 1).
        const glm::mat4 mirror = glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f));
        // The vertices are mirrored already, so the matrix undoes that, does its work and mirrors
        // again. Parent and child still multiply correctly, as the two mirrors between them
        // cancel. A translation of x = 2 becomes -2; y and z stay.
        return mirror * m * mirror;
    }
};

// Called by tinygltf for each picture. On failure it adds to err and returns false, which makes
// the load fail; FromMemory then turns the text into a ModelError.
bool DecodeImage(tinygltf::Image* image, const int index, std::string* err, std::string*, int, int,
                 const unsigned char* bytes, int size, void*) {
    int w = 0, h = 0, channels = 0;
    const auto fail = [&](const std::string& what) {
        if (err) *err += "image " + std::to_string(index) + ": " + what;
        return false;
    };
    // Reads just the picture's header, so that an oversized one is refused before memory for its
    // pixels is taken.
    if (!bytes || size <= 0 || !stbi_info_from_memory(bytes, size, &w, &h, &channels))
        return fail("not a PNG or JPEG picture");
    if (w <= 0 || h <= 0 || w > ModelLoader::kMaxTextureSize || h > ModelLoader::kMaxTextureSize)
        return fail(std::to_string(w) + "x" + std::to_string(h) + " is too large");
    // The final 4 asks for RGBA whatever the file holds; channels still reports the file's own
    // number, which is why component is set to 4 and not to channels.
    unsigned char* pixels = stbi_load_from_memory(bytes, size, &w, &h, &channels, 4);
    if (!pixels) return fail(std::string("cannot be decoded (") + stbi_failure_reason() + ")");
    image->width = w;
    image->height = h;
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    // The pixels are copied into the image, so stb's block is freed right after. At the size limit
    // that is 4096 * 4096 * 4 bytes, 64 MiB.
    image->image.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    return true;
}

// A .glb holds its own data; names of other files are refused rather than followed.
bool NoFileExists(const std::string&, void*) {
    return false;
}
std::string SameName(const std::string& path, void*) {
    return path;
}
bool NoFileRead(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
    if (err) *err += "refers to the external file \"" + path + "\"";
    return false;
}
bool NoFileWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "writing is not supported";
    return false;
}

// tinygltf's messages may span lines; ours are one line.
std::string OneLine(std::string text) {
    // Line breaks become spaces first, so that the trimming and the merging of runs below treat
    // them alike: "a\n\n b\n" ends as "a b".
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    while (!text.empty() && text.back() == ' ') text.pop_back();
    std::string out;
    for (char c : text)
        if (!(c == ' ' && !out.empty() && out.back() == ' ')) out += c;
    return out;
}

// tinygltf hands an image's buffer view to the decoder without checking that the view lies
// inside its buffer; so that is checked here first, on the file's own JSON.
void CheckImageViews(std::span<const uint8_t> bytes, const std::string& label) {
    uint32_t jsonLength = 0;
    // 12 bytes of file header and 8 of chunk header come before the JSON; its length is the first
    // field of the chunk header, at byte 12.
    if (bytes.size() < 20) return;  // tinygltf refuses it
    std::memcpy(&jsonLength, bytes.data() + 12, 4);
    if (jsonLength > bytes.size() - 20) return;
    const auto json =
        nlohmann::json::parse(bytes.begin() + 20, bytes.begin() + 20 + jsonLength, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("images")) return;
    const auto fail = [&](const std::string& what) { throw ModelError(label + ": " + what); };
    // Tells an absent number from a bad one: absent gives the fallback, while a negative,
    // fractional or non-numeric value gives nullopt, which the tests below refuse.
    const auto count = [](const nlohmann::json& o, const char* key,
                          uint64_t fallback) -> std::optional<uint64_t> {
        if (!o.is_object() || !o.contains(key)) return fallback;
        const auto& v = o[key];
        if (!v.is_number_unsigned()) return std::nullopt;
        return v.get<uint64_t>();
    };
    const auto& images = json["images"];
    const auto& views = json.contains("bufferViews") ? json["bufferViews"] : nlohmann::json::array();
    const auto& buffers = json.contains("buffers") ? json["buffers"] : nlohmann::json::array();
    if (!images.is_array()) return;
    for (size_t i = 0; i < images.size(); ++i) {
        const auto& image = images[i];
        if (!image.is_object() || !image.contains("bufferView")) continue;
        const std::string name = "image " + std::to_string(i);
        const auto view = count(image, "bufferView", 0);
        if (!view || !views.is_array() || *view >= views.size())
            fail(name + ": its buffer view does not exist");
        const auto& v = views[static_cast<size_t>(*view)];
        // The largest number as fallback makes a missing buffer or byteLength fail the tests
        // below, while a missing byteOffset means 0, as in glTF.
        const auto buffer = count(v, "buffer", UINT64_MAX), offset = count(v, "byteOffset", 0),
                   length = count(v, "byteLength", UINT64_MAX);
        if (!buffer || !buffers.is_array() || *buffer >= buffers.size())
            fail(name + ": its buffer does not exist");
        const auto size = count(buffers[static_cast<size_t>(*buffer)], "byteLength", 0);
        // Compared by subtraction, because offset + length could wrap. With 100 bytes, offset 90
        // and length 20, 20 is more than the 10 left and is refused.
        if (!offset || !length || !size || *offset > *size || *length > *size - *offset)
            fail(name + ": its buffer view runs past the end of the buffer");
    }
}

}  // namespace

// Turns reading errors into ModelError too, so that callers have one type to catch, then adds to
// FromMemory's result what depends on the path: the name and the step for textures.
Model ModelLoader::FromFile(const std::filesystem::path& file) {
    const std::string label = file.string();
    std::string bytes;
    try {
        bytes = BoundedFile::Read(file, kMaxFileBytes);
    } catch (const BoundedFile::Error& e) {
        if (e.problem == BoundedFile::Problem::Missing) throw ModelError(label + ": no such model file");
        throw ModelError(e.what());
    }
    Model m = FromMemory(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), label);
    // Replaces the label FromMemory put there: a path ending in tree.glb gives tree.
    m.name = file.stem().string();
    if (!m.textures.empty()) MipChain::AttachBeside(file, m);
    return m;
}

// Order matters here: signature and size, then the image views, then the parser, and after it the
// conversion, which tests the file's indices before using them.
Model ModelLoader::FromMemory(std::span<const uint8_t> bytes, const std::string& label) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "glTF", 4) != 0)
        throw ModelError(label + ": not a glTF binary file (.glb)");
    // Repeated for callers that come with bytes of their own; it also keeps the size within the
    // unsigned int tinygltf takes.
    if (bytes.size() > kMaxFileBytes) throw ModelError(label + ": too large");
    CheckImageViews(bytes, label);

    tinygltf::TinyGLTF gltf;
    gltf.SetImageLoader(DecodeImage, nullptr);
    tinygltf::FsCallbacks fs{};
    fs.FileExists = NoFileExists;
    fs.ExpandFilePath = SameName;
    fs.ReadWholeFile = NoFileRead;
    fs.WriteWholeFile = NoFileWrite;
    fs.user_data = nullptr;
    gltf.SetFsCallbacks(fs);

    tinygltf::Model g;
    std::string err, warn;
    const bool ok =
        gltf.LoadBinaryFromMemory(&g, &err, &warn, bytes.data(), static_cast<unsigned int>(bytes.size()), "");
    if (!ok)
        throw ModelError(label + ": " + (err.empty() ? std::string("not a valid glTF file") : OneLine(err)));

    const Reader r{g, label};
    Model model;
    model.name = label;

    for (size_t i = 0; i < g.images.size(); ++i) {
        const tinygltf::Image& image = g.images[i];
        if (image.width <= 0 || image.height <= 0 || image.component != 4 || image.bits != 8 ||
            image.image.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
            r.Fail("image " + std::to_string(i) + " holds no picture");
    }
    // Done for every texture, used or not, so that the materials can index by source without a
    // test of their own.
    for (const tinygltf::Texture& t : g.textures) {
        if (t.source < 0 || static_cast<size_t>(t.source) >= g.images.size())
            r.Fail("a texture names an image that does not exist");
    }
    // One engine texture per image a material uses.
    std::vector<int> textureOfImage(g.images.size(), -1);
    for (const tinygltf::Material& m : g.materials) {
        Model::Material out;
        out.name = m.name;
        const std::vector<double>& f = m.pbrMetallicRoughness.baseColorFactor;
        if (f.size() == 4) out.baseColour = ToDisplay(glm::vec4(f[0], f[1], f[2], f[3]));
        if (!std::isfinite(out.baseColour.r + out.baseColour.g + out.baseColour.b + out.baseColour.a))
            r.Fail("material \"" + m.name + "\": its colour is not a number");
        const int t = m.pbrMetallicRoughness.baseColorTexture.index;
        if (t >= 0) {
            if (static_cast<size_t>(t) >= g.textures.size())
                r.Fail("material \"" + m.name + "\" names a texture that does not exist");
            if (m.pbrMetallicRoughness.baseColorTexture.texCoord != 0)
                r.Fail("material \"" + m.name + "\": only TEXCOORD_0 is supported");
            const auto image = static_cast<size_t>(g.textures[static_cast<size_t>(t)].source);
            if (textureOfImage[image] < 0) {
                const tinygltf::Image& src = g.images[image];
                // The index is taken before push_back, when the list's size is still the new
                // texture's position. Later materials with the same image find it in
                // textureOfImage and add no second copy.
                textureOfImage[image] = static_cast<int>(model.textures.size());
                model.textures.push_back({src.width, src.height, src.image, {}});
            }
            out.texture = textureOfImage[image];
        }
        // Pushed for every material, even a plain one, because primitives refer to them by the
        // file's numbering.
        model.materials.push_back(std::move(out));
    }

    // Each glTF mesh becomes its primitives, shared by the nodes that use it.
    std::vector<std::vector<int>> primitivesOfMesh(g.meshes.size());
    for (size_t i = 0; i < g.meshes.size(); ++i) {
        const tinygltf::Mesh& mesh = g.meshes[i];
        const std::string meshName = mesh.name.empty() ? std::to_string(i) : mesh.name;
        for (const tinygltf::Primitive& p : mesh.primitives) {
            if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != TINYGLTF_MODE_TRIANGLE_STRIP &&
                p.mode != TINYGLTF_MODE_TRIANGLE_FAN)
                continue;
            Model::Primitive prim = r.ReadPrimitive(p, meshName);
            // A strip of two vertices, say, makes no triangle. Skipped primitives leave gaps in
            // the file's numbering, so nodes get positions in model.primitives instead.
            if (prim.mesh.indices.empty()) continue;
            primitivesOfMesh[i].push_back(static_cast<int>(model.primitives.size()));
            model.primitives.push_back(std::move(prim));
        }
    }

    const size_t nodeCount = g.nodes.size();
    // Sized before the loop, as a node may name a child that comes later and sets its parent
    // there.
    model.nodes.resize(nodeCount);
    for (size_t i = 0; i < nodeCount; ++i) {
        const tinygltf::Node& n = g.nodes[i];
        Model::Node& out = model.nodes[i];
        out.name = n.name;
        out.local = r.LocalMatrix(n, i);
        if (n.mesh >= 0) {
            if (static_cast<size_t>(n.mesh) >= g.meshes.size())
                r.Fail("node \"" + n.name + "\" names a mesh that does not exist");
            out.primitives = primitivesOfMesh[static_cast<size_t>(n.mesh)];
        }
        for (const int c : n.children) {
            if (c < 0 || static_cast<size_t>(c) >= nodeCount)
                r.Fail("node \"" + n.name + "\" has a child that does not exist");
            // With at most one parent a node, the hierarchy is a set of trees, apart from closed
            // loops, which no root leads to.
            if (model.nodes[static_cast<size_t>(c)].parent >= 0 || static_cast<size_t>(c) == i)
                r.Fail("node " + std::to_string(c) + " has more than one parent");
            model.nodes[static_cast<size_t>(c)].parent = static_cast<int>(i);
            out.children.push_back(c);
        }
    }
    // The default scene's nodes (or the first scene's, or every node without a parent).
    if (!g.scenes.empty()) {
        // A default scene that is absent or out of range falls back to scene 0.
        const int s =
            g.defaultScene >= 0 && static_cast<size_t>(g.defaultScene) < g.scenes.size() ? g.defaultScene : 0;
        for (const int n : g.scenes[static_cast<size_t>(s)].nodes) {
            if (n < 0 || static_cast<size_t>(n) >= nodeCount)
                r.Fail("the scene names a node that does not exist");
            if (model.nodes[static_cast<size_t>(n)].parent >= 0)
                r.Fail("the scene names a node that has a parent");
            // A node listed twice is taken once; visited twice, it would look like a loop below.
            if (std::find(model.roots.begin(), model.roots.end(), n) == model.roots.end())
                model.roots.push_back(n);
        }
    } else {
        for (size_t i = 0; i < nodeCount; ++i)
            if (model.nodes[i].parent < 0) model.roots.push_back(static_cast<int>(i));
    }
    // Model-space matrices, from the roots down. A cycle has no root and is never reached;
    // one reached twice is impossible with single parents.
    std::vector<int> stack(model.roots.rbegin(), model.roots.rend());
    std::vector<bool> seen(nodeCount, false);
    // An explicit stack instead of recursion, so a very deep chain of nodes cannot exhaust the
    // call stack.
    while (!stack.empty()) {
        const auto n = static_cast<size_t>(stack.back());
        stack.pop_back();
        if (seen[n]) r.Fail("the node hierarchy has a loop");
        seen[n] = true;
        Model::Node& node = model.nodes[n];
        // A child is pushed only when its parent is popped, so the parent's matrix is finished by
        // now.
        node.model =
            node.parent >= 0 ? model.nodes[static_cast<size_t>(node.parent)].model * node.local : node.local;
        for (auto c = node.children.rbegin(); c != node.children.rend(); ++c) stack.push_back(*c);
    }
    // Nodes outside the scene are not drawn; keep them out of the subtrees too.
    for (size_t i = 0; i < nodeCount; ++i) {
        if (seen[i]) continue;
        // The nodes themselves stay, since the others refer to them by index.
        model.nodes[i].primitives.clear();
        model.nodes[i].children.clear();
    }
    if (model.primitives.empty()) r.Fail("holds no triangles");
    return model;
}

}  // namespace pp
