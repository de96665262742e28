#include "editors/logic/TypedNumbers.h"

#include "core/NumberText.h"
#include "core/Text.h"

namespace ovalyx {

std::optional<double> ReadTypedNumber(std::string_view text) {
    const std::string t = Trim(text);
    std::string_view number(t);
    if (number.ends_with(')')) {
        const std::size_t open = number.rfind('(');
        if (open == std::string_view::npos || open == 0 || open + 2 >= number.size()) return std::nullopt;
        for (std::size_t i = open + 1; i + 1 < number.size(); ++i)
            if (!IsAsciiDigit(number[i])) return std::nullopt;
        number = number.substr(0, open);
        // "5.5 (3)" is no CIF value.
        if (!IsAsciiDigit(number.back()) && number.back() != '.') return std::nullopt;
    }
    return ParseStrictNumber(number);
}

std::string DecimalCommasAsPoints(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 1; i + 1 < out.size(); ++i)
        if (out[i] == ',' && IsAsciiDigit(out[i - 1]) && IsAsciiDigit(out[i + 1])) out[i] = '.';
    return out;
}

std::string QuotedForMessage(std::string_view text) {
    constexpr std::int64_t Longest = 60;
    if (CharLength(text) <= Longest) return "\"" + std::string(text) + "\"";
    return "\"" + Left(text, Longest) + "\xE2\x80\xA6\"";
}

void ShowTypedRefusal(Model& m, const std::string& message, bool decimalComma) {
    m.messages().showMessage(message, decimalComma ? "Use a point as the decimal separator, not a comma. Nothing was changed."
                                                   : "Nothing was changed.");
}

}  // namespace ovalyx
