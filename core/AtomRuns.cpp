/*
 * Works through runs of atom codes: a run is cut down to the codes that name atoms, counted,
 * judged and only then expanded. ApplyAtomRun drives this for the run in SearchRange:
 * RunWithinStructure narrows and counts, JudgeAtomRun decides and words the message, CheckAtomRun
 * shows it, and the expansion turns the remaining codes into positions for the report or the
 * selected-atom list. The count has to come before the expansion, since it is what bounds the
 * work. ReadTypedCode applies the same naming test to a single typed code.
 */
#include "core/AtomRuns.h"

#include <algorithm>

#include "core/ADC.h"
#include "core/Cell.h"
#include "core/NumberText.h"
#include "core/SelectedList.h"
#include "core/Text.h"
#include "core/TypedRefusal.h"
#include "core/Vector.h"

namespace ovalyx {

namespace {
// Gives four decimals with a point, whatever separator the formatting uses, because the report row
// sets commas between the coordinates. A value that is not negative gets a blank in place of the
// sign, so 0.25 and -0.25 take the same width.
std::string fourDecimals(float value) {
    return ReplaceAll(FormatPattern(value, "\\ 0.0000;-0.0000;\\ 0.0000"), ",", ".");
}

// The typed fields behind a run, when they are not the run itself: a
// dialog fills in, exchanges and cuts the ends.
std::string TypedFieldsNote(const TypedRunEnds& typed, std::int64_t first, std::int64_t last) {
    const std::string from = Trim(typed.first), to = Trim(typed.last);
    // Compared as text, so another spelling of the same code counts as different: "1.9" or "01"
    // for code 1 brings the note.
    if (from == PlainIntegerText(first) && to == PlainIntegerText(last)) return {};
    return std::string(from.empty() ? " An empty \"From atom\"" : " \"From atom\" " + from) +
           (to.empty() ? " and an empty \"to atom\"" : " and \"to atom\" " + to) + " give this run.";
}
}  // namespace

StructureRun RunWithinStructure(const Model& m, std::int64_t first, std::int64_t last) {
    // Each field is clamped by itself, because a run is a box of fields and not a stretch of
    // numbers. Atoms 1 to 20 and operations 1 to 9 at one translation, in a structure of 10 atoms
    // and 4 operations, narrow to 10 and 4 and count 40.
    const std::int64_t n0 = std::max<std::int64_t>(ADCAtomNumber(first), 1);
    const std::int64_t n1 = std::min(ADCAtomNumber(last), std::min(m.AtomCount, MaxAtoms));
    const std::int64_t s0 = std::max<std::int64_t>(ADCSymmetryNumber(first), 1);
    const std::int64_t s1 = std::min(ADCSymmetryNumber(last), std::min<std::int64_t>(m.SymCount, 99));
    const std::int64_t a0 = ADCTranslationA(first), a1 = ADCTranslationA(last);
    const std::int64_t b0 = ADCTranslationB(first), b1 = ADCTranslationB(last);
    const std::int64_t c0 = ADCTranslationC(first), c1 = ADCTranslationC(last);
    StructureRun run{first, last, 0};
    // One field that starts above its end empties the whole run, as the atom field does in a
    // structure without atoms (1 to 0). The ends then stay as passed in and only the count of 0
    // tells, so test the count before using them.
    if (n0 > n1 || s0 > s1 || a0 > a1 || b0 > b1 || c0 > c1) return run;
    // At most 400 atoms, 99 operations and ten digits per translation.
    run.count = (n1 - n0 + 1) * (s1 - s0 + 1) * (a1 - a0 + 1) * (b1 - b0 + 1) * (c1 - c0 + 1);
    run.first = MakeADC(n0, a0, b0, c0, s0);
    run.last = MakeADC(n1, a1, b1, c1, s1);
    return run;
}

std::string RunTooLongMessage(std::string_view first, std::string_view last, std::int64_t count) {
    return "The run from " + std::string(first) + " to " + std::string(last) + " holds " + PlainIntegerText(count) +
           " atom codes; at most " + PlainIntegerText(MaxRunCodes) + " can be used at once.";
}

std::string RunTooLongMessage(std::int64_t first, std::int64_t last, std::int64_t count) {
    return RunTooLongMessage(PlainIntegerText(first), PlainIntegerText(last), count);
}

std::string RunHoldsNoAtomMessage(std::string_view first, std::string_view last) {
    return "The run from " + std::string(first) + " to " + std::string(last) + " holds no atom of the structure.";
}

std::string RunHoldsNoAtomMessage(std::int64_t first, std::int64_t last) {
    return RunHoldsNoAtomMessage(PlainIntegerText(first), PlainIntegerText(last));
}

std::string CodeNamesNoAtomMessage(const Model& m, std::string_view code) {
    return "The code " + std::string(code) + " names no atom: there are " + PlainIntegerText(m.AtomCount) +
           " atoms and " + PlainIntegerText(m.SymCount) + " symmetry operations.";
}

std::string CodeNamesNoAtomMessage(const Model& m, std::int64_t code) {
    return CodeNamesNoAtomMessage(m, PlainIntegerText(code));
}

std::optional<std::int64_t> ReadTypedCode(Model& m, std::string_view text, std::string_view notANumber,
                                          bool zeroAllowed) {
    const std::optional<double> value = ParseStrictNumber(text);
    if (!value) {
        m.messages().showMessage(std::string(notANumber), RefusalExplanation(OneNumberWithDecimalComma(text)));
        return std::nullopt;
    }
    // Cut before the tests below, so "0.5" becomes 0 and is taken where zeroAllowed is set.
    const std::int64_t code = TruncToInt64(*value);
    if (code == 0 && zeroAllowed) return code;
    if (!ADCNamesAtom(m, code)) {
        m.messages().showMessage(CodeNamesNoAtomMessage(m, Trim(text)));
        return std::nullopt;
    }
    return code;
}

bool RunFits(const Model& m, std::int64_t first, std::int64_t last) {
    // An empty run counts 0 and therefore fits; a caller that must refuse it needs CheckAtomRun.
    return RunWithinStructure(m, first, last).count <= MaxRunCodes;
}

bool CheckAtomRun(Model& m, std::int64_t first, std::int64_t last) {
    return CheckAtomRun(m, RunWithinStructure(m, first, last), first, last);
}

RunVerdict JudgeAtomRun(const Model& m, const StructureRun& run, std::int64_t first, std::int64_t last,
                        const TypedRunEnds* typed) {
    // No run can name an atom then, and the run's numbers are the
    // program's own (1 to 0), not the user's.
    if (m.AtomCount <= 0) return {true, StructureHasNoAtomsMessage};
    if (run.count > 0 && run.count <= MaxRunCodes) {
        // Taken: an end that names no atom is passed over with a word.
        if (!ADCNamesAtom(m, first)) return {false, CodeNamesNoAtomMessage(m, first)};
        if (!ADCNamesAtom(m, last)) return {false, CodeNamesNoAtomMessage(m, last)};
        return {};
    }
    // The count is now either above the limit or 0, so past the first test the run is empty, and
    // equal ends mean a single code that names nothing.
    std::string message = run.count > MaxRunCodes ? RunTooLongMessage(first, last, run.count)
                           : first == last         ? CodeNamesNoAtomMessage(m, first)
                                                   : RunHoldsNoAtomMessage(first, last);
    if (typed) message += TypedFieldsNote(*typed, first, last);
    return {true, message};
}

bool CheckAtomRun(Model& m, const StructureRun& run, std::int64_t first, std::int64_t last) {
    const RunVerdict verdict = JudgeAtomRun(m, run, first, last);
    // A message does not imply refusal: a run that is taken may still have an end to report, so
    // the return value comes from the verdict's flag alone.
    if (!verdict.message.empty()) m.messages().showMessage(verdict.message);
    return !verdict.refused;
}

void ApplyAtomRun(Model& m, std::string_view command) {
    const bool plane = EqualsNoCase(command, "Plane");
    const bool remove = EqualsNoCase(command, "Remove");
    // Distances from the drawing plane need a cell.
    if (plane && !CheckCellForMeasuring(m)) return;
    const std::int64_t atomHigh = std::min(m.AtomCount, MaxAtoms);
    bool refused = false;  // a code of this run found the list full
    const StructureRun run = RunWithinStructure(m, m.SearchRange(1), m.SearchRange(2));
    const bool holdsAtoms = CheckAtomRun(m, run, m.SearchRange(1), m.SearchRange(2));
    // The limit holds for removals and plane distances too, although they add nothing to the list.
    // CheckAtomRun has already shown the message.
    if (run.count > MaxRunCodes) return;  // refused: nothing changes
    // The view the plot will show, also when nothing has drawn it since Load,
    // Rotate or Vectors.
    const Matrix3 view = plane ? ViewMatrixOf(m) : Matrix3{};
    if (holdsAtoms) ExpandADCRun(run.first, run.last, [&](std::int64_t code) {
        // Only codes that name an atom of the structure: listing others
        // would give entries where no atom is, and a run through atom 0 or
        // below would turn additions into removals.
        if (!ADCNamesAtom(m, code)) return;
        const std::int64_t n = ADCAtomNumber(code);
        Vec3 p{};
        ADCToFractional(m, code, p);
        if (plane) {
            float d = 0.0f;
            // Sums the offset from ViewOrigin along view column 3. The view matrix already
            // contains the metric, so fractional offsets come out as lengths: with c = 10 at right
            // angles and the default frame, 0.5 - 0.3 along c gives about 2. The sign is positive
            // when the origin lies further along the axis than the atom.
            for (int k = 1; k <= 3; ++k) d = d + (m.ViewOrigin(k) - p[k]) * view(k, 3);
            m.report().addRow(NameColumns(m.AtomName(n), 6) + " (" + RightJustify(FormatPattern(code, "########"), 8) +
                              ") " + fourDecimals(p[1]) + ", " + fourDecimals(p[2]) + ", " + fourDecimals(p[3]) +
                              " is " + fourDecimals(d + 0.0f) + " " + m.LengthUnitLabel + " from drawing plane");
        } else if (remove) {
            // The minus sign is the request to remove; the code itself is positive here, having
            // passed the test above.
            AddOrRemoveListAtom(m, -code, p);
        } else if (AddOrRemoveListAtom(m, code, p) == ListChange::Refused) {
            // Only noted, since the expansion goes on with the remaining codes; what was added
            // before the list filled up stays.
            refused = true;
        }
    }, 1, atomHigh);
    if (refused) m.messages().showMessage("Maximum number of atoms in list exceeded.");
}

}  // namespace ovalyx
