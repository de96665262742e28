// The key to the plot: one labelled sample ellipsoid for each atom kind in
// use, in one column, drawn from the structure's atoms (not the selection),
// without perspective and as a single panel.
#pragma once

#include <cstdint>
#include <string>

#include "core/Model.h"
#include "plot/DrawingSurface.h"

namespace ovalyx {

// Most samples a key shows; kinds met after the first this many are left out.
inline constexpr std::int64_t MaxKeySamples = 50;

// The label of a sample: the atom name cut before the first character of
// "(1234567890" found in it (the order of that set decides), then cut once
// more the same way; a cut that would leave nothing keeps the text before it.
// C21 -> C, O(3) -> O, A3B2C1 -> A3B, 1A -> 1A.
std::string KeyLabel(const std::string& atomName);

// Draws the key on g, sized from g's height and centred on its width; the
// caller has set the pen size. Lines and polygons are cut to g. Atoms 1..AtomCount in order give one sample
// for each AtomKind value not met before (kind 0 gives none), at
// (-0.5, 12 i / (n + 1) - 6.5, 0) Å with semi-axes 2 x ProbabilityScale
// times the atom's own, label 1 Å to its right. Leaves PanelOrientation =
// Orientation, DrawMatrix = PanelMatrix = MetricTensor x Orientation,
// PerspectiveDistance 0, PanelCount 1, PanelIndex 1, AutoScale 1 and
// CanvasScale = height / 10 x ScaleFill.
void DrawKeyPlot(Model& m, DrawingSurface& g);

}  // namespace ovalyx
