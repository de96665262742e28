#include "core/NumberText.h"

#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace ovalyx {

namespace {

// ---- Pattern formatting ---------------------------------------------------

// The layouts of a pattern, split at every ";" that is not escaped.
struct Sections {
    std::array<std::string_view, 3> part;
    int count = 0;
};

Sections SplitSections(std::string_view pattern) {
    Sections s;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '\\') {
            ++i;
        } else if (pattern[i] == ';') {
            if (s.count < 3) s.part[s.count++] = pattern.substr(begin, i - begin);
            begin = i + 1;
        }
    }
    if (s.count < 3) s.part[s.count++] = pattern.substr(begin);
    return s;
}

// What a layout asks for.
struct Layout {
    int intPlaces = 0;   // digit places before the point
    int decPlaces = 0;   // digit places after it
    int minInt = 0;      // integer digits always shown (from the first "0" on)
    int minDec = 0;      // decimals always shown (up to the last "0")
    bool hasPoint = false;
    bool hasMinus = false;
};

Layout Analyse(std::string_view section) {
    Layout l;
    int firstZero = -1;  // integer place index of the first "0"
    for (std::size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        if (c == '\\') {
            ++i;
        } else if (c == '0' || c == '#') {
            if (l.hasPoint) {
                ++l.decPlaces;
                if (c == '0') l.minDec = l.decPlaces;
            } else {
                if (c == '0' && firstZero < 0) firstZero = l.intPlaces;
                ++l.intPlaces;
            }
        } else if (c == '.' && !l.hasPoint) {
            l.hasPoint = true;
        } else if (c == '-') {
            l.hasMinus = true;
        }
    }
    if (firstZero >= 0) l.minInt = l.intPlaces - firstZero;
    return l;
}

// The number of binary digits after the point that a finite non-zero double
// needs (its exact decimal expansion has as many decimals).
int FractionBits(double magnitude) {
    int exponent = 0;
    const double mantissa = std::frexp(magnitude, &exponent);  // in [0.5, 1)
    const auto bits = static_cast<std::uint64_t>(std::ldexp(mantissa, 53));
    return std::max(0, 53 - exponent - std::countr_zero(bits));
}

// The digits of `magnitude` (finite, >= 0) rounded half away from zero to
// `decimals` places: integer digits without leading zeros (empty for 0), then
// exactly `decimals` digits.
void RoundedDigits(double magnitude, int decimals, std::string& intDigits, std::string& decDigits) {
    // A tie is only possible when the exact expansion ends one place after
    // the last kept decimal; then print it exactly and round by hand.
    // Otherwise the correctly rounded conversion already is what we want.
    const bool byHand = magnitude != 0.0 && FractionBits(magnitude) <= decimals + 1;
    const int precision = byHand ? decimals + 1 : decimals;
    // Up to 309 integer digits, the point and the decimals. Short patterns
    // need no heap buffer (codes are formatted while drawing).
    const std::size_t needed = static_cast<std::size_t>(precision) + 330;
    std::array<char, 400> local;
    std::vector<char> large;
    char* buffer = local.data();
    if (needed > local.size()) {
        large.resize(needed);
        buffer = large.data();
    }
    const auto result = std::to_chars(buffer, buffer + needed, magnitude, std::chars_format::fixed, precision);
    std::string text(buffer, result.ptr);
    if (byHand) {
        const bool up = text.back() >= '5';
        text.pop_back();
        if (text.back() == '.') text.pop_back();
        if (up) {
            std::size_t i = text.size();
            while (i > 0) {
                --i;
                if (text[i] == '.') continue;
                if (text[i] == '9') {
                    text[i] = '0';
                    if (i == 0) text.insert(text.begin(), '1');
                } else {
                    ++text[i];
                    break;
                }
            }
        }
    }
    const std::size_t point = text.find('.');
    intDigits = text.substr(0, point);
    decDigits = point == std::string::npos ? std::string() : text.substr(point + 1);
    const std::size_t firstNonZero = intDigits.find_first_not_of('0');
    intDigits.erase(0, firstNonZero == std::string::npos ? intDigits.size() : firstNonZero);
}

// `pattern` with `extra` more decimals in every section that has digit
// places: "0"s after its last decimal, or a point and "0"s after its last
// integer digit.
std::string WidenedPattern(std::string_view pattern, int extra) {
    std::string out;
    out.reserve(pattern.size() + 3 * static_cast<std::size_t>(extra + 1));
    auto widen = [&](std::string_view section) {
        std::size_t insertAt = std::string_view::npos;
        bool point = false;
        for (std::size_t i = 0; i < section.size(); ++i) {
            const char c = section[i];
            if (c == '\\') {
                ++i;
            } else if (c == '0' || c == '#' || (c == '.' && !point)) {
                if (c == '.') point = true;
                insertAt = i + 1;
            }
        }
        if (insertAt == std::string_view::npos) {
            out += section;
            return;
        }
        out += section.substr(0, insertAt);
        if (!point) out += '.';
        out.append(static_cast<std::size_t>(extra), '0');
        out += section.substr(insertAt);
    };
    std::size_t begin = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '\\') {
            ++i;
        } else if (pattern[i] == ';') {
            widen(pattern.substr(begin, i - begin));
            out += ';';
            begin = i + 1;
        }
    }
    widen(pattern.substr(std::min(begin, pattern.size())));
    return out;
}

