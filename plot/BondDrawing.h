// Drawing one bond of the bond list: one straight line, or a tapered shaded
// cylinder cut where it leaves each atom's drawn ellipsoid (or, on an atom's
// far side, its outline).
#pragma once

#include <cstdint>

#include "core/Model.h"
#include "core/Seams.h"
#include "plot/DrawingSurface.h"

namespace ovalyx {

// Draws BondList row b (1..BondCount) on g in the current panel. Lines 1 (any
// value from above 0 to below 2) draws one line in Palette(Color mod 10);
// otherwise the cylinder is filled and ruled with 2, 3, 5, 9 or 17 lines for
// Lines 2..6 (above 6 counts as 6; 0 or below gives one rule line). A
// cylinder wider than an atom's section is not drawn: the first such bond of
// a panel clears `list` and writes a header row (BondWarningShown becomes
// 1), and every such bond adds a row naming its two atoms. With no list
// nothing is reported. A bond along the line of sight, a bond whose ends
// coincide and a cylinder that cannot be formed are skipped silently.
// Leaves g's colour at the last colour set; never sets the pen size.
// Overwrites MatrixA and the ellipsoid workspace.
void DrawBond(Model& m, std::int64_t b, DrawingSurface& g, ReportSink* list);

}  // namespace ovalyx
