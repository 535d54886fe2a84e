#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pp {

// Both programs accept `--name VALUE` and `--name=VALUE`. This turns the
// second form into the first before parsing. Only options that take a value
// are split, and a value is never split itself (`--set name="a=b"`).
std::vector<std::string> SplitOptionValues(const std::vector<std::string>& args,
                                           std::span<const std::string_view> withValue);

}  // namespace pp
