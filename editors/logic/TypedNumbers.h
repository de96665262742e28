// Numbers typed into the editors' fields and lines, read strictly, and the
// message that refuses one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/Model.h"
#include "core/TypedRefusal.h"

namespace ovalyx {

// A digit 0 to 9 (no locale, no other scripts).
inline bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// One number and nothing else (ParseStrictNumber), which may carry a
// standard uncertainty in brackets as CIF values do: "5.4321(3)" is 5.4321.
std::optional<double> ReadTypedNumber(std::string_view text);

// Whether a typed word is meant as a number: it begins as one ("0.05",
// "-.5", "0.05x") or is a value no structure holds ("inf", "nan"). Where a
// field begins with a number, such a word is read and refused if it cannot
// be used, never passed over as a word.
bool BeginsAsNumber(std::string_view word);

// Shows the refusal `message`, with the hint to write a decimal point where
// `decimalComma`, and says that nothing was changed.
void ShowTypedRefusal(Model& m, const std::string& message, bool decimalComma);

}  // namespace ovalyx
