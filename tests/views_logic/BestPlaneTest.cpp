#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/ADC.h"
#include "core/AtomRuns.h"
#include "core/EquivalentPositions.h"
#include "core/Vector.h"
#include "plot/Eigen.h"
#include "plot/ViewRotation.h"
#include "support/CoreFixtures.h"
#include "support/FixtureStructure.h"
#include "support/Recorders.h"
#include "support/ReferenceGeometry.h"
#include "views/logic/BestPlane.h"

using namespace ovalyx;

namespace {

struct Point {
    double x, y, z;
};

Vec3 Column(const Matrix3& a, int j) { return Vec3{0.0f, a(1, j), a(2, j), a(3, j)}; }

// A model with the given cell, one identity operation, and the points as
// atoms 1.. (fractional), all of them selected in the home cell.
struct BestPlaneModel {
    Model m;
    test::RecordingMessages messages;

    BestPlaneModel(float a, float b, float c, float alpha, float beta, float gamma) {
        m.resetToStartup();
        m.Messages = &messages;
        test::SetUpCell(m, a, b, c, alpha, beta, gamma);
        m.SymCount = 1;
        for (int i = 1; i <= 3; ++i) m.SymRot(i, i, 1) = 1.0f;
    }
    void select(const std::vector<Point>& fractional) {
        m.AtomCount = m.ListCount = static_cast<std::int64_t>(fractional.size());
        for (std::int64_t n = 1; n <= m.AtomCount; ++n) {
            const Point& p = fractional[static_cast<std::size_t>(n - 1)];
            const float xyz[3] = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
            for (int i = 1; i <= 3; ++i) m.AtomXYZ(i, n) = m.ListXYZ(i, n) = xyz[i - 1];
            m.ListADC(n) = MakeADC(n, 5, 5, 5, 1);
        }
    }
    // Points in Å of an orthogonal cell, stored as fractions.
    void selectCartesian(const std::vector<Point>& angstrom) {
        std::vector<Point> f;
        for (const Point& p : angstrom) f.push_back({p.x / m.CellParams(1), p.y / m.CellParams(2), p.z / m.CellParams(3)});
        select(f);
    }
    std::vector<std::string> shown() const {
        std::vector<std::string> texts;
        for (const auto& s : messages.shown) texts.push_back(s.message);
        return texts;
    }
};

// The orientation is orthonormal under the metric and right-handed (a
// left-handed one would draw the mirror image of the structure).
void ExpectRightHandedFrame(const Model& m, const Matrix3& o) {
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            EXPECT_NEAR(MetricDot(m, Column(o, i), Column(o, j)), i == j ? 1.0 : 0.0, 2e-5) << i << "," << j;
    const double det = o(1, 1) * (o(2, 2) * o(3, 3) - o(3, 2) * o(2, 3)) -
                       o(1, 2) * (o(2, 1) * o(3, 3) - o(3, 1) * o(2, 3)) +
                       o(1, 3) * (o(2, 1) * o(3, 2) - o(3, 1) * o(2, 2));
    EXPECT_GT(det, 0.0);
}

double AbsCosine(const Model& m, const Vec3& u, const Vec3& v) { return std::fabs(MetricCosine(m, u, v)); }

}  // namespace

