#pragma once

#include <stdexcept>

namespace pp {

// A model file that cannot be used: missing, truncated, not glTF, or naming
// data it does not hold. The message is one line and names the file.
struct ModelError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace pp
