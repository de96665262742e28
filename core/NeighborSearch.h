// The neighbour search behind Choose, Remove and Grow by distance, Distances,
// Angles, Choose Unit Cell and Remove Unit Cell.
//
// For each origin image it finds the images of the target atoms (every
// symmetry operation with lattice translations of at most four cells along
// each axis) that lie within SearchMaxDistance (Å) of the origin, or for the
// unit-cell commands within half a cell of it along each axis, and then adds
// them to the selected-atom list, removes them from it, or lists distances
// and angles in the report list, as CommandMode (compared without regard to
// case) says. The search never clears the report list. Its messages are
// those of the origin-run check (CheckAtomRun) and, at its end, once each,
// that additions found the selected-atom list full, that neighbour lists
// were cut to the nearest MaxNeighbors, and that places within reach were
// left out because they lie beyond four cells (FarImages.h), where Choose
// and Grow would have listed them (not at a listed place, the list not
// full) or Distances and Angles reported them (at no place found, within
// the nearest MaxNeighbors).
//
// The walk over the images is in ImageWalk.h; the indexes that stand in for
// it, each with its own contract, in ImageGrid.h (the images near an
// origin), ImageUniverse.h (when an adding command can stop) and
// ListedImages.h (the images a removing command has to visit). What stays
// here is the command's own state and the widening radius of Distances and
// Angles.
#pragma once

#include <cstdint>

#include "core/Model.h"

namespace ovalyx {

// Distances and Angles list at most this many distinct neighbours per origin
// image: the nearest ones, the first met among equal distances.
inline constexpr std::int64_t MaxNeighbors = 100;

// Said once by Choose, Grow, Distances and Angles when a place that would
// have been listed lies at a translation of more than four cells.
inline constexpr char FarPlacesLeftOutMessage[] =
    "Places within the maximum distance that lie more than four cells out, where no atom designator code can "
    "name them, were left out.";

// Runs the search that CommandMode names over SearchRange (origin run 1-2,
// target atoms 3-4) and SearchMaxDistance. While the cell angles cannot
// form a cell (CheckCellForMeasuring), every command but the unit-cell ones
// says so and does nothing. Grow first rewrites a bare atom
// number n in SearchRange(1) or (2) into the full code n55501 and then grows
// from every listed image of the atoms from the first end's atom to the last
// end's (translations and symmetry of the ends are ignored), including
// images listed on the way. Every other command first checks its
// origin run (CheckAtomRun: refused past MaxRunCodes codes, a word when it
// names no atom). A cell or reach that is not finite, or a maximum distance
// that is not a finite number above 0, does nothing. Codes
// that name no atom (ADCNamesAtom) are no origins, and target atom numbers
// outside 1..AtomCount are skipped. Returns true when the full list refused
// an addition (and the command said so).
bool RunNeighborSearch(Model& m);

}  // namespace ovalyx