// Fewer than three selected places define no plane. Choosing more helps
// only when the structure has three atoms or more; otherwise the message
// says that the structure itself has too few.
// One or two atoms: whether choosing can help depends on the places their
// images under the operations give, lattice repeats (whole cells and
// centring) counted once. Nothing is selected; the message says which.
TEST(BestPlane, TooFewSelectedAdvisesChoosingWhereTheImagesGiveAPlane) {
    const std::string choose = BestPlaneTooFewAtomsMessage, tooSmall = StructureTooSmallForPlaneMessage;
    const std::vector<std::string> identity = {"x,y,z"}, inversion = {"x,y,z", "-x,-y,-z"};
    const struct {
        const char* what;
        std::vector<std::string> operations;
        std::vector<Point> atoms;
        std::string message;
    } cases[] = {
        {"two atoms and their inversion images", inversion, {{0.1, 0.2, 0.3}, {0.4, 0.1, 0.2}}, choose},
        {"two atoms in P1", identity, {{0.1, 0.2, 0.3}, {0.4, 0.1, 0.2}}, tooSmall},
        {"one atom and its inversion image", inversion, {{0.1, 0.2, 0.3}}, tooSmall},
        {"two atoms on centres of inversion", inversion, {{0.0, 0.0, 0.0}, {0.5, 0.5, 0.5}}, tooSmall},
        {"one atom on a centre of inversion, one beside it", inversion, {{0.5, 0.0, 0.0}, {0.1, 0.2, 0.3}}, choose},
        {"one atom, a two-fold axis and a mirror", {"x,y,z", "-x,y,-z", "x,-y,z", "-x,-y,-z"},
         {{0.1, 0.2, 0.3}}, choose},
        {"one atom, its body-centred repeat and inversion", {"x,y,z", "x+1/2,y+1/2,z+1/2", "-x,-y,-z",
                                                              "-x+1/2,-y+1/2,-z+1/2"},
         {{0.1, 0.2, 0.3}}, tooSmall},
        {"one atom on a three-fold axis, R-centred", {"x,y,z", "x+2/3,y+1/3,z+1/3", "x+1/3,y+2/3,z+2/3"},
         {{0.0, 0.0, 0.2}}, tooSmall},
        {"an image within the list's tolerance of a repeat", inversion, {{0.5, 0.5, 0.5004}, {0.0, 0.0, 0.0}},
         tooSmall},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BestPlaneModel t(10, 10, 10, 90, 90, 90);
        t.select(c.atoms);
        t.m.ListCount = 0;
        t.m.SymCount = 0;
        for (const std::string& card : c.operations) ASSERT_TRUE(ParseEquivalentPosition(t.m, card)) << card;
        EXPECT_FALSE(BestPlane(t.m, 0));
        EXPECT_EQ(t.shown(), std::vector<std::string>{c.message});
        EXPECT_EQ(StructureGivesAPlane(t.m), c.message == choose);
    }
}

TEST(BestPlane, FewerThanThreeAtomsAreRefusedWithoutChange) {
    const std::string tooFew = StructureTooSmallForPlaneMessage;
    const struct {
        std::int64_t atoms, listed;
        std::string message;
    } cases[] = {
        {3, 0, BestPlaneTooFewAtomsMessage}, {3, 2, BestPlaneTooFewAtomsMessage},
        {2, 2, tooFew}, {2, 1, tooFew}, {1, 1, tooFew}, {1, 0, tooFew},
        {0, 0, StructureHasNoAtomsMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.atoms << " atoms, " << c.listed << " listed");
        BestPlaneModel t(10, 10, 10, 90, 90, 90);
        t.select({{0.1, 0.2, 0.3}, {0.4, 0.1, 0.2}, {0.3, 0.3, 0.1}});
        t.m.AtomCount = c.atoms;
        t.m.ListCount = c.listed;
        t.m.ViewOrigin(1) = 0.7f;
        const Matrix3 before = t.m.Orientation;
        EXPECT_FALSE(BestPlane(t.m, 0));
        EXPECT_EQ(t.shown(), std::vector<std::string>{c.message});
        EXPECT_EQ(t.m.ViewOrigin(1), 0.7f);
        EXPECT_EQ(t.m.Orientation.data, before.data);
    }
    // Images of two atoms at three places do define one.
    BestPlaneModel t(10, 10, 10, 90, 90, 90);
    t.select({{0.1, 0.2, 0.3}, {0.4, 0.1, 0.2}, {0.3, 0.3, 0.1}});
    t.m.AtomCount = 2;
    EXPECT_TRUE(BestPlane(t.m, 0));
    EXPECT_TRUE(t.shown().empty());
}

