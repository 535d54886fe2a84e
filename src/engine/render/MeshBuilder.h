#pragma once

#include "engine/render/Mesh.h"
#include "engine/render/MeshShape.h"

namespace pp {

// Builds the unit primitives. Low-poly on purpose: the look is flat-coloured
// and hundreds of copies are drawn at once.
class MeshBuilder {
  public:
    MeshBuilder() = delete;

    // Made on first use and kept for the life of the program; safe to call
    // from any thread.
    static const Mesh& Get(MeshShape shape);
    // A fresh copy.
    static Mesh Build(MeshShape shape);

    // Around the y axis, and from pole to pole for spheres and capsules.
    static constexpr int kSegments = 16;
    static constexpr int kSphereRings = 10;
    // Radius of the rounded box's edges, as a fraction of its unit size.
    static constexpr float kRoundedBoxRadius = 0.12f;
};

}  // namespace pp
