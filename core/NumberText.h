// Numbers to text and text to numbers.
//
// The decimal point is always "." and no locale is consulted anywhere.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ovalyx {

// Formats `value` with a number pattern:
//   "0"  a digit that is always shown;
//   "#"  a digit shown only where the value needs it (0.9 under "##.0" is
//        ".9"); a pattern whose digits are all "#" and that has no decimals
//        shows "0" for a value that rounds to zero ("########" of 0 is "0");
//   "."  the decimal point; the value is rounded half away from zero to the
//        number of digit places after it;
//   "-"  a minus sign for a negative value, nothing otherwise;
//   "\"  makes the next character literal;
//   ";"  separates the layouts for positive ; negative ; zero values;
//   any other character (a blank, say) is copied unchanged.
// Integer digits are never cut. The section is chosen by the value before
// rounding, and -0.0 counts as zero. A negative value formatted with a
// layout that has no "-" of its own (a pattern without a negative section)
// gets a leading "-" (".0000" of -0.5 is "-.5000"). A float passed in is
// widened exactly to double first. NaN formats as zero; an infinity as the
// largest finite double of its sign.
std::string FormatPattern(double value, std::string_view pattern);

// FormatPattern of a stored 32-bit real for a text that is read again (a
// file, a form confirmed unchanged): the pattern's own text when it reads
// back through ReadFloat as the same float, otherwise the fewest further
// decimals that do (a pattern without a point gains one). Values that fit
// the pattern keep its text exactly (".5000", " 0.25000"); no value is
// written as "-0". The pattern must put nothing but blanks before the number.
// NaN and infinities give FormatPattern's text.
std::string ExactPatternText(float value, std::string_view pattern);

// Appends exactly FormatPattern(value, "###.00") to out, without building
// the pattern's layout or a string of its own: for report rows written by
// the million.
void AppendHundredths(std::string& out, float value);

// The plain text of a 32-bit real: at most seven significant digits, with
// trailing zeros after the point and a bare trailing point removed
// (10 -> "10", 10.5 -> "10.5", 1.5382 -> "1.5382"). Magnitudes from 1e7 up
// or below 1e-4 use an exponent ("1.234568e+7", "1e-5"). The text always
// reads back through ReadNumber/ReadFloat: exactly for any float that came
// from a decimal of up to seven significant digits, otherwise within half a
// unit of the seventh digit. Zero of either sign and NaN give "0";
// infinities give the largest float of their sign.
std::string PlainNumberText(float value);

// The plain text where it reads back to exactly this float, otherwise the
// shortest text that does (a float that came from more than seven
// significant digits; nine digits where ReadFloat's rounding through double
// would not give the shortest one back): for texts that are read again, such
// as a field the user may confirm unchanged or a value saved to a file.
std::string ExactNumberText(float value);

// The decimal digits of an integer, with "-" for a negative one.
std::string PlainIntegerText(std::int64_t value);

// The lenient reader. Leading blanks and tabs are skipped, then the leading
// number is taken: an optional sign, digits with an optional point, and an
// optional exponent ("e" or "E", optional sign, digits). Anything after it
// is ignored ("0.25(5)" reads 0.25). Text that does not begin with a number
// reads 0; "inf", "nan" and hexadecimal are not numbers ("0x10" reads 0,
// the leading "0"). A value too large saturates to +-DBL_MAX; one too small
// becomes 0 with its sign.
double ReadNumber(std::string_view text);

// The strict reader, for fields where a mistyped value must be refused
// rather than read as something else: the whole text, apart from blanks
// and tabs around it, must be one number as ReadNumber takes it. "3,5",
// "3.5 A", "" and "abc" give nothing. Saturates like ReadNumber.
std::optional<double> ParseStrictNumber(std::string_view text);

// ReadNumber rounded once from double to a 32-bit real, saturating to
// +-FLT_MAX.
float ReadFloat(std::string_view text);

// ReadNumber cut toward zero, saturating to the int64 range.
std::int64_t ReadInteger(std::string_view text);

// `value` cut toward zero, saturating to the int64 range; NaN gives 0.
std::int64_t TruncToInt64(double value);

}  // namespace ovalyx
