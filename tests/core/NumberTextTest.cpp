/*
 * Checks the conversions between numbers and text in both directions. Tables pair an input with
 * the exact text or value expected, and sweeps over generated floats compare one function with
 * another, so FormatPattern serves as the reference for AppendHundredths and ExactPatternText, and
 * ReadFloat judges whether a written text gives its float back. The tests share only constants and
 * a widening helper and can run in any order. Zero, NaN, infinity and overflow appear throughout,
 * because the functions answer them with ordinary text or a clamped number.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/NumberText.h"

using namespace ovalyx;

namespace {

// Held as doubles; tests of functions that take a float cast them first, which keeps NaN a NaN and
// infinity infinite.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr std::int64_t Int64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t Int64Min = std::numeric_limits<std::int64_t>::min();

// One row of the pattern table. The pointers refer to string literals, which outlive the table,
// and the result is compared by content because FormatPattern's side is a std::string.
struct PatternCase {
    double value;
    const char* pattern;
    const char* expected;
};

// A float argument is widened exactly, as callers pass 32-bit reals.
double F(float v) { return static_cast<double>(v); }

}  // namespace

TEST(NumberText, FormatPatternEveryPatternInUse) {
    const char* coord = "\\ 0.00000;-0.00000;\\ 0.00000";
    const char* thermal = "\\ 0.0000;-0.0000;\\ 0.0000";
    const char* orient = "\\ 0.00000000;-0.00000000;\\ 0.00000000";
    // No decimals, so this pattern shows rounding to whole numbers: halves go away from zero on
    // both sides, 2.5 to " 3" and -2.5 to "-3".
    const char* coeff = "\\ 0;-0;\\ 0";
    // A 0 in the pattern forces a digit and a # does not, so 0.5 is ".5" under "#.0" but 9 is "9"
    // under "0". Zero still prints "0" under "#" alone, and the point stays even with no decimals
    // after it: 1 under "#.#" is "1.". NaN is formatted as zero, and an infinity as the largest
    // finite double of its sign, written out in full.
    const std::vector<PatternCase> cases = {
        // Codes and counts.
        {155501, "########", "155501"},
        {40099999, "########", "40099999"},
        {0, "########", "0"},
        {123456789, "########", "123456789"},  // integer digits are never cut
        {155501, "00000000", "00155501"},
        {1256504, "00000000", "01256504"},
        {0, "00000000", "00000000"},
        {9, "0", "9"},
        {0, "0", "0"},
        {2, "###", "2"},
        {400, "###", "400"},
        {1000, "###", "1000"},
        {0, "###", "0"},
        {1, "##", "1"},
        {25, "##", "25"},
        {0, "##", "0"},
        {5, " ##", " 5"},
        {12, " ##", " 12"},
        {5, "#", "5"},
        {12, "#", "12"},
        {0, "#", "0"},
        // Reals without a digit before the point unless needed.
        {F(0.9f), "##.0", ".9"},
        {0, "##.0", ".0"},
        {F(1.7f), "##.0", "1.7"},
        {F(3.0f), "##.0", "3.0"},
        {12.25, "##.0", "12.3"},             // an exact half rounds away from zero
        {F(2.05f), "##.0", "2.0"},           // 2.05f is 2.04999995... once widened
        {0, "###.0", ".0"},
        {0.5, "###.0", ".5"},
        {180, "###.0", "180.0"},
        {F(0.04f), "#.00", ".04"},
        {0.125, "#.00", ".13"},
        {1.5, "#.00", "1.50"},
        {F(1.5382f), "#.000", "1.538"},
        {F(0.85f), "#.000", ".850"},
        {1, "#.000", "1.000"},
        {4, "#.0", "4.0"},
        {0.5, "#.0", ".5"},
        {1, "#.0", "1.0"},
        {9.96, "#.0", "10.0"},               // the carry adds an integer digit
        {0.15, "#.0", ".1"},                 // the double 0.15 lies below the half
        {F(0.15f), "#.0", ".2"},             // the float 0.15f lies above it
        {1.5, "#.#", "1.5"},
        {0.5, "#.#", ".5"},
        {1, "#.#", "1."},
        {0, "#.#", "0."},
        {F(1.7f), "##.0000", "1.7000"},
        {F(0.9f), "##.0000", ".9000"},
        {F(0.04f), "##.0000", ".0400"},
        {90, "###.0000", "90.0000"},
        {0, "###.0000", ".0000"},
        {F(0.95f), " ##.0000", " .9500"},
        {F(2.5f), " ##.0000", " 2.5000"},
        {90, "###.00", "90.00"},
        {F(109.4712f), "###.00", "109.47"},
        {0.5, "###.00", ".50"},
        // Translations: a leading minus for a negative value.
        {0, ".0000", ".0000"},
        {0.5, ".0000", ".5000"},
        {1.0 / 3.0, ".0000", ".3333"},
        {F(0.3333f), ".0000", ".3333"},
        {-0.25, ".0000", "-.2500"},
        {-0.5, ".0000", "-.5000"},
        {1, ".0000", "1.0000"},
        {0.99996, ".0000", "1.0000"},
        {-0.0, ".0000", ".0000"},            // -0.0 is zero
        {-0.00001, ".0000", "-.0000"},       // the sign comes from the value before rounding
        {0.5, ".000", ".500"},
        {F(0.3333f), ".000", ".333"},
        {-0.25, ".000", "-.250"},
        {1.5, ".000", "1.500"},
        // Sections: positive ; negative ; zero.
        {1, coeff, " 1"},
        {-1, coeff, "-1"},
        {0, coeff, " 0"},
        {-0.0, coeff, " 0"},
        {-2.5, coeff, "-3"},
        {2.5, coeff, " 3"},
        {0.25, coord, " 0.25000"},
        {-0.125, coord, "-0.12500"},
        {0, coord, " 0.00000"},
        {12.5, coord, " 12.50000"},
        {F(-12.34567f), coord, "-12.34567"},
        {-0.000001, coord, "-0.00000"},      // negative before rounding
        {0.000004, coord, " 0.00000"},
        {0.0000051, coord, " 0.00001"},
        {-0.0, coord, " 0.00000"},
        {F(0.95f), thermal, " 0.9500"},
        {F(-12.34567f), thermal, "-12.3457"},
        {0, thermal, " 0.0000"},
        {F(0.1f), orient, " 0.10000000"},
        {-0.5, orient, "-0.50000000"},
        {-1, orient, "-1.00000000"},
        {0, orient, " 0.00000000"},
        {-1e-10, orient, "-0.00000000"},
        // "-" shows a minus only for a negative value.
        {0, " -0.00000", " 0.00000"},
        {0.5, " -0.00000", " 0.50000"},
        {-0.25, " -0.00000", " -0.25000"},
        {0.25, "  -0.00000", "  0.25000"},
        {-0.25, "  -0.00000", "  -0.25000"},
        // Values no pattern expects never break the layout.
        {NaN, coeff, " 0"},
        {Inf, "#", "179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766878171540458953514382464234321326889464182768467546703537516986049910576551282076245490090389328944075868508455133942304583236903222948165808559332123348274797826204144723168738177180919299881250404026184124858368"},
        {-Inf, coeff, "-179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766878171540458953514382464234321326889464182768467546703537516986049910576551282076245490090389328944075868508455133942304583236903222948165808559332123348274797826204144723168738177180919299881250404026184124858368"},
        {1e-300, ".0000", ".0000"},
        {5, "0;;", "5"},                     // an empty section falls back to the first
        {-5, "0;;", "-5"},
        {7, "0\\", "7"},                     // a lone trailing backslash is dropped
        {7, "\\#0\\;", "#7;"},
    };
    // Failures here don't stop the loop, so one run reports each row that differs; the message
    // adds the value and pattern, which the compared texts alone would not reveal.
    for (const auto& c : cases) {
        EXPECT_EQ(FormatPattern(c.value, c.pattern), c.expected)
            << "value " << c.value << " pattern \"" << c.pattern << "\"";
    }
}

// The angle rows' short route gives what the pattern gives: around every
// hundredth (halves, the floats either side of them), whole degrees up to
// 180 and past, the extremes and random bit patterns of every kind.
TEST(NumberText, AppendHundredthsIsFormatPatternOfHashesPointZeroZero) {
    // Hand-picked floats the sweep below doesn't reach: negative values, magnitudes far beyond
    // 1000, and the non-finite ones.
    std::vector<float> values = {0.0f, -0.0f, 180.0f, 179.995f, 0.005f, 0.004999f, 0.015f, 99.995f, 999.995f,
                                 1000.0f, 123456.789f, 1e11f, 1e12f, 3e38f, FLT_MAX, FLT_MIN, 1e-30f, -0.001f,
                                 -0.005f, -1.5f, -180.0f, -FLT_MAX, std::numeric_limits<float>::quiet_NaN(),
                                 std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    // Covers 0 to 1000 in steps of a hundredth, and with the added 0.005 the points halfway
    // between, where rounding changes direction.
    for (int k = 0; k <= 100000; ++k) {
        for (const double at : {k / 100.0, k / 100.0 + 0.005}) {
            float v = static_cast<float>(at);
            // Steps back two floats so that the next loop, which stores before it advances, takes
            // two below, the float itself and two above. At zero the backward steps stay at zero,
            // and the loop takes zero and the four smallest positive floats.
            for (int step = 0; step < 2; ++step) v = std::nextafter(v, 0.0f);
            for (int step = 0; step < 5; ++step, v = std::nextafter(v, FLT_MAX)) values.push_back(v);
        }
    }
    // A fixed start value makes the sequence the same in each run, so a failure can be reproduced.
    std::uint32_t bits = 12345;
    for (int k = 0; k < 200000; ++k) {
        // Unsigned arithmetic wraps modulo 2^32 by definition; with a signed type this overflow
        // would be undefined.
        bits = bits * 1664525u + 1013904223u;
        float v;
        // Copying the bytes reinterprets the bits without breaking the aliasing rules. The
        // patterns include negative numbers, denormals, infinities and NaNs.
        std::memcpy(&v, &bits, sizeof v);
        values.push_back(v);
    }
    std::string out;
    for (const float v : values) {
        // The leading "x" proves that the function appends to the string and keeps what is already
        // there.
        out = "x";
        AppendHundredths(out, v);
        // An ASSERT, because over a million values pass through here and a systematic difference
        // would otherwise flood the output.
        ASSERT_EQ(out, "x" + FormatPattern(v, "###.00")) << v;
    }
}

TEST(NumberText, PlainNumberText) {
    // Seven significant digits are kept and trailing zeros dropped. 1234567 fits and stays plain,
    // while 12345678 needs eight digits and becomes "1.234568e+7". Exponents carry a sign but no
    // padding zeros. NaN gives "0", and infinity gives the largest float rounded to seven digits.
    const std::vector<std::pair<float, const char*>> cases = {
        {10.0f, "10"},
        {10.5f, "10.5"},
        {120.0f, "120"},
        {7.25f, "7.25"},
        {90.0f, "90"},
        {12.5f, "12.5"},
        {1.5382f, "1.5382"},
        {0.85f, "0.85"},
        {1.0f, "1"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {-2.5f, "-2.5"},
        {0.1f, "0.1"},
        {0.0001f, "0.0001"},
        {1e-5f, "1e-5"},
        {123456.7f, "123456.7"},
        {1234567.0f, "1234567"},
        {12345678.0f, "1.234568e+7"},
        {1e20f, "1e+20"},
        {static_cast<float>(NaN), "0"},
        {static_cast<float>(Inf), "3.402823e+38"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(PlainNumberText(value), text) << value;
}

TEST(NumberText, PlainNumberTextReadsBack) {
    // Floats that seven digits are enough to identify, down to the smallest denormal, so the
    // comparison below can demand equality instead of a tolerance.
    const std::vector<float> exact = {1.5382f, 0.1f, 123456.7f, 1e-5f, -2.5f, 0.85f, 4.0f,
                                      3.14159f, -1e20f, 2.2679490e-7f,
                                      std::numeric_limits<float>::denorm_min()};
    for (float v : exact) EXPECT_EQ(ReadFloat(PlainNumberText(v)), v) << PlainNumberText(v);

    // Any float comes back within the seven digits kept, with no trailing zero.
    for (int i = 0; i < 4000; ++i) {
        // Exponents run from -50 to 49 while the factor grows from 1 to about 3.9, and odd steps
        // are negative, so sizes and digits vary together.
        const float v = std::ldexp(1.0f + static_cast<float>(i) * 0.000731f, i % 100 - 50) * (i % 2 ? -1.0f : 1.0f);
        const std::string text = PlainNumberText(v);
        const float back = ReadFloat(text);
        // The worst case is a leading digit of 1: half a unit of the seventh digit is then 5e-7 of
        // the value, and rounding to float adds about 0.6e-7, which stays under 6e-7.
        EXPECT_NEAR(back, v, std::fabs(v) * 6e-7f) << text;  // half a unit of the 7th digit, plus float rounding
        // Only plain decimals are checked, since a whole number such as 120 or an exponent such as
        // e+10 may rightly end in 0.
        if (text.find('.') != std::string::npos && text.find('e') == std::string::npos) {
            EXPECT_NE(text.back(), '0') << text;
            EXPECT_NE(text.back(), '.') << text;
        }
    }
}

TEST(NumberText, ExactNumberTextReadsBackToTheSameFloat) {
    // The short text where it is exact; otherwise more digits, never a comma.
    const std::pair<float, const char*> shortOnes[] = {{1.5382f, "1.5382"}, {0.85f, "0.85"}, {10.0f, "10"}, {-2.0f, "-2"}, {0.0f, "0"}};
    for (const auto& [v, text] : shortOnes) EXPECT_EQ(ExactNumberText(v), text);
    // Only the way back is checked here. One third shows why seven digits can fall short:
    // 0.3333333 reads as a neighbouring float, while 0.33333334 reads as the same one.
    for (float v : {1.5382f, 0.85f, 1.0f, 0.5f, -2.0f, 0.0f, 1.0f / 3.0f, 10.123457f, 123456.7f, 1e-6f, 3e9f}) {
        const std::string text = ExactNumberText(v);
        EXPECT_EQ(ReadFloat(text), v) << text;
        EXPECT_EQ(text.find(','), std::string::npos) << text;
    }
}

// Texts that are read again keep the pattern's text where it gives back the
// stored float, and otherwise take the fewest further decimals that do.
TEST(NumberText, ExactPatternTextReadsBackToTheSameFloat) {
    const char* coord = "\\ 0.00000;-0.00000;\\ 0.00000";
    const char* orient = "\\ 0.00000000;-0.00000000;\\ 0.00000000";
    // The pattern sets the least number of decimals, and more are added one at a time in effect.
    // Two thirds under five decimals gives 0.66667, which reads as another float, as does
    // 0.666667; 0.6666667 is the first to return it. A pattern without decimals gains a point when
    // needed, so 6.5 under "0" is "6.5".
    const struct {
        float value;
        const char* pattern;
        const char* expected;
    } cases[] = {
        // Values that fit keep the pattern's text.
        {0.5f, coord, " 0.50000"},
        {-0.25f, coord, "-0.25000"},
        {0.0f, coord, " 0.00000"},
        {-0.0f, coord, " 0.00000"},  // never "-0"
        {123456.79f, coord, " 123456.78906"},
        {0.5f, ".0000", ".5000"},
        {-0.25f, ".0000", "-.2500"},
        {0.6667f, ".0000", ".6667"},
        {1.5f, ".0000", "1.5000"},
        {0.85f, "#.000", ".850"},
        {1.0f, "#.#", "1."},
        {9.0f, "0", "9"},
        {90.0f, "###.0000", "90.0000"},
        {0.1f, orient, " 0.10000000"},
        // Values that need more.
        {1.0f / 3.0f, coord, " 0.33333334"},
        {2.0f / 3.0f, coord, " 0.6666667"},
        {0.123456f, coord, " 0.123456"},
        {-0.000001f, coord, "-0.000001"},
        {1e-7f, coord, " 0.0000001"},
        {-12.345678f, coord, "-12.345678"},
        {1.0f / 3.0f, ".0000", ".33333334"},
        {-2.0f / 3.0f, ".0000", "-.6666667"},
        {0.6667f, ".000", ".6667"},
        {1.5382f, "#.000", "1.5382"},
        {1.25f, "#.#", "1.25"},
        {6.5f, "0", "6.5"},
        {2.5f, "#", "2.5"},
        {104.12346f, "###.0000", "104.12346"},
        {1.5e-9f, orient, " 0.0000000015"},
    };
    for (const auto& c : cases) {
        // Names the pattern and the value, which the assertions below don't print together.
        SCOPED_TRACE(std::string(c.pattern) + " of " + ExactNumberText(c.value));
        const std::string text = ExactPatternText(c.value, c.pattern);
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(ReadFloat(text), c.value);
    }
    // Kept out of the table because NaN equals nothing, itself included, so the read-back check
    // could not pass.
    EXPECT_EQ(ExactPatternText(static_cast<float>(NaN), coord), FormatPattern(NaN, coord));

    // Floats of every size: the text reads back; where the pattern's own
    // text does, it is that text; otherwise one decimal fewer does not.
    auto coordinates = [](int decimals) {
        const std::string d = "0." + std::string(static_cast<std::size_t>(decimals), '0');
        return "\\ " + d + ";-" + d + ";\\ " + d;
    };
    for (int i = 0; i < 6000; ++i) {
        // Exponents from -140 to 19 reach into the denormals, which need dozens of decimals, and
        // up to values beyond a million. Each third value is negative.
        const float v = std::ldexp(1.0f + static_cast<float>(i) * 0.000613f, i % 160 - 140) * (i % 3 ? 1.0f : -1.0f);
        const std::string text = ExactPatternText(v, coord);
        ASSERT_EQ(ReadFloat(text), v) << text;
        const std::string plain = FormatPattern(v, coord);
        // Where five decimals suffice, the text may end in zeros, so the test for the fewest
        // decimals below would not apply.
        if (ReadFloat(plain) == v) {
            ASSERT_EQ(text, plain);
            continue;
        }
        // Counts the characters after the point: " 0.123456" has nine characters with the point at
        // index 2, so 9 - 2 - 1 = 6.
        const int decimals = static_cast<int>(text.size() - text.find('.') - 1);
        // Five decimals were just shown to be too few, so the text must have more. This also keeps
        // the count passed on below from dropping under five.
        ASSERT_GT(decimals, 5) << text;
        ASSERT_EQ(text, FormatPattern(v, coordinates(decimals))) << text;
        ASSERT_NE(ReadFloat(FormatPattern(v, coordinates(decimals - 1))), v) << text;
    }
    // The ends of the float range. The smallest denormal, about 1.4e-45, has its first nonzero
    // digit at the 45th decimal, so a fixed small buffer or decimal limit would lose it.
    for (float v : {std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min() * 7,
                     std::numeric_limits<float>::min(), std::numeric_limits<float>::max()})
        EXPECT_EQ(ReadFloat(ExactPatternText(v, coord)), v) << ExactPatternText(v, coord);
}

TEST(NumberText, PlainIntegerText) {
    EXPECT_EQ(PlainIntegerText(7), "7");
    EXPECT_EQ(PlainIntegerText(12), "12");
    EXPECT_EQ(PlainIntegerText(0), "0");
    EXPECT_EQ(PlainIntegerText(-40), "-40");
    // The magnitude of this value doesn't fit in a signed 64-bit integer, so negating it before
    // writing the digits would overflow.
    EXPECT_EQ(PlainIntegerText(Int64Min), "-9223372036854775808");
}

TEST(NumberText, ReadNumberIsLenient) {
    // The longest number at the start is taken after blanks, and the rest is ignored; with no
    // number there the result is 0. So "0x10" stops after its "0", and "2e-1.5" reads 2e-1.
    // Overflow gives the largest finite double, not infinity, even when the exponent itself is too
    // long for a 64-bit integer.
    const std::vector<std::pair<const char*, double>> cases = {
        {"0.25(5)", 0.25},
        {" -1.5e-3x", -1.5e-3},
        {"abc", 0.0},
        {"", 0.0},
        {"   ", 0.0},
        {"1e999", DBL_MAX},
        {"-1e999", -DBL_MAX},
        {"1e-999", 0.0},
        {"123456789e99999999999999999999", DBL_MAX},
        {"inf", 0.0},
        {"-inf", 0.0},
        {"nan", 0.0},
        {"0x10", 0.0},
        {"  +2.5", 2.5},
        {"\t7", 7.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"-.5e1", -5.0},
        {"1E2", 100.0},
        {"1e", 1.0},                         // an exponent needs digits
        {"1e+", 1.0},
        {"2e-1.5", 0.2},
        {"1.2.3", 1.2},
        {"12,5", 12.0},
        {"- 5", 0.0},
        {"+", 0.0},
        {".", 0.0},
        {"-.", 0.0},
        {"00155501, 00255501", 155501.0},
        {"0.1", 0.1},
        {"90.0000 deg", 90.0},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(ReadNumber(text), value) << "'" << text << "'";

    // Equality can't tell -0 from 0, so the sign bit is checked separately: reading keeps the
    // minus.
    const double minusZero = ReadNumber("-0");
    EXPECT_EQ(minusZero, 0.0);
    EXPECT_TRUE(std::signbit(minusZero));
}

TEST(NumberText, ReadFloatAndReadIntegerSaturate) {
    // 1e39 fits a double but not a float, so the limit must be applied when narrowing, or the
    // result would be infinity.
    const std::vector<std::pair<const char*, float>> floats = {
        {"1e39", FLT_MAX},
        {"-1e39", -FLT_MAX},
        {"3.4028235e38", FLT_MAX},
        {"1e-50", 0.0f},
        {"0.1", 0.1f},
        {"1.5382", 1.5382f},
        {"0.85(2)", 0.85f},
        {"abc", 0.0f},
        // Read as a double, then rounded to float: this text lies just above
        // the midpoint between 1 and the next float, but its double is the
        // midpoint itself, which rounds to even.
        {"1.0000000596046448", 1.0f},
    };
    for (const auto& [text, value] : floats) EXPECT_EQ(ReadFloat(text), value) << "'" << text << "'";

    // Fractions are cut toward zero, so "-2.9" gives -2 and not -3, and values out of range stop
    // at the nearest limit.
    const std::vector<std::pair<const char*, std::int64_t>> integers = {
        {"155501", 155501},
        {"2.9", 2},
        {"-2.9", -2},
        {"12(3)", 12},
        {"1e30", Int64Max},
        {"-1e30", Int64Min},
        {"1e999", Int64Max},
        {"abc", 0},
        {"", 0},
        {"0x10", 0},
        {" 40099999", 40099999},
    };
    for (const auto& [text, value] : integers) EXPECT_EQ(ReadInteger(text), value) << "'" << text << "'";
}

TEST(NumberText, TruncToInt64NeverOverflows) {
    // Converting an out-of-range double to an integer is undefined in C++, so limits must be
    // tested first. Int64Max has no exact double and becomes 2^63 when converted, so a plain
    // "greater than" test would let 2^63 through. The largest double below it, 2^63 - 1024, must
    // still come back unchanged.
    const std::vector<std::pair<double, std::int64_t>> cases = {
        {1.9, 1},
        {-1.9, -1},
        {-0.0, 0},
        {NaN, 0},
        {Inf, Int64Max},
        {-Inf, Int64Min},
        {9223372036854775808.0, Int64Max},   // 2^63
        {-9223372036854775808.0, Int64Min},  // -2^63 is representable
        {9223372036854774784.0, 9223372036854774784},
        {-1e300, Int64Min},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(TruncToInt64(value), expected) << value;
}

TEST(NumberText, StrictReaderTakesAFieldOfOneNumberOrNothing) {
    // Blanks around the number are allowed, but other leftover text rejects the field. Where
    // ReadNumber takes 1.5 from "1.5(2)" or 0 from "abc", this returns nothing, which keeps a bad
    // field distinct from a real "0".
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"1.5", 1.5},      {"  -2\t", -2.0}, {"+.5", 0.5},     {"3.", 3.0},        {"1e3", 1000.0},
        {"2.5E-1", 0.25},  {"0", 0.0},       {"", std::nullopt}, {"  ", std::nullopt}, {"abc", std::nullopt},
        {"1.5(2)", std::nullopt}, {"1 2", std::nullopt}, {".", std::nullopt}, {"-", std::nullopt},
        {"1e", std::nullopt},     {"1e+", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt},
        {"0x10", std::nullopt},   {"1,5", std::nullopt}, {"12abc", std::nullopt},
    };
    // Comparing optionals checks presence as well as value, so an empty result never matches 0.0.
    for (const auto& [text, expected] : cases) EXPECT_EQ(ParseStrictNumber(text), expected) << '"' << text << '"';
    // Beyond the double range the value saturates as ReadNumber's does.
    EXPECT_EQ(ParseStrictNumber("1e400"), std::optional<double>(1.7976931348623157e308));
}
