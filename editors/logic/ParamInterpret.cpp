#include "editors/logic/ParamInterpret.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/ADC.h"
#include "core/AtomLines.h"
#include "core/Cell.h"
#include "core/EquivalentPositions.h"
#include "core/NumberText.h"
#include "core/Text.h"
#include "editors/logic/ThermalForm.h"
#include "editors/logic/TypedNumbers.h"
#include "plot/ThermalEllipsoids.h"

namespace ovalyx {

namespace {

constexpr std::string_view Separators = ",\t ";
constexpr std::string_view Blanks = " \t";
constexpr std::string_view CoordinatePattern = "\\ 0.00000;-0.00000;\\ 0.00000";
constexpr std::string_view IsotropicPattern = "\\ 0.0000;-0.0000;\\ 0.0000";
constexpr std::string_view CoefficientPattern = "\\ 0;-0;\\ 0";

bool isIsotropicType(float type) { return type == 6.0f || type == 7.0f; }

// A cell length: empty (the default 10 Å) or one number above 0.
bool cellLengthUsable(std::string_view text) {
    if (Trim(text).empty()) return true;
    const std::optional<double> v = ReadTypedNumber(text);
    return v && CellLengthInRange(*v);
}

// A cell angle: empty (the default 90°) or one number of degrees between 0
// and 180. Whether three angles form a cell is judged afterwards.
bool cellAngleUsable(std::string_view text) {
    if (Trim(text).empty()) return true;
    const std::optional<double> v = ReadTypedNumber(text);
    return v && CellAngleInRange(*v);
}

// A centering component: one number as the form reads numbers, or a
// fraction as a card writes its translations ("1/3", "-2/3").
std::optional<double> centeringComponent(std::string_view piece) {
    if (const std::optional<double> v = ReadTypedNumber(piece)) return v;
    return FractionValue(piece);
}

// The centering text: empty (no centering) or three numbers from -1 to 1
// at the separators the centering reads.
bool centeringUsable(std::string_view typed) {
    const std::string text = CollapseSpaces(typed);
    if (text.empty()) return true;
    const std::int64_t p1 = FindCharFromSet(text, Separators, 0);
    if (p1 < 0) return false;
    const std::int64_t p2 = FindCharFromSet(text, Separators, p1 + 1);
    if (p2 < 0) return false;
    for (const std::string& piece : {Left(text, p1), Mid(text, p1 + 1, p2 - p1 - 1), Mid(text, p2 + 1)}) {
        const std::optional<double> v = centeringComponent(piece);
        if (!v || *v < -1.0 || *v > 1.0) return false;
    }
    return true;
}

bool coordinateUsable(std::string_view text) {
    const std::optional<double> v = ReadTypedNumber(text);
    return v && CoordinateInRange(*v);
}

// An optionally signed run of digits and nothing else.
bool wholeNumberText(std::string_view text) {
    const std::string t = Trim(text);
    const std::size_t start = !t.empty() && (t[0] == '-' || t[0] == '+') ? 1 : 0;
    return t.size() > start && std::all_of(t.begin() + static_cast<std::ptrdiff_t>(start), t.end(), IsAsciiDigit);
}

// Whether one of the commas that end the name, x, y and z of a comma-style
// line stands between two whole digit runs with no blank ("0,25") while
// another of them is set off by a blank: such a line separates its fields
// with ", " and writes its decimals with commas ("X1, 0.25, 0,25, 0,25").
// A compact line ("X1,0.5,0,0") or "0.25,0" (a number already with its
// point) is no sign of one.
bool decimalCommaAmongSeparators(std::string_view line) {
    bool tight = false, loose = false;
    int commas = 0;
    for (std::size_t i = 0; i < line.size() && commas < 4; ++i) {
        if (line[i] != ',') continue;
        ++commas;
        const bool blankBeside = (i > 0 && line[i - 1] == ' ') || (i + 1 < line.size() && line[i + 1] == ' ');
        loose = loose || blankBeside;
        if (commas == 1 || blankBeside || i == 0 || i + 1 >= line.size()) continue;
        if (!IsAsciiDigit(line[i - 1]) || !IsAsciiDigit(line[i + 1])) continue;
        std::size_t b = i, e = i + 1;
        while (b > 0 && IsAsciiDigit(line[b - 1])) --b;
        while (e < line.size() && IsAsciiDigit(line[e])) ++e;
        const bool pointBefore = b > 0 && line[b - 1] == '.';
        const bool pointAfter = e < line.size() && line[e] == '.';
        tight = tight || (!pointBefore && !pointAfter);
    }
    return tight && loose;
}

bool atomLineUsable(std::string_view line);

// Whether a line that sets its fields off with blanks or tabs has a decimal
// comma where the name ends: the comma is found first, so "X1 0,25 0.5 0.5"
// would be the atom "X1 0" at x = 25. So it was written when, with points
// for its decimal commas, the line can be used ("C 1, 0.5, 0.5, 0.5" has no
// such comma).
bool decimalCommaEndsName(std::string_view line) {
    const std::size_t comma = line.find(',');
    if (comma == std::string_view::npos || comma == 0 || comma + 1 >= line.size()) return false;
    if (line.substr(0, comma).find_first_of(" \t") == std::string_view::npos) return false;
    if (!IsAsciiDigit(line[comma - 1]) || !IsAsciiDigit(line[comma + 1])) return false;
    return atomLineUsable(DecimalCommasAsPoints(line));  // no comma between digits is left there
}

// An atom line (collapsed) as ParseAtomLine reads it: a name and three
// coordinates, and in a CIF atom row a displacement value that is a number
// or CIF's "?" or ".".
bool atomLineUsable(std::string_view line) {
    const std::optional<AtomLineFields> f = SplitAtomLine(line);
    if (!f) return false;
    if (!coordinateUsable(f->x) || !coordinateUsable(f->y) || !coordinateUsable(f->z)) return false;
    // "X1, 0,25, 0,25, 0,25" splits at its decimal commas into whole numbers
    // and would be stored as (0, 25, 0) with the rest as a comment. Without
    // a comma between two digits ("Fe1, 0, 0, 0, 2") the numbers are meant.
    if (!f->cifStyle && wholeNumberText(f->x) && wholeNumberText(f->y) && wholeNumberText(f->z) &&
        wholeNumberText(f->fifth) && DecimalCommasAsPoints(line) != line)
        return false;
    if (!f->cifStyle && decimalCommaAmongSeparators(line)) return false;
    if (!f->cifStyle && decimalCommaEndsName(line)) return false;
    if (!f->cifStyle) return true;
    const std::string& u = f->isotropicField;
    if (u.empty() || u == "?" || u == ".") return true;
    const std::optional<double> v = ReadTypedNumber(u);
    return v && *v >= -LargestAtomRowDisplacement && *v <= LargestAtomRowDisplacement;
}

// The fifth field of a comma-style atom line as the form reads it.
struct IsotropicField {
    std::optional<double> value;         // the atom's isotropic value
    std::optional<std::string> comment;  // the words after the value, in place of the line's comment
    bool usable = true;
};

// A fifth field that begins with a number gives the atom's isotropic value,
// as the form writes it for isotropic atoms, and the words after the number
// are the comment ("0.05 ring carbon"); a CIF row reads its own. A fifth
// field that begins with a word ("aniso", "H", "ring carbon") is passed over
// or taken for a comment as the line's reading says (for a line set off
// with blanks, here). The number must be one
// the thermal coefficients take, the only one before the words (in
// "0.05 0.06" the line does not say which is meant), and not cut short at a
// decimal comma: in "C1, 0.1, 0.2, 0.3, 0,25" it would end at "0" and "25"
// become the comment. A line whose values are set off with blanks ends the
// number at any separator ("O1 0.1 0.2 0.3 0.05, ring carbon").
IsotropicField readIsotropicField(const AtomLineFields& f) {
    if (f.cifStyle) return {};
    const std::string_view field(f.fifth);
    const std::size_t start = field.find_first_not_of(Separators);
    if (start == std::string_view::npos) return {};
    const std::size_t end = std::min(field.find_first_of(Separators, start), field.size());
    const std::string_view number = field.substr(start, end - start);
    if (!BeginsAsNumber(number)) {
        // Words after the values of a line set off with blanks are its
        // comment as a comma line's lone fifth field is: with an "a" or "c".
        if (f.separatedValues && FindCharFromSet(field, "ac", 0) >= 0)
            return {std::nullopt, std::string(field.substr(start)), true};
        return {};
    }
    const IsotropicField refused{std::nullopt, std::nullopt, false};
    const std::optional<double> value = ReadTypedNumber(number);
    if (!value || !ThermalCoefficientInRange(*value)) return refused;
    const std::size_t wordsStart = field.find_first_not_of(Separators, end);
    if (wordsStart == std::string_view::npos) {
        const bool cutAtComma = wholeNumberText(number) && end == field.size() && f.commaAfterFifth &&
                                !f.comment.empty() && IsAsciiDigit(f.comment.front());
        return cutAtComma ? refused : IsotropicField{value, std::nullopt, true};
    }
    const std::string_view words = field.substr(wordsStart);
    if (BeginsAsNumber(words.substr(0, words.find_first_of(Separators)))) return refused;
    std::string comment(words);
    if (f.commaAfterFifth) comment += "," + f.comment;
    return {value, std::move(comment), true};
}

bool isotropicFieldUsable(std::string_view line) {
    const std::optional<AtomLineFields> f = SplitAtomLine(line);
    return !f || readIsotropicField(*f).usable;
}

// The refusal of `typed` that `usable` does not take: the message, with the
// decimal point hint when the text is usable with points for its commas.
template <typename Usable>
std::optional<ParamFormProblem> refusal(std::string_view typed, Usable usable, std::string message) {
    if (usable(typed)) return std::nullopt;
    return ParamFormProblem{std::move(message), usable(DecimalCommasAsPoints(typed))};
}

// Whether an atom line that splits into fields leaves its name empty
// (", 0.1, 0.2, 0.3"), or gives CIF's "?" or "." for an unknown label: no
// atom could be found by such a name again.
bool atomLineWithoutName(std::string_view line) {
    const std::optional<AtomLineFields> f = SplitAtomLine(line);
    return f && (f->name.empty() || (f->cifStyle && (f->name == "?" || f->name == ".")));
}

// Operations typed or imported, up to the first blank line.
void readEquivalentPositions(Model& m, const ParamForm& form) {
    m.SymCount = 0;
    for (const std::string& line : SplitLines(form.TextField9)) {
        std::string card = CollapseSpaces(line);
        if (card.empty()) break;
        if (!ParseEquivalentPosition(m, card)) break;  // the table is full
    }
}

// Adds the centred copies of the operations read so far; a copy whose text
// equals that of one of those operations is dropped.
void applyCentering(Model& m, ParamForm& form) {
    std::string text = CollapseSpaces(form.TextField11);
    std::int64_t p1 = FindCharFromSet(text, Separators, 0);
    if (p1 < 0) return;
    std::int64_t p2 = FindCharFromSet(text, Separators, p1 + 1);
    if (p2 < 0) return;
    // Read as the cards' translations: ".3333" and "1/3" are a third.
    const float c[4] = {0.0f, TranslationValue(Left(text, p1)), TranslationValue(Mid(text, p1 + 1, p2 - p1 - 1)),
                        TranslationValue(Mid(text, p2 + 1))};

    const std::int64_t n = m.SymCount;
    for (std::int64_t s = 1; s <= n; ++s) {
        // The candidate is built in the next free slot; with the table full
        // nothing more could be stored.
        if (m.SymCount >= MaxSymOps) break;
        const std::int64_t slot = m.SymCount + 1;
        for (std::int64_t i = 1; i <= 3; ++i) {
            for (std::int64_t j = 1; j <= 3; ++j) m.SymRot(j, i, slot) = m.SymRot(j, i, s);
            const std::optional<std::int64_t> kc = TwentyFourths(c[i]), ks = TwentyFourths(m.SymTrans(i, s));
            if (kc && ks) {
                // Counted in 24ths: in floats two thirds and two thirds, less
                // a cell, would be 0.33333337, not a third.
                std::int64_t k = *kc + *ks;
                if (k >= 24) k -= 24;
                if (k <= -24) k += 24;
                m.SymTrans(i, slot) = static_cast<float>(static_cast<double>(k) / 24.0);
                continue;
            }
            float t = c[i] + m.SymTrans(i, s);
            if (t >= 1.0f) t = t - 1.0f;
            if (t <= -1.0f) t = t + 1.0f;
            m.SymTrans(i, slot) = t;
        }
        const std::string key = EquivalentPositionKey(m, slot);
        bool duplicate = false;
        for (std::int64_t k = 1; k <= n && !duplicate; ++k) duplicate = EquivalentPositionKey(m, k) == key;
        if (duplicate) continue;
        const std::string candidate = FormatEquivalentPosition(m, slot);
        form.TextField9 += m.LineTerminator + candidate;
        ParseEquivalentPosition(m, candidate);
    }
}

// Atoms without an operation have no place: no code names one and every
// command finds nothing. As the CIF import gives a file that lists none,
// x, y, z alone, shown first in the field (lines after a blank one stay
// unread), with the centering's copies of it.
void useIdentityAlone(Model& m, ParamForm& form) {
    form.TextField9 = Trim(form.TextField9).empty() ? "x, y, z" : "x, y, z" + m.LineTerminator + form.TextField9;
    ParseEquivalentPosition(m, "x, y, z");
    applyCentering(m, form);
    form.ListBox1.clear();
    for (std::int64_t s = 1; s <= m.SymCount; ++s) form.ListBox1.push_back(SymmetryMatrixRow(m, s));
    m.messages().showMessage("Equivalent Positions holds no symmetry operation: x, y, z alone is used.",
                             "The field takes one operation on each line, up to the first blank one, such as "
                             "-x, y+1/2, -z; atoms need at least x, y, z to be placed.");
}

// Collapsing blanks suits the fields of an atom line, but a comment must
// come back exactly as the fill wrote it ("0.5 atom " ends in a blank, a
// comment may hold runs of blanks). A comment read from the collapsed text
// after its k-th comma, or after the value that follows that comma
// (`afterValue`), is taken again from the line as typed after the same comma
// and value; collapsing never adds or removes a comma.
void keepCommentAsTyped(Model& m, std::int64_t n, std::string_view collapsed, std::string_view typed,
                        bool afterValue) {
    const std::string& comment = m.AtomComment(n);
    if (comment.empty() || collapsed.size() <= comment.size()) return;
    const std::size_t start = collapsed.size() - comment.size();
    if (collapsed.substr(start) != comment || (!afterValue && collapsed[start - 1] != ',')) return;
    std::size_t commas = static_cast<std::size_t>(std::count(collapsed.begin(), collapsed.begin() + start, ','));
    for (std::size_t at = 0; at < typed.size(); ++at)
        if (typed[at] == ',' && --commas == 0) {
            std::size_t from = at + 1;
            if (afterValue) {
                // The value and the blanks on either side of it.
                from = typed.find_first_not_of(Blanks, from);
                if (from != std::string_view::npos) from = typed.find_first_of(Blanks, from);
                if (from != std::string_view::npos) from = typed.find_first_not_of(Blanks, from);
                if (from == std::string_view::npos) return;
            }
            m.AtomComment(n) = std::string(typed.substr(from));
            return;
        }
}

// A line that sets its values off with blanks ends in its comment; the
// comment is taken again from the line as typed (trimmed), runs of blanks
// and all, as a comma line's is.
void keepSeparatedCommentAsTyped(Model& m, std::int64_t n, std::string_view collapsed, std::string_view typed) {
    const std::string& comment = m.AtomComment(n);
    if (comment.empty() || collapsed.size() < comment.size()) return;
    const std::size_t start = collapsed.size() - comment.size();
    if (collapsed.substr(start) != comment) return;
    // CollapseSpaces keeps the first blank of each run of the trimmed text.
    const std::string line = Trim(typed);
    std::size_t i = 0;
    for (std::size_t j = 0; j < start && i < line.size(); ++i)
        if (line[i] != ' ' || i == 0 || line[i - 1] != ' ') ++j;
    while (i < line.size() && line[i] == ' ' && i > 0 && line[i - 1] == ' ') ++i;
    m.AtomComment(n) = line.substr(i);
}

std::string atomEchoRow(const Model& m, std::int64_t n) {
    std::string row = RightJustify(PlainIntegerText(n), 3) + ") " + NameColumns(m.AtomName(n), 6);
    for (std::int64_t j = 1; j <= 3; ++j) row += " " + FormatPattern(m.AtomXYZ(j, n), CoordinatePattern);
    if (isIsotropicType(m.AtomThermal(7, n)))
        row += " " + FormatPattern(m.AtomThermal(1, n), IsotropicPattern);
    else
        row += "   aniso";
    return row + " " + m.AtomComment(n);
}

// The atom lines up to the first blank one, each with its echo row; at
// MaxAtoms atoms the rest stays unread. Returns the names of the atoms left
// unread so.
std::vector<std::string> readAtoms(Model& m, ParamForm& form) {
    form.ListBox2.clear();
    m.AtomCount = 0;
    std::vector<std::string> leftOut;
    for (const std::string& line : SplitLines(form.TextField10)) {
        const std::string text = CollapseSpaces(line);
        if (text.empty()) break;
        std::optional<AtomLineFields> fields = SplitAtomLine(text);
        if (!fields) continue;
        if (m.AtomCount >= MaxAtoms) {
            if (!fields->name.empty()) leftOut.push_back(fields->name);
            continue;
        }
        const IsotropicField isotropic = readIsotropicField(*fields);
        if (isotropic.comment) fields->comment = *isotropic.comment;
        const bool separatedValues = fields->separatedValues;
        if (!StoreAtomLine(m, std::move(*fields)).stored) continue;
        const std::int64_t n = m.AtomCount;
        if (isotropic.value) {
            m.AtomThermal(1, n) = static_cast<float>(*isotropic.value);
            // A sphere stays a sphere: the field shows its radius.
            if (!isIsotropicType(m.AtomThermal(7, n))) m.AtomThermal(7, n) = 6.0f;
        }
        if (separatedValues)
            keepSeparatedCommentAsTyped(m, n, text, line);
        else
            keepCommentAsTyped(m, n, text, line, isotropic.comment.has_value());
        // The echo shows what was stored: the value, and the comment as typed.
        form.ListBox2.push_back(atomEchoRow(m, n));
    }
    return leftOut;
}

// Listed images of atoms the structure no longer holds would still be drawn
// and saved from their stale slots.
void dropListedAtomsBeyond(Model& m, std::int64_t atomCount) {
    std::int64_t kept = 0;
    for (std::int64_t i = 1; i <= m.ListCount; ++i) {
        const std::int64_t atom = ADCAtomNumber(m.ListADC(i));
        if (atom < 1 || atom > atomCount) continue;
        ++kept;
        if (kept == i) continue;
        m.ListADC(kept) = m.ListADC(i);
        for (std::int64_t j = 1; j <= 3; ++j) m.ListXYZ(j, kept) = m.ListXYZ(j, i);
    }
    m.ListCount = kept;
}

}  // namespace

bool CellLengthInRange(double value) { return value <= LongestCellEdge && static_cast<float>(value) > 0.0f; }
bool CellAngleInRange(double value) { return value > 0.0 && value < 180.0; }
bool CoordinateInRange(double value) { return value >= -FarthestCoordinate && value <= FarthestCoordinate; }

std::string SymmetryMatrixRow(const Model& m, std::int64_t s) {
    std::string row = RightJustify(PlainIntegerText(s), 2) + ") ";
    for (std::int64_t i = 1; i <= 3; ++i) {
        row += FormatPattern(m.SymTrans(i, s), ".0000") + " ";
        row += FormatPattern(m.SymRot(1, i, s), CoefficientPattern) + "x ";
        row += FormatPattern(m.SymRot(2, i, s), CoefficientPattern) + "y ";
        row += FormatPattern(m.SymRot(3, i, s), CoefficientPattern) + "z   ";
    }
    return row;
}

std::string ParamAtomLine(const Model& m, std::int64_t n) {
    // The whole name: a shortened one would not find its atom again.
    std::string line = Trim(m.AtomName(n));
    // Values with the digits they need: closing the window reads them again.
    for (std::int64_t j = 1; j <= 3; ++j) line += ", " + ExactPatternText(m.AtomXYZ(j, n), CoordinatePattern);
    const bool isotropic = isIsotropicType(m.AtomThermal(7, n));
    if (isotropic) line += ", " + ExactPatternText(m.AtomThermal(1, n), IsotropicPattern);
    const std::string& comment = m.AtomComment(n);
    if (!comment.empty()) {
        // A comment always follows a fifth field and its comma directly, so
        // it reads back whole: the fifth field is skipped, no blank is added
        // and a comment without "a" or "c" is not taken for a value.
        if (!isotropic) line += ", aniso";
        line += "," + comment;
    }
    return line;
}

std::optional<ParamFormProblem> FindParamFormProblem(const ParamForm& form) {
    const std::string* cellFields[6] = {&form.TextField3, &form.TextField4, &form.TextField5,
                                        &form.TextField6, &form.TextField7, &form.TextField8};
    for (int k = 0; k < 6; ++k) {
        const std::string name = (k < 3 ? "Cell length " : "Cell angle ") + std::string(CellValueNames[k]);
        const UpperBound most = k < 3 ? UpperBound{LongestCellEdge, "10000 \xC3\x85"}
                                      : UpperBound{180.0, "180 degrees", false};
        if (std::optional<std::string> tooLarge =
                TooLargeRefusal(name, *cellFields[k], ReadTypedNumber(*cellFields[k]), most))
            return ParamFormProblem{*tooLarge, false};
        std::optional<ParamFormProblem> problem =
            k < 3 ? refusal(*cellFields[k], cellLengthUsable,
                            name + " takes a number of \xC3\x85ngstroms greater than 0 and at most 10000, "
                                   "such as 5.43, or nothing for 10.")
                  : refusal(*cellFields[k], cellAngleUsable,
                            name + " takes a number of degrees greater than 0 and less than 180, such as 90, or "
                                   "nothing for 90.");
        if (problem) return problem;
    }

    std::int64_t cards = 0;
    for (const std::string& line : SplitLines(form.TextField9)) {
        const std::string card = CollapseSpaces(line);
        if (card.empty() || cards++ == MaxSymOps) break;
        if (auto problem = refusal(card, EquivalentPositionReadable,
                                   "The equivalent position " + QuotedForMessage(card) +
                                       " takes three terms of x, y and z separated by commas, each with at most "
                                       "one translation, such as -x, y+1/2, -z+1/2."))
            return problem;
    }

    if (auto problem = refusal(form.TextField11, centeringUsable,
                               "The centering position takes three numbers from -1 to 1 separated by commas, such "
                               "as .5,.5,0 or 2/3,1/3,1/3, or nothing for no centering.")) {
        problem->decimalComma = problem->decimalComma || MoreCommasThanSeparators(form.TextField11, 3);
        return problem;
    }

    std::int64_t atoms = 0;
    for (const std::string& line : SplitLines(form.TextField10)) {
        const std::string text = CollapseSpaces(line);
        if (text.empty() || atoms++ == MaxAtoms) break;
        if (atomLineWithoutName(text))
            return ParamFormProblem{"The atom line " + QuotedForMessage(text) +
                                        " gives no atom name: a line takes a name before its coordinates, such as "
                                        "C1, 0.25, 0.5, 0.125.",
                                    false};
        if (auto problem = refusal(text, atomLineUsable,
                                   "The atom line " + QuotedForMessage(text) +
                                       " takes a name and three fractional coordinates from -1000 to 1000, such as "
                                       "C1, 0.25, 0.5, 0.125, or is a CIF atom row.")) {
            // "C1,0,5,0,5,0,5" with points for its decimal commas keeps no
            // separator, yet it was written with them as the centering's
            // "0,5,0,5,0,5" was.
            const std::size_t nameEnd = text.find(',');
            const bool commasForPoints =
                nameEnd != std::string::npos && MoreCommasThanSeparators(std::string_view(text).substr(nameEnd + 1), 3);
            problem->decimalComma = problem->decimalComma || commasForPoints;
            return problem;
        }
        if (auto problem = refusal(text, isotropicFieldUsable,
                                   "The isotropic U of the atom line " + QuotedForMessage(text) +
                                       " takes one number from -10000 to 10000, such as 0.05 (a value above 0.2 "
                                       "is read as B), with or without words after it for a comment, or a comment "
                                       "in its place."))
            return problem;
    }
    return std::nullopt;
}

bool ParseParamForm(Model& m, ParamForm& form) {
    if (const std::optional<ParamFormProblem> problem = FindParamFormProblem(form)) {
        ShowTypedRefusal(m, problem->message, problem->decimalComma);
        return false;
    }
    const bool imported = form.PendingImport.has_value();
    if (imported) {
        // The imported structure replaces the one held only now that its
        // form can be read: nothing of the old one mixes with the file's.
        m.CurrentFileName = form.PendingImport->fileName;
        m.CifAnisoText = form.PendingImport->anisoText;
        m.AnisoOrder = form.PendingImport->anisoOrder;
        m.AtomCount = 0;
        m.SymCount = 0;
        m.ListCount = 0;
        m.BondInstrCount = 0;
        // Every atom slot starts from its start-up thermal record, and the
        // view from its start-up origin: a point of the earlier structure
        // means nothing in this one. Styles stay.
        m.resetAtomThermalSlots();
        for (std::int64_t j = 1; j <= 3; ++j) m.ViewOrigin(j) = 0.0f;
        form.PendingImport.reset();
    }
    m.StructureTitle = Trim(form.TextField1);
    m.SpaceGroupName = Trim(form.TextField2);

    std::string* cellFields[6] = {&form.TextField3, &form.TextField4, &form.TextField5,
                                  &form.TextField6, &form.TextField7, &form.TextField8};
    const std::int64_t cellElements[6] = {1, 2, 3, 7, 8, 9};
    std::array<float, 6> cell{};
    for (int k = 0; k < 6; ++k) cell[k] = ReadFloat(*cellFields[k]);
    // The orientation the user chose stays while the cell stays; an imported
    // structure starts from its own cell's frame.
    if (imported) {
        for (int k = 0; k < 6; ++k) m.CellParams(cellElements[k]) = cell[k];
        ComputeCellMetric(m);
    } else {
        SetCellKeepingView(m, cell);
    }
    for (int k = 0; k < 6; ++k) *cellFields[k] = ExactNumberText(m.CellParams(cellElements[k]));

    readEquivalentPositions(m, form);
    applyCentering(m, form);
    form.ListBox1.clear();
    for (std::int64_t s = 1; s <= m.SymCount; ++s) form.ListBox1.push_back(SymmetryMatrixRow(m, s));

    const std::int64_t atomsBefore = m.AtomCount;
    const std::vector<std::string> leftOut = readAtoms(m, form);
    // An imported structure cut at MaxAtoms keeps only its own atoms'
    // anisotropic rows: the Thermal Parameters window would refuse the rest.
    if (imported && !leftOut.empty()) m.CifAnisoText = ThermalLinesOfAtomsTaken(m, m.CifAnisoText, leftOut);
    if (m.AtomCount < atomsBefore) dropListedAtomsBeyond(m, m.AtomCount);
    if (m.AtomCount >= 1 && m.SymCount == 0) useIdentityAlone(m, form);
    CheckCellAngles(m);
    return true;
}

void FillParamForm(const Model& m, ParamForm& form) {
    // The form shows the structure held again, not a file's text.
    form.PendingImport.reset();
    form.TextField1 = m.StructureTitle;
    form.TextField2 = Trim(m.SpaceGroupName);
    // A cell value never set (0) shows as an empty field, which reads back
    // as the default; a typed 0 is refused. Closing reads the fields again,
    // so each shows the digits its value needs.
    auto length = [&](std::int64_t k) { return m.CellParams(k) == 0.0f ? std::string() : ExactNumberText(m.CellParams(k)); };
    auto angle = [&](std::int64_t k) {
        return m.CellParams(k) == 0.0f ? std::string() : ExactPatternText(m.CellParams(k), "###.0000");
    };
    form.TextField3 = length(1);
    form.TextField4 = length(2);
    form.TextField5 = length(3);
    form.TextField6 = angle(7);
    form.TextField7 = angle(8);
    form.TextField8 = angle(9);

    if (m.SymCount >= 1) {
        form.ListBox1.clear();
        form.TextField9.clear();
        for (std::int64_t s = 1; s <= m.SymCount; ++s) {
            form.TextField9 += FormatEquivalentPosition(m, s) + m.LineTerminator;
            form.ListBox1.push_back(SymmetryMatrixRow(m, s));
        }
    }
    if (m.AtomCount >= 1) {
        form.ListBox2.clear();
        for (std::int64_t n = 1; n <= m.AtomCount; ++n) form.ListBox2.push_back(atomEchoRow(m, n));
        form.TextField10.clear();
        for (std::int64_t n = 1; n <= m.AtomCount; ++n) form.TextField10 += ParamAtomLine(m, n) + m.LineTerminator;
    }
}

bool InterpretParamForm(Model& m, ParamForm& form) {
    if (m.ParamFillMode != 0)
        FillParamForm(m, form);
    else if (!ParseParamForm(m, form))
        return false;
    m.ParamFillMode = 0;
    ComputeThermalEllipsoids(m);
    return true;
}

}  // namespace ovalyx
