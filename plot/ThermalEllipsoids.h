// Principal axes of every atom's thermal ellipsoid.
#pragma once

#include "core/Model.h"

namespace ovalyx {

// For atoms 1..AtomCount turns the six coefficients AtomThermal(1..6, n), in
// the order AnisoOrder names, and the thermal type AtomThermal(7, n)
// (truncated; 0-5 b/B forms, 6 isotropic, 7 sphere, 8-9 U forms) into
// AtomAxisLength(1..3, n), the rms displacements in Å in ascending order,
// and AtomAxes(., k, n), the principal directions as fractional vectors of
// unit metric length (a right-handed frame orthonormal under MetricTensor).
//
// Isotropic and sphere atoms, atoms with a first value <= 0 and tensors the
// solver cannot resolve or that are not positive definite get three equal
// lengths along the columns of Orientation (negative lengths when the
// smallest eigenvalue is negative). Reads MetricTensor, ReciprocalMetric and
// Orientation; overwrites the scratch matrices and the ellipsoid workspace.
// Entries above AtomCount are left alone.
void ComputeThermalEllipsoids(Model& m);

// B (Å²) times this is U: about 1 / (8 pi^2), the factor type 6 uses.
inline constexpr double IsotropicBToU = 0.01266515;

// Whether type 6 takes `value` for B: above 0.2 once widened to double (a
// 32-bit 0.2 is just above), otherwise for U.
bool IsotropicValueIsB(float value);

// The mean-square displacement (Å²) that type 6 draws for a positive value:
// the value itself as U, or B times IsotropicBToU rounded to 32 bits.
float IsotropicMeanSquare(float value);

}  // namespace ovalyx
