// Independent double-precision references for the tests: a cell worked out
// from its six values, and the eigenpairs of a symmetric matrix by Jacobi
// rotations. Nothing here uses the program's own routines.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#include "core/Model.h"

namespace ovalyx::test {

using M3 = std::array<std::array<double, 3>, 3>;  // [row][column]
using V3 = std::array<double, 3>;

inline M3 Transpose(const M3& x) {
    M3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = x[j][i];
    return r;
}

inline M3 Multiply(const M3& x, const M3& y) {
    M3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r[i][j] += x[i][k] * y[k][j];
    return r;
}

inline M3 Inverse(const M3& x) {
    M3 r{};
    const double det = x[0][0] * (x[1][1] * x[2][2] - x[1][2] * x[2][1]) -
                       x[0][1] * (x[1][0] * x[2][2] - x[1][2] * x[2][0]) +
                       x[0][2] * (x[1][0] * x[2][1] - x[1][1] * x[2][0]);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
            r[i][j] = (x[i1][j1] * x[i2][j2] - x[i1][j2] * x[i2][j1]) / det;
        }
    return r;
}

inline double Dot(const V3& x, const V3& y) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; }

// A cell worked out in double: A has the cell edges as Cartesian columns,
// so r = A x for fractional x.
struct ReferenceCell {
    M3 a{}, ainv{}, g{}, gstar{};
    V3 recip{};  // a*, b*, c*

    ReferenceCell(double la, double lb, double lc, double alpha, double beta, double gamma) {
        const double pi = 3.14159265358979323846;
        const double ca = std::cos(alpha * pi / 180), cb = std::cos(beta * pi / 180);
        const double cg = std::cos(gamma * pi / 180), sg = std::sin(gamma * pi / 180);
        const double cy = (ca - cb * cg) / sg;
        const double cz = std::sqrt(1 - cb * cb - cy * cy);
        a = {{{la, lb * cg, lc * cb}, {0, lb * sg, lc * cy}, {0, 0, lc * cz}}};
        g = Multiply(Transpose(a), a);
        ainv = Inverse(a);
        gstar = Multiply(ainv, Transpose(ainv));
        for (int i = 0; i < 3; ++i) recip[i] = std::sqrt(gstar[i][i]);
    }

    V3 toCartesian(const V3& x) const {
        V3 r{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) r[i] += a[i][j] * x[j];
        return r;
    }
    V3 toFractional(const V3& r) const {
        V3 x{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) x[i] += ainv[i][j] * r[j];
        return x;
    }

    // The principal rms lengths (ascending) and Cartesian unit directions
    // (columns) of U(ij) as a CIF gives them: U11 U22 U33 U12 U13 U23.
    void principal(const std::array<double, 6>& u, V3& lengths, M3& directions) const;
};

// Eigenvalues (ascending) and unit eigenvectors (columns) of a symmetric
// matrix, by Jacobi rotations iterated until the off-diagonal part is gone.
inline void SymmetricEigen(M3 s, V3& values, M3& vectors) {
    M3 v{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    for (int sweep = 0; sweep < 50; ++sweep) {
        const double off = s[0][1] * s[0][1] + s[0][2] * s[0][2] + s[1][2] * s[1][2];
        const double diag = s[0][0] * s[0][0] + s[1][1] * s[1][1] + s[2][2] * s[2][2];
        if (off <= 1e-40 * diag || off == 0) break;
        for (int p = 0; p < 2; ++p)
            for (int q = p + 1; q < 3; ++q) {
                if (s[p][q] == 0) continue;
                const double theta = (s[q][q] - s[p][p]) / (2 * s[p][q]);
                const double t = (theta >= 0 ? 1 : -1) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
                const double c = 1 / std::sqrt(t * t + 1), sn = t * c;
                for (int k = 0; k < 3; ++k) {
                    const double skp = s[k][p], skq = s[k][q];
                    s[k][p] = c * skp - sn * skq;
                    s[k][q] = sn * skp + c * skq;
                }
                for (int k = 0; k < 3; ++k) {
                    const double spk = s[p][k], sqk = s[q][k];
                    s[p][k] = c * spk - sn * sqk;
                    s[q][k] = sn * spk + c * sqk;
                }
                for (int k = 0; k < 3; ++k) {
                    const double vkp = v[k][p], vkq = v[k][q];
                    v[k][p] = c * vkp - sn * vkq;
                    v[k][q] = sn * vkp + c * vkq;
                }
            }
    }
    std::array<int, 3> order{0, 1, 2};
    std::sort(order.begin(), order.end(), [&](int x, int y) { return s[x][x] < s[y][y]; });
    for (int k = 0; k < 3; ++k) {
        values[k] = s[order[k]][order[k]];
        for (int i = 0; i < 3; ++i) vectors[i][k] = v[i][order[k]];
    }
}

inline void ReferenceCell::principal(const std::array<double, 6>& u, V3& lengths, M3& directions) const {
    const double u12 = u[3], u13 = u[4], u23 = u[5];
    const M3 uij{{{u[0], u12, u13}, {u12, u[1], u23}, {u13, u23, u[2]}}};
    M3 ustar{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) ustar[i][j] = uij[i][j] * recip[i] * recip[j];
    V3 values{};
    SymmetricEigen(Multiply(Multiply(a, ustar), Transpose(a)), values, directions);
    for (int k = 0; k < 3; ++k) lengths[k] = values[k] < 0 ? -std::sqrt(-values[k]) : std::sqrt(values[k]);
}

// The least-squares plane through Cartesian points: its centroid and unit
// normal (the eigenvector of the smallest scatter).
inline void LeastSquaresPlane(const V3* points, int count, V3& centroid, V3& normal) {
    centroid = {0, 0, 0};
    for (int p = 0; p < count; ++p)
        for (int i = 0; i < 3; ++i) centroid[i] += points[p][i] / count;
    M3 s{};
    for (int p = 0; p < count; ++p)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) s[i][j] += (points[p][i] - centroid[i]) * (points[p][j] - centroid[j]);
    V3 values{};
    M3 vectors{};
    SymmetricEigen(s, values, vectors);
    normal = {vectors[0][0], vectors[1][0], vectors[2][0]};
}

}  // namespace ovalyx::test