TEST(BestPlane, ThreeDifferentSpreadsLookAlongThePlaneNormalInAnObliqueCell) {
    // A flat scatter in the ab plane of a monoclinic cell, spread most along a.
    BestPlaneModel t(10, 8, 12, 90, 110, 90);
    t.select({{0.2, 0.5, 0.5}, {0.8, 0.5, 0.5}, {0.5, 0.45, 0.5}, {0.5, 0.6, 0.5}, {0.35, 0.52, 0.5}});
    ASSERT_TRUE(BestPlane(t.m, 0));
    EXPECT_TRUE(t.shown().empty());
    ExpectRightHandedFrame(t.m, t.m.Orientation);
    const Vec3 a{0, 1, 0, 0}, b{0, 0, 1, 0};
    EXPECT_NEAR(AbsCosine(t.m, Column(t.m.Orientation, 3), a), 0.0, 1e-4);  // normal to the plane
    EXPECT_NEAR(AbsCosine(t.m, Column(t.m.Orientation, 3), b), 0.0, 1e-4);
    EXPECT_NEAR(AbsCosine(t.m, Column(t.m.Orientation, 1), a), 1.0, 1e-4);  // across along the spread
    EXPECT_NEAR(t.m.ViewOrigin(1), 0.47f, 1e-6);  // the centroid
    EXPECT_NEAR(t.m.ViewOrigin(2), 0.514f, 1e-6);
    EXPECT_NEAR(t.m.ViewOrigin(3), 0.5f, 1e-6);

    // Only the positions count: a second press from another view gives the same.
    const Matrix3 first = t.m.Orientation;
    RotateOrientation(t.m, 2, 0.7f);
    ASSERT_TRUE(BestPlane(t.m, 0));
    EXPECT_EQ(t.m.Orientation.data, first.data);
}

TEST(BestPlane, TwoFoldSpreadsGiveRightHandedFramesThatFollowTheShape) {
    // Along a line with equal small spreads across it: the line runs up the
    // screen. A regular ring (here the fixture's tilted hexagon): seen face-on.
    {
        BestPlaneModel t(10, 11, 12, 90, 90, 90);
        t.selectCartesian({{3, 5, 6}, {7, 5, 6}, {5, 5.1, 6}, {5, 4.9, 6}, {5, 5, 6.1}, {5, 5, 5.9}});
        ASSERT_TRUE(BestPlane(t.m, 0));
        ExpectRightHandedFrame(t.m, t.m.Orientation);
        EXPECT_NEAR(AbsCosine(t.m, Column(t.m.Orientation, 2), Vec3{0, 1, 0, 0}), 1.0, 1e-4);
        EXPECT_EQ(t.m.PanelOrientation.data, t.m.Orientation.data);
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j) {
                float gO = 0.0f;
                for (int k = 1; k <= 3; ++k) gO += t.m.MetricTensor(i, k) * t.m.Orientation(k, j);
                EXPECT_NEAR(t.m.DrawMatrix(i, j), gO, 1e-5f);
                EXPECT_EQ(t.m.PanelMatrix(i, j), t.m.DrawMatrix(i, j));
            }
    }
    {
        BestPlaneModel t(10, 11, 12, 90, 90, 90);
        test::BuildFixtureStructure(t.m);
        t.m.Messages = &t.messages;
        t.m.ListCount = 6;  // the ring only
        ASSERT_TRUE(BestPlane(t.m, 0));
        EXPECT_TRUE(t.shown().empty());
        ExpectRightHandedFrame(t.m, t.m.Orientation);
        // The ring's plane is spanned by (1, 0, 0) and (0, 0.8, 0.6) Å.
        const Vec3 in1{0, 0.1f, 0, 0}, in2{0, 0, 0.8f / 11.0f, 0.6f / 12.0f};
        EXPECT_NEAR(AbsCosine(t.m, Column(t.m.Orientation, 3), in1), 0.0, 1e-4);
        EXPECT_NEAR(AbsCosine(t.m, Column(t.m.Orientation, 3), in2), 0.0, 1e-4);
        EXPECT_EQ(t.m.PanelOrientation.data, t.m.Orientation.data);
    }
}

