#pragma once

#include "engine/render/Mesh.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pp {

// A glTF model read into the engine's own form, with no OpenGL in it (the
// simulator checks models too). Everything is in the engine's axes: glTF is
// right-handed, the engine left-handed, so the loader mirrors x; a model's
// left side stays its left.
class Model {
  public:
    // One smaller level of a texture's mip chain.
    struct MipLevel {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgba;
    };
    struct Texture {
        int width = 0;
        int height = 0;
        // RGBA, top row first.
        std::vector<uint8_t> rgba;
        // The levels below it down to 1×1, made ahead of time (MipChain, NAME.mips beside the
        // model); empty: the renderer makes them at upload.
        std::vector<MipLevel> mips;
    };
    struct Material {
        std::string name;
        glm::vec4 baseColour{1.0f};
        int texture = -1;
    };
    // One glTF primitive: a mesh in one material, in its node's space.
    // Vertex colours hold COLOR_0 (white where the file has none).
    struct Primitive {
        Mesh mesh;
        int material = -1;
    };
    struct Node {
        std::string name;
        int parent = -1;
        std::vector<int> children;
        // To the parent's space, and to the model's.
        glm::mat4 local{1.0f};
        glm::mat4 model{1.0f};
        std::vector<int> primitives;
    };
    // What one instanced draw needs: geometry in one texture. A piece whose
    // material is a tint material (see IsTintMaterial) keeps that material's
    // colour in `colour`, for a figure to replace; every other piece has its
    // materials' colours baked into the vertices and `colour` white.
    struct Piece {
        Mesh mesh;
        const Texture* texture = nullptr;
        std::string tint;
        glm::vec4 colour{1.0f};
    };
    struct Drawable {
        // Stable addresses: the renderer keys its uploaded buffers by them.
        std::vector<std::unique_ptr<Piece>> pieces;
        // A sphere holding every vertex, in the drawable's space.
        glm::vec3 centre{0.0f};
        float radius = 0.0f;
    };

    std::string name;
    std::vector<Texture> textures;
    std::vector<Material> materials;
    std::vector<Primitive> primitives;
    std::vector<Node> nodes;
    std::vector<int> roots;

    Model() = default;
    Model(Model&&) = default;
    Model& operator=(Model&&) = default;

    // The first node of that name, or -1.
    int FindNode(std::string_view nodeName) const;

    // Node `node` with its descendants (node -1: the whole model), merged
    // into one piece per texture and tint material. In the model's space, so
    // a node is drawn where it sits in the model; with `nodeSpace`, in the
    // node's own space instead (for posing it). Descendants listed in `cut`
    // (with their subtrees) are left out: they are posed on their own.
    // Made on first use and kept: the references stay valid while the model lives.
    const Drawable& Flattened(int node, bool nodeSpace = false, const std::vector<int>& cut = {}) const;

    // Materials a figure's look recolours: "skin", "cloth_top", "cloth_bottom", "hair".
    static bool IsTintMaterial(std::string_view materialName);

    size_t VertexCount() const;

  private:
    using Key = std::pair<std::pair<int, bool>, std::vector<int>>;
    mutable std::map<Key, std::unique_ptr<Drawable>> flattened_;
};

}  // namespace pp
