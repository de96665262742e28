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

}  // namespace ovalyx
