#include "core/EquivalentPositions.h"

#include <cmath>

#include "core/NumberText.h"
#include "core/Text.h"

namespace ovalyx {

namespace {

constexpr std::string_view Separators = ",\t ";

bool isDigitAt(std::string_view field, std::int64_t pos) {
    const std::string c = Mid(field, pos, 1);
    return c.size() == 1 && c[0] >= '0' && c[0] <= '9';
}

// Coefficient of `letter` in one field: the sign before its first
// occurrence ("+x", "-x", or the file's " 1x" / "-1x"); 0 otherwise.
float coefficientOf(std::string_view field, std::string_view letter) {
    const std::int64_t n = FindNoCase(field, letter);
    if (n < 0) return 0.0f;
    if (n == 0) return 1.0f;
    const std::string before = Mid(field, n - 1, 1);
    const std::string two = n >= 2 ? Mid(field, n - 2, 2) : std::string();
    if (before == "+" || two == " 1") return 1.0f;
    if (before == "-" || two == "-1") return -1.0f;
    return 0.0f;
}

// The translation of one field: the number starting at the first point (or
// else the first digit in the order 0..9), up to the next sign or letter;
// negative when a "-" stands before it and its leading digits.
float translationOf(std::string_view field) {
    const std::int64_t start = FindCharFromSet(field, ".0123456789", 0);
    if (start < 0) return 0.0f;
    std::int64_t end = FindCharFromSet(field, "+-xyz", start + 1);
    if (end < 0) end = CharLength(field) + 1;
    float value = ReadFloat(Mid(field, start, end - start));
    std::int64_t k = start - 1;
    while (k >= 0 && isDigitAt(field, k)) --k;
    if (k >= 0 && Mid(field, k, 1) == "-") value = -value;
    return value;
}

// Fractions become decimals before the card is read. The common ones keep
// their usual texts; any other n/d (1/6, 5/6, 1/8 ... as hexagonal, rhombohedral
// and cubic groups write them) becomes its value to four decimals, so that
// 'z+5/6' means z + 0.8333 and not z + 5.
std::string ConvertFractions(std::string_view card) {
    std::string out;
    out.reserve(card.size() + 8);
    std::size_t i = 0;
    while (i < card.size()) {
        auto isDigit = [&](std::size_t k) { return k < card.size() && card[k] >= '0' && card[k] <= '9'; };
        if (!isDigit(i)) {
            out += card[i++];
            continue;
        }
        std::size_t numEnd = i;
        while (isDigit(numEnd)) ++numEnd;
        std::size_t denEnd = numEnd + 1;
        while (isDigit(denEnd)) ++denEnd;
        const bool fraction = numEnd < card.size() && card[numEnd] == '/' && denEnd > numEnd + 1 &&
                              numEnd - i <= 6 && denEnd - numEnd - 1 <= 6;
        if (!fraction) {
            out.append(card.substr(i, numEnd - i));
            i = numEnd;
            continue;
        }
        const std::string num(card.substr(i, numEnd - i));
        const std::string den(card.substr(numEnd + 1, denEnd - numEnd - 1));
        const long n = std::stol(num);
        const long d = std::stol(den);
        static const struct {
            long n, d;
            const char* text;
        } common[] = {{1, 2, "0.5"}, {1, 4, "0.25"}, {3, 4, "0.75"}, {1, 3, "0.3333"}, {2, 3, "0.6667"}};
        const char* text = nullptr;
        for (const auto& c : common)
            if (c.n == n && c.d == d) text = c.text;
        if (text) {
            out += text;
        } else if (d == 0) {
            out.append(card.substr(i, denEnd - i));  // not a number: left as written
        } else {
            // Our own formatter: the C library's would follow the user's
            // locale and could write a decimal comma, a field separator here.
            out += FormatPattern(static_cast<double>(n) / static_cast<double>(d), "0.0000");
        }
        i = denEnd;
    }
    return out;
}

}  // namespace

bool ParseEquivalentPosition(Model& m, std::string_view cardIn) {
    if (m.SymCount >= MaxSymOps) return false;  // no slot left
    const std::int64_t s = ++m.SymCount;
    // A fresh zero operation, so a card that cannot be read leaves no
    // operation of an earlier structure behind.
    for (int i = 1; i <= 3; ++i) {
        m.SymTrans(i, s) = 0.0f;
        for (int j = 1; j <= 3; ++j) m.SymRot(j, i, s) = 0.0f;
    }

    const std::string card = ConvertFractions(cardIn);

    const std::int64_t first = FindCharFromSet(card, Separators, 0);
    if (first < 0) return true;
    const std::int64_t second = FindCharFromSet(card, Separators, first + 1);
    std::string fields[3];
    fields[0] = Trim(Mid(card, 0, first));
    if (second < 0) {
        // One separator only: the rest is the second field, the third is empty.
        fields[1] = Trim(Mid(card, first + 1));
    } else {
        fields[1] = Trim(Mid(card, first + 1, second - first - 1));
        fields[2] = Trim(Mid(card, second + 1));
    }

    static constexpr std::string_view Letters[4] = {"", "x", "y", "z"};
    for (int i = 1; i <= 3; ++i) {
        const std::string& field = fields[i - 1];
        for (int j = 1; j <= 3; ++j) m.SymRot(j, i, s) = coefficientOf(field, Letters[j]);
        m.SymTrans(i, s) = translationOf(field);
    }
    return true;
}

namespace {

// The text of a translation that the card reader takes back as the same
// float. It reads the number from the first point on, so a whole number of
// cells comes back only without a point ("1-x").
std::string exactTranslationText(float t) {
    if (t == std::trunc(t) && std::fabs(t) >= 1.0f && std::fabs(t) <= 9.0f)
        return PlainIntegerText(static_cast<std::int64_t>(t));
    return ExactPatternText(t, ".000");
}

std::string operationText(const Model& m, std::int64_t s, bool exact) {
    static constexpr char Letters[4] = {' ', 'x', 'y', 'z'};
    std::string text;
    if (s < 0 || s > MaxSymOps) return text;  // no such slot
    for (int i = 1; i <= 3; ++i) {
        const float t = m.SymTrans(i, s);
        if (t != 0.0f) text += exact ? exactTranslationText(t) : FormatPattern(t, ".000");
        for (int j = 1; j <= 3; ++j) {
            const float c = m.SymRot(j, i, s);
            if (c < 0.0f) {
                text += '-';
                text += Letters[j];
            } else if (c > 0.0f) {
                text += '+';
                text += Letters[j];
            }
        }
        if (i < 3) text += ',';
    }
    return text;
}

}  // namespace

std::string FormatEquivalentPosition(const Model& m, std::int64_t s) { return operationText(m, s, true); }

float TranslationReadBack(float t) { return t == 0.0f ? 0.0f : translationOf(exactTranslationText(t) + "+x"); }

std::string EquivalentPositionKey(const Model& m, std::int64_t s) { return operationText(m, s, false); }

}  // namespace ovalyx
