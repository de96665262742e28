// Commands over a run of atom designator codes.
#pragma once

#include <string_view>

#include "core/Model.h"

namespace ovalyx {

// Expands the run SearchRange(1)..SearchRange(2) (ExpandADCRun order),
// passes over codes whose atom number lies outside 1..AtomCount, and treats
// every other code by `command` (compared ignoring case):
//   "Plane":  appends to m.report() a row giving the image's distance from
//             the drawing plane (through ViewOrigin, along DrawMatrix column 3);
//   "Remove": removes the image's position from the selected-atom list;
//   anything else ("Choose", "Choose Unit Cell", ...): adds it.
// When the full list refused a code of the run, shows "Maximum number of
// atoms in list exceeded." once through m.messages(), after the run. Callers pass CommandMode, or
// "Choose" as Quick Start does.
void ApplyAtomRun(Model& m, std::string_view command);

}  // namespace ovalyx
