/*
 * Checks the vector, frame and matrix routines that work on a Model, first with plain Cartesian
 * components and then in the skewed axes of a crystal cell. For the metric half, a cell is built
 * twice from the same six parameters: as a Model whose metric the routines use, and as Cartesian
 * edge vectors in double precision, so the expected values do not come from the code under test.
 * Vectors use elements 1 to 3, and element 0 stays zero. The frame tests read their results back
 * from the columns of MatrixA, which BuildOrthonormalFrame fills.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/Cell.h"
#include "core/Vector.h"

namespace ovalyx {
namespace {

// Independent double-precision model of a cell: Cartesian edge vectors.
struct CartesianCell {
    double e[3][3];  // e[k] = edge k in Å
    CartesianCell(double a, double b, double c, double al, double be, double ga) {
        const double d = 3.14159265358979323846 / 180.0;
        const double ca = std::cos(al * d), cb = std::cos(be * d), cg = std::cos(ga * d), sg = std::sin(ga * d);
        // Edge a lies along x and b in the xy plane, so cy follows from b·c = bc cos(al), that is
        // cg * cb + sg * cy = ca. cz then brings the direction of c to unit length. An angle ga of
        // 0 or 180 would make sg vanish.
        const double cy = (ca - cb * cg) / sg;
        const double cz = std::sqrt(1.0 - cb * cb - cy * cy);
        const double rows[3][3] = {{a, 0, 0}, {b * cg, b * sg, 0}, {c * cb, c * cy, c * cz}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) e[i][j] = rows[i][j];
    }
    void toCart(const Vec3& f, double out[3]) const {
        for (int j = 0; j < 3; ++j) out[j] = f[1] * e[0][j] + f[2] * e[1][j] + f[3] * e[2][j];
    }
    // The determinant of the edge rows, a · (b x c). For the hexagonal cell 5, 5, 12 with ga = 120
    // it is 5 * 4.330 * 12, about 259.8.
    double volume() const {
        return e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) - e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
               e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
    }
};

double dot(const double u[3], const double v[3]) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }
void cross(const double u[3], const double v[3], double o[3]) {
    o[0] = u[1] * v[2] - u[2] * v[1];
    o[1] = u[2] * v[0] - u[0] * v[2];
    o[2] = u[0] * v[1] - u[1] * v[0];
}

// Slots 1 to 3 take the edge lengths and 7 to 9 the angles in degrees. The metric is computed last
// because it derives from these values; changing a parameter afterwards needs another
// ComputeCellMetric.
Model cellModel(float a, float b, float c, float al, float be, float ga) {
    Model m;
    m.resetToStartup();
    m.CellParams(1) = a;
    m.CellParams(2) = b;
    m.CellParams(3) = c;
    m.CellParams(7) = al;
    m.CellParams(8) = be;
    m.CellParams(9) = ga;
    ComputeCellMetric(m);
    return m;
}

TEST(Vector, PlainRoutines) {
    Model m;
    const Vec3 u{0, 1, 2, 3}, v{0, -4, 0.5f, 2};
    EXPECT_FLOAT_EQ(Dot3(u, v), 3.0f);

    Vec3 d{};
    Subtract3(u, v, d);
    EXPECT_EQ(d, (Vec3{0, 5, 1.5f, 1}));
    Vec3 a = u;
    Subtract3(a, v, a);  // output may be an input
    EXPECT_EQ(a, d);

    Vec3 n{};
    NormalizeVector(m, Vec3{0, 3, 4, 0}, n, 1);
    EXPECT_FLOAT_EQ(n[1], 0.6f);
    EXPECT_FLOAT_EQ(n[2], 0.8f);
    EXPECT_FLOAT_EQ(n[3], 0.0f);
    // Input and output are the same object, so the length 2 must be taken before a component is
    // overwritten.
    Vec3 same{0, 0, 0, 2};
    NormalizeVector(m, same, same, 1);
    EXPECT_EQ(same, (Vec3{0, 0, 0, 1}));

    Vec3 c{};
    CrossProduct(m, Vec3{0, 1, 0, 0}, Vec3{0, 0, 1, 0}, c, 1);
    EXPECT_EQ(c, (Vec3{0, 0, 0, 1}));
    CrossProduct(m, u, v, c, 1);
    EXPECT_EQ(c, (Vec3{0, 2.5f, -14, 8.5f}));
}

TEST(Vector, ZeroLengthVectorsAreLeftAlone) {
    Model m = cellModel(5, 8, 12, 90, 90, 120);
    const Vec3 zero{};
    for (std::int64_t mode : {1, 0, -1}) {
        // The 7, 8, 9 are markers: they survive only if the routine returns without writing,
        // rather than storing zeros or a NaN from dividing by zero length.
        Vec3 out{0, 7, 8, 9};
        NormalizeVector(m, zero, out, mode);
        EXPECT_EQ(out, (Vec3{0, 7, 8, 9})) << "mode " << mode;
    }
    EXPECT_EQ(MetricCosine(m, zero, Vec3{0, 1, 0, 0}), 1.0f);
    EXPECT_EQ(MetricCosine(m, Vec3{0, 1, 0, 0}, zero), 1.0f);
}

TEST(Vector, MetricRoutinesMatchCartesianGeometry) {
    struct CellCase {
        float a, b, c, al, be, ga;
    };
    const CellCase cells[] = {{5.2f, 7.9f, 11.3f, 90, 104.5f, 90},   // monoclinic
                              {5, 5, 12, 90, 90, 120},               // hexagonal
                              {3.9f, 14.8f, 7.2f, 101, 96, 112}};     // triclinic
    const Vec3 us[] = {{0, 0.3f, -0.2f, 0.45f}, {0, 1, 0, 0}, {0, 0.12f, 0.7f, -0.33f}};
    const Vec3 vs[] = {{0, -0.1f, 0.6f, 0.25f}, {0, 0, 0, 1}, {0, 0.5f, 0.5f, 0.5f}};
    for (const auto& cc : cells) {
        // The sum of two angles is enough to tell the cells apart in a failure: 194.5, 210 and
        // 208.
        SCOPED_TRACE(cc.be + cc.ga);
        const Model m = cellModel(cc.a, cc.b, cc.c, cc.al, cc.be, cc.ga);
        const CartesianCell cart(cc.a, cc.b, cc.c, cc.al, cc.be, cc.ga);
        for (int k = 0; k < 3; ++k) {
            double uc[3], vc[3], w[3];
            cart.toCart(us[k], uc);
            cart.toCart(vs[k], vc);
            const double uv = dot(uc, vc), uu = dot(uc, uc), vv = dot(vc, vc);
            // The tolerance scales with the lengths, not with uv, because the product can vanish:
            // a · c is 0 in the hexagonal cell.
            EXPECT_NEAR(MetricDot(m, us[k], vs[k]), uv, 1e-4 * std::sqrt(uu * vv) + 1e-6);
            EXPECT_NEAR(MetricDot(m, us[k], us[k]), uu, 1e-5 * uu);
            EXPECT_NEAR(MetricCosine(m, us[k], vs[k]), uv / std::sqrt(uu * vv), 2e-5);

            // Metric cross product: fractional vector of (u x v) / V.
            Vec3 x{};
            CrossProduct(m, us[k], vs[k], x, 0);
            double xc[3];
            cart.toCart(x, xc);
            cross(uc, vc, w);
            // The length of the whole expected vector sets the tolerance, so a component that
            // nearly cancels is not held to a relative error of its own.
            const double scale = std::sqrt(dot(w, w)) / cart.volume();
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(xc[j], w[j] / cart.volume(), 1e-4 * scale);

            Vec3 n{};
            NormalizeVector(m, us[k], n, 0);
            EXPECT_NEAR(MetricDot(m, n, n), 1.0, 1e-5);
        }
    }
}

// Columns of MatrixA as vectors.
Vec3 column(const Model& m, int j) { return Vec3{0, m.MatrixA(1, j), m.MatrixA(2, j), m.MatrixA(3, j)}; }

// With p along x and q in the xy plane, the normal p x q is z. Mode 1 puts it in column 2, so
// column 3 is x x z = -y; mode 2 puts it in column 3 and leaves y for column 2.
TEST(Vector, PlainFramesFollowTheirMode) {
    Model m;
    struct Case {
        std::int64_t mode;
        Vec3 c1, c2, c3;
    };
    const Case cases[] = {{1, {0, 1, 0, 0}, {0, 0, 0, 1}, {0, 0, -1, 0}},
                          {2, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    for (const auto& t : cases) {
        Vec3 p{0, 2, 0, 0}, q{0, 3, 5, 0};
        BuildOrthonormalFrame(m, p, q, t.mode);
        EXPECT_EQ(column(m, 1), t.c1) << t.mode;
        EXPECT_EQ(column(m, 2), t.c2) << t.mode;
        EXPECT_EQ(column(m, 3), t.c3) << t.mode;
        EXPECT_EQ(p, (Vec3{0, 2, 0, 0}));  // only mode 0 overwrites the inputs
    }
}

TEST(Vector, ParallelOrZeroInputsLeaveColumnsZero) {
    Model m = cellModel(5, 8, 12, 90, 90, 120);
    for (std::int64_t mode : {1, 2, -1, -2}) {
        SCOPED_TRACE(mode);
        Vec3 p{0, 1, 1, 0}, q{0, 2, 2, 0};
        BuildOrthonormalFrame(m, p, q, mode);
        EXPECT_NE(column(m, 1), Vec3{});
        EXPECT_EQ(column(m, 2), Vec3{});
        EXPECT_EQ(column(m, 3), Vec3{});
        // The call before left a nonzero first column in the same model, so zeros here also show
        // that old columns are cleared.
        Vec3 z{}, r{0, 0, 1, 0};
        BuildOrthonormalFrame(m, z, r, mode);
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(column(m, j), Vec3{});
    }
}

TEST(Vector, MetricFramesAreRightHandedAndOrthonormal) {
    Model m = cellModel(5.2f, 7.9f, 11.3f, 90, 104.5f, 90);
    const Vec3 p0{0, 0.3f, 0.1f, -0.2f}, q0{0, 0.05f, 0.4f, 0.3f};
    for (std::int64_t mode : {-1, -2, 0}) {
        SCOPED_TRACE(mode);
        Vec3 p = p0, q = q0;
        BuildOrthonormalFrame(m, p, q, mode);
        const Vec3 c[4] = {{}, column(m, 1), column(m, 2), column(m, 3)};
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j)
                EXPECT_NEAR(MetricDot(m, c[i], c[j]), i == j ? 1.0 : 0.0, 2e-6) << i << j;
        // Right-handed: (c1 x c2) points along c3.
        Vec3 n{};
        // Mode 0 divides the product by the positive cell volume, which leaves its direction
        // alone; hence only the sign is tested.
        CrossProduct(m, c[1], c[2], n, 0);
        EXPECT_GT(MetricDot(m, n, c[3]), 0.0f);
        // Mode 0 replaces the inputs with the a and b axes, so its frame is checked against those
        // instead of p0 and q0.
        const Vec3 pp = mode == 0 ? Vec3{0, 1, 0, 0} : p0;
        const Vec3 qq = mode == 0 ? Vec3{0, 0, 1, 0} : q0;
        EXPECT_EQ(p, pp);
        EXPECT_EQ(q, qq);
        EXPECT_NEAR(MetricCosine(m, c[1], pp), 1.0, 1e-6);
        // The normal column is perpendicular to q; the in-plane one is on q's side (mode -2, 0)
        // or away from it (mode -1).
        const int normal = mode == -1 ? 2 : 3, inPlane = mode == -1 ? 3 : 2;
        EXPECT_NEAR(MetricDot(m, c[normal], qq), 0.0, 1e-5);
        // In mode -1 column 3 is c1 x (p x q), which points against the part of q perpendicular to
        // p. With the normal in column 3, column 2 is normal x c1 and points along that part.
        if (mode == -1)
            EXPECT_LT(MetricDot(m, c[inPlane], qq), 0.0f);
        else
            EXPECT_GT(MetricDot(m, c[inPlane], qq), 0.0f);
    }
}

TEST(Vector, MatrixProductRowsTimesColumns) {
    Model m;
    float k = 1;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            m.MatrixA(i, j) = k;
            m.MatrixB(i, j) = i == j ? 1.0f : 0.0f;
            k += 1;
        }
    ComputeMatrixProduct(m);
    EXPECT_EQ(m.MatrixProduct.data, m.MatrixA.data);

    m.MatrixB(1, 2) = 2;  // B = identity plus 2 at (1,2)
    ComputeMatrixProduct(m);
    // The identity cannot reveal the order of the factors, but this can: A times B changes column
    // 2, giving 2 + 2 * 1 = 4 in row 1, while B times A would change row 1 instead.
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(m.MatrixProduct(i, 2), m.MatrixA(i, 2) + 2 * m.MatrixA(i, 1));
    EXPECT_EQ(m.MatrixB(1, 2), 2.0f);
}

}  // namespace
}  // namespace ovalyx
