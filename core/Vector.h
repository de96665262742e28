// Vector and 3x3 matrix arithmetic of the crystallographic core.
//
// Vec3 is a caller-owned 3-vector indexed like the model's tables: components
// 1, 2, 3 are used and slot 0 is unused (keep it 0). Write one as
// Vec3{0, x, y, z}. A vector is either fractional (components along the cell
// edges, measured with MetricTensor G) or in an orthonormal frame such as the
// view frame (measured plainly).
//
// Matrices act on row vectors: v(j) = sum over m of u(m) * M(m, j), and
// C = A x B is C(i, j) = sum over k of A(i, k) * B(k, j).
//
// Arithmetic is 32-bit float in the order written in Vector.cpp, except
// square roots, which are taken in double and rounded once to float. No
// routine allocates.
#pragma once

#include <array>
#include <cstdint>

#include "core/Model.h"

namespace ovalyx {

using Vec3 = std::array<float, 4>;  // [0] unused, [1..3] components

// Mode of NormalizeVector and CrossProduct: 1 or more means plain vectors,
// 0 or less fractional vectors under the metric.

// Plain dot product u1 v1 + u2 v2 + u3 v3.
float Dot3(const Vec3& u, const Vec3& v);

// u . G . v in Å² for fractional u, v; MetricDot(m, u, u) is the squared length.
float MetricDot(const Model& m, const Vec3& u, const Vec3& v);

// out = a - b; out may be a or b.
void Subtract3(const Vec3& a, const Vec3& b, Vec3& out);

// out = v / |v| (plain for mode >= 1, metric for mode <= 0). A vector whose
// length is not above 0 (zero, or a root that is not a number) leaves out
// untouched. out may be v.
void NormalizeVector(const Model& m, const Vec3& v, Vec3& out, std::int64_t mode);

// out = u x v. In metric mode (mode <= 0) the result is the fractional vector
// perpendicular under G to u and v, 1/V times as long as the true cross
// product (V the cell volume); callers use only its direction or normalise it.
// out may be u or v (the result is formed in a private copy).
void CrossProduct(const Model& m, const Vec3& u, const Vec3& v, Vec3& out, std::int64_t mode);

// Leaves in m.MatrixA three unit vectors as columns, a right-handed frame
// whose column 1 points along p:
//   |mode| == 1: (p, p x q, p x (p x q))    (normal in column 2)
//   otherwise:   (p, (p x q) x p, p x q)    (normal in column 3)
// Orthonormal under the metric for mode < 1, plainly for mode >= 1. Mode 0
// first sets p = (1,0,0) and q = (0,1,0) in the caller's vectors: the
// default view frame of the cell. A zero-length vector leaves its column zero.
void BuildOrthonormalFrame(Model& m, Vec3& p, Vec3& q, std::int64_t mode);

// a x b, each element summed in the same order as every product of the
// program, so that results agree to the bit.
Matrix3 MatrixProductOf(const Matrix3& a, const Matrix3& b);

// m.MatrixProduct = m.MatrixA x m.MatrixB; the operands are not changed.
void ComputeMatrixProduct(Model& m);

// Cosine of the angle between fractional u and v under the metric; 1.0 when
// either vector has length 0. Not clamped to [-1, 1].
float MetricCosine(const Model& m, const Vec3& u, const Vec3& v);

}  // namespace ovalyx
