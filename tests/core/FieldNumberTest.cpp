/*
 * Feeds field texts to ReadWholeFieldNumber and checks that it yields a double only when the whole
 * field is one decimal number.
 */
#include <gtest/gtest.h>

#include <optional>

#include "core/FieldNumber.h"

using namespace ovalyx;

TEST(FieldNumber, AFieldIsOneNumberOrNone) {
    // Blanks and tabs around the number are dropped, but any other leftover refuses the field:
    // "1.5(2)" gives nullopt, not 1.5.
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"1.5", 1.5},      {"  -2\t", -2.0}, {"+.5", 0.5},     {"3.", 3.0},        {"1e3", 1000.0},
        {"2.5E-1", 0.25},  {"0", 0.0},       {"", std::nullopt}, {"  ", std::nullopt}, {"abc", std::nullopt},
        {"1.5(2)", std::nullopt}, {"1 2", std::nullopt}, {".", std::nullopt}, {"-", std::nullopt},
        {"1e", std::nullopt},     {"1e+", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt},
        {"0x10", std::nullopt},   {"1,5", std::nullopt}, {"12abc", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(ReadWholeFieldNumber(text), expected) << '"' << text << '"';
    // Beyond the double range the value saturates as ReadNumber's does.
    EXPECT_EQ(ReadWholeFieldNumber("1e400"), std::optional<double>(1.7976931348623157e308));
}
