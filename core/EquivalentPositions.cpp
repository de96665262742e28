#include "core/EquivalentPositions.h"

#include <cmath>
#include <optional>

#include "core/NumberText.h"
#include "core/Text.h"

namespace ovalyx {

namespace {

constexpr std::string_view Separators = ",\t ";

bool isBlankChar(char c) { return c == ' ' || c == '\t'; }
bool isDigitChar(char c) { return c >= '0' && c <= '9'; }

// 0, 1, 2 for x, y, z in either case; -1 for any other character.
int letterIndex(char c) {
    const char lower = static_cast<char>(c | 0x20);
    return lower >= 'x' && lower <= 'z' ? lower - 'x' : -1;
}

// One output coordinate of a card.
struct Row {
    float rot[3] = {0.0f, 0.0f, 0.0f};
    float trans = 0.0f;
};

// Where the fraction that starts at `from` ends, its numerator's digits
// ending at `digitsEnd`: at most six digits over at most six, the
// denominator not 0 ("1/0" is no number). `digitsEnd` when there is none.
std::size_t fractionEnd(std::string_view text, std::size_t from, std::size_t digitsEnd) {
    if (digitsEnd == from || digitsEnd - from > 6 || digitsEnd >= text.size() || text[digitsEnd] != '/')
        return digitsEnd;
    std::size_t end = digitsEnd + 1;
    bool nonZero = false;
    for (; end < text.size() && isDigitChar(text[end]); ++end)
        if (text[end] != '0') nonZero = true;
    if (end == digitsEnd + 1 || end - digitsEnd - 1 > 6 || !nonZero) return digitsEnd;
    return end;
}

// Where a fraction written with blanks around its slash ("1 / 3", as a
// paper's table may print it) ends, the numerator's digits ending at
// `digitsEnd`, with the fraction closed up in `fraction`; `digitsEnd` when
// there is none. The slash and the blanks make it one number: read as the
// numerator and a stray "/ 3", it would be a whole cell and a second
// translation.
std::size_t spacedFractionEnd(std::string_view text, std::size_t from, std::size_t digitsEnd,
                              std::string& fraction) {
    std::size_t slash = digitsEnd;
    while (slash < text.size() && isBlankChar(text[slash])) ++slash;
    if (digitsEnd == from || slash >= text.size() || text[slash] != '/') return digitsEnd;
    std::size_t denominator = slash + 1;
    while (denominator < text.size() && isBlankChar(text[denominator])) ++denominator;
    std::size_t end = denominator;
    while (end < text.size() && isDigitChar(text[end])) ++end;
    std::string closed = std::string(text.substr(from, digitsEnd - from)) + '/' +
                         std::string(text.substr(denominator, end - denominator));
    if (fractionEnd(closed, 0, digitsEnd - from) != closed.size()) return digitsEnd;
    fraction = std::move(closed);
    return end;
}

// How a field is read: leniently, passing over what cannot be read; as a
// typed card; or as a card or the structure file's form.
enum class Reading { Lenient, Card, Saved };

// Reads one field term by term: a sign, blanks allowed after it, then a
// letter or a number (a fraction "1/3" is one), blanks allowed between
// terms, so "1/2 + y", "- x" and "-.5000 -1x  0y  0z" read as written. A number
// joined to its letter ("1y", "-1x", "0z") is the structure file's
// coefficient. Strictly read, a field is refused unless every term is a
// signed letter x, y or z (each once) or one translation, with at least one
// letter; as saved, a coefficient 0 or 1 joined to its letter is a term too,
// and needs no sign. Leniently, what cannot be read is passed over, the
// first occurrence of a letter and the first translation count.
bool readField(std::string_view field, Reading reading, Row& row) {
    const bool strict = reading != Reading::Lenient;
    row = Row{};
    bool seen[3] = {false, false, false};
    bool translation = false, anyLetter = false, first = true;
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < field.size() && isBlankChar(field[i])) ++i;
    };
    skipBlanks();
    while (i < field.size()) {
        float sign = 1.0f;
        bool signed_ = false;
        while (i < field.size() && (field[i] == '+' || field[i] == '-')) {
            if (signed_ && strict) return false;  // "+-x"
            sign = field[i] == '-' ? -1.0f : 1.0f;
            signed_ = true;
            ++i;
            skipBlanks();
        }
        const bool joined = signed_ || first;  // terms are joined by signs
        first = false;
        if (i == field.size()) return !strict && anyLetter;  // a sign without its term
        if (const int j = letterIndex(field[i]); j >= 0) {
            if (!joined && strict) return false;
            ++i;
            if (seen[j]) {
                if (strict) return false;
            } else {
                seen[j] = anyLetter = true;
                row.rot[j] = sign;
            }
        } else if (isDigitChar(field[i]) || field[i] == '.') {
            const std::size_t from = i;
            while (i < field.size() && isDigitChar(field[i])) ++i;
            std::string spaced;  // "1 / 3" closed up
            if (const std::size_t end = fractionEnd(field, from, i); end > i) {
                i = end;  // "1/3" is one number
            } else if (const std::size_t spacedEnd = spacedFractionEnd(field, from, i, spaced); spacedEnd > i) {
                i = spacedEnd;
            } else {
                if (i < field.size() && field[i] == '.') ++i;
                while (i < field.size() && isDigitChar(field[i])) ++i;
            }
            const std::string_view digits = spaced.empty() ? field.substr(from, i - from) : std::string_view(spaced);
            if (digits == "." || (!joined && strict && (i == field.size() || letterIndex(field[i]) < 0))) {
                if (strict) return false;
            } else if (i < field.size() && letterIndex(field[i]) >= 0) {
                if (strict && (reading == Reading::Card || (digits != "0" && digits != "1"))) return false;
                const int j = letterIndex(field[i++]);
                if (seen[j] && strict) return false;
                if (!seen[j]) {
                    seen[j] = anyLetter = true;
                    row.rot[j] = TranslationValue(digits) == 1.0f ? sign : 0.0f;
                }
            } else if (translation) {
                if (strict) return false;
            } else {
                translation = true;
                row.trans = sign * TranslationValue(digits);
            }
        } else {
            if (strict) return false;
            ++i;
        }
        skipBlanks();
    }
    return anyLetter || !strict;
}