// ---- Reading --------------------------------------------------------------

// The leading number of `text` after blanks and tabs, as the characters
// from_chars accepts (no "+"), with what is needed to tell an overflow from
// an underflow.
struct Scanned {
    std::string_view digits;  // mantissa and exponent, without a leading "+"
    bool negative = false;
    bool found = false;
    bool allZero = true;
    std::int64_t magnitude = 0;  // rough decimal exponent of the value
};

Scanned Scan(std::string_view text) {
    Scanned s;
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::size_t begin = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        s.negative = text[i] == '-';
        if (text[i] == '+') begin = i + 1;
        ++i;
    }
    std::int64_t intCount = 0;
    std::int64_t leadingZeros = 0;  // zeros before the first non-zero digit
    std::int64_t mantissaDigits = 0;
    bool afterPoint = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            ++mantissaDigits;
            if (!afterPoint) ++intCount;
            if (c != '0') s.allZero = false;
            if (s.allZero) ++leadingZeros;
        } else if (c == '.' && !afterPoint) {
            afterPoint = true;
        } else {
            break;
        }
    }
    if (mantissaDigits == 0) return s;
    s.found = true;
    std::size_t end = i;
    std::int64_t exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool negativeExponent = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) negativeExponent = text[j++] == '-';
        if (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            for (; j < text.size() && text[j] >= '0' && text[j] <= '9'; ++j) {
                if (exponent < 1000000000) exponent = exponent * 10 + (text[j] - '0');
            }
            if (negativeExponent) exponent = -exponent;
            end = j;
        }
    }
    s.digits = text.substr(begin, end - begin);
    s.magnitude = intCount - leadingZeros + exponent;
    return s;
}

double ReadDouble(std::string_view text) {
    const Scanned s = Scan(text);
    if (!s.found) return 0.0;
    double value = 0;
    const auto result = std::from_chars(s.digits.data(), s.digits.data() + s.digits.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large saturates; too small is zero with its sign.
        const double limit = s.allZero || s.magnitude <= 0 ? 0.0 : DBL_MAX;
        return s.negative ? -limit : limit;
    }
    if (result.ec != std::errc()) return 0.0;
    return value;
}

}  // namespace