TEST(BestPlane, AllSpreadsEqualKeepTheViewButMoveTheOrigin) {
    BestPlaneModel t(10, 10, 10, 90, 90, 90);
    t.selectCartesian({{6, 5, 5}, {4, 5, 5}, {5, 6, 5}, {5, 4, 5}, {5, 5, 6}, {5, 5, 4}});  // octahedron
    RotateOrientation(t.m, 1, 0.3f);
    const Matrix3 before = t.m.Orientation;
    ASSERT_TRUE(BestPlane(t.m, 0));
    EXPECT_TRUE(t.shown().empty());
    EXPECT_EQ(t.m.Orientation.data, before.data);
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(t.m.ViewOrigin(i), 0.5f, 1e-6);
}

TEST(BestPlane, NoPlaneThroughAtomsAtOnePointOrOnALine) {
    // Atoms at one point have no spread at all; atoms exactly on a line have
    // no middle spread. Either way: the message, the origin at the centroid,
    // the view unchanged, and nothing that is not a number anywhere.
    const std::vector<std::vector<Point>> shapes = {
        {{0.3, 0.3, 0.3}, {0.3, 0.3, 0.3}, {0.3, 0.3, 0.3}},
        {{0.25, 0.5, 0.5}, {0.5, 0.5, 0.5}, {0.75, 0.5, 0.5}},
    };
    for (const auto& shape : shapes) {
        BestPlaneModel t(10, 10, 10, 90, 90, 90);
        t.select(shape);
        const Matrix3 before = t.m.Orientation;
        EXPECT_FALSE(BestPlane(t.m, 2));
        EXPECT_EQ(t.shown(), std::vector<std::string>{BestPlaneFailedMessage});
        EXPECT_EQ(t.m.Orientation.data, before.data);
        EXPECT_FLOAT_EQ(t.m.ViewOrigin(1), static_cast<float>(shape[1].x));  // centroid, not atom 2's field code
        EXPECT_FLOAT_EQ(t.m.ViewOrigin(2), static_cast<float>(shape[1].y));
    }
}

TEST(BestPlane, FailedAnalysisIsNotMistakenForAnEarlierOne) {
    // The eigen workspace still holds a good analysis from before; a spread
    // that cannot be analysed must not borrow it.
    BestPlaneModel t(10, 10, 10, 90, 90, 90);
    t.m.EllipsoidAxisLength(2) = 0.01f;
    t.select({{0.3, 0.3, 0.3}, {0.3, 0.3, 0.3}, {0.3, 0.3, 0.3}});
    EXPECT_FALSE(BestPlane(t.m, 0));
    for (float v : t.m.Orientation.data) EXPECT_TRUE(std::isfinite(v));
}

TEST(BestPlane, OriginFollowsTheOriginCode) {
    struct Case {
        std::int64_t code;
        Point expected;
    };
    const std::vector<Point> atoms = {{0.2, 0.5, 0.5}, {0.8, 0.5, 0.5}, {0.5, 0.45, 0.5}, {0.5, 0.6, 0.5}};
    const Point centroid{0.5, 0.5125, 0.5};
    const Case cases[] = {
        {0, centroid},
        {-3, centroid},
        {2, {0.8, 0.5, 0.5}},
        {256501, {0.8, 1.5, 0.5}},  // atom 2 one cell along b
    };
    for (const Case& c : cases) {
        BestPlaneModel t(10, 10, 10, 90, 90, 90);
        t.select(atoms);
        ASSERT_TRUE(BestPlane(t.m, c.code)) << c.code;
        EXPECT_FLOAT_EQ(t.m.ViewOrigin(1), static_cast<float>(c.expected.x)) << c.code;
        EXPECT_FLOAT_EQ(t.m.ViewOrigin(2), static_cast<float>(c.expected.y)) << c.code;
        EXPECT_FLOAT_EQ(t.m.ViewOrigin(3), static_cast<float>(c.expected.z)) << c.code;
    }
}

