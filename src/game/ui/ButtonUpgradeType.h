#pragma once

namespace pp {

// Kinds of upgrade a button may stand for; no operation takes it.
enum class ButtonUpgradeType {
    playerSpeed = 0,
    playerCapacity = 1,
    clientBallRate = 2,
    assistant = 3,
    assistantSpeed = 4,
    assistantCapacity = 5,
};

}  // namespace pp
