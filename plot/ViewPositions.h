// Placing the selected atoms of a drawing: view coordinates and canvas
// positions of the view list (ListView, ListViewADC), entries 1..ListCount.
//
// View rows 1-3 are, in Å along the three view axes, ViewOrigin minus the
// atom's position: a larger row 3 is nearer the viewer, canvas x grows with
// row 1 and canvas y (downward) with row 2. Rows 4-5 are canvas x and y.
#pragma once

#include <cstdint>

#include "core/Model.h"
#include "plot/DrawingSurface.h"

namespace ovalyx {

// Fills ListViewADC and ListView rows 1-3 from the selected-atom list,
// through DrawMatrix when mode > 0, else through PanelMatrix.
void TransformListToView(Model& m, std::int64_t mode);

// When AutoScale is 1, fits CanvasScale so the listed centres fill ScaleFill
// of the panel (symmetric about the view origin); an empty or all-central
// list gives no extent and keeps the previous scale. Then writes ListView
// rows 4-5 for the current panel, with the perspective factor
// D * CanvasScale / (D - z) when PerspectiveDistance D > 0.
void ComputeCanvasPositions(Model& m, const DrawingSurface& g);

}  // namespace ovalyx
