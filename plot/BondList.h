// The depth-sorted list of bonds to draw (BondList, BondCount), built from
// the bond instructions among the entries of the view list.
#pragma once

#include "core/Model.h"

namespace ovalyx {

// Rebuilds BondList rows 1..BondCount: for every instruction (outermost) and
// every pair j < k of view entries whose distance d satisfies
// MinLength <= d <= MaxLength and whose atom numbers fall in the From and To
// ranges (inclusive, in either order), one row (depth (zk + zj) / 2, j, k,
// instruction). At most MaxBonds rows, the first found. Rows are then
// sorted by depth ascending; equal depths keep their order of discovery.
void BuildBondList(Model& m);

}  // namespace ovalyx