// Splits a card into its three fields at the first two separators (the
// first comma, else tab, else blank); with one separator only the rest is
// the second field and the third is empty. Returns the separators used.
int splitCard(std::string_view card, std::string (&fields)[3]) {
    const std::int64_t first = FindCharFromSet(card, Separators, 0);
    if (first < 0) return 0;
    const std::int64_t second = FindCharFromSet(card, Separators, first + 1);
    fields[0] = Trim(Mid(card, 0, first));
    if (second < 0) {
        fields[1] = Trim(Mid(card, first + 1));
        return 1;
    }
    fields[1] = Trim(Mid(card, first + 1, second - first - 1));
    fields[2] = Trim(Mid(card, second + 1));
    return 2;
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

    std::string fields[3];
    if (!splitCard(cardIn, fields)) return true;
    for (int i = 1; i <= 3; ++i) {
        Row row;
        readField(fields[i - 1], Reading::Lenient, row);
        for (int j = 1; j <= 3; ++j) m.SymRot(j, i, s) = row.rot[j - 1];
        m.SymTrans(i, s) = row.trans;
    }
    return true;
}

namespace {
bool cardReads(std::string_view card, Reading reading) {
    std::string fields[3];
    if (splitCard(card, fields) < 2) return false;
    Row row;
    for (const std::string& field : fields)
        if (!readField(field, reading, row)) return false;
    return true;
}
}  // namespace

bool EquivalentPositionReadable(std::string_view card) { return cardReads(card, Reading::Card); }

bool EquivalentPositionReadsAsSaved(std::string_view line) { return cardReads(line, Reading::Saved); }

