// The orientation window's quick picture: the selected atoms as a stick
// drawing (every pair 0.9 to 1.7 Å apart joined by one thin line in
// Palette(4)), optionally with their names and the cell axes a, b, c drawn
// from the view origin. No ellipsoids.
#pragma once

#include <cstdint>

#include "core/Model.h"
#include "plot/DrawingSurface.h"

namespace ovalyx {

// The orientation window's two options, read at every drawing.
struct OrientPreviewOptions {
    bool cellVectors = false;  // a, b, c from the view origin, 0.01 x edge in fractions
    bool labels = false;       // atom names centred on the atoms
};

// The cell axes need four list entries after the selected atoms; with more
// selected atoms than this they are left out.
inline constexpr std::int64_t MaxListForCellVectors = MaxListAtoms - 4;

// Draws the preview on g with g's current font and pen, one panel over the
// whole surface, parallel projection, scaled to fit when AutoScale is 1.
// Borrows bond instruction 1 (and BondInstrCount) for its own instruction
// and, for the cell axes, four list entries after the selected atoms; both
// are given back however the drawing ends (the four positions stay in
// ListXYZ beyond ListCount). Leaves PanelIndex = PanelCount = 1,
// PerspectiveDistance 0, PanelOrientation = Orientation, DrawMatrix =
// PanelMatrix = MetricTensor x Orientation, the view and bond lists; never
// changes AutoScale. Reports nothing. Lines are cut to g.
void DrawOrientPreview(Model& m, DrawingSurface& g, const OrientPreviewOptions& options);

}  // namespace ovalyx
