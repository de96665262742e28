// The depth-sorted list of bonds to draw (BondList, BondCount), built from
// the bond instructions among the entries of the view list.
#pragma once

#include <string_view>

#include "core/Model.h"

namespace ovalyx {

// The longest bond length and the thickest radius a drawing can use: no
// bond of a plotted structure is 100 Å long, and a cylinder is left out,
// with a report row, where it is wider than the ellipsoids it joins; one
// thicker than 2 Å is wider than bonds are long. The bond editor takes
// lengths and radii from 0 to these, and atom numbers from 0 to MaxAtoms in
// its From and to fields, which show a stored atom number with
// BondAtomPattern. Load holds the values it keeps to the same rules.
inline constexpr double MaxBondLength = 100.0;
inline constexpr double MaxBondRadius = 1.0;
inline constexpr std::string_view BondAtomPattern = "########";

// Rebuilds BondList rows 1..BondCount: for every instruction (outermost) and
// every pair j < k of view entries whose distance d satisfies
// MinLength <= d <= MaxLength and whose atom numbers fall in the From and To
// ranges (inclusive, in either order), one row (depth (zk + zj) / 2, j, k,
// instruction). At most MaxBonds rows, the first found. Rows are then
// sorted by depth ascending; equal depths keep their order of discovery.
void BuildBondList(Model& m);

}  // namespace ovalyx