namespace {

// The multiple of 1/24 that a decimal of `decimals.size()` places (three or
// more) is when rounded to them: ".3333", "1.6667", ".333". A decimal of
// more digits than an int64 holds with room is no such multiple.
std::optional<std::int64_t> roundedTwentyFourths(std::string_view whole, std::string_view decimals) {
    if (decimals.size() < 3 || decimals.size() > 17) return std::nullopt;
    std::int64_t written = 0, unit = 1;
    for (const char c : whole) {
        if (written >= 100'000'000'000'000'000 / 10) return std::nullopt;
        written = written * 10 + (c - '0');
    }
    for (const char c : decimals) {
        if (written >= 100'000'000'000'000'000 / 10) return std::nullopt;
        written = written * 10 + (c - '0');
        unit *= 10;
    }
    // k/24 rounds to written/unit when they lie less than half a unit
    // apart: |24 written - k unit| < 12. A multiple of 1/24 lies 0 or a
    // third of a unit from its rounding, never on a tie.
    const std::int64_t k = (24 * written + unit / 2) / unit;
    const std::int64_t miss = 24 * written - k * unit;
    if (miss <= -12 || miss >= 12) return std::nullopt;
    return k;
}

}  // namespace

float TranslationValue(std::string_view number) {
    const std::string text = Trim(number);
    const std::string_view t(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    const std::size_t digitsFrom = i;
    while (i < t.size() && isDigitChar(t[i])) ++i;
    const std::size_t digitsEnd = i;
    if (const std::size_t end = fractionEnd(t, digitsFrom, digitsEnd); end > digitsEnd) {
        const double value = ReadNumber(t.substr(digitsFrom, digitsEnd - digitsFrom)) /
                             ReadNumber(t.substr(digitsEnd + 1, end - digitsEnd - 1));
        return static_cast<float>(negative ? -value : value);
    }
    if (i < t.size() && t[i] == '.') {
        const std::size_t decimalsFrom = ++i;
        while (i < t.size() && isDigitChar(t[i])) ++i;
        const bool exponent = i < t.size() && (t[i] == 'e' || t[i] == 'E');
        if (!exponent)
            if (const std::optional<std::int64_t> k = roundedTwentyFourths(
                    t.substr(digitsFrom, digitsEnd - digitsFrom), t.substr(decimalsFrom, i - decimalsFrom)))
                return static_cast<float>(static_cast<double>(negative ? -*k : *k) / 24.0);
    }
    return ReadFloat(t);
}

std::optional<float> FractionValue(std::string_view number) {
    const std::string text = Trim(number);
    const std::string_view t(text);
    std::size_t from = 0;
    if (from < t.size() && (t[from] == '+' || t[from] == '-')) ++from;
    std::size_t digitsEnd = from;
    while (digitsEnd < t.size() && isDigitChar(t[digitsEnd])) ++digitsEnd;
    if (fractionEnd(t, from, digitsEnd) != t.size() || digitsEnd == t.size()) return std::nullopt;
    return TranslationValue(t);
}

std::string TranslationText(float t, std::string_view pattern) {
    std::string widened(pattern);
    const std::string text = FormatPattern(t, widened);
    if (!std::isfinite(t)) return text;
    // Nine significant digits always come back; the smallest subnormal needs
    // 45 decimals before its first one.
    for (int extra = 0; extra <= 64; ++extra, widened += '0') {
        std::string wider = FormatPattern(t, widened);
        if (TranslationValue(wider) == t) return wider;
    }
    return text;
}

std::optional<std::int64_t> TwentyFourths(float t) {
    if (!(std::fabs(t) < 1e12f)) return std::nullopt;
    const std::int64_t k = std::llround(static_cast<double>(t) * 24.0);
    if (static_cast<float>(static_cast<double>(k) / 24.0) != t) return std::nullopt;
    return k;
}

namespace {

// The text of a translation that the card reader takes back as the same
// float; a few whole cells without a point ("1-x").
std::string exactTranslationText(float t) {
    if (t == std::trunc(t) && std::fabs(t) >= 1.0f && std::fabs(t) <= 9.0f)
        return PlainIntegerText(static_cast<std::int64_t>(t));
    return TranslationText(t, ".000");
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

std::string EquivalentPositionKey(const Model& m, std::int64_t s) { return operationText(m, s, false); }

}  // namespace ovalyx
