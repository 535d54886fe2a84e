#pragma once

namespace pp {

// Fast turns the shortest way to the target orientation (a quaternion
// slerp), so 350 -> 10 degrees passes 0. FastBeyond360 interpolates the
// Euler angles literally, so 0 -> 720 spins twice and 350 -> 10 goes the
// long way round.
enum class RotateMode { Fast, FastBeyond360 };

}  // namespace pp