std::string FormatPattern(double value, std::string_view pattern) {
    if (std::isnan(value)) value = 0.0;
    if (std::isinf(value)) value = value > 0 ? DBL_MAX : -DBL_MAX;
    const bool negative = value < 0.0;  // -0.0 is zero

    const Sections sections = SplitSections(pattern);
    int chosen = 0;
    if (value == 0.0 && sections.count >= 3) chosen = 2;
    else if (negative && sections.count >= 2) chosen = 1;
    if (chosen > 0 && sections.part[chosen].empty()) chosen = 0;
    const std::string_view section = sections.part[chosen];
    const Layout layout = Analyse(section);

    std::string intDigits, decDigits;
    RoundedDigits(std::fabs(value), layout.decPlaces, intDigits, decDigits);
    int shownDec = layout.decPlaces;
    while (shownDec > layout.minDec && decDigits[shownDec - 1] == '0') --shownDec;
    if (static_cast<int>(intDigits.size()) < layout.minInt) {
        intDigits.insert(0, layout.minInt - intDigits.size(), '0');
    }
    const bool anyPlace = layout.intPlaces + layout.decPlaces > 0;
    if (anyPlace && intDigits.empty() && shownDec == 0) intDigits = "0";  // never no digit at all

    std::string out;
    out.reserve(section.size() + intDigits.size() + 2);
    if (negative && chosen == 0 && !layout.hasMinus) out.push_back('-');

    const int intLen = static_cast<int>(intDigits.size());
    const int shift = layout.intPlaces - intLen;  // place index of the first digit
    int intPlace = 0;
    int decPlace = 0;
    bool afterPoint = false;
    for (std::size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        if (c == '\\') {
            if (++i < section.size()) out.push_back(section[i]);
        } else if ((c == '0' || c == '#') && !afterPoint) {
            const int last = intPlace - shift;         // digit index shown at this place
            const int first = intPlace == 0 ? 0 : last;  // the first place takes any overflow
            for (int d = std::max(first, 0); d <= last; ++d) out.push_back(intDigits[d]);
            ++intPlace;
        } else if (c == '0' || c == '#') {
            if (decPlace < shownDec) out.push_back(decDigits[decPlace]);
            ++decPlace;
        } else if (c == '.' && !afterPoint) {
            if (layout.intPlaces == 0) out += intDigits;  // integer digits are never cut
            afterPoint = true;
            out.push_back('.');
        } else if (c == '-') {
            if (negative) out.push_back('-');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string ExactPatternText(float value, std::string_view pattern) {
    std::string text = FormatPattern(value, pattern);
    // -0.0 takes the zero layout and reads back as 0, which equals it.
    if (!std::isfinite(value) || ReadFloat(text) == value) return text;
    // Nine significant digits always come back; the smallest subnormal needs
    // 45 decimals before its first one.
    for (int extra = 1; extra <= 64; ++extra) {
        std::string wider = FormatPattern(value, WidenedPattern(pattern, extra));
        if (ReadFloat(wider) == value) return wider;
    }
    return text;
}

void AppendHundredths(std::string& out, float value) {
    // A float times 100 and plus a half are exact in double, so the floor
    // rounds the exact value half away from zero as FormatPattern does.
    // Negative, huge and NaN values take the general route.
    if (!(value >= 0.0f && value < 1e12f)) {
        out += FormatPattern(value, "###.00");
        return;
    }
    const auto hundredths = static_cast<std::int64_t>(std::floor(static_cast<double>(value) * 100.0 + 0.5));
    const std::int64_t whole = hundredths / 100, fraction = hundredths % 100;
    if (whole > 0) {
        std::array<char, 24> digits{};
        const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), whole);
        out.append(digits.data(), result.ptr);
    }
    out.push_back('.');
    out.push_back(static_cast<char>('0' + fraction / 10));
    out.push_back(static_cast<char>('0' + fraction % 10));
}

std::string PlainNumberText(float value) {
    if (std::isnan(value) || value == 0.0f) return "0";
    if (std::isinf(value)) value = value > 0 ? FLT_MAX : -FLT_MAX;
    std::array<char, 48> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                      static_cast<double>(value), std::chars_format::general, 7);
    std::string text(buffer.data(), result.ptr);
    // Trailing zeros of the mantissa and a bare point go; the exponent keeps
    // its sign but loses its leading zeros ("1e-05" becomes "1e-5").
    const std::size_t e = text.find('e');
    std::string mantissa = text.substr(0, e);
    std::string exponent = e == std::string::npos ? std::string() : text.substr(e);
    if (mantissa.find('.') != std::string::npos) {
        while (mantissa.back() == '0') mantissa.pop_back();
        if (mantissa.back() == '.') mantissa.pop_back();
    }
    if (!exponent.empty()) {
        const std::size_t digits = exponent.find_first_not_of("e+-");
        const std::size_t nonZero = exponent.find_first_not_of('0', digits);
        exponent = exponent.substr(0, digits) + exponent.substr(nonZero == std::string::npos ? exponent.size() - 1 : nonZero);
    }
    return mantissa + exponent;
}

std::string ExactNumberText(float value) {
    std::string text = PlainNumberText(value);
    if (!std::isfinite(value) || ReadFloat(text) == value) return text;
    std::array<char, 48> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    text.assign(buffer.data(), result.ptr);
    // The shortest text is exact for a reader that rounds once; ReadFloat
    // rounds to double first, and nine digits come back through both.
    if (ReadFloat(text) == value) return text;
    result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<double>(value),
                           std::chars_format::general, 9);
    return std::string(buffer.data(), result.ptr);
}

std::string PlainIntegerText(std::int64_t value) { return std::to_string(value); }

double ReadNumber(std::string_view text) { return ReadDouble(text); }

std::optional<double> ParseStrictNumber(std::string_view text) {
    const Scanned s = Scan(text);
    if (!s.found) return std::nullopt;
    // digits is a view into text; its end (exponent included) ends the number.
    const std::size_t end = static_cast<std::size_t>(s.digits.data() - text.data()) + s.digits.size();
    for (std::size_t i = end; i < text.size(); ++i)
        if (text[i] != ' ' && text[i] != '\t') return std::nullopt;
    return ReadDouble(text);
}

float ReadFloat(std::string_view text) {
    // Read in double, then stored as a 32-bit real like every other
    // conversion: one rounding from the double, not straight from the text.
    const double value = ReadNumber(text);
    if (value > FLT_MAX) return FLT_MAX;
    if (value < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(value);
}

std::int64_t ReadInteger(std::string_view text) { return TruncToInt64(ReadNumber(text)); }

std::int64_t TruncToInt64(double value) {
    constexpr double two63 = 9223372036854775808.0;  // 2^63, exact
    if (std::isnan(value)) return 0;
    if (value >= two63) return std::numeric_limits<std::int64_t>::max();
    if (value < -two63) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);  // in range: cut toward zero
}

}  // namespace ovalyx
