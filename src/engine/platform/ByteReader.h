#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace pp {

// Reads little-endian numbers from the front of some bytes, as ByteWriter wrote them; throws
// std::runtime_error("cut short") once they run out.
class ByteReader {
  public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

    uint32_t U32() {
        const uint8_t* p = Take(4);
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
        return v;
    }
    uint64_t U64() {
        const uint64_t lo = U32();
        return lo | static_cast<uint64_t>(U32()) << 32;
    }
    int I32() { return static_cast<int>(U32()); }
    float F32() {
        const uint32_t v = U32();
        float f = 0.0f;
        std::memcpy(&f, &v, 4);
        return f;
    }
    const uint8_t* Take(size_t n) {
        if (bytes_.size() - at_ < n) throw std::runtime_error("cut short");
        const auto* p = reinterpret_cast<const uint8_t*>(bytes_.data()) + at_;
        at_ += n;
        return p;
    }
    bool AtEnd() const { return at_ == bytes_.size(); }

  private:
    std::string_view bytes_;
    size_t at_ = 0;
};

}  // namespace pp
