#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include <string>

#include "core/Text.h"
#include "core/TypedRefusal.h"

using namespace ovalyx;

// The decimal-comma hint is for a text that is one number once its commas
// between digits are points, and that is refused as typed.
TEST(TypedRefusal, DecimalCommaIsOneNumberWithPointsForCommas) {
    const struct {
        const char* text;
        bool decimalComma;
    } cases[] = {
        {"2,0", true},   {" -0,5e3 ", true}, {"+1,25", true},  {"2.0", false},  {"2", false},
        {"1,2,3", false}, {"2,0 A", false},  {",5", false},    {"5,", false},   {"2, 0", false},
        {"", false},     {"abc", false},     {"1,5(3)", false},
    };
    for (const auto& c : cases) EXPECT_EQ(OneNumberWithDecimalComma(c.text), c.decimalComma) << c.text;
    EXPECT_EQ(DecimalCommasAsPoints("X1, 0,25, -0,5,1"), "X1, 0.25, -0.5.1");
}

// A text that takes three numbers at commas and holds more commas than that
// needs, one of them between two digits, and no point, was written with
// decimal commas.
TEST(TypedRefusal, MoreCommasThanThreeNumbersNeed) {
    const struct {
        const char* text;
        bool decimalComma;
    } cases[] = {
        {"0,5,0,5,0,5", true}, {"0,5,0,5,0", true},    {"-0,5,0,5,1e-1", true}, {"1,2,3,4", true},
        {"0,5,0", false},      {"0.5,0.5,0.5,0.5", false}, {".5,.5,0,0", false}, {",,,", false},
        {"a,b,c,d", false},    {"0.5, 0.5, 0.5", false}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(MoreCommasThanSeparators(c.text, 3), c.decimalComma) << c.text;
    EXPECT_TRUE(MoreCommasThanSeparators("2,5", 1));
    EXPECT_FALSE(MoreCommasThanSeparators("2,5", 2));
}

TEST(TypedRefusal, ExplanationAndTooLargeMessage) {
    EXPECT_EQ(RefusalExplanation(false), "");
    EXPECT_EQ(RefusalExplanation(true), "Use a point as the decimal separator, not a comma.");
    EXPECT_EQ(RefusalExplanation(false, "Nothing was changed."), "Nothing was changed.");
    EXPECT_EQ(RefusalExplanation(true, "Nothing was changed."),
              "Use a point as the decimal separator, not a comma. Nothing was changed.");
    EXPECT_EQ(TooLargeMessage("Degrees", "1.9e40 either way", " 1e41 "),
              "Degrees takes at most 1.9e40 either way: \"1e41\" is too large.");
    const std::string longText(100, '9');
    EXPECT_EQ(TooLargeMessage("Maximum distance", "3", longText),
              "Maximum distance takes at most 3: \"" + std::string(60, '9') + "\xE2\x80\xA6\" is too large.");
}

// A value beyond a field's bound is named as too large, with the bound; a
// value within it, below the field's range or no number at all is left to
// the field's own message.
TEST(TypedRefusal, TooLargeRefusalNamesTheBound) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* typed;
        std::optional<double> value;
        UpperBound bound;
        const char* message;  // null: none
    };
    const Case cases[] = {
        {"1e30", 1e30, {10000, "10000 \xC3\x85"}, "Cell takes at most 10000 \xC3\x85: \"1e30\" is too large."},
        {"10000", 10000, {10000, "10000 \xC3\x85"}, nullptr},
        {"0", 0, {10000, "10000 \xC3\x85"}, nullptr},
        {"-1e30", -1e30, {10000, "10000 \xC3\x85"}, nullptr},
        {"abc", std::nullopt, {10000, "10000 \xC3\x85"}, nullptr},
        {"nan", std::nan(""), {10000, "10000 \xC3\x85"}, nullptr},
        {"inf", inf, {1, "1"}, "Cell takes at most 1: \"inf\" is too large."},
        {"180", 180, {180, "180 degrees", false}, "Cell takes less than 180 degrees: \"180\" is too large."},
        {"179.9", 179.9, {180, "180 degrees", false}, nullptr},
        {" -11 ", -11, {10, "10", true, true}, "Cell takes at most 10 either way: \"-11\" is too large."},
        {"-10", -10, {10, "10", true, true}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<std::string> got = TooLargeRefusal("Cell", c.typed, c.value, c.bound);
        if (c.message)
            EXPECT_EQ(got, std::optional<std::string>(c.message));
        else
            EXPECT_FALSE(got.has_value()) << *got;
    }
}

// A quoted text shows its control characters written out, so that a message
// box neither drops them, breaks its line at them nor ends the text at a NUL;
// a tab, which separates fields, stays. A long text is cut first, so no
// character is cut in half.
TEST(TypedRefusal, QuotedTextShowsItsControlCharacters) {
    const struct {
        std::string text, quoted;
    } cases[] = {
        {std::string("C1\0, 0.1", 8), "\"C1\\x00, 0.1\""},
        {"a\x01" "b\x1F" "c\x7F", "\"a\\x01b\\x1Fc\\x7F\""},
        {"one\rtwo\nthree", "\"one\\x0Dtwo\\x0Athree\""},
        {"C1\t0.1\t0.2", "\"C1\t0.1\t0.2\""},
        {"\xC3\x85ngstr\xC3\xB6m \\x", "\"\xC3\x85ngstr\xC3\xB6m \\x\""},
        {std::string(59, '9') + "\x02" + "99", "\"" + std::string(59, '9') + "\\x02\xE2\x80\xA6\""},
    };
    for (const auto& c : cases) EXPECT_EQ(QuotedForMessage(c.text), c.quoted) << c.quoted;

    // A file's value in a message: the same, trimmed and cut shorter.
    EXPECT_EQ(FileValueForMessage(std::string(" 5.4\0" "3 ", 7)), "5.4\\x00" "3");
    EXPECT_EQ(FileValueForMessage("\x1B[31m"), "\\x1B[31m");
    EXPECT_EQ(FileValueForMessage(std::string(30, '\x01'), 3), "\\x01\\x01\\x01...");
}
