#pragma once

#include <cstddef>
#include <cstdint>

namespace pp {

// The 64-bit FNV-1a hash of the bytes, continuing from `h` (its start value by default): what the
// prepared asset files use to tell that they still fit their sources, and to check themselves.
inline uint64_t Fnv1a(const void* data, size_t size, uint64_t h = 0xcbf29ce484222325ull) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

}  // namespace pp
