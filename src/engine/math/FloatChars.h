#pragma once

#include <charconv>

namespace pp {

// std::to_chars/std::from_chars for floating-point numbers, with the same results, on standard
// libraries that offer them only for integers (the web toolchain's libc++). Locale-independent:
// the programs never set a locale.
class FloatChars {
  public:
    // The shortest text that reads back as the same float.
    static std::to_chars_result ToChars(char* first, char* last, float value);
    static std::from_chars_result FromChars(const char* first, const char* last, double& value);
    static std::from_chars_result FromChars(const char* first, const char* last, float& value);

    // The forms used where the library has none; public so that they are checked against the
    // library's own where it has both.
    static std::to_chars_result PortableToChars(char* first, char* last, float value);
    static std::from_chars_result PortableFromChars(const char* first, const char* last, double& value);
    static std::from_chars_result PortableFromChars(const char* first, const char* last, float& value);
};

}  // namespace pp
