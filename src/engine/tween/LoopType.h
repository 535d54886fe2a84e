#pragma once

namespace pp {

// How a looping tween starts its next loop: from the start again, or by
// playing back the way it came (each Yoyo loop is one leg, there or back).
enum class LoopType { Restart, Yoyo };

}  // namespace pp