// An origin code where no atom is, or a cell that cannot form, leaves the
// view as it was: the origin would otherwise land on an empty table row or
// the bare cell translation, and the plane be measured in no metric.
TEST(BestPlane, OriginCodesThatNameNoAtomAndImpossibleCellsAreRefused) {
    const std::vector<Point> atoms = {{0.2, 0.5, 0.5}, {0.8, 0.5, 0.5}, {0.5, 0.45, 0.5}};
    const std::string counts = " names no atom: there are 3 atoms and 1 symmetry operations.";
    const std::pair<std::int64_t, std::string> cases[] = {
        {999, "The code 999" + counts},
        {4, "The code 4" + counts},
        {155502, "The code 155502" + counts},
        {100000, "The code 100000" + counts},
    };
    for (const auto& [code, message] : cases) {
        BestPlaneModel t(10, 10, 10, 90, 90, 90);
        t.select(atoms);
        for (int j = 1; j <= 3; ++j) t.m.AtomXYZ(j, 4) = 0.9f;  // left by an earlier structure
        const Matrix3 before = t.m.Orientation;
        const float origin = t.m.ViewOrigin(1);
        EXPECT_FALSE(BestPlane(t.m, code)) << code;
        EXPECT_EQ(t.shown(), std::vector<std::string>{message});
        EXPECT_EQ(t.m.Orientation.data, before.data);
        EXPECT_EQ(t.m.ViewOrigin(1), origin);
    }
    BestPlaneModel t(10, 10, 10, 90, 90, 90);
    t.select(atoms);
    test::StoreCell(t.m, 10, 10, 10, 120, 120, 120);
    const Matrix3 before = t.m.Orientation;
    EXPECT_FALSE(BestPlane(t.m, 0));
    EXPECT_EQ(t.shown(), std::vector<std::string>{"The cell angles \xCE\xB1, \xCE\xB2 and \xCE\xB3 do not form a cell."});
    EXPECT_EQ(t.m.Orientation.data, before.data);
}

