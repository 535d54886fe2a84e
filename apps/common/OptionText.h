#pragma once

#include <optional>
#include <string>

namespace pp {

// The values both programs' options take, read strictly: the whole text must
// be the value and the value must be in range, so an option never turns into
// an exception, an overflow or a silent default.
class OptionText {
  public:
    // The most seconds any option takes: 1,000,000 s (11.5 days of play) is
    // 60 million frames, still far inside every counter a run keeps.
    static constexpr double kMaxSeconds = 1.0e6;

    // A decimal number of seconds, 0 to kMaxSeconds.
    static std::optional<double> Seconds(const std::string& text);
    // A whole number 0 to 2^64 - 1.
    static std::optional<unsigned long long> Whole(const std::string& text);
    // "--name TEXT: expected a number of seconds, 0 to 1000000".
    static std::string SecondsProblem(const std::string& option, const std::string& text);
};

}  // namespace pp
