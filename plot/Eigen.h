// The 3x3 eigenproblem behind the principal axes of the thermal ellipsoids
// and the best plane.
#pragma once

#include "core/Model.h"

namespace ovalyx {

// Eigen statuses returned by SolveEigen3.
inline constexpr int EigenDistinct = 0;      // three distinct eigenvalues, three vectors
inline constexpr int EigenLowPair = -2;      // l1 = l2: only column 3 formed
inline constexpr int EigenHighPair = -4;     // l2 = l3: only column 1 formed
inline constexpr int EigenAllEqual = -6;     // l1 = l2 = l3: no column formed
inline constexpr int EigenFailed = 6;        // zero/NaN/infinite matrix or no convergence: nothing written

// Solves the eigenproblem of the matrix in m.EllipseAxes (read only; in
// general a symmetric tensor times MetricTensor, so not symmetric but with
// real eigenvalues). Works in double throughout: the eigenvalues are the
// roots of the characteristic polynomial to double precision, a singular
// matrix has an eigenvalue of exactly 0, and equal eigenvalues come out
// equal.
//
// Writes the eigenvalues in ascending order into m.EllipsoidAxisLength(1..3)
// (elements 4, 5 untouched) and into column k of m.EllipsoidSym the
// eigenvector of eigenvalue k, formed from those eigenvalues, of plain
// Euclidean length 1, with the sign the cross product gives; columns of
// coinciding eigenvalues become zero. The status is judged on the same
// eigenvalues. For -2 the formed column is 3, for -4 it is 1 (status + 5).
//
// Status 6 writes nothing, so the outputs keep what the previous call left:
// test the status before using them. A root search that does not settle
// (a safeguard; finite matrices settle) first shows
// "<steps> 6 Eigen did not converge." through m.messages().
int SolveEigen3(Model& m);

}  // namespace ovalyx
