#pragma once

#include "engine/render/Model.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace pp {

// Reads glTF 2.0 binary files (.glb) with tinygltf into a Model: triangle
// meshes with normals (made smooth where the file has none), COLOR_0,
// TEXCOORD_0, base-colour factors and textures (PNG or JPEG, embedded), and
// the node hierarchy of the default scene. Lines and points are skipped.
//
// Everything the file points at is checked before it is read: a damaged
// file is refused with a ModelError, never read out of bounds. Only data
// inside the file is used; a file naming external files is refused too.
class ModelLoader {
  public:
    ModelLoader() = delete;

    // Throws ModelError "<file>: <reason>" on one line.
    static Model FromFile(const std::filesystem::path& file);
    // `label` names the data in errors and becomes the model's name.
    static Model FromMemory(std::span<const uint8_t> bytes, const std::string& label);

    // Textures larger than this on either side are refused.
    static constexpr int kMaxTextureSize = 4096;
    // So is a file above this size.
    static constexpr uintmax_t kMaxFileBytes = 64u << 20;
};

}  // namespace pp
