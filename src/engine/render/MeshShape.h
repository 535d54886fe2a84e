#pragma once

#include "engine/scene/FieldTraits.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace pp {

// The unit primitives a MeshRenderer draws, sized like common engines' so
// that layouts read the same: a 1x1x1 box (rounded or not) and a sphere of
// diameter 1 centred on the origin, a cylinder and a capsule of diameter 1
// and height 2 along y, a 10x10 plane in x/z facing +y.
enum class MeshShape { Box, RoundedBox, Sphere, Cylinder, Capsule, Plane };

inline constexpr size_t kMeshShapeCount = 6;

template <>
struct EnumNames<MeshShape> {
    static constexpr std::array<std::string_view, kMeshShapeCount> names{"box",      "roundedBox", "sphere",
                                                                         "cylinder", "capsule",    "plane"};
};

}  // namespace pp
