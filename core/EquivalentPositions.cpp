#include "core/EquivalentPositions.h"

#include <cmath>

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

// How a field is read: leniently, passing over what cannot be read; as a
// typed card; or as a card or the structure file's form.
enum class Reading { Lenient, Card, Saved };

// Reads one field (fractions already decimals) term by term: a sign, blanks
// allowed after it, then a letter or a number, blanks allowed between terms,
// so "1/2 + y", "- x" and "-.5000 -1x  0y  0z" read as written. A number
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
            if (i < field.size() && field[i] == '.') ++i;
            while (i < field.size() && isDigitChar(field[i])) ++i;
            const std::string_view digits = field.substr(from, i - from);
            if (digits == "." || (!joined && strict && (i == field.size() || letterIndex(field[i]) < 0))) {
                if (strict) return false;
            } else if (i < field.size() && letterIndex(field[i]) >= 0) {
                if (strict && (reading == Reading::Card || (digits != "0" && digits != "1"))) return false;
                const int j = letterIndex(field[i++]);
                if (seen[j] && strict) return false;
                if (!seen[j]) {
                    seen[j] = anyLetter = true;
                    row.rot[j] = ReadFloat(digits) == 1.0f ? sign : 0.0f;
                }
            } else if (translation) {
                if (strict) return false;
            } else {
                translation = true;
                row.trans = sign * ReadFloat(digits);
            }
        } else {
            if (strict) return false;
            ++i;
        }
        skipBlanks();
    }
    return anyLetter || !strict;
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
    if (!splitCard(ConvertFractions(cardIn), fields)) return true;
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
    if (splitCard(ConvertFractions(card), fields) < 2) return false;
    Row row;
    for (const std::string& field : fields)
        if (!readField(field, reading, row)) return false;
    return true;
}
}  // namespace

bool EquivalentPositionReadable(std::string_view card) { return cardReads(card, Reading::Card); }

bool EquivalentPositionReadsAsSaved(std::string_view line) { return cardReads(line, Reading::Saved); }

bool EquivalentPositionFieldReadable(std::string_view field) {
    Row row;
    return readField(ConvertFractions(field), Reading::Card, row);
}

namespace {

// The text of a translation that the card reader takes back as the same
// float; a few whole cells without a point ("1-x").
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

std::string EquivalentPositionKey(const Model& m, std::int64_t s) { return operationText(m, s, false); }

}  // namespace ovalyx
