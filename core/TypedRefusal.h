// What the refusal of a typed number says, the same in every window: the
// hint to write a decimal point, and the message for a value too large.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ovalyx {

inline constexpr char DecimalCommaHint[] = "Use a point as the decimal separator, not a comma.";

// The text with every comma between two digits made a point: "0,25" gives
// "0.25". A text refused as typed that is taken in this form was written
// with decimal commas.
std::string DecimalCommasAsPoints(std::string_view text);

// Whether a field that holds one number (ParseStrictNumber) refuses the text
// as typed but would read it with points for its decimal commas ("2,0").
bool OneNumberWithDecimalComma(std::string_view text);

// Whether a text that takes `count` numbers, refused as typed, holds more
// commas than separators between them need, one of them between two digits,
// and no decimal point: "0,5,0,5,0,5" for three numbers was written with
// decimal commas, though with points for them it reads as no numbers at all.
bool MoreCommasThanSeparators(std::string_view text, int count);

// The explanation below a refusal: the decimal-comma hint where the text
// was written with decimal commas, followed by `rest`.
std::string RefusalExplanation(bool decimalComma, std::string_view rest = {});

// A typed text, or a line of a file, to quote in a message: a long one is
// cut, and control characters are shown (ControlCharactersShown).
std::string QuotedForMessage(std::string_view text);

// "<field> takes at most <bound>: "<typed>" is too large."
std::string TooLargeMessage(std::string_view field, std::string_view bound, std::string_view typed);

// The largest value a field takes, as its too-large message names it.
struct UpperBound {
    double most = 0.0;
    std::string_view text;   // "10000 Å", "10"
    bool included = true;    // "at most 10000"; else "less than 180"
    bool eitherWay = false;  // the bound holds for the size, below 0 too
};

// The message for a typed value beyond what the field takes ("Cell length a
// takes at most 10000 Å: "1e30" is too large."), `value` being the number
// the field read from `typed`; none when it is no number or within the
// bound, which the field's own message then names.
std::optional<std::string> TooLargeRefusal(std::string_view field, std::string_view typed,
                                           std::optional<double> value, const UpperBound& bound);

}  // namespace ovalyx