// Six atoms tilted in a triclinic cell, with atoms around them out to
// 8 Å: the view's normal and every out-of-plane row agree with a
// double-precision least-squares plane through the six: a flat ring to
// 1e-6 Å, and a puckered, squeezed one, whose smallest spread lies close
// to the next so that its normal is most sensitive, to 1e-5 Å.
TEST(BestPlane, OutOfPlaneDistancesMatchTheLeastSquaresPlane) {
    struct Case {
        const char* name;
        double radius1, radius2;  // Å, in the plane
        std::array<double, 6> deviation;  // Å, along the normal
        double tolerance;  // Å; the second is bound by the float matrix the solver is given
    };
    const Case cases[] = {
        {"flat ring", 1.39, 1.39, {0.03, -0.05, 0.01, 0.02, -0.04, 0.03}, 1e-6},
        {"puckered, squeezed ring", 1.6, 0.95, {0.70, -0.62, 0.48, -0.71, 0.66, -0.51}, 1e-5},
    };
    const double cell[6] = {14.3182, 15.9481, 19.1468, 96.137, 108.231, 113.501};
    const test::ReferenceCell ref(cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]);
    auto unit = [](test::V3 x) {
        const double l = std::sqrt(test::Dot(x, x));
        return test::V3{x[0] / l, x[1] / l, x[2] / l};
    };
    // A tilted frame: e1, e2 in the plane, e3 normal.
    const test::V3 e1 = unit({0.62, 0.55, -0.56}), v0{-0.3, 0.8, 0.2};
    const double c0 = test::Dot(v0, e1);
    const test::V3 e2 = unit({v0[0] - c0 * e1[0], v0[1] - c0 * e1[1], v0[2] - c0 * e1[2]});
    const test::V3 e3{e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    const test::V3 centre{6.3, 7.9, 8.4};
    auto place = [&](double a, double b, double h) {
        test::V3 r{};
        for (int i = 0; i < 3; ++i) r[i] = centre[i] + a * e1[i] + b * e2[i] + h * e3[i];
        return r;
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<test::V3> cartesian;
        for (int k = 0; k < 6; ++k) {
            const double t = k * std::numbers::pi / 3 + 0.1;
            cartesian.push_back(place(c.radius1 * std::cos(t), c.radius2 * std::sin(t), c.deviation[k]));
        }
        // Neighbours in every direction, some far above and below the six.
        for (int k = 0; k < 24; ++k) {
            const double t = k * 0.61, r = 1.5 + 0.27 * k, h = (k % 5 - 2) * 0.9 + 0.013 * k;
            cartesian.push_back(place(r * std::cos(t), r * std::sin(t), h));
        }
        std::vector<Point> fractional;
        for (const test::V3& r : cartesian) {
            const test::V3 x = ref.toFractional(r);
            fractional.push_back({x[0], x[1], x[2]});
        }

        BestPlaneModel t(static_cast<float>(cell[0]), static_cast<float>(cell[1]), static_cast<float>(cell[2]),
                         static_cast<float>(cell[3]), static_cast<float>(cell[4]), static_cast<float>(cell[5]));
        t.select(fractional);
        t.m.ListCount = 6;  // the six are the plane
        ASSERT_TRUE(BestPlane(t.m, 0));
        ASSERT_TRUE(t.shown().empty());

        // The reference, from the coordinates as stored.
        std::vector<test::V3> stored;
        for (std::int64_t n = 1; n <= t.m.AtomCount; ++n)
            stored.push_back(ref.toCartesian({t.m.AtomXYZ(1, n), t.m.AtomXYZ(2, n), t.m.AtomXYZ(3, n)}));
        test::V3 centroid{}, normal{};
        test::LeastSquaresPlane(stored.data(), 6, centroid, normal);

        const test::V3 viewAxis =
            unit(ref.toCartesian({t.m.Orientation(1, 3), t.m.Orientation(2, 3), t.m.Orientation(3, 3)}));
        const double cosine = test::Dot(viewAxis, normal);
        EXPECT_NEAR(std::fabs(cosine), 1.0, c.tolerance * c.tolerance);
        // A row is the distance from the origin along the viewing axis,
        // negative on the viewer's side: the reference takes the view's sign.
        if (cosine > 0)
            for (double& x : normal) x = -x;

        // The drawing takes its matrix from the orientation.
        t.m.MatrixA = t.m.MetricTensor;
        t.m.MatrixB = t.m.Orientation;
        ComputeMatrixProduct(t.m);
        t.m.DrawMatrix = t.m.MatrixProduct;
        test::RecordingReportSink report;
        t.m.Report = &report;
        t.m.SearchRange(1) = 1;
        t.m.SearchRange(2) = t.m.AtomCount;
        ApplyAtomRun(t.m, "Plane");
        ASSERT_EQ(report.rows.size(), stored.size());
        int printedRows = 0;
        for (std::size_t n = 0; n < stored.size(); ++n) {
            SCOPED_TRACE(report.rows[n]);
            const test::V3 r{stored[n][0] - centroid[0], stored[n][1] - centroid[1], stored[n][2] - centroid[2]};
            const double want = test::Dot(r, normal);
            // The distance as the row has it, from the stored matrix and origin.
            double got = 0;
            for (int k = 1; k <= 3; ++k)
                got += (static_cast<double>(t.m.ViewOrigin(k)) - t.m.AtomXYZ(k, static_cast<std::int64_t>(n + 1))) *
                       t.m.DrawMatrix(k, 3);
            EXPECT_NEAR(got, want, c.tolerance);
            // The printed value, unless the reference lies on a rounding edge.
            const double scaled = want * 1e4;
            if (std::fabs(scaled - std::floor(scaled) - 0.5) < 0.02) continue;
            const std::size_t at = report.rows[n].find(" is ");
            ASSERT_NE(at, std::string::npos);
            char text[32];
            std::snprintf(text, sizeof text, "%7.4f", std::round(scaled) / 1e4 + 0.0);
            EXPECT_EQ(report.rows[n].substr(at + 4, 7), std::string(text));
            ++printedRows;
        }
        EXPECT_GT(printedRows, 20);
    }
}
