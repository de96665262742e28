#include <gtest/gtest.h>

#include <cmath>

#include "core/Cell.h"
#include "core/Vector.h"

namespace ovalyx {
namespace {

void setCell(Model& m, float a, float b, float c, float al, float be, float ga) {
    m.CellParams(1) = a;
    m.CellParams(2) = b;
    m.CellParams(3) = c;
    m.CellParams(7) = al;
    m.CellParams(8) = be;
    m.CellParams(9) = ga;
}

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
    setCell(m, 5, 8, 12, 90, 90, 120);
    ComputeCellMetric(m);
    const float cos120 = static_cast<float>(std::cos(120.0 * 0.01745329));
    EXPECT_EQ(m.CellParams(6), cos120);
    EXPECT_EQ(m.MetricTensor(1, 2), 40.0f * cos120);
    EXPECT_NEAR(m.MetricTensor(1, 2), -19.999989f, 1e-6);
    EXPECT_EQ(m.MetricTensor(2, 1), m.MetricTensor(1, 2));
    EXPECT_EQ(m.MetricTensor(1, 1), 25.0f);
    EXPECT_EQ(m.MetricTensor(3, 3), 144.0f);
    EXPECT_EQ(m.CellParams(4), 2.2679490e-7f);
    EXPECT_EQ(m.MetricTensor(2, 3), 96.0f * 2.2679490e-7f);
    expectInverse(m, 1e-5);

    EXPECT_FLOAT_EQ(m.Orientation(1, 1), 0.2f);
    EXPECT_EQ(m.Orientation(2, 1), 0.0f);
    EXPECT_EQ(m.Orientation(3, 1), 0.0f);
    const Vec3 a{0, 1, 0, 0}, b{0, 0, 1, 0};
    const Vec3 c[4] = {{}, orientationColumn(m, 1), orientationColumn(m, 2), orientationColumn(m, 3)};
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) EXPECT_NEAR(MetricDot(m, c[i], c[j]), i == j ? 1.0 : 0.0, 1e-6);
    EXPECT_NEAR(MetricDot(m, c[3], a), 0.0, 1e-6);
    EXPECT_NEAR(MetricDot(m, c[3], b), 0.0, 1e-6);
    EXPECT_GT(MetricDot(m, c[2], b), 0.0f);

    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            EXPECT_EQ(m.PanelOrientation(i, j), m.Orientation(i, j));
            const float d = m.MetricTensor(i, 1) * m.Orientation(1, j) + m.MetricTensor(i, 2) * m.Orientation(2, j) +
                            m.MetricTensor(i, 3) * m.Orientation(3, j);
            EXPECT_EQ(m.DrawMatrix(i, j), d);
            EXPECT_EQ(m.PanelMatrix(i, j), d);
        }
}

TEST_F(Cell, TriclinicCellInvertsThroughARowExchange) {
    setCell(m, 3.9f, 14.8f, 7.2f, 101, 96, 112);
    ComputeCellMetric(m);
    // Row 2 holds the largest first-column element, so elimination pivots on it.
    ASSERT_GT(std::fabs(m.MetricTensor(2, 1)), m.MetricTensor(1, 1));
    expectInverse(m, 1e-5);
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
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0}, {10, 10, 10, 90, 90, 90}},
        {{-3, 4, 5, -90, 100, 0}, {10, 4, 5, -90, 100, 90}},
        {{nan, 4, 1e30f, nan, inf, 95}, {10, 4, 10, 90, 90, 95}},
        {{-0.0f, 4, 5, -0.0f, 200, 60}, {10, 4, 5, 90, 200, 60}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.in[0]);
        setCell(m, t.in[0], t.in[1], t.in[2], t.in[3], t.in[4], t.in[5]);
        ComputeCellMetric(m);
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
    ComputeCellMetric(m);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            EXPECT_EQ(m.MetricTensor(i, j), i == j ? 100.0f : 100.0f * 2.2679490e-7f);
            EXPECT_NEAR(m.Orientation(i, j), i == j ? 0.1 : 0.0, 1e-6);
            EXPECT_NEAR(m.DrawMatrix(i, j), i == j ? 10.0 : 0.0, 1e-5);
        }
    setCell(m, 10, 10, 10, -90, 90, 90);
    ComputeCellMetric(m);
    EXPECT_EQ(m.CellParams(7), -90.0f);
    EXPECT_EQ(m.CellParams(4), m.CellParams(5));
}

TEST_F(Cell, SingularMetricsGiveLargeFiniteInverses) {
    // alpha = 180: b and c antiparallel, the reduced diagonal ends in 0.
    setCell(m, 10, 10, 10, 180, 90, 90);
    ComputeCellMetric(m);
    expectAllFinite(m.ReciprocalMetric);
    EXPECT_GT(std::fabs(m.ReciprocalMetric(3, 3)), 1e12f);
    // All three edges parallel.
    setCell(m, 10, 10, 10, 360, 360, 360);
    ComputeCellMetric(m);
    expectAllFinite(m.ReciprocalMetric);
    expectAllFinite(m.Orientation);
    expectAllFinite(m.DrawMatrix);
    // A pivot so small that the quotient leaves the float range.
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) m.MetricTensor(i, j) = i == j ? 1.0f : 0.0f;
    m.MetricTensor(3, 3) = 1e-44f;
    InvertMetricTensor(m);
    expectAllFinite(m.ReciprocalMetric);
    EXPECT_GT(m.ReciprocalMetric(3, 3), 1e38f);
    EXPECT_EQ(m.ReciprocalMetric(1, 1), 1.0f);
}

TEST_F(Cell, RepeatedSetUpResetsARotatedView) {
    setCell(m, 5.2f, 7.9f, 11.3f, 90, 104.5f, 90);
    ComputeCellMetric(m);
    const Model first = m;
    m.Orientation(1, 1) = 3;
    m.DrawMatrix(2, 2) = 7;
    ComputeCellMetric(m);
    EXPECT_EQ(m.MetricTensor.data, first.MetricTensor.data);
    EXPECT_EQ(m.ReciprocalMetric.data, first.ReciprocalMetric.data);
    EXPECT_EQ(m.Orientation.data, first.Orientation.data);
    EXPECT_EQ(m.DrawMatrix.data, first.DrawMatrix.data);
}

}  // namespace
}  // namespace ovalyx
