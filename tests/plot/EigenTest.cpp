#include "plot/Eigen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "support/Recorders.h"

namespace ovalyx {
namespace {

using Rows = std::array<std::array<double, 3>, 3>;

struct Fixture {
    std::unique_ptr<Model> model = std::make_unique<Model>();
    test::RecordingMessages messages;
    Model& m = *model;

    Fixture() { m.Messages = &messages; }

    void load(const Rows& rows) {
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j) m.EllipseAxes(i, j) = static_cast<float>(rows[i - 1][j - 1]);
    }
    // Marks every output so that untouched elements can be recognised.
    void fillOutputs(float mark) {
        m.EllipsoidAxisLength.fill(mark);
        m.EllipsoidSym.fill(mark);
    }
    std::array<double, 3> column(int k) const {
        return {m.EllipsoidSym(1, k), m.EllipsoidSym(2, k), m.EllipsoidSym(3, k)};
    }
};

constexpr double R = 0.70710678118654752;  // 1/sqrt(2)
constexpr double Z = 0.0;
const std::array<double, 3> Zero{Z, Z, Z};

// Exact statuses, eigenvalues and eigenvector signs of small matrices.
// Equal eigenvalues come out equal, not merely close.
TEST(SolveEigen3, StatusesEigenvaluesAndVectors) {
    struct Case {
        const char* name;
        Rows rows;
        int status;
        std::array<double, 3> lengths;
        std::array<std::array<double, 3>, 3> columns;
    };
    const std::vector<Case> cases = {
        {"diag(1,2,3)", {{{1, 0, 0}, {0, 2, 0}, {0, 0, 3}}}, 0, {1, 2, 3}, {{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}},
        {"symmetric with off-diagonal terms", {{{2, 1, 0}, {1, 2, 0}, {0, 0, 5}}}, 0, {1, 3, 5},
         {{{R, -R, 0}, {-R, -R, 0}, {0, 0, 1}}}},
        {"diag(1,1,3)", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 3}}}, -2, {1, 1, 3}, {{Zero, Zero, {0, 0, 1}}}},
        {"diag(3,3,1)", {{{3, 0, 0}, {0, 3, 0}, {0, 0, 1}}}, -4, {1, 3, 3}, {{{0, 0, 1}, Zero, Zero}}},
        {"identity", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, -6, {1, 1, 1}, {{Zero, Zero, Zero}}},
        {"0.0113 three times", {{{0.0113, 0, 0}, {0, 0.0113, 0}, {0, 0, 0.0113}}}, -6, {0.0113, 0.0113, 0.0113},
         {{Zero, Zero, Zero}}},
        {"rank one", {{{0, 0, 0}, {0, 0.02, 0}, {0, 0, 0}}}, -2, {0, 0, 0.02}, {{Zero, Zero, {0, 1, 0}}}},
        {"singular", {{{1, 1, 0}, {1, 1, 0}, {0, 0, 0.3}}}, 0, {0, 0.3, 2}, {{{R, -R, 0}, {0, 0, -1}, {R, R, 0}}}},
        {"singular, not symmetric", {{{0.5, 0.25, 0}, {2, 1, 0}, {0, 0, 0.7}}}, 0, {0, 0.7, 1.5}, {{{0.4472136, -0.8944272, 0}, {0, 0, -1}, {0.2425356, 0.9701425, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fx;
        fx.load(c.rows);
        fx.fillOutputs(9.0f);
        EXPECT_EQ(SolveEigen3(fx.m), c.status);
        for (int k = 1; k <= 3; ++k) {
            EXPECT_EQ(fx.m.EllipsoidAxisLength(k), static_cast<float>(c.lengths[k - 1])) << "length " << k;
            for (int i = 1; i <= 3; ++i)
                EXPECT_NEAR(fx.m.EllipsoidSym(i, k), c.columns[k - 1][i - 1], 1e-7) << "column " << k << " row " << i;
        }
        EXPECT_EQ(fx.m.EllipsoidAxisLength(4), 9.0f);
        EXPECT_EQ(fx.m.EllipsoidAxisLength(5), 9.0f);
        EXPECT_TRUE(fx.messages.shown.empty());
    }
}

// Neighbouring eigenvalues within 5e-5, absolutely (small tensors) or
// relative to the smaller one (large values), are one repeated value; just
// beyond, on either test, they are distinct.
TEST(SolveEigen3, CoincidenceThresholdFromBothSides) {
    const struct {
        const char* name;
        double d1, d2, d3;
        int status;
    } cases[] = {
        {"diag(0.01, 0.01002, 0.03)", 0.01, 0.01002, 0.03, -2},  // absolute
        {"diag(0.01, 0.01006, 0.03)", 0.01, 0.01006, 0.03, 0},
        {"diag(100, 100.004, 300)", 100, 100.004, 300, -2},  // relative
        {"diag(100, 100.006, 300)", 100, 100.006, 300, 0},
        {"diag(100, 300, 300.01)", 100, 300, 300.01, -4},  // the upper pair
        {"diag(100, 300, 300.02)", 100, 300, 300.02, 0},
        // Gaps of 4.9e-5 and 5.1e-5, absolute and relative: the threshold
        // cannot move either way by more than 2 percent unnoticed.
        {"diag(0.01, 0.010049, 0.03)", 0.01, 0.010049, 0.03, -2},
        {"diag(0.01, 0.010051, 0.03)", 0.01, 0.010051, 0.03, 0},
        {"diag(100, 100.0049, 300)", 100, 100.0049, 300, -2},
        {"diag(100, 100.0051, 300)", 100, 100.0051, 300, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fx;
        fx.load({{{c.d1, 0, 0}, {0, c.d2, 0}, {0, 0, c.d3}}});
        EXPECT_EQ(SolveEigen3(fx.m), c.status);
    }
}

// det(A - x I) of the matrix as stored, in long double: an independent
// judge of where its eigenvalues lie.
long double CharacteristicAt(const Matrix3& e, long double x) {
    long double a[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) a[i][j] = static_cast<long double>(e(i + 1, j + 1)) - (i == j ? x : 0.0L);
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

// Q diag(d) Q^T for a fixed rotation Q: a symmetric matrix with known
// eigenvalues and no axis along a coordinate.
Rows Rotated(double d1, double d2, double d3) {
    const double c1 = std::cos(0.7), s1 = std::sin(0.7), c2 = std::cos(1.1), s2 = std::sin(1.1);
    const double c3 = std::cos(-0.4), s3 = std::sin(-0.4);
    const Rows z{{{c1, -s1, 0}, {s1, c1, 0}, {0, 0, 1}}}, y{{{c2, 0, s2}, {0, 1, 0}, {-s2, 0, c2}}},
        x{{{1, 0, 0}, {0, c3, -s3}, {0, s3, c3}}};
    auto mul = [](const Rows& p, const Rows& q) {
        Rows r{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k) r[i][j] += p[i][k] * q[k][j];
        return r;
    };
    const Rows q = mul(mul(z, y), x);
    const double d[3] = {d1, d2, d3};
    Rows r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r[i][j] += q[i][k] * d[k] * q[j][k];
    return r;
}

// U*(ij) times the metric of a cell, as the ellipsoids give it to the
// solver: U11 U22 U33 U12 U13 U23 in Å², cell in Å and degrees.
Rows TensorTimesMetric(const std::array<double, 6>& cell, const std::array<double, 6>& u) {
    const double pi = 3.14159265358979323846;
    const double ca = std::cos(cell[3] * pi / 180), cb = std::cos(cell[4] * pi / 180), cg = std::cos(cell[5] * pi / 180);
    const Rows g{{{cell[0] * cell[0], cell[0] * cell[1] * cg, cell[0] * cell[2] * cb},
                  {cell[0] * cell[1] * cg, cell[1] * cell[1], cell[1] * cell[2] * ca},
                  {cell[0] * cell[2] * cb, cell[1] * cell[2] * ca, cell[2] * cell[2]}}};
    // a*(i) = sqrt of the diagonal of G^-1.
    const double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) -
                       g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                       g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
    const double recip[3] = {std::sqrt((g[1][1] * g[2][2] - g[1][2] * g[2][1]) / det),
                             std::sqrt((g[0][0] * g[2][2] - g[0][2] * g[2][0]) / det),
                             std::sqrt((g[0][0] * g[1][1] - g[0][1] * g[1][0]) / det)};
    const Rows uij{{{u[0], u[3], u[4]}, {u[3], u[1], u[5]}, {u[4], u[5], u[2]}}};
    Rows r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r[i][j] += uij[i][k] * recip[i] * recip[k] * g[k][j];
    return r;
}

// General matrices, symmetric or (as a tensor times a metric) not, among
// them near-equal and widely spread eigenvalues: every eigenvalue is a root
// of the matrix's own characteristic polynomial to the precision it is
// stored in, and every column is a unit eigenvector to that precision.
TEST(SolveEigen3, GeneralMatricesGiveTrueEigenpairs) {
    struct Case {
        const char* name;
        Rows rows;
        bool symmetric;
    };
    const std::vector<Case> cases = {
        {"non-symmetric", {{{0.04, 0.01, 0}, {0.002, 0.03, 0.001}, {0, 0.003, 0.05}}}, false},
        {"full symmetric", {{{4, 1, 0.5}, {1, 3, 0.2}, {0.5, 0.2, 2}}}, true},
        {"negative definite", {{{-0.03, 0.004, 0}, {0.004, -0.02, 0.002}, {0, 0.002, -0.01}}}, true},
        {"indefinite", {{{0.02, 0.01, 0.005}, {0.01, -0.01, 0.0}, {0.005, 0.0, 0.03}}}, true},
        {"tensor times monoclinic metric",
         {{{0.0004 * 56.25 + 0.00002 * (-21.2), 0.0, 0.0004 * (-21.2) + 0.00002 * 127.69},
           {0.0, 0.0003 * 84.64, 0.0},
           {0.00002 * 56.25 + 0.0002 * (-21.2), 0.0, 0.00002 * (-21.2) + 0.0002 * 127.69}}},
         false},
        {"two nearly equal axes in a monoclinic cell",
         TensorTimesMetric({5.0990, 15.0874, 20.8353, 90, 96.234, 90}, {0.0112, 0.0113, 0.0265, -0.0001, 0.0009, -0.0013}),
         false},
        {"nearly isotropic in a triclinic cell",
         TensorTimesMetric({14.3182, 15.9481, 19.1468, 96.137, 108.231, 113.501}, {0.0200, 0.0201, 0.0202, 0.0001, -0.0001, 0.0001}),
         false},
        {"lower pair 1.5e-4 apart", Rotated(1.0, 1.00015, 3.0), true},
        {"upper pair 7e-5 apart", Rotated(1.0, 3.0, 3.00021), true},
        {"a flat spread", Rotated(2e-5, 0.9, 1.4), true},
        {"scatter of a plane times a metric", TensorTimesMetric({14.3182, 15.9481, 19.1468, 96.137, 108.231, 113.501},
                                                                {0.0011, 0.0009, 0.0001, 0.0004, 0.0002, -0.0001}),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fx;
        fx.load(c.rows);
        ASSERT_EQ(SolveEigen3(fx.m), 0);
        const Model& m = fx.m;
        double norm = 0;
        for (float v : m.EllipseAxes.data) norm += static_cast<double>(v) * v;
        norm = std::sqrt(norm);
        EXPECT_LT(m.EllipsoidAxisLength(1), m.EllipsoidAxisLength(2));
        EXPECT_LT(m.EllipsoidAxisLength(2), m.EllipsoidAxisLength(3));
        for (int k = 1; k <= 3; ++k) {
            // A root lies within the rounding of the stored eigenvalue.
            const long double lambda = m.EllipsoidAxisLength(k);
            const long double delta = std::ldexp(std::fabs(lambda), -23) + 1e-15L * norm;
            EXPECT_LE(CharacteristicAt(m.EllipseAxes, lambda - delta) * CharacteristicAt(m.EllipseAxes, lambda + delta),
                      0.0L)
                << "eigenvalue " << k << " = " << static_cast<double>(lambda);

            const auto x = fx.column(k);
            EXPECT_NEAR(x[0] * x[0] + x[1] * x[1] + x[2] * x[2], 1.0, 3e-7);
            for (int i = 1; i <= 3; ++i) {
                double ex = 0;
                for (int j = 1; j <= 3; ++j) ex += static_cast<double>(m.EllipseAxes(i, j)) * x[j - 1];
                EXPECT_NEAR(ex, m.EllipsoidAxisLength(k) * x[i - 1], 4e-7 * norm) << "column " << k;
            }
        }
        if (c.symmetric)
            for (int k = 1; k <= 3; ++k)
                for (int l = k + 1; l <= 3; ++l) {
                    const auto x = fx.column(k), y = fx.column(l);
                    EXPECT_NEAR(x[0] * y[0] + x[1] * y[1] + x[2] * y[2], 0.0, 3e-7) << "columns " << k << ", " << l;
                }
    }
}

// A singular matrix (atoms exactly in a plane, tensors with a zero row)
// has an eigenvalue of exactly 0, not a rounding error of either sign that
// a caller would read as a spread.
TEST(SolveEigen3, SingularMatricesHaveAnExactZero) {
    const std::vector<Rows> cases = {
        {{{0.3, 0.7, 0.2}, {0.6, 1.4, 0.4}, {0.1, 0.9, 0.5}}},
        {{{0.0123, 0.0047, 0.0011}, {0.0246, 0.0094, 0.0022}, {0.0031, 0.0077, 0.0201}}},
        {{{1, 2, 3}, {2, 4, 6}, {3, 6, 9}}},
    };
    for (const Rows& rows : cases) {
        SCOPED_TRACE(rows[2][2]);
        Fixture fx;
        fx.load(rows);
        const int status = SolveEigen3(fx.m);
        EXPECT_TRUE(status == 0 || status == -2);
        EXPECT_EQ(fx.m.EllipsoidAxisLength(1), 0.0f);
        EXPECT_FALSE(std::signbit(fx.m.EllipsoidAxisLength(1)));
        if (status == -2) {
            EXPECT_EQ(fx.m.EllipsoidAxisLength(2), 0.0f);
            EXPECT_FALSE(std::signbit(fx.m.EllipsoidAxisLength(2)));
        }
    }
}

// Status 6 writes nothing and, for a matrix that is zero or not finite,
// says nothing.
TEST(SolveEigen3, UnusableMatricesLeaveOutputsAndSayNothing) {
    const double nan = std::nan("");
    const double inf = INFINITY;
    struct Case {
        const char* name;
        Rows rows;
    };
    const std::vector<Case> cases = {
        {"zero matrix", {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}},
        {"NaN element", {{{1, 0, 0}, {0, nan, 0}, {0, 0, 3}}}},
        {"infinite element", {{{1, 0, 0}, {0, inf, 0}, {0, 0, 3}}}},
        {"infinite off-diagonal element", {{{1, -inf, 0}, {0, 2, 0}, {0, 0, 3}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fx;
        fx.load(c.rows);
        fx.fillOutputs(7.5f);
        EXPECT_EQ(SolveEigen3(fx.m), 6);
        for (int k = 0; k <= 5; ++k) EXPECT_EQ(fx.m.EllipsoidAxisLength(k), 7.5f);
        for (int i = 0; i <= 3; ++i)
            for (int j = 0; j <= 3; ++j) EXPECT_EQ(fx.m.EllipsoidSym(i, j), 7.5f);
        EXPECT_TRUE(fx.messages.shown.empty());
    }
}

// A small eigenvalue beside large ones is found to the precision of the
// matrix's norm: the root search does not give up on matrices of large norm.
TEST(SolveEigen3, SmallRootsOfLargeMatrices) {
    struct Case {
        const char* name;
        Rows rows;
        int status;
        std::array<double, 3> lengths;
    };
    const std::vector<Case> cases = {
        {"diag(0.001, 7e5, 7e5)", {{{0.001, 0, 0}, {0, 7e5, 0}, {0, 0, 7e5}}}, -4, {0.001, 7e5, 7e5}},
        {"diag(1e-4, 1e7, 1e7)", {{{1e-4, 0, 0}, {0, 1e7, 0}, {0, 0, 1e7}}}, -4, {1e-4, 1e7, 1e7}},
        {"diag(1e-4, 1e7, 2e7)", {{{1e-4, 0, 0}, {0, 1e7, 0}, {0, 0, 2e7}}}, 0, {1e-4, 1e7, 2e7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fx;
        fx.load(c.rows);
        EXPECT_EQ(SolveEigen3(fx.m), c.status);
        const double norm = c.lengths[2];
        for (int k = 1; k <= 3; ++k)
            EXPECT_NEAR(fx.m.EllipsoidAxisLength(k), c.lengths[k - 1], 1e-7 * c.lengths[k - 1] + 1e-14 * norm)
                << "length " << k;
        EXPECT_EQ(fx.column(1), (std::array<double, 3>{1, 0, 0}));
        EXPECT_TRUE(fx.messages.shown.empty());
    }
}

// The input matrix is read only, and a second call gives the same result.
TEST(SolveEigen3, LeavesItsInputAlone) {
    Fixture fx;
    fx.load({{{0.04, 0.01, 0}, {0.002, 0.03, 0.001}, {0, 0.003, 0.05}}});
    const Matrix3 before = fx.m.EllipseAxes;
    ASSERT_EQ(SolveEigen3(fx.m), 0);
    EXPECT_EQ(fx.m.EllipseAxes.data, before.data);
    const auto lengths = fx.m.EllipsoidAxisLength.data;
    const auto vectors = fx.m.EllipsoidSym.data;
    ASSERT_EQ(SolveEigen3(fx.m), 0);
    EXPECT_EQ(fx.m.EllipsoidAxisLength.data, lengths);
    EXPECT_EQ(fx.m.EllipsoidSym.data, vectors);
}

}  // namespace
}  // namespace ovalyx
