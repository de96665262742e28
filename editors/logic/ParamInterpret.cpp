#include "editors/logic/ParamInterpret.h"

#include <algorithm>

#include "core/ADC.h"
#include "core/AtomLines.h"
#include "core/Cell.h"
#include "core/EquivalentPositions.h"
#include "core/NumberText.h"
#include "core/Text.h"
#include "plot/ThermalEllipsoids.h"

namespace ovalyx {

namespace {

constexpr std::string_view Separators = ",\t ";
constexpr std::string_view CoordinatePattern = "\\ 0.00000;-0.00000;\\ 0.00000";
constexpr std::string_view IsotropicPattern = "\\ 0.0000;-0.0000;\\ 0.0000";
constexpr std::string_view CoefficientPattern = "\\ 0;-0;\\ 0";

bool isIsotropicType(float type) { return type == 6.0f || type == 7.0f; }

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
    const float c[4] = {0.0f, ReadFloat(Left(text, p1)), ReadFloat(Mid(text, p1 + 1, p2 - p1 - 1)),
                        ReadFloat(Mid(text, p2 + 1))};

    const std::int64_t n = m.SymCount;
    for (std::int64_t s = 1; s <= n; ++s) {
        // The candidate is built in the next free slot; with the table full
        // nothing more could be stored.
        if (m.SymCount >= MaxSymOps) break;
        const std::int64_t slot = m.SymCount + 1;
        for (std::int64_t i = 1; i <= 3; ++i) {
            for (std::int64_t j = 1; j <= 3; ++j) m.SymRot(j, i, slot) = m.SymRot(j, i, s);
            float t = c[i] + m.SymTrans(i, s);
            if (t >= 1.0f) t = t - 1.0f;
            if (t <= -1.0f) t = t + 1.0f;
            m.SymTrans(i, slot) = t;
        }
        const std::string candidate = FormatEquivalentPosition(m, slot);
        bool duplicate = false;
        for (std::int64_t k = 1; k <= n && !duplicate; ++k) duplicate = FormatEquivalentPosition(m, k) == candidate;
        if (duplicate) continue;
        form.TextField9 += m.LineTerminator + candidate;
        ParseEquivalentPosition(m, candidate);
    }
}

// Collapsing blanks suits the fields of an atom line, but a comment must
// come back exactly as the fill wrote it ("0.5 atom " ends in a blank, a
// comment may hold runs of blanks). A comment read from the collapsed text
// after its k-th comma is taken again from the line as typed, after the same
// comma; collapsing never adds or removes a comma.
void keepCommentAsTyped(Model& m, std::int64_t n, std::string_view collapsed, std::string_view typed) {
    const std::string& comment = m.AtomComment(n);
    if (comment.empty() || collapsed.size() <= comment.size()) return;
    const std::size_t start = collapsed.size() - comment.size();
    if (collapsed.substr(start) != comment || collapsed[start - 1] != ',') return;
    std::size_t commas = static_cast<std::size_t>(std::count(collapsed.begin(), collapsed.begin() + start, ','));
    for (std::size_t at = 0; at < typed.size(); ++at)
        if (typed[at] == ',' && --commas == 0) {
            m.AtomComment(n) = std::string(typed.substr(at + 1));
            return;
        }
}

// The atom lines up to the first blank one, each with its echo row. A line
// that adds no atom (a single word) is passed over, so the reading always
// moves on; at MaxAtoms atoms the rest stays unread.
void readAtoms(Model& m, ParamForm& form) {
    form.ListBox2.clear();
    m.AtomCount = 0;
    for (const std::string& line : SplitLines(form.TextField10)) {
        const std::string text = CollapseSpaces(line);
        if (text.empty()) break;
        if (m.AtomCount >= MaxAtoms) break;
        AtomLineResult result = ParseAtomLine(m, text);
        if (!result.stored) continue;
        const std::string collapsedComment = m.AtomComment(m.AtomCount);
        keepCommentAsTyped(m, m.AtomCount, text, line);
        // The echo row ends with the comment; show the one stored.
        if (m.AtomComment(m.AtomCount) != collapsedComment)
            result.echo = Left(result.echo, CharLength(result.echo) - CharLength(collapsedComment)) +
                          m.AtomComment(m.AtomCount);
        form.ListBox2.push_back(result.echo);
    }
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

std::string atomEchoRow(const Model& m, std::int64_t n) {
    std::string row = RightJustify(PlainIntegerText(n), 3) + ") " + RightJustify(m.AtomName(n), 6);
    for (std::int64_t j = 1; j <= 3; ++j) row += " " + FormatPattern(m.AtomXYZ(j, n), CoordinatePattern);
    if (isIsotropicType(m.AtomThermal(7, n)))
        row += " " + FormatPattern(m.AtomThermal(1, n), IsotropicPattern);
    else
        row += "   aniso";
    return row + " " + m.AtomComment(n);
}

}  // namespace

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
    for (std::int64_t j = 1; j <= 3; ++j) line += ", " + FormatPattern(m.AtomXYZ(j, n), CoordinatePattern);
    const bool isotropic = isIsotropicType(m.AtomThermal(7, n));
    if (isotropic) line += ", " + FormatPattern(m.AtomThermal(1, n), IsotropicPattern);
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

void ParseParamForm(Model& m, ParamForm& form) {
    m.StructureTitle = Trim(form.TextField1);
    m.SpaceGroupName = Trim(form.TextField2);

    std::string* cellFields[6] = {&form.TextField3, &form.TextField4, &form.TextField5,
                                  &form.TextField6, &form.TextField7, &form.TextField8};
    const std::int64_t cellElements[6] = {1, 2, 3, 7, 8, 9};
    for (int k = 0; k < 6; ++k) m.CellParams(cellElements[k]) = ReadFloat(*cellFields[k]);
    ComputeCellMetric(m);
    for (int k = 0; k < 6; ++k) *cellFields[k] = PlainNumberText(m.CellParams(cellElements[k]));

    readEquivalentPositions(m, form);
    applyCentering(m, form);
    form.ListBox1.clear();
    for (std::int64_t s = 1; s <= m.SymCount; ++s) form.ListBox1.push_back(SymmetryMatrixRow(m, s));

    const std::int64_t atomsBefore = m.AtomCount;
    readAtoms(m, form);
    if (m.AtomCount < atomsBefore) dropListedAtomsBeyond(m, m.AtomCount);
    CheckCellAngles(m);
}

void FillParamForm(const Model& m, ParamForm& form) {
    form.TextField1 = m.StructureTitle;
    form.TextField2 = Trim(m.SpaceGroupName);
    form.TextField3 = PlainNumberText(m.CellParams(1));
    form.TextField4 = PlainNumberText(m.CellParams(2));
    form.TextField5 = PlainNumberText(m.CellParams(3));
    form.TextField6 = FormatPattern(m.CellParams(7), "###.0000");
    form.TextField7 = FormatPattern(m.CellParams(8), "###.0000");
    form.TextField8 = FormatPattern(m.CellParams(9), "###.0000");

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

void InterpretParamForm(Model& m, ParamForm& form) {
    if (m.ParamFillMode != 0)
        FillParamForm(m, form);
    else
        ParseParamForm(m, form);
    m.ParamFillMode = 0;
    ComputeThermalEllipsoids(m);
}

}  // namespace ovalyx
