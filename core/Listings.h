// Report listings: rows appended to a caller's list (the main window's report
// list, or the bond list window's own). None clears the list.
#pragma once

#include "core/Model.h"
#include "core/Seams.h"

namespace ovalyx {

// "Selected atoms:", then the codes, eight to a row, separated by ", ".
void ListSelectedAtoms(const Model& m, ReportSink& list);

// "Atoms:", the column header, one row per atom (name, x, y, z, colour,
// style, comment).
void ListAtoms(const Model& m, ReportSink& list);

// "Bond instructions:", then exactly two rows per instruction: the bond list
// window maps row r (from 0) to instruction (r + 1) / 2.
void ListBondInstructions(const Model& m, ReportSink& list);

}  // namespace ovalyx
