#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace pp {

// Which shadow casters go into the baked shadow map, when that map is drawn again, and which
// texels of the working map (the baked one with this frame's moving casters over it) must be
// restored from it. Touches no OpenGL: the renderer draws what the plan says.
class ShadowBakePlan {
  public:
    struct Caster {
        // What it is and where (a hash of its mesh and matrix): the same key in consecutive
        // frames means it kept still.
        uint64_t key = 0;
        glm::vec4 rect{0.0f};  // in the light's view, -1 to 1: min x, min y, max x, max y
        // Small things (a bottle, a coin) are drawn every frame, for little, rather than baked:
        // they come and go, and each that went would bring about a bake.
        bool small = false;
    };
    // A caster unmoved for this many frames goes into the bake, which takes newly still
    // casters at most once in as many frames.
    static constexpr int kStillFrames = 30;

    // One frame's casters, under the light's matrix, into a map of `mapSize` texels a side: a
    // change of either bakes again, as does a baked caster that moved or went away.
    void Plan(const std::vector<Caster>& casters, const glm::mat4& light, int mapSize);
    // The maps' storage was made again: the next frame bakes.
    void Forget();

    bool Rebake() const { return rebake_; }
    // For each caster of the last Plan: in the baked map (drawn only when it bakes) or drawn
    // over it this frame.
    const std::vector<bool>& Baked() const { return baked_; }
    // Another moving thing's area this frame (a posed figure, not among the casters).
    void AddMoving(glm::vec4 rect);
    // The texels (x0, y0, x1, y1, ends excluded) of the working map to copy from the baked map
    // before this frame's moving casters are drawn into it: all of it after a bake, else where
    // the last such frame drew them. Call once in each frame that draws moving casters.
    glm::ivec4 TakeRestore(int mapSize);

  private:
    struct Key {
        uint64_t hash = 0;
        int stillFrames = 1;  // frames in a row with this key, up to kStillFrames
        bool operator<(const Key& o) const { return hash < o.hash; }
    };
    std::vector<Key> frameKeys_, previousKeys_, bakedKeys_;
    std::vector<bool> baked_;
    bool valid_ = false, rebake_ = false;
    glm::mat4 light_{0.0f};
    int size_ = 0;
    // Frames the keys have been followed for (up to kStillFrames), and since the last bake.
    int trackedFrames_ = 0, framesSinceBake_ = 0;
    glm::vec4 movingRect_{0.0f};
    glm::ivec4 dirty_{0};
    bool workingFresh_ = false;
};

}  // namespace pp
