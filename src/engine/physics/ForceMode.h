#pragma once

namespace pp {

// How Rigidbody::AddForce reads its vector.
enum class ForceMode {
    Force,           // continuous, in newtons: applied over the next fixed step, scaled by 1/mass
    Acceleration,    // continuous, ignoring mass
    Impulse,         // at once, in newton-seconds
    VelocityChange,  // at once, ignoring mass
};

}  // namespace pp
