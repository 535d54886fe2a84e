#pragma once

#include "engine/render/Model.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pp {

// A texture's smaller levels, each texel the mean of the (up to) four above it, and the file
// that carries them ahead of time: NAME.mips beside NAME.glb, written by the asset scripts
// (tools/prepare-assets.sh), so the renderer uploads them instead of making them at start.
//
// The file tells whether it still fits its model: it holds each texture's size and a hash of
// its picture (the decoded pixels), and a hash of all its own bytes before the last eight, so
// a model remade without its levels, or a damaged file, is refused and the levels are made
// at upload as before. No OpenGL here.
class MipChain {
  public:
    MipChain() = delete;

    // The levels below `texture`'s own picture, down to 1×1.
    static std::vector<Model::MipLevel> Make(const Model::Texture& texture);

    // The prepared file's bytes for a model's textures (their own pictures; any levels they
    // carry are not read).
    static std::string Encode(const std::vector<Model::Texture>& textures);
    // Gives each texture its levels from a prepared file's bytes. "" when they fit; else why
    // not, and no texture gets any.
    static std::string Attach(std::string_view bytes, std::vector<Model::Texture>& textures);

    // NAME.mips beside `modelFile`.
    static std::filesystem::path FileFor(const std::filesystem::path& modelFile);
    // Attaches the prepared file beside `modelFile` when there is one and it fits; one warning
    // line when it is there but does not fit. No file: no line (the renderer makes the levels).
    static void AttachBeside(const std::filesystem::path& modelFile, Model& model);
};

}  // namespace pp
