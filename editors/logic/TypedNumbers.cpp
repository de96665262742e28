/*
 * Reads typed text as a number, dropping a bracketed uncertainty once its digits are checked,
 * tells number-like words from others, and shows callers' refusals.
 */
#include "editors/logic/TypedNumbers.h"

#include "core/NumberText.h"
#include "core/Text.h"

namespace ovalyx {

std::optional<double> ReadTypedNumber(std::string_view text) {
    const std::string t = Trim(text);
    std::string_view number(t);
    if (number.ends_with(')')) {
        const std::size_t open = number.rfind('(');
        // "5.4()" has its bracket at 3 and size 5, so 3 + 2 >= 5 refuses it; refusing a bracket at
        // 0 keeps back() below off an empty view.
        if (open == std::string_view::npos || open == 0 || open + 2 >= number.size()) return std::nullopt;
        for (std::size_t i = open + 1; i + 1 < number.size(); ++i)
            if (!IsAsciiDigit(number[i])) return std::nullopt;
        number = number.substr(0, open);
        // "5.5 (3)" is no CIF value.
        if (!IsAsciiDigit(number.back()) && number.back() != '.') return std::nullopt;
    }
    return ParseStrictNumber(number);
}

bool BeginsAsNumber(std::string_view word) {
    const std::size_t sign = !word.empty() && (word[0] == '+' || word[0] == '-') ? 1 : 0;
    const std::string_view unsignedWord = word.substr(sign);
    const std::size_t digit = !unsignedWord.empty() && unsignedWord[0] == '.' ? 1 : 0;
    if (digit < unsignedWord.size() && IsAsciiDigit(unsignedWord[digit])) return true;
    // Only the whole word counts, after its sign: "-inf" does, "info" does not.
    return EqualsNoCase(unsignedWord, "inf") || EqualsNoCase(unsignedWord, "infinity") ||
           EqualsNoCase(unsignedWord, "nan");
}

// Call this before storing anything, since the explanation always says nothing was changed.
void ShowTypedRefusal(Model& m, const std::string& message, bool decimalComma) {
    m.messages().showMessage(message, RefusalExplanation(decimalComma, "Nothing was changed."));
}

}  // namespace ovalyx
