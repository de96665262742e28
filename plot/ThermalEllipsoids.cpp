#include "plot/ThermalEllipsoids.h"

#include <cmath>
#include <cstddef>
#include <utility>

#include "core/Vector.h"
#include "plot/Eigen.h"

namespace ovalyx {

namespace {

constexpr double BFactor = 0.0506605918;     // 1 / (2 pi^2)
constexpr double BaseTwoFactor = 0.351152464;
constexpr double IsotropicBAbove = 0.2;      // a larger isotropic value is B, not U
constexpr double AuxiliaryCosine = 0.58;     // just above 1 / sqrt(3)
constexpr float DefaultSphere = 0.2f;        // Å
constexpr char SwappedOrder[] = "11 22 33 23 13 12 ";

std::size_t ix(int i) { return static_cast<std::size_t>(i); }

// Truncated thermal type; a code that is not a number or out of any
// sensible range comes back as -1, which the caller treats as unknown.
std::int64_t truncatedType(float code) {
    if (!(std::fabs(code) < 1.0e6f)) return -1;
    return static_cast<std::int64_t>(code);
}

void setSphere(Model& m, std::int64_t n, float length) {
    for (int k = 1; k <= 3; ++k) {
        m.AtomAxisLength(k, n) = length;
        for (int i = 1; i <= 3; ++i) m.AtomAxes(i, k, n) = m.Orientation(i, k);
    }
}

// sqrt(|lambda|) in double, negative when lambda is.
float signedRoot(float lambda) {
    const float root = static_cast<float>(std::sqrt(std::fabs(static_cast<double>(lambda))));
    return lambda < 0.0f ? -root : root;
}

bool isZero(const Vec3& v) { return v[1] == 0.0f && v[2] == 0.0f && v[3] == 0.0f; }

bool atomIsFinite(const Model& m, std::int64_t n) {
    for (int k = 1; k <= 3; ++k) {
        if (!std::isfinite(m.AtomAxisLength(k, n))) return false;
        for (int i = 1; i <= 3; ++i)
            if (!std::isfinite(m.AtomAxes(i, k, n))) return false;
    }
    return true;
}

// The principal axes of atom n from its anisotropic tensor T (fractional),
// whose product with the metric is already in EllipseAxes. Returns false
// when the atom must fall back to a sphere.
bool principalAxes(Model& m, std::int64_t n, int status) {
    if (status == EigenDistinct) {
        Vec3 u1{0.0f, m.EllipsoidSym(1, 1), m.EllipsoidSym(2, 1), m.EllipsoidSym(3, 1)};
        Vec3 u3{0.0f, m.EllipsoidSym(1, 3), m.EllipsoidSym(2, 3), m.EllipsoidSym(3, 3)};
        if (isZero(u1) || isZero(u3)) return false;  // a vector the solver could not form
        // (u1, u1 x u3, u1 x (u1 x u3)): right-handed, orthonormal under G.
        BuildOrthonormalFrame(m, u1, u3, -1);
        for (int k = 1; k <= 3; ++k) {
            m.AtomAxisLength(k, n) = signedRoot(m.EllipsoidAxisLength(k));
            for (int i = 1; i <= 3; ++i) m.AtomAxes(i, k, n) = m.MatrixA(i, k);
        }
        return true;
    }

    // Two equal eigenvalues: b is the distinct one; any unit vector of the
    // degenerate plane is a principal direction.
    const int b = status + 5;
    Vec3 d{0.0f, m.EllipsoidSym(1, b), m.EllipsoidSym(2, b), m.EllipsoidSym(3, b)};
    if (isZero(d)) return false;
    NormalizeVector(m, d, d, -1);

    Vec3 o{};
    for (int c = 1; c <= 3; ++c) {
        for (int i = 1; i <= 3; ++i) o[ix(i)] = m.Orientation(i, c);
        if (std::fabs(static_cast<double>(MetricDot(m, d, o))) < AuxiliaryCosine) break;
    }

    // The lengths are the eigenvalues' roots, the pair's own included: a
    // length measured along a direction picked in the pair's plane would
    // lie anywhere between the two.
    BuildOrthonormalFrame(m, d, o, -1);
    for (int i = 1; i <= 3; ++i) {
        const int a = ((i + b - 2) % 3) + 1;
        Vec3 f{0.0f, m.MatrixA(1, i), m.MatrixA(2, i), m.MatrixA(3, i)};
        m.AtomAxisLength(a, n) = signedRoot(m.EllipsoidAxisLength(a));
        for (int j = 1; j <= 3; ++j) m.AtomAxes(j, a, n) = f[ix(j)];
    }
    return true;
}

}  // namespace

bool IsotropicValueIsB(float value) { return static_cast<double>(value) > IsotropicBAbove; }

float IsotropicMeanSquare(float value) {
    return IsotropicValueIsB(value) ? static_cast<float>(static_cast<double>(value) * IsotropicBToU) : value;
}

void ComputeThermalEllipsoids(Model& m) {
    const bool swapped = m.AnisoOrder == SwappedOrder;

    for (std::int64_t n = 1; n <= m.AtomCount && n <= MaxAtoms; ++n) {
        // 1. Type and first value; an unusable first value gives a 0.2 Å sphere.
        std::int64_t t = truncatedType(m.AtomThermal(7, n));
        float v = m.AtomThermal(1, n);
        if (!(v > 0.0f) || !std::isfinite(v)) {
            v = DefaultSphere;
            t = 7;
        }
        // An unknown code would build its tensor from no factor of its own:
        // draw it as isotropic from its first value instead.
        if (t < 0 || t > 9) t = 6;

        // 2. Coefficients, with c4, c5, c6 always the 12, 13, 23 terms.
        float c[8];
        for (int i = 1; i <= 7; ++i) c[i] = m.AtomThermal(i, n);
        if (swapped) std::swap(c[4], c[6]);

        // 3. The odd b and B codes store twice the off-diagonal terms. Type 9
        //    holds U(ij) as CIF files and refinement programs give them, whose
        //    off-diagonal values are the tensor's own: halving them would
        //    distort every imported ellipsoid.
        if (t == 1 || t == 3 || t == 5)
            for (int i = 4; i <= 6; ++i) c[i] = c[i] * 0.5f;

        // 4. A b or B entry without a positive second diagonal term is isotropic.
        if (t <= 5 && c[2] <= 0.0f) t = 6;

        // 5. Isotropic and sphere atoms lie along the current view axes.
        if (t == 6 || t == 7) {
            if (t == 6) v = static_cast<float>(std::sqrt(static_cast<double>(IsotropicMeanSquare(v))));
            setSphere(m, n, v);
            continue;
        }

        // 6. The displacement tensor in fractional units.
        Matrix3 tensor;
        for (int i = 1; i <= 3; ++i)
            for (int j = i; j <= 3; ++j) {
                double f;
                if (t == 0 || t == 1) {
                    f = BFactor;
                } else if (t == 2 || t == 3) {
                    f = BaseTwoFactor;
                } else {
                    f = std::sqrt(static_cast<double>(m.ReciprocalMetric(j, j))) *
                        std::sqrt(static_cast<double>(m.ReciprocalMetric(i, i)));
                    if (t == 4 || t == 5) f = f * BFactor * 0.25;
                }
                if (i == j) {
                    tensor(i, i) = static_cast<float>(static_cast<double>(c[i]) * f);
                } else {
                    tensor(i, j) = static_cast<float>(static_cast<double>(c[i + j + 1]) * f);
                    tensor(j, i) = tensor(i, j);
                }
            }

        // 7. Eigenproblem of T x G: eigenvalues in Å², fractional eigenvectors.
        m.MatrixA = tensor;
        m.MatrixB = m.MetricTensor;
        ComputeMatrixProduct(m);
        m.EllipseAxes = m.MatrixProduct;
        // Cleared so that a vector the solver could not form reads as zero,
        // not as whatever the last drawing left here.
        m.EllipsoidSym.fill(0.0f);
        const int status = SolveEigen3(m);

        // 8. Not positive definite, all equal or unsolved: a sphere of the
        // mean size, negative when the tensor is not positive definite.
        bool done = false;
        if (status == EigenFailed) {
            // Nothing was written: take the mean from the trace, which is
            // the sum of the eigenvalues.
            const float trace = m.EllipseAxes(1, 1) + m.EllipseAxes(2, 2) + m.EllipseAxes(3, 3);
            float length = static_cast<float>(std::sqrt(std::fabs(static_cast<double>(trace)) / 3.0));
            if (trace < 0.0f) length = -length;
            setSphere(m, n, length);
            done = true;
        } else if (m.EllipsoidAxisLength(1) <= 0.0f ||
                   (status != EigenDistinct && status != EigenLowPair && status != EigenHighPair)) {
            const float sum = m.EllipsoidAxisLength(1) + m.EllipsoidAxisLength(2) + m.EllipsoidAxisLength(3);
            float length = static_cast<float>(std::sqrt(std::fabs(static_cast<double>(sum)) / 3.0));
            if (m.EllipsoidAxisLength(1) < 0.0f) length = -length;
            setSphere(m, n, length);
            done = true;
        }

        // 9, 10. Principal axes from the eigenvectors.
        if (!done && !principalAxes(m, n, status)) {
            const float sum = m.EllipsoidAxisLength(1) + m.EllipsoidAxisLength(2) + m.EllipsoidAxisLength(3);
            setSphere(m, n, static_cast<float>(std::sqrt(std::fabs(static_cast<double>(sum)) / 3.0)));
        }

        // Overflowing coefficients must not leave infinities for the drawings.
        if (!atomIsFinite(m, n)) setSphere(m, n, DefaultSphere);
    }
}

}  // namespace ovalyx
