#pragma once

#include <cmath>
#include <concepts>
#include <limits>

namespace pp {

// Arithmetic on stored counts, coins and prices. Values come from saves and
// remote configurations that anyone can edit, so a sum that would wrap stops
// at the type's limit instead: a purse at the limit stays full, a price at the
// limit stays unaffordable.

template <std::integral T>
constexpr T SaturatingAdd(T a, T b) {
    T out{};
    if (!__builtin_add_overflow(a, b, &out)) return out;
    return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

template <std::integral T>
constexpr T SaturatingSub(T a, T b) {
    T out{};
    if (!__builtin_sub_overflow(a, b, &out)) return out;
    return b < 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

template <std::integral T>
constexpr T SaturatingMul(T a, T b) {
    T out{};
    if (!__builtin_mul_overflow(a, b, &out)) return out;
    return (a < 0) != (b < 0) ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
}

// A float or double as the nearest integer of type T within its range (NaN: 0),
// where a plain cast would be undefined.
template <std::integral T, std::floating_point F>
T SaturatingCast(F value) {
    if (std::isnan(value)) return T{0};
    // The limits as F may round up (2^31 - 1 becomes 2^31 as a float), so compare with >=.
    if (value >= static_cast<F>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    if (value <= static_cast<F>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    return static_cast<T>(value);
}

}  // namespace pp
