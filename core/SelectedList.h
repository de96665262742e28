// The selected-atom list: atom images to draw and measure, identified by
// position. Two codes whose positions lie within 0.001 of each other in every
// fractional coordinate are one entry; the first code to reach a position
// keeps it.
#pragma once

#include <cstdint>

#include "core/Model.h"
#include "core/Vector.h"

namespace ovalyx {

// code > 0: add the image at xyz unless an entry lies there or the list
//           holds MaxListAtoms entries (refused silently).
// code < 0: remove the first entry at xyz, whatever its code (the gap closes).
// code 0:   nothing.
// xyz is the position of the positive code (ADCToFractional). Never shows a
// message.
void AddOrRemoveListAtom(Model& m, std::int64_t code, const Vec3& xyz);

}  // namespace ovalyx
