// Best plane: turns the view so that it looks along the normal of the
// least-squares plane through the selected atoms, with the direction of
// greatest spread across the screen. The orientation window's "Best Plane"
// button and the main window's Quick Start run it.
#pragma once

#include <cstdint>

#include "core/Model.h"

namespace ovalyx {

inline constexpr char BestPlaneTooFewAtomsMessage[] =
    " At least 3 atoms are needed to define a plane. Use CHOOSE first.";
inline constexpr char BestPlaneFailedMessage[] = "Unable to determine a best plane";
// When the structure itself has fewer than three atoms: choosing cannot help.
inline constexpr char StructureTooSmallForPlaneMessage[] =
    "The structure has fewer than 3 atoms, too few to define a plane. The view stays as it was.";

// Whether the atoms and their images under the operations that codes name
// (1 to 99) lie at three places or more that are not lattice repeats of one
// another. Repeats (whole cells, and the translations of the operations
// that turn nothing: centring) count as one place: a plane through repeats
// of one atom is a plane of the lattice, not of the structure, and repeats
// of one atom at short cell edges lie on a line anyway. Three places that
// are no repeats of one another can always be chosen off one line, by
// taking the third from another cell. Places within 0.001 of a repeat in
// every coordinate (SamePlace) are that place.
bool StructureGivesAPlane(const Model& m);

// What Best Plane says with fewer than three selected atoms: "Use CHOOSE
// first" (BestPlaneTooFewAtomsMessage) where choosing can give three
// places, that is with three atoms or more, or one or two atoms whose images
// give three (StructureGivesAPlane); StructureTooSmallForPlaneMessage where
// they cannot; StructureHasNoAtomsMessage without atoms. Quick Start says
// the same after it has chosen the atoms.
const char* TooFewForPlaneMessage(const Model& m);

// With fewer than three selected atoms shows TooFewForPlaneMessage through
// m.messages() and changes nothing; so does a cell whose angles
// cannot form one (CheckCellForMeasuring), and an originCode of 1 or more
// that names no atom (CodeNamesNoAtomMessage). Otherwise moves ViewOrigin to
// the centroid of the selected atoms and analyses their scatter about it in
// the cell's metric; when the spread does not define a plane (all atoms on
// one line or at one point, or the analysis fails) shows
// BestPlaneFailedMessage, leaving the origin at the centroid and the
// orientation as it was. Otherwise sets Orientation to a right-handed frame
// of unit metric length (screen x, screen y, viewing axis):
//   three different spreads: x along the greatest spread, viewing axis along
//     the plane's normal; the result depends only on the positions;
//   the two smaller spreads equal (atoms along a line): the line runs along
//     screen y, seen from the side; PanelOrientation, DrawMatrix and
//     PanelMatrix follow the new orientation;
//   the two larger spreads equal (a regular ring): seen face-on, the normal
//     on the viewing axis; the drawing matrices follow as above;
//   all three equal: the orientation is kept.
// In the two-fold cases the in-plane directions are picked with the help of
// the orientation in force, so they may differ from press to press.
// Then, when originCode is 1 or more, ViewOrigin moves to that atom
// designator code's position (a code below 100001 is a bare atom number).
// Returns true when the caller should repaint the orientation preview (the
// view was set, the all-equal case included); false after a message.
// Overwrites the scratch matrices and the eigen solver's workspace.
bool BestPlane(Model& m, std::int64_t originCode);

}  // namespace ovalyx
