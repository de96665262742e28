#include "editors/logic/ParamCommands.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "core/Cell.h"
#include "core/Text.h"
#include "editors/logic/ParamInterpret.h"
#include "editors/logic/TypedNumbers.h"

namespace ovalyx {

namespace {

// Everything the model keeps for one atom, in one piece.
struct AtomRecord {
    std::string name;
    float xyz[3] = {};
    float thermal[7] = {};  // six coefficients and the thermal type
    std::string comment;
    float kind = 0.0f;
    float axes[3][3] = {};
    float axisLength[3] = {};
};

AtomRecord takeAtom(const Model& m, std::int64_t n) {
    AtomRecord r;
    r.name = m.AtomName(n);
    for (std::int64_t j = 1; j <= 3; ++j) r.xyz[j - 1] = m.AtomXYZ(j, n);
    for (std::int64_t j = 1; j <= 7; ++j) r.thermal[j - 1] = m.AtomThermal(j, n);
    r.comment = m.AtomComment(n);
    r.kind = m.AtomKind(n);
    for (std::int64_t k = 1; k <= 3; ++k) {
        for (std::int64_t c = 1; c <= 3; ++c) r.axes[k - 1][c - 1] = m.AtomAxes(c, k, n);
        r.axisLength[k - 1] = m.AtomAxisLength(k, n);
    }
    return r;
}

void putAtom(Model& m, std::int64_t n, const AtomRecord& r) {
    m.AtomName(n) = r.name;
    for (std::int64_t j = 1; j <= 3; ++j) m.AtomXYZ(j, n) = r.xyz[j - 1];
    for (std::int64_t j = 1; j <= 7; ++j) m.AtomThermal(j, n) = r.thermal[j - 1];
    m.AtomComment(n) = r.comment;
    m.AtomKind(n) = r.kind;
    for (std::int64_t k = 1; k <= 3; ++k) {
        for (std::int64_t c = 1; c <= 3; ++c) m.AtomAxes(c, k, n) = r.axes[k - 1][c - 1];
        m.AtomAxisLength(k, n) = r.axisLength[k - 1];
    }
}

// The atom text's lines as the interpretation reads them (trimmed, runs of
// blanks collapsed, up to the first empty one), and the order that puts the
// lines beginning with "H" or "h" last, each group in its own order.
struct AtomTextLines {
    std::vector<std::string> lines;
    std::vector<std::size_t> hydrogenLast;
};

AtomTextLines readAtomText(std::string_view atomText) {
    // No cap on the number of lines: the interpretation that follows takes
    // as many atoms as the model holds, and nothing typed is dropped here.
    AtomTextLines text;
    std::vector<std::size_t> hydrogens;
    for (const std::string& raw : SplitLines(atomText)) {
        std::string line = CollapseSpaces(raw);
        if (line.empty()) break;
        (line[0] == 'H' || line[0] == 'h' ? hydrogens : text.hydrogenLast).push_back(text.lines.size());
        text.lines.push_back(std::move(line));
    }
    text.hydrogenLast.insert(text.hydrogenLast.end(), hydrogens.begin(), hydrogens.end());
    return text;
}

// The lines in their new order, each followed by `lineTerminator`.
std::string joinHydrogenLast(const AtomTextLines& text, std::string_view lineTerminator) {
    std::string joined;
    for (std::size_t i : text.hydrogenLast) {
        joined += text.lines[i];
        joined += lineTerminator;
    }
    return joined;
}

// The atom each line becomes when the lines are interpreted in `order`
// (0 for none): as in ParseAtomLine, a line makes an atom when it holds a
// separator, and the lines after the last atom the model can hold make none.
std::vector<std::int64_t> atomOfLine(const std::vector<std::string>& lines, const std::vector<std::size_t>& order) {
    std::vector<std::int64_t> atom(lines.size(), 0);
    std::int64_t n = 0;
    for (std::size_t i : order)
        if (n < MaxAtoms && FindCharFromSet(lines[i], ",\t ", 0) >= 0) atom[i] = ++n;
    return atom;
}

}  // namespace

void NewParamStructure(Model& m, ParamForm& form) {
    // Every atom slot as at start-up, not only those counted: an atom typed
    // afterwards must not take over the thermal values or style of an atom
    // that is gone.
    const AtomRecord empty;
    for (std::int64_t n = 1; n <= MaxAtoms; ++n) putAtom(m, n, empty);
    // A point of the structure that is gone means nothing in the next one;
    // distances from the drawing plane are measured through it.
    for (std::int64_t j = 1; j <= 3; ++j) m.ViewOrigin(j) = 0.0f;
    // Nor does its orientation: Interpret keeps the view while the cell stays,
    // and a new structure typed with the same cell starts from the cell's frame.
    SetDefaultOrientation(m);
    ComputeViewMatrices(m);
    m.AtomCount = 0;
    m.SymCount = 0;
    m.ListCount = 0;
    m.BondInstrCount = 0;

    for (std::string* field : {&form.TextField1, &form.TextField2, &form.TextField3, &form.TextField4,
                               &form.TextField5, &form.TextField6, &form.TextField7, &form.TextField8,
                               &form.TextField9, &form.TextField10, &form.TextField11})
        field->clear();
    form.ListBox1 = ParamSymmetryListDesignRows();
    form.ListBox2.clear();
    form.PendingImport.reset();
    m.CifAnisoText.clear();
}

std::string MoveHydrogenLinesToEnd(std::string_view atomText, std::string_view lineTerminator) {
    return joinHydrogenLast(readAtomText(atomText), lineTerminator);
}

bool MoveHydrogenToEnd(Model& m, ParamForm& form) {
    // A form the interpretation would refuse is refused before any record
    // moves, so records and lines never part.
    if (const std::optional<ParamFormProblem> problem = FindParamFormProblem(form)) {
        ShowTypedRefusal(m, problem->message, problem->decimalComma);
        return false;
    }
    // The interpretation keeps by position whatever a line does not set
    // itself (thermal values and type, style, axes): each atom's record
    // moves with its line, so every atom keeps its own ellipsoid.
    const AtomTextLines text = readAtomText(form.TextField10);
    std::vector<std::size_t> typed(text.lines.size());
    for (std::size_t i = 0; i < typed.size(); ++i) typed[i] = i;
    const std::vector<std::int64_t> before = atomOfLine(text.lines, typed);
    const std::vector<std::int64_t> after = atomOfLine(text.lines, text.hydrogenLast);
    std::vector<AtomRecord> records(text.lines.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        if (before[i] != 0) records[i] = takeAtom(m, before[i]);
    // A line that made no atom before (past the model's capacity) starts
    // from an empty record.
    for (std::size_t i = 0; i < records.size(); ++i)
        if (after[i] != 0) putAtom(m, after[i], records[i]);

    form.TextField10 = joinHydrogenLast(text, m.LineTerminator);
    m.ParamFillMode = 0;
    return InterpretParamForm(m, form);
}

ParamBoxLayout ParamLayoutForSize(int w, int h) {
    const double span = static_cast<double>(w) - 40.0;
    ParamBoxLayout box{};
    box.TextField10Height = h - 295;
    box.TextField10Width = static_cast<int>(std::trunc(span * 0.55));
    box.ListBox2Height = h - 295;
    box.ListBox2Width = static_cast<int>(std::trunc(span * 0.45));
    box.ListBox2Left = box.TextField10Width + 25;
    box.TextField9Width = static_cast<int>(std::trunc(span * 0.35));
    box.ListBox1Width = static_cast<int>(std::trunc(span * 0.65));
    box.ListBox1Left = box.TextField9Width + 25;
    return box;
}

}  // namespace ovalyx
