// The OK of the two run dialogs without their widgets: read the typed
// fields, refuse what cannot be used, store the search instruction and run
// the command. The windows show the runs these return; the fuzz tool drives
// the same functions.
#pragma once

#include <string_view>

#include "core/Model.h"
#include "selection/logic/RunNormalisation.h"

namespace ovalyx {

inline constexpr char MaxDistanceMessage[] =
    "Maximum distance takes a number of \xC3\x85ngstroms greater than 0, such as 3.5.";

// Follows the name of a run field that holds text other than one number.
inline constexpr char RunFieldTakes[] = " takes an atom designator code or atom number, or nothing.";

// The maximum distance as typed: one number greater than 0 that a 32-bit
// real can hold, nothing else in the field ("3,5" is refused).
bool ReadMaxDistance(std::string_view text, float& distance);

// What OK did: `done` false when it refused the input with a message and
// changed nothing (the fields keep their typed text); otherwise the runs
// to show in the fields.
struct RunDialogResult {
    bool done = false;
    AtomRun origin;
    AtomRun target;
};

struct OriginTargetTexts {
    std::string_view originFirst, originLast, targetFirst, targetLast, maxDistance;
};

// OK of the origin and target-run dialog under the current CommandMode:
// refuses a run field that holds anything but one number or nothing;
// normalises the runs; refuses a maximum distance that is not a positive
// number and an origin run of more codes than MaxRunCodes; otherwise
// stores SearchRange and SearchMaxDistance, clears the report list, runs
// the neighbour search, and for Choose, Remove and Grow lists the
// selection and asks the drawings to repaint.
RunDialogResult RunOriginTargetCommand(Model& m, const OriginTargetTexts& texts);

// OK of the atom-run dialog for `command` (its OK caption), which becomes
// CommandMode: refuses a run field as above; normalises the run; refuses one of more codes than
// MaxRunCodes; otherwise stores SearchRange(1..2) and runs ApplyAtomRun,
// with the report that the command writes (Plane: header, rows, empty row;
// otherwise the selection), then asks the drawings to repaint.
inline constexpr char PlaneHeader[] = "         CODE       x        y        z        distance";
RunDialogResult RunAtomRunCommand(Model& m, std::string_view command, std::string_view firstText,
                                  std::string_view lastText);

}  // namespace ovalyx
