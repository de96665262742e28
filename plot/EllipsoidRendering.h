// One atom image drawn as a thermal ellipsoid: the filled outline and, by
// style, the front halves of the three principal ellipses, the three front
// semi-axes and five shading lines on each face of the front octant.
#pragma once

#include <cstdint>

#include "core/Model.h"
#include "core/Vector.h"
#include "plot/DrawingSurface.h"

namespace ovalyx {

// Style digit (kind mod 10) and colour code (kind div 10) of an atom kind.
// Style 1 shaded quadrant, 2 principal, 3 quadrant, 4 hollow; every other
// digit draws like 2. Colour codes 0-9: white fill, lines in Palette(code);
// 10 and above: fill Palette(code mod 10), black lines (Palette(1)).
struct AtomStyle {
    std::int64_t style = 2;
    std::int64_t color = 0;
};
// The kind is truncated toward zero; a kind that is not a number, or lies
// beyond the 64-bit range, is read as 0. A negative kind uses its magnitude.
AtomStyle AtomStyleOf(float kind);

// Fill and line colour of a colour code.
Rgb AtomFillColor(const Model& m, std::int64_t colorCode);
Rgb AtomLineColor(const Model& m, std::int64_t colorCode);

// Size, in Å, behind the ellipsoid's level of detail: the mean of the
// square roots of the products of two axis lengths, times the factor.
// Not a number for axis lengths with negative products.
float EllipsoidDetailSize(const Model& m, float factor);

// Level of detail for a detail size: GenerateEllipsePoints levels 5, 4, 3
// or 2 and the step between the points used (1, 2, 4, 8), for sizes from
// 0.5 Å, 0.25 Å, 0.0625 Å and below. A size that is not a number takes the
// finest level.
struct EllipsoidDetail {
    std::int64_t levels = 5;
    std::int64_t step = 1;
};
EllipsoidDetail EllipsoidDetailFor(float size);

// Draws the atom image `code` (atom number and symmetry operation) centred
// at `centre` (view coordinates in Å in the current panel) with every
// semi-axis times `factor`, seen from the fractional direction `toEye`
// (any non-zero length), in the style and colours of `kind`. Draws into
// the current panel at the current scale and perspective; the caller sets
// PanelMatrix, CanvasScale, PanelCount, PanelIndex, PerspectiveDistance and
// the pen size. Leaves the drawing colour at the atom's line colour and
// overwrites the ellipsoid workspace. Allocates nothing.
void DrawAtomEllipsoid(Model& m, DrawingSurface& g, std::int64_t code, const Vec3& centre, const Vec3& toEye,
                       float factor, float kind);

// True when the filled outline that DrawAtomEllipsoid draws with the same
// arguments covers all of g, so that it hides everything drawn on g before
// it. Outlines that cannot reach that far are told apart without being
// traced. Overwrites the ellipsoid workspace; draws nothing.
bool AtomOutlineCoversSurface(Model& m, const DrawingSurface& g, std::int64_t code, const Vec3& centre,
                              const Vec3& toEye, float factor);

}  // namespace ovalyx
