/*
 * Computes lengths, angles, cross products and frames for vectors measured either plainly or
 * through the model's metric tensor. BuildOrthonormalFrame chains CrossProduct and NormalizeVector
 * and leaves its result in the model's MatrixA, which ComputeMatrixProduct later reads as its left
 * operand. The metric tables must therefore be filled before any metric-mode call.
 */
#include "core/Vector.h"

#include <cmath>

namespace ovalyx {

namespace {
float rootOf(float s) { return static_cast<float>(std::sqrt(static_cast<double>(s))); }
}  // namespace

float Dot3(const Vec3& u, const Vec3& v) { return u[1] * v[1] + u[2] * v[2] + u[3] * v[3]; }

float MetricDot(const Model& m, const Vec3& u, const Vec3& v) {
    const Matrix3& g = m.MetricTensor;
    float s = 0.0f;
    // With g(1,1) = 100 and u = v = (0.5, 0, 0) this gives 0.5 * (100 * 0.5) = 25, a length of 5.
    for (int i = 1; i <= 3; ++i) s = s + u[i] * (g(i, 1) * v[1] + g(i, 2) * v[2] + g(i, 3) * v[3]);
    return s;
}

void Subtract3(const Vec3& a, const Vec3& b, Vec3& out) {
    for (int i = 1; i <= 3; ++i) out[i] = a[i] - b[i];
}

void NormalizeVector(const Model& m, const Vec3& v, Vec3& out, std::int64_t mode) {
    float s = 0.0f;
    if (mode >= 1) {
        s = v[1] * v[1] + v[2] * v[2] + v[3] * v[3];
    } else {
        // Adds nine terms one by one, unlike MetricDot's grouped rows, so the last bits can differ
        // between the two.
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j) s = s + v[i] * m.MetricTensor(i, j) * v[j];
    }
    const float length = rootOf(s);
    if (!(length > 0.0f)) return;  // zero, or the root of a negative: no direction
    const Vec3 w = v;              // out may be v
    for (int i = 1; i <= 3; ++i) out[i] = w[i] / length;
}

void CrossProduct(const Model& m, const Vec3& u, const Vec3& v, Vec3& out, std::int64_t mode) {
    Vec3 w{};
    w[1] = u[2] * v[3] - u[3] * v[2];
    w[2] = u[3] * v[1] - u[1] * v[3];
    w[3] = u[1] * v[2] - u[2] * v[1];
    if (mode >= 1) {
        out[1] = w[1];
        out[2] = w[2];
        out[3] = w[3];
        return;
    }
    // Reciprocal components to fractional ones.
    const Matrix3& gs = m.ReciprocalMetric;
    for (int i = 1; i <= 3; ++i) out[i] = gs(i, 1) * w[1] + gs(i, 2) * w[2] + gs(i, 3) * w[3];
}

void BuildOrthonormalFrame(Model& m, Vec3& p, Vec3& q, std::int64_t mode) {
    if (mode == 0) {
        p = Vec3{0, 1, 0, 0};
        q = Vec3{0, 0, 1, 0};
    }
    const Vec3 e1 = p;
    Vec3 x{}, y{};
    // For p = (1,0,0), q = (0,1,0), mode 1 gives x = (0,0,1) and y = (0,-1,0); mode 2 gives x =
    // (0,1,0) and y = (0,0,1).
    if (mode == 1 || mode == -1) {
        CrossProduct(m, p, q, x, mode);
        CrossProduct(m, p, x, y, mode);
    } else {
        CrossProduct(m, p, q, y, mode);
        CrossProduct(m, y, p, x, mode);
    }
    const std::int64_t n = mode < 1 ? -1 : 1;
    // Must start at zero, since NormalizeVector skips writing for a zero length.
    Vec3 u1{}, u2{}, u3{};
    NormalizeVector(m, e1, u1, n);
    NormalizeVector(m, x, u2, n);
    NormalizeVector(m, y, u3, n);
    for (int j = 1; j <= 3; ++j) {
        m.MatrixA(j, 1) = u1[j];
        m.MatrixA(j, 2) = u2[j];
        m.MatrixA(j, 3) = u3[j];
    }
}

Matrix3 MatrixProductOf(const Matrix3& a, const Matrix3& b) {
    Matrix3 p;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) p(i, j) = a(i, 1) * b(1, j) + a(i, 2) * b(2, j) + a(i, 3) * b(3, j);
    return p;
}

void ComputeMatrixProduct(Model& m) { m.MatrixProduct = MatrixProductOf(m.MatrixA, m.MatrixB); }

float MetricCosine(const Model& m, const Vec3& u, const Vec3& v) {
    // One root serves both lengths: squared lengths 100 and 200 with a dot product of 100 give 100
    // / 141.42 = 0.7071.
    const float r = rootOf(MetricDot(m, u, u) * MetricDot(m, v, v));
    if (r > 0.0f) return MetricDot(m, u, v) / r;
    return 1.0f;
}

}  // namespace ovalyx
