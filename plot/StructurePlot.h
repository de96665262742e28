// The thermal-ellipsoid plot of the selected atoms: bonds and ellipsoids
// from the back of the picture to the front, names and codes on top, as
// one picture or as a stereo pair side by side.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/Model.h"
#include "plot/DrawingSurface.h"

namespace ovalyx {

// The plot window's four options, read at every drawing.
struct StructurePlotOptions {
    bool names = false;        // atom names at the atoms
    bool perspective = false;  // eye 30 Å from the view origin instead of parallel projection
    bool stereoPair = false;   // two panels turned by +-StereoAngle about view axis 2
    bool codes = false;        // atom designator codes at the atoms
};

// What a drawing has to tell the user. A drawing runs inside a paint and
// never shows a message itself; the window shows these after painting
// (ShowStructurePlotMessages).
struct StructurePlotOutcome {
    // Panels whose bond list reached its capacity of MaxBonds.
    std::int64_t bondListFullPanels = 0;
};

inline constexpr std::string_view BondListFullMessage = "Maximum number of bonds exceeded.";

// Perspective distance of the "Perspective" option, in Å.
inline constexpr float PlotPerspectiveDistance = 30.0f;
// Eye distance, in Å, that stands for a parallel projection when the eye
// direction of each atom is formed.
inline constexpr float ParallelEyeDistance = 1.0e6f;

// Draws the plot on g, sized from g's width and height; the caller has set
// the pen size. Lines and polygons are cut to g (ClippedSurface), and what an
// atom covering all of g hides is not drawn. Writes the view state (DrawMatrix, PanelOrientation,
// PanelMatrix, PerspectiveDistance, PanelCount, PanelIndex = PanelCount + 1
// afterwards, AutoScale = 1, CanvasScale of the last panel), the view list
// in depth order and the bond list of the last panel.
//
// Bonds too thick for their atoms are reported in m.report() by DrawBond.
// Each panel first clears those warnings of the panel before, but only
// while the report list still holds them: a report the user asked for since
// is never wiped by a repaint, and while it stands the plot writes no new
// warnings over it.
StructurePlotOutcome DrawStructurePlot(Model& m, DrawingSurface& g, const StructurePlotOptions& options);

// Shows, through m.messages(), what a plot drawing recorded: a full bond
// list once, however many panels filled it.
void ShowStructurePlotMessages(Model& m, const StructurePlotOutcome& outcome);

}  // namespace ovalyx
