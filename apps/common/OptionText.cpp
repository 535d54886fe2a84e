/*
 * Reads numbers from option text, giving nothing unless the whole text was used up and the value
 * fits.
 */
#include "common/OptionText.h"
#include "engine/math/FloatChars.h"

#include <charconv>
#include <cmath>

namespace pp {

std::optional<double> OptionText::Seconds(const std::string& text) {
    double v = 0.0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = FloatChars::FromChars(text.data(), end, v);
    // `5s` fails because ptr stops at the s, and isfinite refuses a NaN, which both range
    // comparisons would let through.
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(v) || v < 0.0 || v > kMaxSeconds)
        return std::nullopt;
    return v;
}

std::optional<unsigned long long> OptionText::Whole(const std::string& text) {
    unsigned long long v = 0;
    const char* end = text.data() + text.size();
    // An unsigned from_chars takes no minus sign, so `-1` is refused rather than wrapped.
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return v;
}

std::string OptionText::SecondsProblem(const std::string& option, const std::string& text) {
    return option + " " + text + ": expected a number of seconds, 0 to " +
           std::to_string(static_cast<long>(kMaxSeconds));
}

}  // namespace pp
