#include "plot/ThermalEllipsoids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "support/Recorders.h"
#include "support/ReferenceGeometry.h"

namespace ovalyx {
namespace {

using M3 = std::array<std::array<double, 3>, 3>;  // [row][column]
using V3 = std::array<double, 3>;

constexpr double Pi = 3.14159265358979323846;

// A cell worked out in double, independently of the program's cell set-up:
// A has the cell edges as Cartesian columns, so r = A x for fractional x.
struct Cell {
    M3 a{}, ainv{}, g{}, gstar{};
    V3 recip{};  // a*, b*, c*

    Cell(double la, double lb, double lc, double alpha, double beta, double gamma) {
        const double ca = std::cos(alpha * Pi / 180), cb = std::cos(beta * Pi / 180);
        const double cg = std::cos(gamma * Pi / 180), sg = std::sin(gamma * Pi / 180);
        const double cy = (ca - cb * cg) / sg;
        const double cz = std::sqrt(1 - cb * cb - cy * cy);
        a = {{{la, lb * cg, lc * cb}, {0, lb * sg, lc * cy}, {0, 0, lc * cz}}};
        g = test::Multiply(test::Transpose(a), a);
        ainv = test::Inverse(a);
        gstar = test::Multiply(ainv, test::Transpose(ainv));
        for (int i = 0; i < 3; ++i) recip[i] = std::sqrt(gstar[i][i]);
    }

    V3 toCartesian(const V3& x) const {
        V3 r{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) r[i] += a[i][j] * x[j];
        return r;
    }

    // The metric, its inverse and the default view (axis 1 along a, axis 3
    // along a x b) into the model.
    void store(Model& m) const {
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j) {
                m.MetricTensor(i, j) = static_cast<float>(g[i - 1][j - 1]);
                m.ReciprocalMetric(i, j) = static_cast<float>(gstar[i - 1][j - 1]);
                m.Orientation(i, j) = static_cast<float>(ainv[i - 1][j - 1]);
            }
    }
};

// The principal rms lengths and Cartesian directions of the ellipsoid of
// U(ij) (the type-8 form) in the cell: U* -> Cartesian U -> eigenpairs.
struct Reference {
    V3 lengths{};
    M3 directions{};  // Cartesian unit vectors as columns
};
Reference reference(const Cell& cell, const std::array<double, 6>& u) {
    const double u12 = u[3], u13 = u[4], u23 = u[5];
    const M3 uij{{{u[0], u12, u13}, {u12, u[1], u23}, {u13, u23, u[2]}}};
    M3 ustar{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) ustar[i][j] = uij[i][j] * cell.recip[i] * cell.recip[j];
    const M3 ucart = test::Multiply(test::Multiply(cell.a, ustar), test::Transpose(cell.a));
    Reference r;
    V3 values{};
    test::SymmetricEigen(ucart, values, r.directions);
    for (int k = 0; k < 3; ++k) r.lengths[k] = std::sqrt(values[k]);
    return r;
}

struct Fixture {
    std::unique_ptr<Model> model = std::make_unique<Model>();
    test::RecordingMessages messages;
    Model& m = *model;
    Fixture() { m.Messages = &messages; }

