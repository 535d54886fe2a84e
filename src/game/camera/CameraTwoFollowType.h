#pragma once

#include "game/camera/CameraFollowType.h"

namespace pp {

// The pool-cleaning rig's follow phase: the same three phases as the park
// rig's, one enum so the two can never drift apart.
using CameraTwoFollowType = CameraFollowType;

}  // namespace pp
