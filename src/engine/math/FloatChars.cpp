/*
 * Converts floats to text and text to floats, through the standard library where it announces
 * support and through snprintf, strtof and strtod elsewhere. On the portable reading path,
 * NumberEnd first measures how much of the range is a number, and Parse then copies just that part
 * and converts it. The portable writing path tries growing precision until the text reads back as
 * the same value.
 */
#include "engine/math/FloatChars.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// libstdc++ and newer libc++ announce floating-point support with this macro.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define PP_LIBRARY_FLOAT_CHARS 1
#endif

namespace pp {
namespace {

bool MatchesWord(const char* p, const char* last, const char* word) {
    const size_t n = std::strlen(word);
    // Checked before any character is read, since the range need not be null-terminated.
    if (static_cast<size_t>(last - p) < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(p[i])) != word[i]) return false;
    return true;
}

// The end of the longest prefix from_chars's general format accepts: an optional minus, digits
// with an optional point (at least one digit), an optional exponent; or inf, infinity, nan.
// Null when there is none.
const char* NumberEnd(const char* first, const char* last) {
    const char* p = first;
    if (p < last && *p == '-') ++p;
    // The longer word comes first because the first match returns: with "inf" ahead of it,
    // "infinity" would end after three characters.
    for (const char* word : {"infinity", "inf", "nan"})
        if (MatchesWord(p, last, word)) return p + std::strlen(word);
    const auto digit = [&](const char* q) { return q < last && *q >= '0' && *q <= '9'; };
    bool any = false;
    while (digit(p)) ++p, any = true;
    if (p < last && *p == '.') {
        ++p;
        while (digit(p)) ++p, any = true;
    }
    if (!any) return nullptr;
    if (p < last && (*p == 'e' || *p == 'E')) {
        // The exponent counts only once a digit follows it. For "2e+" p stays behind the "2", so
        // "e+" is left to the caller, while "2e+5" is taken whole.
        const char* e = p + 1;
        if (e < last && (*e == '+' || *e == '-')) ++e;
        if (digit(e)) {
            while (digit(e)) ++e;
            p = e;
        }
    }
    return p;
}

template <class T, class Convert>
std::from_chars_result Parse(const char* first, const char* last, T& value, Convert convert) {
    const char* end = NumberEnd(first, last);
    if (!end) return {first, std::errc::invalid_argument};
    // The copy gives the C functions their terminator and hides what they would accept beyond this
    // grammar. For "0x10" it holds only "0", where strtod on the full text would read 16.
    const std::string text(first, end);
    errno = 0;
    char* stop = nullptr;
    const T v = convert(text.c_str(), &stop);
    // Returns before the assignment, so an out-of-range number leaves the caller's value as it
    // was, as does text without a number.
    if (errno == ERANGE) return {end, std::errc::result_out_of_range};
    value = v;
    return {end, std::errc()};
}

}  // namespace

std::to_chars_result FloatChars::PortableToChars(char* first, char* last, float value) {
    char text[64];
    int length = 0;
    // Nine significant digits always read back as the same float; fewer often do.
    for (int digits = 1; digits <= 9; ++digits) {
        length = std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        // 0.25 prints as "0.2" with one digit, which reads back differently, and then as "0.25"
        // with two, which ends the loop. NaN equals nothing, itself included, so the second test
        // stops it at the first pass.
        if (std::strtof(text, nullptr) == value || value != value) break;
    }
    // An exact fit is enough, because the terminator is not copied.
    if (length <= 0 || length > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, text, static_cast<size_t>(length));
    return {first + length, std::errc()};
}

std::from_chars_result FloatChars::PortableFromChars(const char* first, const char* last, double& value) {
    return Parse(first, last, value, [](const char* s, char** e) { return std::strtod(s, e); });
}

std::from_chars_result FloatChars::PortableFromChars(const char* first, const char* last, float& value) {
    return Parse(first, last, value, [](const char* s, char** e) { return std::strtof(s, e); });
}

std::to_chars_result FloatChars::ToChars(char* first, char* last, float value) {
#ifdef PP_LIBRARY_FLOAT_CHARS
    return std::to_chars(first, last, value);
#else
    return PortableToChars(first, last, value);
#endif
}

std::from_chars_result FloatChars::FromChars(const char* first, const char* last, double& value) {
#ifdef PP_LIBRARY_FLOAT_CHARS
    return std::from_chars(first, last, value);
#else
    return PortableFromChars(first, last, value);
#endif
}

std::from_chars_result FloatChars::FromChars(const char* first, const char* last, float& value) {
#ifdef PP_LIBRARY_FLOAT_CHARS
    return std::from_chars(first, last, value);
#else
    return PortableFromChars(first, last, value);
#endif
}

}  // namespace pp
