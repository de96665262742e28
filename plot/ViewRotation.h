// Moving the drawing origin and turning the view. Neither repaints nor
// recomputes the drawing matrices: every drawing derives them from
// Orientation when it starts.
#pragma once

#include <cstdint>

#include "core/Model.h"

namespace ovalyx {

// code != 0: ViewOrigin = the fractional position of that atom image (a
// code below 100001 is a bare atom number).
// code == 0: ViewOrigin = the mean of the stored positions of the selected
// atoms (sums in 32 bits, the division in 64 bits); with no selected atom
// it stays as it was.
void SetViewOrigin(Model& m, std::int64_t code);

// Turns Orientation about its own view axis `axis` (1, 2 or 3) by `angle`
// radians: Orientation = Orientation x R with R(i,i) = R(j,j) = cos,
// R(i,j) = sin, R(j,i) = -sin, i = axis mod 3 + 1, j = i mod 3 + 1. The
// structure turns from view axis i towards j; a positive angle about axis 3
// turns the picture clockwise on the screen. Another axis changes nothing.
// Overwrites MatrixA, MatrixB and MatrixProduct.
void RotateOrientation(Model& m, std::int64_t axis, float angle);

}  // namespace ovalyx
