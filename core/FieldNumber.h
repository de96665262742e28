// The strict reading of a form field that must hold one number and nothing
// else, for the fields whose value the program refuses rather than guesses.
#pragma once

#include <optional>
#include <string_view>

namespace ovalyx {

// The number when the field, blanks and tabs at either end aside, is one
// number as ReadNumber reads it (sign, digits with an optional point, an
// optional exponent); no value for an empty field or any other text
// ("abc", "1.5(2)", "2 3", "inf"). The value is ReadNumber's.
std::optional<double> ReadWholeFieldNumber(std::string_view text);

}  // namespace ovalyx
