#pragma once

#include "engine/scene/FieldTraits.h"

#include <array>
#include <string_view>

namespace pp {

// The update phase in which a camera rig (CameraController,
// CameraControllerNormalGP) runs its follow step.
enum class CameraFollowType { FixedUpdate = 0, Update = 1, LateUpdate = 2 };

template <>
struct EnumNames<CameraFollowType> {
    static constexpr std::array<std::string_view, 3> names{"FixedUpdate", "Update", "LateUpdate"};
};

}  // namespace pp
