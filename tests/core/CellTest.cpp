/*
 * Checks how six cell parameters become a metric tensor, its inverse, a default viewing frame and
 * the matrices derived from it. Most cases store a cell and then call ComputeCellMetric, which
 * replaces unusable parameters in the model before the results are read back; one hands a metric
 * straight to InvertMetricTensor. Exact comparisons pin the float arithmetic and the degree
 * constant, while tolerances cover the inverse and the frame. The angle check is tested both as a
 * plain function and through the message it sends.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/Cell.h"
#include "core/Vector.h"
#include "support/CoreFixtures.h"
#include "support/Recorders.h"

namespace ovalyx {
namespace {

using test::StoreCell;

// A column of Orientation is one axis of the view in fractional coordinates, so its length and
// angles mean something only through MetricDot.
Vec3 orientationColumn(const Model& m, int j) {
    return Vec3{0, m.Orientation(1, j), m.Orientation(2, j), m.Orientation(3, j)};
}

void expectAllFinite(const Matrix3& g) {
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) EXPECT_TRUE(std::isfinite(g(i, j))) << i << "," << j << " = " << g(i, j);
}

// G x G* against the identity, in double.
void expectInverse(const Model& m, double tolerance) {
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            double s = 0;
            // Widening the first factor makes the products and the sum double, so the error
            // measured is that of the stored inverse and not of this check.
            for (int k = 1; k <= 3; ++k) s += double(m.MetricTensor(i, k)) * m.ReciprocalMetric(k, j);
            EXPECT_NEAR(s, i == j ? 1.0 : 0.0, tolerance) << i << "," << j;
        }
}

class Cell : public ::testing::Test {
protected:
    Model m;
    void SetUp() override { m.resetToStartup(); }
};

TEST_F(Cell, HexagonalCellMetricDefaultFrameAndViewMatrices) {
    StoreCell(m, 5, 8, 12, 90, 90, 120);
    ComputeCellMetric(m);
    // The cosine is taken in double and rounded to float once, with the same shortened degree
    // constant; a more exact pi/180 would break the equality below.
    const float cos120 = static_cast<float>(std::cos(120.0 * 0.01745329));
    EXPECT_EQ(m.CellParams(6), cos120);
    EXPECT_EQ(m.MetricTensor(1, 2), 40.0f * cos120);
    EXPECT_EQ(m.MetricTensor(1, 2), -19.999989f);  // not -20: the constant is short of pi/180
    EXPECT_EQ(m.MetricTensor(2, 1), m.MetricTensor(1, 2));
    EXPECT_EQ(m.MetricTensor(1, 1), 25.0f);
    EXPECT_EQ(m.MetricTensor(3, 3), 144.0f);
    // A right angle does not give 0 either: 90 x 0.01745329 = 1.5707961 falls 2.27e-7 short of
    // pi/2, and the b-c element keeps that remainder times 8 x 12 = 96.
    EXPECT_EQ(m.CellParams(4), 2.2679490e-7f);
    EXPECT_EQ(m.MetricTensor(2, 3), 96.0f * 2.2679490e-7f);
    expectInverse(m, 1e-5);

    // The first axis runs along a with a length of 1 Å: 0.2 of the 5 Å edge.
    EXPECT_FLOAT_EQ(m.Orientation(1, 1), 0.2f);
    EXPECT_EQ(m.Orientation(2, 1), 0.0f);
    EXPECT_EQ(m.Orientation(3, 1), 0.0f);
    const Vec3 a{0, 1, 0, 0}, b{0, 0, 1, 0};
    const Vec3 c[4] = {{}, orientationColumn(m, 1), orientationColumn(m, 2), orientationColumn(m, 3)};
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) EXPECT_NEAR(MetricDot(m, c[i], c[j]), i == j ? 1.0 : 0.0, 1e-6);
    // Column 3 is the normal of the ab plane. Together with the sign test on column 2, this leaves
    // no freedom to flip the second axis.
    EXPECT_NEAR(MetricDot(m, c[3], a), 0.0, 1e-6);
    EXPECT_NEAR(MetricDot(m, c[3], b), 0.0, 1e-6);
    EXPECT_GT(MetricDot(m, c[2], b), 0.0f);

    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            EXPECT_EQ(m.PanelOrientation(i, j), m.Orientation(i, j));
            // DrawMatrix is the metric times Orientation, which turns fractional differences into
            // Å along the view axes. The terms are added in this order because the comparison is
            // exact.
            const float d = m.MetricTensor(i, 1) * m.Orientation(1, j) + m.MetricTensor(i, 2) * m.Orientation(2, j) +
                            m.MetricTensor(i, 3) * m.Orientation(3, j);
            EXPECT_EQ(m.DrawMatrix(i, j), d);
            EXPECT_EQ(m.PanelMatrix(i, j), d);
        }
}

TEST_F(Cell, TriclinicCellInvertsThroughARowExchange) {
    // Here a x a = 15.21, while a x b x cos(112) is about -21.6, which makes the second row the
    // larger one in column 1.
    StoreCell(m, 3.9f, 14.8f, 7.2f, 101, 96, 112);
    ComputeCellMetric(m);
    // Row 2 holds the largest first-column element, so elimination pivots on it.
    ASSERT_GT(std::fabs(m.MetricTensor(2, 1)), m.MetricTensor(1, 1));
    // Off-diagonal elements are (first length x second length) x cosine, in float.
    EXPECT_EQ(m.MetricTensor(1, 2), (3.9f * 14.8f) * m.CellParams(6));
    EXPECT_EQ(m.MetricTensor(1, 3), (3.9f * 7.2f) * m.CellParams(5));
    EXPECT_EQ(m.MetricTensor(2, 3), (14.8f * 7.2f) * m.CellParams(4));
    EXPECT_EQ(m.CellParams(4), static_cast<float>(std::cos(101.0 * 0.01745329)));
    expectInverse(m, 1e-5);
    // Elimination does not treat mirrored elements alike, so symmetry is expected only to within a
    // few units of the last place.
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) EXPECT_FLOAT_EQ(m.ReciprocalMetric(i, j), m.ReciprocalMetric(j, i));
}

TEST_F(Cell, UnusableParametersTakeDefaults) {
    struct Case {
        float in[6];
        float out[6];
    };
    const float nan = std::nanf("");
    const float inf = INFINITY;
    // Lengths that are zero, negative, not finite or as large as 1e30, whose square overflows
    // float, become 10. Angles that are zero or not finite become 90, but -90 and 200 are kept.
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0}, {10, 10, 10, 90, 90, 90}},
        {{-3, 4, 5, -90, 100, 0}, {10, 4, 5, -90, 100, 90}},
        {{nan, 4, 1e30f, nan, inf, 95}, {10, 4, 10, 90, 90, 95}},
        {{-0.0f, 4, 5, -0.0f, 200, 60}, {10, 4, 5, 90, 200, 60}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.in[0]);
        StoreCell(m, t.in[0], t.in[1], t.in[2], t.in[3], t.in[4], t.in[5]);
        ComputeCellMetric(m);
        // CellParams holds the lengths in 1 to 3, the cosines in 4 to 6 and the angles in degrees
        // in 7 to 9.
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(m.CellParams(k + 1), t.out[k]);
            EXPECT_EQ(m.CellParams(k + 7), t.out[k + 3]);
        }
        expectAllFinite(m.MetricTensor);
        expectAllFinite(m.ReciprocalMetric);
        expectInverse(m, 1e-5);
    }
}

TEST_F(Cell, EmptyCellIsATenAngstromCube) {
    // Nothing is stored first, so the startup parameters themselves must fall back to 10 and 90.
    ComputeCellMetric(m);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            EXPECT_EQ(m.MetricTensor(i, j), i == j ? 100.0f : 100.0f * 2.2679490e-7f);
            EXPECT_NEAR(m.Orientation(i, j), i == j ? 0.1 : 0.0, 1e-6);
            EXPECT_NEAR(m.DrawMatrix(i, j), i == j ? 10.0 : 0.0, 1e-5);
        }
    // The sign of the angle survives in degrees, but cosine is even, so alpha and beta end with
    // the same value.
    StoreCell(m, 10, 10, 10, -90, 90, 90);
    ComputeCellMetric(m);
    EXPECT_EQ(m.CellParams(7), -90.0f);
    EXPECT_EQ(m.CellParams(4), m.CellParams(5));
}

TEST_F(Cell, SingularMetricsGiveLargeFiniteInverses) {
    // alpha = 180: b and c antiparallel, the reduced diagonal ends in 0.
    StoreCell(m, 10, 10, 10, 180, 90, 90);
    ComputeCellMetric(m);
    expectAllFinite(m.ReciprocalMetric);
    // The zero pivot becomes 1e-15 times the largest diagonal element (100).
    EXPECT_GT(std::fabs(m.ReciprocalMetric(3, 3)), 1e12f);
    // That pivot is 1e-13 and its reciprocal 1e13, so the bounds allow a factor of ten either way.
    EXPECT_LT(std::fabs(m.ReciprocalMetric(3, 3)), 1e14f);
    // All three edges parallel.
    StoreCell(m, 10, 10, 10, 360, 360, 360);
    // The cosine of 360 rounds to 1, so all nine elements are 100 and more than one pivot
    // vanishes; the viewing frame must stay finite as well.
    ComputeCellMetric(m);
    expectAllFinite(m.ReciprocalMetric);
    expectAllFinite(m.Orientation);
    expectAllFinite(m.DrawMatrix);
    // A pivot so small that the quotient leaves the float range.
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) m.MetricTensor(i, j) = i == j ? 1.0f : 0.0f;
    // Only a zero pivot is replaced. Raising this one to 1e-15 would give 1e15, far below the 1e38
    // asked for, while the true quotient of 1e44 has to be held within float.
    m.MetricTensor(3, 3) = 1e-44f;
    InvertMetricTensor(m);
    expectAllFinite(m.ReciprocalMetric);
    EXPECT_GT(m.ReciprocalMetric(3, 3), 1e38f);
    EXPECT_EQ(m.ReciprocalMetric(1, 1), 1.0f);
}

// Each condition on its own, its edge on either side, and the metric
// determinant agreeing wherever it is clearly away from 0.
TEST(CellAngles, ThreeAnglesFormACellOnlyWhenTheMetricCanBePositive) {
    struct Case {
        double alpha, beta, gamma;
        bool cell;
    };
    // A cell needs each angle between 0 and 180, a sum below 360 and no angle as large as the
    // other two together. The limits themselves fail: 120, 120, 120 is flat, and so is 10, 20, 30.
    const Case cases[] = {
        {90, 90, 90, true},        {90, 90, 120, true},       {101, 96, 112, true},
        {119.9, 119.9, 119.9, true}, {60, 60, 60, true},       {10, 10, 15, true},
        {120, 120, 120, false},    {130, 130, 130, false},    {179, 179, 10, false},
        {90, 90, 180, false},      {90, 90, 0, false},        {-90, 90, 90, false},
        {200, 90, 90, false},      {10, 20, 31, false},       {10, 20, 30, false},
        {40, 100, 50, false},      {NAN, 90, 90, false},      {90, INFINITY, 90, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CellAnglesFormACell(c.alpha, c.beta, c.gamma), c.cell) << c.alpha << " " << c.beta << " " << c.gamma;
        if (!std::isfinite(c.alpha + c.beta + c.gamma)) continue;
        const double k = 3.14159265358979323846 / 180;
        const double ca = std::cos(c.alpha * k), cb = std::cos(c.beta * k), cg = std::cos(c.gamma * k);
        // This is the metric determinant with the edge lengths divided out, positive exactly when
        // the three edges span a volume.
        const double det = 1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg;
        // Near 0 the sign is only rounding noise. Outside 0 to 180 the cosines cannot tell: -90,
        // 90, 90 gives a determinant of 1 and is still refused.
        if (std::fabs(det) > 1e-9 && c.alpha > 0 && c.alpha < 180 && c.beta > 0 && c.beta < 180 && c.gamma > 0 &&
            c.gamma < 180)
            EXPECT_EQ(det > 0, c.cell) << c.alpha << " " << c.beta << " " << c.gamma;
    }
}

TEST_F(Cell, AnglesThatFormNoCellAreKeptAndReported) {
    test::RecordingMessages messages;
    m.Messages = &messages;
    StoreCell(m, 10, 10, 10, 90, 0, 90);  // 0 becomes 90 first
    ComputeCellMetric(m);
    EXPECT_TRUE(CheckCellAngles(m));
    EXPECT_TRUE(messages.shown.empty());

    StoreCell(m, 10, 10, 10, 120, 120, 120);
    ComputeCellMetric(m);
    EXPECT_FALSE(CheckCellAngles(m));
    // The refused angles stay as entered; only the return value and the message tell the caller.
    EXPECT_EQ(m.CellParams(7), 120.0f);
    EXPECT_EQ(m.CellParams(9), 120.0f);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].message, "The cell angles \xCE\xB1, \xCE\xB2 and \xCE\xB3 do not form a cell.");
    // The length counts bytes: each Greek letter takes two in UTF-8, so each of the three parts is
    // 10 long.
    EXPECT_EQ(messages.shown[0].explanation.substr(0, 30), "\xCE\xB1 = 120, \xCE\xB2 = 120, \xCE\xB3 = 120. ");
}

TEST_F(Cell, RepeatedSetUpResetsARotatedView) {
    StoreCell(m, 5.2f, 7.9f, 11.3f, 90, 104.5f, 90);
    ComputeCellMetric(m);
    // A full copy of the model, so the edits that follow do not reach the reference values.
    const Model first = m;
    m.Orientation(1, 1) = 3;
    m.DrawMatrix(2, 2) = 7;
    ComputeCellMetric(m);
    // Exact equality shows that a second set-up starts from the parameters alone and carries
    // nothing over from the altered matrices.
    EXPECT_EQ(m.MetricTensor.data, first.MetricTensor.data);
    EXPECT_EQ(m.ReciprocalMetric.data, first.ReciprocalMetric.data);
    EXPECT_EQ(m.Orientation.data, first.Orientation.data);
    EXPECT_EQ(m.DrawMatrix.data, first.DrawMatrix.data);
}

}  // namespace
}  // namespace ovalyx
