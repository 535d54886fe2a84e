/*
 * Computes each easing curve as a stateless function of t. The ends return before the switch, so
 * the formulas need not hit 0 and 1 exactly.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace pp {

float Evaluate(Ease ease, float t) {
    // Clamping here keeps the ends exact whatever rounding the curves do.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    constexpr float halfPi = std::numbers::pi_v<float> * 0.5f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * halfPi);
        case Ease::OutSine:
            return std::sin(t * halfPi);
        case Ease::InQuad:
            return t * t;
        case Ease::Default:
        case Ease::OutQuad: {
            const float u = 1.0f - t;
            return 1.0f - u * u;
        }
        case Ease::InOutQuad: {
            if (t < 0.5f) return 2.0f * t * t;
            // The second half mirrors the first: t = 0.75 gives u = 0.5 and a result of 0.875.
            const float u = -2.0f * t + 2.0f;
            return 1.0f - u * u * 0.5f;
        }
        case Ease::OutBack: {
            constexpr float c1 = 1.70158f;
            constexpr float c3 = c1 + 1.0f;
            const float u = t - 1.0f;
            // The squared term lifts the curve past 1: at t = 0.5 the result is about 1.088.
            return 1.0f + c3 * u * u * u + c1 * u * u;
        }
        case Ease::OutQuart: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u * u;
        }
        case Ease::InOutExpo:
            // Just above t = 0 this gives about 0.0005, not 0.
            if (t < 0.5f) return std::exp2(20.0f * t - 10.0f) * 0.5f;
            return (2.0f - std::exp2(-20.0f * t + 10.0f)) * 0.5f;
    }
    // Reached for a value outside the enumerators, which is treated as linear.
    return t;
}

}  // namespace pp
