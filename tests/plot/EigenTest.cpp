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
TEST(SolveEigen3, StatusesEigenvaluesAndVectors) {
    struct Case {
        const char* name;
        Rows rows;
        int status;
        std::array<double, 3> lengths;
        double lengthTolerance;
        std::array<std::array<double, 3>, 3> columns;
        bool bisected = false;  // lengths near, but not exactly, the true values
    };
    const std::vector<Case> cases = {
        {"diag(1,2,3)", {{{1, 0, 0}, {0, 2, 0}, {0, 0, 3}}}, 0, {1, 2, 3}, 1e-6,
         {{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}},
        {"symmetric with off-diagonal terms", {{{2, 1, 0}, {1, 2, 0}, {0, 0, 5}}}, 0, {1, 3, 5}, 1e-6,
         {{{R, -R, 0}, {-R, -R, 0}, {0, 0, 1}}}},
        {"diag(1,1,3)", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 3}}}, -2, {1, 1, 3}, 5e-6, {{Zero, Zero, {0, 0, 1}}}},
        {"diag(3,3,1)", {{{3, 0, 0}, {0, 3, 0}, {0, 0, 1}}}, -4, {1, 3, 3}, 5e-6, {{{0, 0, 1}, Zero, Zero}}},
        {"identity", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, -6, {1, 1, 1}, 5e-6, {{Zero, Zero, Zero}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fx;
        fx.load(c.rows);
        fx.fillOutputs(9.0f);
        EXPECT_EQ(SolveEigen3(fx.m), c.status);
        for (int k = 1; k <= 3; ++k) {
            EXPECT_NEAR(fx.m.EllipsoidAxisLength(k), c.lengths[k - 1], c.lengthTolerance) << "length " << k;
            // The triple root comes from the bisection, unrefined: it lies
            // within the bisection's tolerance of 1, not on it.
            if (c.bisected) EXPECT_NE(fx.m.EllipsoidAxisLength(k), c.lengths[k - 1]) << "length " << k;
            for (int i = 1; i <= 3; ++i)
                EXPECT_NEAR(fx.m.EllipsoidSym(i, k), c.columns[k - 1][i - 1], 1e-6) << "column " << k << " row " << i;
        }
        EXPECT_EQ(fx.m.EllipsoidAxisLength(4), 9.0f);
        EXPECT_EQ(fx.m.EllipsoidAxisLength(5), 9.0f);
        EXPECT_TRUE(fx.messages.shown.empty());
    }
}

