#pragma once

#include "engine/scene/FieldTraits.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace pp {

// Kind of a pickup; there is only one.
enum class PickupGameTyps : int32_t { balls = 0 };

template <>
struct EnumNames<PickupGameTyps> {
    static constexpr std::array<std::string_view, 1> names{"balls"};
};

}  // namespace pp
