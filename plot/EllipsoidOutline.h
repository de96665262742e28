// One ellipsoid at a time: its axes and quadratic form in the view frame,
// points of an ellipse given by two conjugate semi-axes, and their canvas
// positions. All work is done in the model's ellipsoid workspace
// (EllipsoidSym, EllipsoidView, EllipsoidAxisLength, EllipsoidForm,
// EllipseAxes, EllipsePoints, OutlineCanvas), which the next call overwrites.
#pragma once

#include <cstdint>

#include "core/Model.h"
#include "core/Vector.h"
#include "plot/DrawingSurface.h"

namespace ovalyx {

// Smallest semi-axis length, in Å, used when a form weight 1/L² is formed;
// a zero axis is taken as this long so the form stays finite.
inline constexpr float MinSemiAxis = 1.0e-6f;

// Sets up the ellipsoid of the atom image named by an atom designator code:
// EllipsoidSym = the atom's principal axes turned by the code's symmetry
// operation (fractional); EllipsoidView = those axes in the frame the mode
// picks; EllipsoidAxisLength(1..3) = rms lengths in Å, times HydrogenScale
// for a name starting with H or h; EllipsoidForm Q = V diag(w) Vᵀ.
//   mode 2 / -2:        V through PanelMatrix, w = 1/L² / L²
//   mode >= 3 / 0, <= -3: V through DrawMatrix, w = 1/L² / L²
//   mode 1:             V = MetricTensor x EllipsoidSym, w = 1/L²
//   mode -1:            V = EllipsoidSym, w = L²
// With mode 2 a view-frame offset p from the centre is on the ellipsoid when
// p·Q·p = 1.
void PrepareEllipsoid(Model& m, std::int64_t code, std::int64_t mode);

// u · Q · v with Q = EllipsoidForm.
float EllipsoidFormDot(const Model& m, const Vec3& u, const Vec3& v);

// Points A cos θ + B sin θ, θ = (n - 1) * 2π / 128, of the ellipse with
// conjugate semi-axes A, B (EllipseAxes columns 1, 2) into EllipsePoints
// column n, by repeated bisection: after L levels (0..5) exactly the points
// with n - 1 a multiple of 2^(5 - L) are set; other columns keep old values.
// Levels outside 0..5 are taken as the nearest of the two.
void GenerateEllipsePoints(Model& m, std::int64_t levels);

// Canvas positions (OutlineCanvas column c + targetOffset) of the points
// EllipsePoints column c + sourceOffset placed about a view-frame centre,
// for c = first, first + step, ... while c has not passed last, with the
// canvas mapping of the current panel and, under perspective, each point's
// own factor. A step of 0 projects nothing; a column outside the tables is
// skipped.
void ProjectOutlineToCanvas(Model& m, std::int64_t sourceOffset, std::int64_t targetOffset, const Vec3& centre,
                            std::int64_t first, std::int64_t last, std::int64_t step, const DrawingSurface& g);

}  // namespace ovalyx
