/*
 * Runs the portable float parser and formatter beside the standard library's from_chars and
 * to_chars and requires matching results. Parsing has to agree in error code, in the number of
 * characters consumed and in the bits of the value. Formatting is held to less: the text must read
 * back as the same float and use no more significant digits than the library's, so the two layouts
 * may differ.
 */
#include "engine/math/FloatChars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace pp {
namespace {

// The portable forms stand in for the library's on the web: here, where the library has both,
// they must agree with it on every case the programs meet (options, stored values, analytics).
class FloatCharsFromText : public ::testing::TestWithParam<const char*> {};

template <class T>
void ExpectSameParse(const std::string& text) {
    // Both start at the same odd value, so when a parse fails the comparison below also checks
    // that the output is left as the library leaves it.
    T ours = T(-7), theirs = T(-7);
    const auto a = FloatChars::PortableFromChars(text.data(), text.data() + text.size(), ours);
    const auto b = std::from_chars(text.data(), text.data() + text.size(), theirs);
    EXPECT_EQ(a.ec, b.ec) << '"' << text << '"';
    EXPECT_EQ(a.ptr - text.data(), b.ptr - text.data()) << '"' << text << '"';
    // NaN has many bit patterns, so only being NaN has to match.
    if (std::isnan(theirs)) {
        EXPECT_TRUE(std::isnan(ours)) << '"' << text << '"';
    } else {
        // Comparing bytes tells -0 from 0, which == would not.
        EXPECT_EQ(std::memcmp(&ours, &theirs, sizeof ours), 0)
            << '"' << text << "\": " << ours << " vs " << theirs;
    }
}

TEST_P(FloatCharsFromText, ReadsAsTheLibraryDoes) {
    ExpectSameParse<double>(GetParam());
    ExpectSameParse<float>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Texts, FloatCharsFromText,
                         ::testing::Values("0", "-0", "1.5", "0.1", "3.4028235e38", "1e10", "2.5E-3", ".5",
                                           "5.", "-12.75e+2", "1e999", "-1e999", "1.5x", "1e", "1e+", "12abc",
                                           "inf", "-Infinity", "nan", "", "-", ".", "+1", " 1", "0x10",
                                           "e5"));

TEST(FloatChars, ShortestTextReadsBackAsTheSameFloat) {
    for (const float v :
         {0.0f, -0.0f, 0.1f, 1.0f / 3.0f, 123.25f, 999.9f, 1e-7f, 3.4028235e38f, -2.5e12f, 16777217.0f}) {
        char ours[32], theirs[32];
        const auto a = FloatChars::PortableToChars(ours, ours + sizeof ours, v);
        const auto b = std::to_chars(theirs, theirs + sizeof theirs, v);
        ASSERT_EQ(a.ec, std::errc());
        const std::string text(ours, a.ptr);
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), v) << text;
        // -0.0f == 0.0f holds, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(std::strtof(text.c_str(), nullptr)), std::signbit(v)) << text;
        // No more digits than the library's shortest form needs.
        const auto digits = [](const std::string& s) {
            std::string mantissa = s.substr(0, s.find_first_of("eE"));
            size_t n = 0;
            bool leading = true;
            for (char c : mantissa) {
                if (c < '0' || c > '9') continue;
                // Zeros before the first nonzero digit carry no precision: "0.1" counts as one
                // digit, while "100" counts as three.
                if (c == '0' && leading) continue;
                leading = false;
                ++n;
            }
            return n;
        };
        EXPECT_LE(digits(text), digits(std::string(theirs, b.ptr)))
            << text << " vs " << std::string(theirs, b.ptr);
    }
    char tiny[3];
    // Even the bare digits and point of 0.125 need more than three characters.
    EXPECT_EQ(FloatChars::PortableToChars(tiny, tiny + sizeof tiny, 0.125f).ec, std::errc::value_too_large);
}

}  // namespace
}  // namespace pp
