/*
 * Halves a texture step by step down to 1×1, stores the results for a model's textures in one
 * checksummed byte string, and later hands them back to the textures they were made from. Encode
 * runs Make on each picture and writes size, picture hash, level count and raw pixels. Attach
 * reads that layout in the same order and checks each part against the model. Level sizes are not
 * stored: both sides derive them by the same halving, so the rounding in LevelsBelow, Halve and
 * Attach has to stay identical.
 */
#include "engine/render/MipChain.h"

#include "engine/math/Fnv1a.h"
#include "engine/platform/BoundedFile.h"
#include "engine/platform/ByteReader.h"
#include "engine/platform/ByteWriter.h"
#include "engine/services/Log.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace pp {

namespace {

// Eight characters with no terminating zero, so sizeof gives exactly the bytes written and
// compared.
constexpr char kMipMagic[8] = {'P', 'P', 'M', 'I', 'P', 'S', '0', '1'};
// Far above a chain of the largest texture the loader takes (4096², a third more than its 64 MB).
constexpr uintmax_t kMipFileBytes = 128u << 20;

// How many levels lie below a picture of this size.
uint32_t LevelsBelow(int w, int h) {
    // For 5×2 the levels are 2×1 and 1×1, so the answer is 2; a side that has reached 1 stays
    // there while the other shrinks.
    uint32_t n = 0;
    for (; w > 1 || h > 1; ++n) {
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    return n;
}

// Averages 2×2 blocks, each channel on its own. The clamps matter when a side is 1: the single row
// or column is then counted twice. With an odd side above 1 the last row or column is not read:
// width 5 gives 2 texels, from columns 0 to 3.
Model::MipLevel Halve(const std::vector<uint8_t>& rgba, int w, int h) {
    Model::MipLevel out;
    out.width = std::max(1, w / 2);
    out.height = std::max(1, h / 2);
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y) {
        const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
        for (int x = 0; x < out.width; ++x) {
            const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
            for (int c = 0; c < 4; ++c) {
                const auto at = [&](int xx, int yy) {
                    return rgba[(static_cast<size_t>(yy) * w + xx) * 4 + c];
                };
                // The bytes add up as int, at most 1020, and the + 2 rounds to nearest: a sum of 6
                // gives 2, not 1.
                const int sum = at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1);
                out.rgba[(static_cast<size_t>(y) * out.width + x) * 4 + c] =
                    static_cast<uint8_t>((sum + 2) / 4);
            }
        }
    }
    return out;
}

}  // namespace

std::vector<Model::MipLevel> MipChain::Make(const Model::Texture& texture) {
    std::vector<Model::MipLevel> levels;
    // An empty result also comes from a 1×1 picture, which has nothing below it.
    if (texture.width <= 0 || texture.height <= 0 ||
        texture.rgba.size() != static_cast<size_t>(texture.width) * texture.height * 4)
        return levels;
    const std::vector<uint8_t>* above = &texture.rgba;
    int w = texture.width, h = texture.height;
    while (w > 1 || h > 1) {
        levels.push_back(Halve(*above, w, h));
        w = levels.back().width;
        h = levels.back().height;
        // push_back may have moved the levels, so the pointer is taken again before the next Halve
        // reads through it.
        above = &levels.back().rgba;
    }
    return levels;
}

std::string MipChain::Encode(const std::vector<Model::Texture>& textures) {
    ByteWriter w;
    w.out.assign(kMipMagic, sizeof kMipMagic);
    w.U32(static_cast<uint32_t>(textures.size()));
    for (const Model::Texture& t : textures) {
        w.U32(static_cast<uint32_t>(t.width));
        w.U32(static_cast<uint32_t>(t.height));
        w.U64(Fnv1a(t.rgba.data(), t.rgba.size()));
        const std::vector<Model::MipLevel> levels = Make(t);
        w.U32(static_cast<uint32_t>(levels.size()));
        for (const Model::MipLevel& l : levels) w.out.append(l.rgba.begin(), l.rgba.end());
    }
    // The hash is computed before its own eight bytes are appended, so it covers everything ahead
    // of them.
    w.U64(Fnv1a(w.out.data(), w.out.size()));
    return w.out;
}

std::string MipChain::Attach(std::string_view bytes, std::vector<Model::Texture>& textures) {
    // The 12 bytes are the texture count (4) and the closing checksum (8); with them present, the
    // subtractions below cannot wrap and the count can be read outside the try.
    if (bytes.size() < sizeof kMipMagic + 12 || std::memcmp(bytes.data(), kMipMagic, sizeof kMipMagic) != 0)
        return "not a prepared mip chain";
    if (ByteReader(bytes.substr(bytes.size() - 8)).U64() != Fnv1a(bytes.data(), bytes.size() - 8))
        return "damaged (its checksum does not match)";
    ByteReader in(bytes.substr(sizeof kMipMagic, bytes.size() - 8 - sizeof kMipMagic));
    const uint32_t count = in.U32();
    if (count != textures.size())
        return "made for " + std::to_string(count) + " textures, the model has " +
               std::to_string(textures.size());
    // Levels gather here first, so a refusal at a later texture leaves the model untouched.
    std::vector<std::vector<Model::MipLevel>> chains(textures.size());
    try {
        for (size_t i = 0; i < textures.size(); ++i) {
            const Model::Texture& t = textures[i];
            const uint32_t w = in.U32(), h = in.U32();
            const uint64_t picture = in.U64();
            const uint32_t levels = in.U32();
            // Widened to 64 bits so that a stored size above the int range cannot match a negative
            // one.
            if (static_cast<int64_t>(w) != t.width || static_cast<int64_t>(h) != t.height ||
                picture != Fnv1a(t.rgba.data(), t.rgba.size()))
                return "texture " + std::to_string(i) + " is not the picture it was made from";
            // Checked before the loop, which therefore runs no more often than the picture's size
            // allows.
            if (levels != LevelsBelow(t.width, t.height))
                return "texture " + std::to_string(i) + ": wrong level count";
            int lw = t.width, lh = t.height;
            for (uint32_t l = 0; l < levels; ++l) {
                Model::MipLevel level;
                level.width = lw = std::max(1, lw / 2);
                level.height = lh = std::max(1, lh / 2);
                const size_t size = static_cast<size_t>(lw) * lh * 4;
                const uint8_t* p = in.Take(size);
                level.rgba.assign(p, p + size);
                chains[i].push_back(std::move(level));
            }
        }
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    if (!in.AtEnd()) return "has bytes after its last level";
    for (size_t i = 0; i < textures.size(); ++i) textures[i].mips = std::move(chains[i]);
    return "";
}

std::filesystem::path MipChain::FileFor(const std::filesystem::path& modelFile) {
    std::filesystem::path p = modelFile;
    // Swaps just the last extension: "tree.v2.glb" becomes "tree.v2.mips".
    return p.replace_extension(".mips");
}

void MipChain::AttachBeside(const std::filesystem::path& modelFile, Model& model) {
    const std::filesystem::path file = FileFor(modelFile);
    std::string bytes;
    try {
        bytes = BoundedFile::Read(file, kMipFileBytes);
    } catch (const BoundedFile::Error& e) {
        if (e.problem != BoundedFile::Problem::Missing)
            Log::Warning(std::string(e.what()) + "; the mip levels are made at upload instead");
        return;
    }
    const std::string problem = Attach(bytes, model.textures);
    if (!problem.empty())
        Log::Warning(file.string() + ": " + problem + "; the mip levels are made at upload instead");
}

}  // namespace pp
