#pragma once

#include "engine/render/ModelCache.h"
#include "support/GlbWriter.h"

#include <glm/gtc/constants.hpp>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <string>

namespace pp::test {

// A fresh folder of model files for one test, which the shared ModelCache reads
// from while the object lives; removed afterwards.
class ModelFolder {
  public:
    ModelFolder() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("pp-models-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(path_);
        ModelCache::Shared().SetFolder(path_);
    }
    ~ModelFolder() {
        ModelCache::Shared().SetFolder({});
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ModelFolder(const ModelFolder&) = delete;
    ModelFolder& operator=(const ModelFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path File(const std::string& name) const { return path_ / (name + ".glb"); }
    void Add(const std::string& name, const GlbWriter& w) const { w.Write(File(name)); }

  private:
    std::filesystem::path path_;
};

// A box on the ground in two materials: a textured lid and plain sides.
inline GlbWriter TwoMaterialCrate() {
    GlbWriter w;
    const int tex = w.AddTexture(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
    const int lid = w.AddMaterial("lid", glm::vec4(1.0f), tex);
    const int sides = w.AddMaterial("sides", glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
    GlbWriter::Primitive top = GlbWriter::Cube({0, 1.1f, 0}, 0.2f, lid);
    top.uvs.assign(top.positions.size(), glm::vec2(0.25f, 0.25f));
    w.AddNode("Crate", w.AddMesh({GlbWriter::Cube({0, 0.5f, 0}, 1.0f, sides), top}));
    return w;
}

// A figure with the joints a FigureRenderer poses, 1.8 m tall, in glTF's axes
// (its left, ArmL and LegL, on +x).
inline GlbWriter FigureModel() {
    GlbWriter w;
    const int skin = w.AddMaterial("skin", glm::vec4(0.8f, 0.6f, 0.5f, 1.0f));
    const int top = w.AddMaterial("cloth_top", glm::vec4(0.1f, 0.2f, 0.9f, 1.0f));
    const int bottom = w.AddMaterial("cloth_bottom", glm::vec4(0.1f, 0.1f, 0.1f, 1.0f));
    const int shoe = w.AddMaterial("shoe", glm::vec4(0.9f, 0.9f, 0.9f, 1.0f));
    // Limbs hang from their joints: the mesh lies below the node's origin.
    const int limb = w.AddMesh({GlbWriter::Cube({0, -0.4f, 0}, 0.15f, skin)}, "limb");
    const int leg = w.AddMesh(
        {GlbWriter::Cube({0, -0.4f, 0}, 0.2f, bottom), GlbWriter::Cube({0, -0.85f, 0.05f}, 0.1f, shoe)},
        "leg");
    const int hips = w.AddNode("Hips", w.AddMesh({GlbWriter::Cube({0, 0, 0}, 0.3f, bottom)}), {0, 0.9f, 0});
    const int torso =
        w.AddNode("Torso", w.AddMesh({GlbWriter::Cube({0, 0.25f, 0}, 0.4f, top)}), {0, 0.1f, 0});
    const int head = w.AddNode("Head", w.AddMesh({GlbWriter::Cube({0, 0.15f, 0}, 0.3f, skin)}), {0, 0.5f, 0});
    const int armL = w.AddNode("ArmL", limb, {0.25f, 0.45f, 0});
    const int armR = w.AddNode("ArmR", limb, {-0.25f, 0.45f, 0});
    const int legL = w.AddNode("LegL", leg, {0.1f, 0, 0});
    const int legR = w.AddNode("LegR", leg, {-0.1f, 0, 0});
    w.AddChild(hips, torso);
    w.AddChild(torso, head);
    w.AddChild(torso, armL);
    w.AddChild(torso, armR);
    w.AddChild(hips, legL);
    w.AddChild(hips, legR);
    return w;
}

}  // namespace pp::test
