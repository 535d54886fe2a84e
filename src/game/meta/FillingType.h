#pragma once

#include "engine/scene/FieldTraits.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace pp {

// What the character is filling or emptying in the zone it stands in; drives
// the action loop.
enum class FillingType : int32_t {
    nothing = 0,
    lockedItem = 1,
    collectingMoney = 2,
    ballGenerator = 3,  // never set by the character
    shredderArea = 4,
    pickupArea = 5,
};

template <>
struct EnumNames<FillingType> {
    static constexpr std::array<std::string_view, 6> names{"nothing",       "lockedItem",   "collectingMoney",
                                                           "ballGenerator", "shredderArea", "pickupArea"};
};

}  // namespace pp
