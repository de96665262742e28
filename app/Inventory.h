// The inventory: the whole structure and plot state as report rows (cell,
// view origin, orientation, symmetry operations, atoms, selected atoms, bond
// instructions, scale factors). Shows stored values only and changes nothing
// but the list, which it clears first. No Qt.
#pragma once

#include "core/Model.h"
#include "core/Seams.h"

namespace ovalyx {

void ListInventory(const Model& m, ReportSink& list);

// The symmetry table's column header (61 characters).
inline constexpr char SymmetryTableHeader[] = "      T1  R11 R12 R13     T2  R21 R22 R23     T3  R31 R32 R33";

}  // namespace ovalyx
