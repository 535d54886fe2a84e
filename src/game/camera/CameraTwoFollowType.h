#pragma once

#include "engine/scene/FieldTraits.h"

#include <array>
#include <string_view>

namespace pp {

// The update phase in which CameraControllerNormalGP runs its follow step.
enum class CameraTwoFollowType { FixedUpdate = 0, Update = 1, LateUpdate = 2 };

template <>
struct EnumNames<CameraTwoFollowType> {
    static constexpr std::array<std::string_view, 3> names{"FixedUpdate", "Update", "LateUpdate"};
};

}  // namespace pp