    void setAtom(std::int64_t n, const std::array<double, 6>& c, double type) {
        for (int i = 1; i <= 6; ++i) m.AtomThermal(i, n) = static_cast<float>(c[i - 1]);
        m.AtomThermal(7, n) = static_cast<float>(type);
    }
    V3 axisCartesian(const Cell& cell, std::int64_t n, int k) const {
        return cell.toCartesian({m.AtomAxes(1, k, n), m.AtomAxes(2, k, n), m.AtomAxes(3, k, n)});
    }
};

double dot(const V3& x, const V3& y) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; }
V3 cross(const V3& x, const V3& y) {
    return {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
}

// The stored axes of atom n form a right-handed frame, orthonormal in Å.
void expectOrthonormalFrame(const Fixture& fx, const Cell& cell, std::int64_t n) {
    const V3 e1 = fx.axisCartesian(cell, n, 1), e2 = fx.axisCartesian(cell, n, 2), e3 = fx.axisCartesian(cell, n, 3);
    EXPECT_NEAR(dot(e1, e1), 1, 1e-5);
    EXPECT_NEAR(dot(e2, e2), 1, 1e-5);
    EXPECT_NEAR(dot(e3, e3), 1, 1e-5);
    EXPECT_NEAR(dot(e1, e2), 0, 1e-5);
    EXPECT_NEAR(dot(e1, e3), 0, 1e-5);
    EXPECT_NEAR(dot(e2, e3), 0, 1e-5);
    EXPECT_NEAR(dot(cross(e1, e2), e3), 1, 1e-5);
}

// Lengths and directions (up to sign) of atom n against the reference.
void expectEllipsoid(const Fixture& fx, const Cell& cell, std::int64_t n, const Reference& ref) {
    for (int k = 1; k <= 3; ++k) {
        EXPECT_NEAR(fx.m.AtomAxisLength(k, n), ref.lengths[k - 1], 2e-5 + 2e-4 * ref.lengths[k - 1])
            << "length " << k;
        const V3 e = fx.axisCartesian(cell, n, k);
        const V3 want{ref.directions[0][k - 1], ref.directions[1][k - 1], ref.directions[2][k - 1]};
        EXPECT_NEAR(std::fabs(dot(e, want)), 1, 1e-4) << "direction " << k;
    }
    expectOrthonormalFrame(fx, cell, n);
}

const Cell Cubic(10, 10, 10, 90, 90, 90);
const Cell Monoclinic(7.52, 9.18, 11.34, 90, 104.6, 90);
const Cell Triclinic(3.9, 14.8, 7.2, 101, 96, 112);

struct AnisoCase {
    const char* name;
    const Cell* cell;
    std::array<double, 6> u;  // U11 U22 U33 U12 U13 U23
};
const std::vector<AnisoCase> AnisoCases = {
    {"cubic, diagonal", &Cubic, {0.01, 0.04, 0.09, 0, 0, 0}},
    {"cubic, general", &Cubic, {0.03, 0.02, 0.05, 0.004, -0.006, 0.003}},
    {"monoclinic", &Monoclinic, {0.021, 0.034, 0.028, 0.0, -0.005, 0.0}},
    {"monoclinic, general", &Monoclinic, {0.045, 0.031, 0.052, 0.007, 0.012, -0.004}},
    {"triclinic", &Triclinic, {0.025, 0.018, 0.041, 0.003, 0.006, -0.002}},
    {"triclinic, elongated", &Triclinic, {0.012, 0.060, 0.020, -0.010, 0.002, 0.008}},
};

// U forms (types 8 and 9, both holding the tensor's own values as CIF files
// give them) against an independent double-precision computation.
TEST(ComputeThermalEllipsoids, UFormsMatchIndependentEigenproblem) {
    for (const AnisoCase& c : AnisoCases) {
        SCOPED_TRACE(c.name);
        Fixture fx;
        c.cell->store(fx.m);
        const auto& u = c.u;
        fx.setAtom(1, u, 8);
        fx.setAtom(2, u, 9);
        fx.m.AtomCount = 2;
        ComputeThermalEllipsoids(fx.m);
        const Reference ref = reference(*c.cell, u);
        for (std::int64_t n = 1; n <= 2; ++n) {
            SCOPED_TRACE(n == 1 ? "type 8" : "type 9");
            expectEllipsoid(fx, *c.cell, n, ref);
        }
        EXPECT_TRUE(fx.messages.shown.empty());
    }
}

// In a cubic cell the diagonal case lies exactly along a, b and c.
TEST(ComputeThermalEllipsoids, CubicDiagonalLiesAlongTheCellEdges) {
    Fixture fx;
    Cubic.store(fx.m);
    fx.setAtom(1, {0.01, 0.04, 0.09, 0, 0, 0}, 8);
    fx.m.AtomCount = 1;
    ComputeThermalEllipsoids(fx.m);
    const std::array<double, 3> lengths{0.1, 0.2, 0.3};
    for (int k = 1; k <= 3; ++k) {
        EXPECT_NEAR(fx.m.AtomAxisLength(k, 1), lengths[k - 1], 1e-6);
        for (int i = 1; i <= 3; ++i)
            EXPECT_NEAR(std::fabs(fx.m.AtomAxes(i, k, 1)), i == k ? 0.1 : 0.0, 1e-6) << "axis " << k;
    }
}

// The b and B forms (types 0-5) give the ellipsoid of the equivalent U.
TEST(ComputeThermalEllipsoids, BFormsGiveTheEllipsoidOfTheEquivalentU) {
    const double bFactor = 1 / (2 * Pi * Pi);
    for (const AnisoCase& c : AnisoCases) {
        SCOPED_TRACE(c.name);
        Fixture fx;
        c.cell->store(fx.m);
        std::array<double, 6> ustar{};  // U(ij) a*(i) a*(j)
        const int ii[6] = {0, 1, 2, 0, 0, 1}, jj[6] = {0, 1, 2, 1, 2, 2};
        for (int e = 0; e < 6; ++e) ustar[e] = c.u[e] * c.cell->recip[ii[e]] * c.cell->recip[jj[e]];
        for (int type = 0; type <= 5; ++type) {
            std::array<double, 6> coef{};
            for (int e = 0; e < 6; ++e) {
                double v;
                if (type <= 1) v = ustar[e] / bFactor;           // exponential b(ij)
                else if (type <= 3) v = ustar[e] / 0.351152464;  // base-2 b(ij)
                else v = c.u[e] / (bFactor * 0.25);             // B(ij)
                coef[e] = (type % 2 == 1 && e >= 3) ? 2 * v : v;
            }
            fx.setAtom(type + 1, coef, type);
        }
        fx.m.AtomCount = 6;
        ComputeThermalEllipsoids(fx.m);
        const Reference ref = reference(*c.cell, c.u);
        for (int type = 0; type <= 5; ++type) {
            SCOPED_TRACE("type " + std::to_string(type));
            expectEllipsoid(fx, *c.cell, type + 1, ref);
        }
    }
}

// Atoms that get three equal lengths along the current view axes.
TEST(ComputeThermalEllipsoids, IsotropicSphereAndUnusableValues) {
    const float justBelow = std::nextafter(0.2f, 0.0f);
    const auto root = [](float x) { return static_cast<float>(std::sqrt(static_cast<double>(x))); };
    const auto asU = [](float b) { return static_cast<float>(static_cast<double>(b) * 0.01266515); };
    const double nan = std::nan("");
    struct Case {
        const char* name;
        std::array<double, 6> c;
        double type;
        float length;
    };
    const std::vector<Case> cases = {
        {"Uiso", {0.05, 0, 0, 0, 0, 0}, 6, root(0.05f)},
        {"Biso", {20.0, 0, 0, 0, 0, 0}, 6, root(asU(20.0f))},
        {"0.2 is taken as B", {0.2, 0, 0, 0, 0, 0}, 6, root(asU(0.2f))},
        {"just below 0.2 is U", {justBelow, 0, 0, 0, 0, 0}, 6.9, root(justBelow)},
        {"sphere radius", {0.35, 0, 0, 0, 0, 0}, 7, 0.35f},
        {"first value 0", {0.0, 0.02, 0.02, 0, 0, 0}, 8, 0.2f},
        {"first value negative", {-0.01, 0.02, 0.02, 0, 0, 0}, 6, 0.2f},
        {"first value not a number", {nan, 0.02, 0.02, 0, 0, 0}, 8, 0.2f},
        {"B form without positive B22", {1.5, 0.0, 2.0, 0, 0, 0}, 4, root(asU(1.5f))},
        {"b form with negative b22", {0.03, -0.001, 0.002, 0, 0, 0}, 1, root(0.03f)},
        {"negative code with b22 <= 0", {0.04, 0.0, 0.0, 0, 0, 0}, -2, root(0.04f)},
        {"negative code", {0.04, 0.02, 0.02, 0, 0, 0}, -3, root(0.04f)},
        {"code above 9", {0.03, 0.02, 0.02, 0.001, 0, 0}, 12, root(0.03f)},
        {"code 10 after truncation", {0.3, 0.02, 0.02, 0, 0, 0}, 10.7, root(asU(0.3f))},
        {"code not a number", {0.03, 0.02, 0.02, 0, 0, 0}, nan, root(0.03f)},
        {"huge code", {0.03, 0.02, 0.02, 0, 0, 0}, 3e20, root(0.03f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fx;
        Triclinic.store(fx.m);
        // A turned view, so that copying Orientation is seen.
        for (int i = 1; i <= 3; ++i) {
            fx.m.Orientation(i, 1) = static_cast<float>(Triclinic.ainv[i - 1][1]);
            fx.m.Orientation(i, 2) = static_cast<float>(-Triclinic.ainv[i - 1][0]);
        }
        // The atom before it leaves a factor and eigenvalues behind.
        fx.setAtom(1, {0.025, 0.018, 0.041, 0.003, 0.006, -0.002}, 8);
        fx.setAtom(2, c.c, c.type);
        fx.m.AtomCount = 2;
        ComputeThermalEllipsoids(fx.m);
        for (int k = 1; k <= 3; ++k) {
            EXPECT_FLOAT_EQ(fx.m.AtomAxisLength(k, 2), c.length);
            for (int i = 1; i <= 3; ++i) EXPECT_EQ(fx.m.AtomAxes(i, k, 2), fx.m.Orientation(i, k));
        }
    }
}

// Tensors that end in the sphere fallback, and the degenerate pairs.
TEST(ComputeThermalEllipsoids, EqualEigenvaluesAndFallbacks) {
    Fixture fx;
    Cubic.store(fx.m);
    // Each cell edge carries exactly its squared length, so T x G is U.
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            fx.m.MetricTensor(i, j) = i == j ? 100.0f : 0.0f;
            fx.m.ReciprocalMetric(i, j) = i == j ? 0.01f : 0.0f;
            fx.m.Orientation(i, j) = i == j ? 0.1f : 0.0f;
        }
    fx.setAtom(1, {0.002, 0.002, 0.002, 0, 0, 0}, 2);     // all equal: a sphere
    fx.setAtom(2, {0.002, 0.002, 0.002, 0, 0, 0}, 0);
    fx.setAtom(3, {0.02, -0.01, 0.03, 0, 0, 0}, 9);       // not positive definite
    fx.setAtom(4, {0.01, 0.01, 0.04, 0, 0, 0}, 8);        // l1 = l2: distinct axis 3
    fx.setAtom(5, {0.04, 0.04, 0.01, 0, 0, 0}, 8);        // l2 = l3: distinct axis 1
    fx.m.AtomCount = 5;
    ComputeThermalEllipsoids(fx.m);

    const auto expectSphere = [&](std::int64_t n, double length, double tolerance) {
        for (int k = 1; k <= 3; ++k) {
            EXPECT_NEAR(fx.m.AtomAxisLength(k, n), length, tolerance) << "atom " << n;
            for (int i = 1; i <= 3; ++i) EXPECT_EQ(fx.m.AtomAxes(i, k, n), fx.m.Orientation(i, k));
        }
    };
    expectSphere(1, std::sqrt(0.002 * 0.351152464 * 100), 1e-5);
    expectSphere(2, std::sqrt(0.002 * 0.0506605918 * 100), 1e-5);
    expectSphere(3, -std::sqrt(0.04 / 3), 1e-6);

    const Cell& cell = Cubic;
    const auto axis = [&](std::int64_t n, int k) { return fx.axisCartesian(cell, n, k); };
    // Atom 4: axis 3 along c with 0.2, axes 1 and 2 in the ab plane with 0.1.
    EXPECT_NEAR(fx.m.AtomAxisLength(3, 4), 0.2, 1e-6);
    EXPECT_NEAR(std::fabs(axis(4, 3)[2]), 1, 1e-5);
    for (int k = 1; k <= 2; ++k) {
        EXPECT_NEAR(fx.m.AtomAxisLength(k, 4), 0.1, 1e-6);
        EXPECT_NEAR(axis(4, k)[2], 0, 1e-5);
    }
    // Atom 5: axis 1 along c with 0.1, axes 2 and 3 in the ab plane with 0.2.
    EXPECT_NEAR(fx.m.AtomAxisLength(1, 5), 0.1, 1e-6);
    EXPECT_NEAR(std::fabs(axis(5, 1)[2]), 1, 1e-5);
    for (int k = 2; k <= 3; ++k) {
        EXPECT_NEAR(fx.m.AtomAxisLength(k, 5), 0.2, 1e-6);
        EXPECT_NEAR(axis(5, k)[2], 0, 1e-5);
    }
    expectOrthonormalFrame(fx, cell, 4);
    expectOrthonormalFrame(fx, cell, 5);
    EXPECT_TRUE(fx.messages.shown.empty());
}

// A tensor the solver cannot resolve (here an off-diagonal product that
// overflows) takes its mean size from its own trace, not from eigenvalues
// some earlier work left behind. A tensor of large norm with a small axis
// is resolved.
TEST(ComputeThermalEllipsoids, SolverFailureUsesTheTrace) {
    Fixture fx;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            fx.m.MetricTensor(i, j) = i == j ? 100.0f : 0.0f;
            fx.m.ReciprocalMetric(i, j) = i == j ? 0.01f : 0.0f;
            fx.m.Orientation(i, j) = i == j ? 0.1f : 0.0f;
        }
    fx.m.EllipsoidAxisLength.fill(0.5f);
    fx.setAtom(1, {0.01, 0.01, 0.01, 3e38, 0, 0}, 0);
    fx.setAtom(2, {0.01, 0.04, 0.09, 0, 0, 0}, 8);
    fx.setAtom(3, {0.01, 0.01, 0.01, 3e38, 0, 0}, 0);
    fx.setAtom(4, {1e-4, 1e7, 1e7, 0, 0, 0}, 8);
    fx.m.AtomCount = 4;
    ComputeThermalEllipsoids(fx.m);
    EXPECT_TRUE(fx.messages.shown.empty());
    const double length = std::sqrt(0.01 * 0.0506605918 * 100);
    for (std::int64_t n : {1, 3})
        for (int k = 1; k <= 3; ++k) EXPECT_NEAR(fx.m.AtomAxisLength(k, n), length, 1e-6 * length);
    EXPECT_NEAR(fx.m.AtomAxisLength(3, 2), 0.3, 1e-6);
    const double lengths[3] = {0.01, std::sqrt(1e7), std::sqrt(1e7)};
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(fx.m.AtomAxisLength(k, 4), lengths[k - 1], 1e-6 * lengths[k - 1]);
}

// Principal rms lengths as the thermal listing prints them, against the
// independent reference: to 1e-6 Å, also where two axes are nearly equal,
// and with the directions of the distinct axes.
TEST(ComputeThermalEllipsoids, LengthsToTheirLastDigitWithNearlyEqualAxes) {
    const Cell twoNearlyEqual(5.0990, 15.0874, 20.8353, 90, 96.234, 90);
    const Cell published(14.3182, 15.9481, 19.1468, 96.137, 108.231, 113.501);
    struct Case {
        const char* name;
        const Cell* cell;
        std::array<double, 6> u;  // U11 U22 U33 U12 U13 U23
        std::array<double, 3> printed;  // five decimals, where known
    };
    std::vector<Case> cases = {
        {"two nearly equal axes", &twoNearlyEqual, {0.0112, 0.0113, 0.0265, -0.0001, 0.0009, -0.0013},
         {0.10520, 0.10639, 0.16391}},
        {"nearly a sphere", &published, {0.0200, 0.0201, 0.0202, 0.0001, -0.0001, 0.0001}, {}},
        {"a flat disc", &published, {0.0500, 0.0480, 0.0060, 0.0120, 0.0100, 0.0020}, {}},
        {"upper pair nearly equal", &Triclinic, {0.0300, 0.0305, 0.0120, 0.0040, 0.0010, -0.0010}, {}},
        // Within the solver's coincidence threshold: the listing still has
        // each axis's own length.
        {"a pair counted as equal", &Cubic, {0.0100, 0.0090, 0.01004, 0.0, 0.0, 0.0}, {0.09487, 0.10000, 0.10020}},
        {"a pair counted as equal, turned", &Monoclinic, {0.0250, 0.0200, 0.0250, 0.0, 0.00002, 0.0}, {}},
    };
    for (const AnisoCase& c : AnisoCases) cases.push_back({c.name, c.cell, c.u, {}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fx;
        c.cell->store(fx.m);
        fx.setAtom(1, c.u, 9);
        fx.m.AtomCount = 1;
        ComputeThermalEllipsoids(fx.m);
        // The reference from the values as stored.
        std::array<double, 6> stored{};
        for (int i = 0; i < 6; ++i) stored[i] = fx.m.AtomThermal(i + 1, 1);
        const Reference ref = reference(*c.cell, stored);
        for (int k = 1; k <= 3; ++k) {
            EXPECT_NEAR(fx.m.AtomAxisLength(k, 1), ref.lengths[k - 1], 1e-6) << "length " << k;
            if (c.printed[0] != 0) {
                EXPECT_NEAR(fx.m.AtomAxisLength(k, 1), c.printed[k - 1], 5e-6) << "length " << k;
            }
        }
        // A direction is fixed to the input's float rounding over the
        // eigenvalue's distance from the others.
        const V3 l2{ref.lengths[0] * ref.lengths[0], ref.lengths[1] * ref.lengths[1], ref.lengths[2] * ref.lengths[2]};
        for (int k : {1, 3}) {
            const double gap = k == 1 ? l2[1] - l2[0] : l2[2] - l2[1];
            if (gap < 5e-5) continue;  // a pair counted as equal: any direction in its plane
            const V3 e = fx.axisCartesian(*c.cell, 1, k);
            const V3 want{ref.directions[0][k - 1], ref.directions[1][k - 1], ref.directions[2][k - 1]};
            const V3 x = cross(e, want);
            const double angle = std::sqrt(dot(x, x) / dot(e, e));
            EXPECT_LT(angle, 1e-6 * l2[2] / gap) << "direction " << k;
        }
        expectOrthonormalFrame(fx, *c.cell, 1);
        EXPECT_TRUE(fx.messages.shown.empty());
    }
}

// The stored order "11 22 33 23 13 12 " exchanges rows 4 and 6.
TEST(ComputeThermalEllipsoids, AnisoOrderNamesTheOffDiagonalRows) {
    const Cell& cell = Monoclinic;
    const std::array<double, 6> u{0.045, 0.031, 0.052, 0.007, 0.012, -0.004};  // 12 13 23
    const Reference ref = reference(cell, u);
    struct Case {
        const char* order;
        std::array<double, 6> stored;
    };
    const std::vector<Case> cases = {
        {"", u},
        {"11 22 33 12 13 23 ", u},
        {"11 22 33 23 13 12 ", {u[0], u[1], u[2], u[5], u[4], u[3]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("order '") + c.order + "'");
        Fixture fx;
        cell.store(fx.m);
        fx.m.AnisoOrder = c.order;
        fx.setAtom(1, c.stored, 8);
        fx.m.AtomCount = 1;
        ComputeThermalEllipsoids(fx.m);
        expectEllipsoid(fx, cell, 1, ref);
    }
}

// Only atoms 1..AtomCount are written, and never beyond the table.
TEST(ComputeThermalEllipsoids, TouchesOnlyCountedAtoms) {
    for (std::int64_t count : {std::int64_t{0}, std::int64_t{2}, MaxAtoms + 5}) {
        SCOPED_TRACE(count);
        Fixture fx;
        Cubic.store(fx.m);
        for (std::int64_t n = 1; n <= 3; ++n) fx.setAtom(n, {0.02, 0.03, 0.04, 0, 0, 0}, 8);
        fx.m.AtomAxes.fill(5.0f);
        fx.m.AtomAxisLength.fill(5.0f);
        fx.m.AtomCount = count;
        ComputeThermalEllipsoids(fx.m);
        for (std::int64_t n = 1; n <= MaxAtoms; ++n)
            EXPECT_EQ(fx.m.AtomAxisLength(1, n) == 5.0f, n > count) << "atom " << n;
    }
}

// No finite input, however absurd, leaves NaN or infinity for the drawings.
TEST(ComputeThermalEllipsoids, ExtremeValuesStayFinite) {
    const float big = std::numeric_limits<float>::max();
    const std::vector<std::array<double, 6>> values = {
        {big, big, big, 0, 0, 0},
        {big, big, big, big, -big, big},
        {1e30, 1e-30, 1e30, 1e30, 0, -1e30},
        {1e-38, 1e-38, 1e-38, 0, 0, 0},
        {0.02, 1e38, 0.02, 0, 0, 0},
        {0.02, 0.03, 0.04, 1e37, 1e37, 1e37},
        {0.02, -big, 0.04, 0, 0, 0},
        {1e-4, 1e7, 1e7, 0, 0, 0},
    };
    const Cell tiny(0.01, 0.01, 0.01, 60, 60, 60);
    for (const Cell* cell : {&Cubic, &Triclinic, &tiny}) {
        Fixture fx;
        cell->store(fx.m);
        std::int64_t n = 0;
        for (const auto& v : values)
            for (int type = 0; type <= 9; ++type) fx.setAtom(++n, v, type);
        fx.m.AtomCount = n;
        ComputeThermalEllipsoids(fx.m);
        for (std::int64_t a = 1; a <= n; ++a)
            for (int k = 1; k <= 3; ++k) {
                ASSERT_TRUE(std::isfinite(fx.m.AtomAxisLength(k, a))) << "atom " << a;
                for (int i = 1; i <= 3; ++i) ASSERT_TRUE(std::isfinite(fx.m.AtomAxes(i, k, a))) << "atom " << a;
            }
    }
}

}  // namespace
}  // namespace ovalyx
