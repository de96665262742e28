/*
 * Brings the two typed ends of an atom run into the range of the atoms present and formats the run
 * dialogs' numbers as text. The Read functions turn field text into integers and hand them to the
 * matching Normalise function. Nothing is stored here: each function works from its arguments
 * alone.
 */
#include "selection/logic/RunNormalisation.h"

#include <utility>

#include "core/ADC.h"
#include "core/NumberText.h"

namespace ovalyx {

namespace {
// 0 is "not given"; a negative atom number cannot name an atom either.
bool NotGiven(std::int64_t value) { return value <= 0; }
}  // namespace

AtomRun NormaliseOriginRun(AtomRun run, std::int64_t atomCount) {
    // The atom numbers decide, not the whole codes, so two codes of the same atom stay in the
    // order typed.
    if (ADCAtomNumber(run.last) < ADCAtomNumber(run.first)) std::swap(run.first, run.last);
    if (NotGiven(run.first)) run.first = 1;
    if (ADCAtomNumber(run.first) > atomCount) run.first = atomCount;
    // Without atoms the step above has just turned 1 into 0; this puts the 1 back, as the last
    // step does for the other end.
    if (atomCount == 0) run.first = 1;
    if (NotGiven(run.last)) run.last = run.first;
    if (ADCAtomNumber(run.last) > atomCount) run.last = atomCount;
    if (atomCount == 0) run.last = 1;
    return run;
}

AtomRun NormaliseTargetRun(AtomRun run, std::int64_t atomCount) {
    // With 20 atoms, a typed 7 and an empty field become (0, 7) here, then (1, 7); 30 and 25
    // become (25, 30), then (20, 20).
    if (run.last < run.first) std::swap(run.first, run.last);
    if (NotGiven(run.first)) run.first = 1;
    if (run.first > atomCount) run.first = atomCount;
    if (NotGiven(run.last)) run.last = run.first;
    if (run.last > atomCount) run.last = atomCount;
    return run;
}

AtomRun ReadOriginRun(std::string_view firstText, std::string_view lastText, std::int64_t atomCount) {
    return NormaliseOriginRun({ReadInteger(firstText), ReadInteger(lastText)}, atomCount);
}

AtomRun ReadTargetRun(std::string_view firstText, std::string_view lastText, std::int64_t atomCount) {
    // The codes are cut to atom numbers before normalising, since NormaliseTargetRun compares its
    // values directly.
    return NormaliseTargetRun({ADCAtomNumber(ReadInteger(firstText)), ADCAtomNumber(ReadInteger(lastText))},
                              atomCount);
}

std::string RunFieldText(std::int64_t value) { return FormatPattern(static_cast<double>(value), "########"); }

std::string AtomAndSymmetryCountLine(std::int64_t atomCount, std::int64_t symCount) {
    return "There are " + PlainIntegerText(atomCount) + " atoms and " + PlainIntegerText(symCount) +
           " symmetry elements.";
}

}  // namespace ovalyx
