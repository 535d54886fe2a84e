#pragma once

namespace pp {

// Shape of a tween's progress over time. Default stands for the tweens' own
// default curve, OutQuad: a quick start that settles gently, which suits most
// UI and object motion without being asked for.
enum class Ease {
    Default,
    Linear,
    InSine,
    OutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    OutBack,
    OutQuart,
    InOutExpo
};

// Maps linear progress t in [0, 1] to eased progress. The ends are exact
// (0 -> 0, 1 -> 1) so that tweens land precisely on their values; OutBack
// overshoots past 1 on the way.
float Evaluate(Ease ease, float t);

}  // namespace pp