// General matrices, symmetric or (as a tensor times a metric) not: each
// formed column is a unit eigenvector and the eigenvalues ascend and keep
// the trace and the determinant.
TEST(SolveEigen3, GeneralMatricesGiveTrueEigenpairs) {
    struct Case {
        const char* name;
        Rows rows;
        std::array<double, 3> approx;  // expected eigenvalues, roughly
    };
    const std::vector<Case> cases = {
        {"non-symmetric", {{{0.04, 0.01, 0}, {0.002, 0.03, 0.001}, {0, 0.003, 0.05}}}, {0.028, 0.042, 0.050}},
        {"full symmetric", {{{4, 1, 0.5}, {1, 3, 0.2}, {0.5, 0.2, 2}}}, {0, 0, 0}},
        {"negative definite", {{{-0.03, 0.004, 0}, {0.004, -0.02, 0.002}, {0, 0.002, -0.01}}}, {0, 0, 0}},
        {"indefinite", {{{0.02, 0.01, 0.005}, {0.01, -0.01, 0.0}, {0.005, 0.0, 0.03}}}, {0, 0, 0}},
        {"tensor times monoclinic metric",
         {{{0.0004 * 56.25 + 0.00002 * (-21.2), 0.0, 0.0004 * (-21.2) + 0.00002 * 127.69},
           {0.0, 0.0003 * 84.64, 0.0},
           {0.00002 * 56.25 + 0.0002 * (-21.2), 0.0, 0.00002 * (-21.2) + 0.0002 * 127.69}}},
         {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fx;
        fx.load(c.rows);
        const int status = SolveEigen3(fx.m);
        ASSERT_EQ(status, 0);
        const Model& m = fx.m;
        double trace = 0, sum = 0;
        for (int k = 1; k <= 3; ++k) {
            trace += m.EllipseAxes(k, k);
            sum += m.EllipsoidAxisLength(k);
            if (c.approx[0] != 0) {
                EXPECT_NEAR(m.EllipsoidAxisLength(k), c.approx[k - 1], 1e-3);
            }
        }
        double det = 0;
        for (int j = 1; j <= 3; ++j) {
            const int j1 = j % 3 + 1, j2 = j1 % 3 + 1;
            det += static_cast<double>(m.EllipseAxes(1, j)) *
                   (static_cast<double>(m.EllipseAxes(2, j1)) * m.EllipseAxes(3, j2) -
                    static_cast<double>(m.EllipseAxes(2, j2)) * m.EllipseAxes(3, j1));
        }
        const double product = static_cast<double>(m.EllipsoidAxisLength(1)) * m.EllipsoidAxisLength(2) *
                               m.EllipsoidAxisLength(3);
        EXPECT_NEAR(product, det, 1e-5 * std::fabs(det) + 1e-12);
        EXPECT_LT(m.EllipsoidAxisLength(1), m.EllipsoidAxisLength(2));
        EXPECT_LT(m.EllipsoidAxisLength(2), m.EllipsoidAxisLength(3));
        EXPECT_NEAR(sum, trace, 1e-5 * (1 + std::fabs(trace)));
        // The bisection settles to 5e-7, which bounds how well the vectors fit.
        const double scale = std::fabs(m.EllipsoidAxisLength(1)) + std::fabs(m.EllipsoidAxisLength(3));
        const double tolerance = 1e-6 * std::max(1.0, scale);
        for (int k = 1; k <= 3; ++k) {
            const auto x = fx.column(k);
            EXPECT_NEAR(x[0] * x[0] + x[1] * x[1] + x[2] * x[2], 1.0, 1e-6);
            for (int i = 1; i <= 3; ++i) {
                double ex = 0;
                for (int j = 1; j <= 3; ++j) ex += static_cast<double>(m.EllipseAxes(i, j)) * x[j - 1];
                EXPECT_NEAR(ex, m.EllipsoidAxisLength(k) * x[i - 1], tolerance) << "column " << k;
            }
        }
    }
}

// Status 6 writes nothing; only a failed root search speaks.
TEST(SolveEigen3, FailuresLeaveOutputsAndReportOnlyNonConvergence) {
    const double nan = std::nan("");
    const double inf = INFINITY;
    struct Case {
        const char* name;
        Rows rows;
        std::vector<std::string> messages;
    };
    const std::vector<Case> cases = {
        {"zero matrix", {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}, {}},
        {"NaN element", {{{1, 0, 0}, {0, nan, 0}, {0, 0, 3}}}, {}},
        {"infinite element", {{{1, 0, 0}, {0, inf, 0}, {0, 0, 3}}}, {}},
        {"root met only in step 40", {{{0.001, 0, 0}, {0, 7e5, 0}, {0, 0, 7e5}}}, {"40 6 Eigen did not converge."}},
        {"no root in 40 steps", {{{1e-4, 0, 0}, {0, 1e7, 0}, {0, 0, 1e7}}}, {"41 6 Eigen did not converge."}},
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
        ASSERT_EQ(fx.messages.shown.size(), c.messages.size());
        for (std::size_t i = 0; i < c.messages.size(); ++i) {
            EXPECT_EQ(fx.messages.shown[i].message, c.messages[i]);
            EXPECT_EQ(fx.messages.shown[i].explanation, "");
            EXPECT_FALSE(fx.messages.shown[i].threeButtons);
        }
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
