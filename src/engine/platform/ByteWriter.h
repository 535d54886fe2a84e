#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace pp {

// Appends little-endian numbers to a byte string: the prepared asset files' format.
class ByteWriter {
  public:
    std::string out;

    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    }
    void U64(uint64_t v) {
        U32(static_cast<uint32_t>(v));
        U32(static_cast<uint32_t>(v >> 32));
    }
    void I32(int v) { U32(static_cast<uint32_t>(v)); }
    void F32(float f) {
        uint32_t v = 0;
        std::memcpy(&v, &f, 4);
        U32(v);
    }
};

}  // namespace pp
