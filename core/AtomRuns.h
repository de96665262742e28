// Commands over a run of atom designator codes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/Model.h"

namespace ovalyx {

// The part of a run (first, last) that names atoms of the structure: the
// atom field narrowed to 1..AtomCount and the operation field to
// 1..SymCount (at most 99), translation digits as typed. Expanding `first`
// to `last` gives the same codes in the same order as the typed run, less
// those that name no atom. `count` is the number of those codes, worked out
// from the field ranges without expanding them (0 for an empty run).
struct StructureRun {
    std::int64_t first = 0;
    std::int64_t last = 0;
    std::int64_t count = 0;
};
StructureRun RunWithinStructure(const Model& m, std::int64_t first, std::int64_t last);

// The most codes one run may hold: what the selected-atom list can take.
inline constexpr std::int64_t MaxRunCodes = MaxListAtoms;

// The messages of the run check. The text forms quote what the user typed,
// which a dialog's normalised run no longer shows.
std::string RunTooLongMessage(std::string_view first, std::string_view last, std::int64_t count);
std::string RunTooLongMessage(std::int64_t first, std::int64_t last, std::int64_t count);
std::string RunHoldsNoAtomMessage(std::string_view first, std::string_view last);
std::string RunHoldsNoAtomMessage(std::int64_t first, std::int64_t last);
std::string CodeNamesNoAtomMessage(const Model& m, std::string_view code);
std::string CodeNamesNoAtomMessage(const Model& m, std::int64_t code);
inline constexpr char StructureHasNoAtomsMessage[] = "The structure has no atoms.";

// One atom designator code typed into a field that takes one: one number
// and nothing else (ParseStrictNumber), cut toward zero, so "1.9" is the
// code 1. Text that is no number shows `notANumber` (with the decimal-comma
// hint for "1,5"); a code that names no
// atom of the structure (ADCNamesAtom) shows CodeNamesNoAtomMessage with
// the typed text, except 0 where `zeroAllowed` (a field whose 0 means "no
// atom"). Both give nothing, and the caller changes nothing.
std::optional<std::int64_t> ReadTypedCode(Model& m, std::string_view text, std::string_view notANumber,
                                          bool zeroAllowed = false);

// Whether the run fits: false when it holds more than MaxRunCodes codes
// that name atoms, so that a command must change nothing.
bool RunFits(const Model& m, std::int64_t first, std::int64_t last);

// The "From atom" and "to atom" texts a dialog read a run from.
struct TypedRunEnds {
    std::string_view first, last;
};

// What the run check says of the run (first, last), whose part within the
// structure is `run` (RunWithinStructure(m, first, last)):
//   - a structure without atoms: refused, StructureHasNoAtomsMessage;
//   - more than MaxRunCodes codes: refused, RunTooLongMessage;
//   - no code that names an atom: refused, CodeNamesNoAtomMessage for a run
//     of one code, else RunHoldsNoAtomMessage;
//   - otherwise taken; an end that names no atom gets
//     CodeNamesNoAtomMessage (the first end before the last) and the rest of
//     the run goes on.
// The messages quote the run that is used. Given `typed`, a refusal of a
// run that differs from the typed text also says which typed fields gave
// it, since a dialog fills in, exchanges and cuts the ends.
struct RunVerdict {
    bool refused = false;
    std::string message;  // empty: nothing to say
};
RunVerdict JudgeAtomRun(const Model& m, const StructureRun& run, std::int64_t first, std::int64_t last,
                        const TypedRunEnds* typed = nullptr);

// The check a command makes before it works through a run: JudgeAtomRun,
// its message shown once through m.messages(); false when refused.
bool CheckAtomRun(Model& m, std::int64_t first, std::int64_t last);
// The same check for a caller that has the run's part within the structure
// (RunWithinStructure(m, first, last)) already.
bool CheckAtomRun(Model& m, const StructureRun& run, std::int64_t first, std::int64_t last);

// Expands the run SearchRange(1)..SearchRange(2) (ExpandADCRun order) after
// CheckAtomRun, passes over codes that name no atom (ADCNamesAtom), and
// treats every other code by `command` (compared ignoring case):
//   "Plane":  appends to m.report() a row giving the image's distance from
//             the drawing plane (through ViewOrigin, along the viewing axis of
//             the view the plot shows, ViewMatrixOf column 3);
//             while the cell angles cannot form a cell it says so
//             (CheckCellForMeasuring) and does nothing;
//   "Remove": removes the image's position from the selected-atom list;
//   anything else ("Choose", "Choose Unit Cell", ...): adds it.
// When the full list refused a code of the run, shows "Maximum number of
// atoms in list exceeded." once through m.messages(), after the run. Callers
// pass CommandMode, or "Choose" as Quick Start does. A refused run changes
// nothing.
void ApplyAtomRun(Model& m, std::string_view command);

}  // namespace ovalyx
