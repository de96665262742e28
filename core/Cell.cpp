/*
 * Turns the cell edges and angles held in the model into the metric, its inverse and the matrices
 * of the default view. ComputeCellMetric runs the chain in a fixed order, from usable parameters
 * through cosines, MetricTensor, ReciprocalMetric and Orientation to the draw and panel matrices,
 * with later steps reading what earlier ones stored in the model. SetCellKeepingView wraps the
 * chain and puts the old view back when the cell did not change. The angle checks stand apart: the
 * set-up accepts angles that form no cell, and commands ask separately before they measure.
 */
#include "core/Cell.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "core/NumberText.h"
#include "core/Vector.h"

namespace ovalyx {

namespace {
constexpr double DegreesToRadians = 0.01745329;

// Keeps an inverse finite when a quotient leaves the float range.
float finiteOrClamped(double x) {
    // NaN has to be caught first, as it fails both comparisons below and would reach the cast. The
    // two limits keep a double beyond the float range from being converted.
    if (std::isnan(x)) return 0.0f;
    if (x > FLT_MAX) return FLT_MAX;
    if (x < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(x);
}
}  // namespace

// An edge that is not positive, or whose square leaves the float range (NaN
// or huge), gives no metric.
bool CellEdgeUsable(float edge) { return edge > 0.0f && std::isfinite(edge * edge); }
// Asks only whether the set-up can calculate with the value: -30 or 200 passes here, and
// CellAnglesFormACell rejects it.
bool CellAngleUsable(float angle) { return angle != 0.0f && std::isfinite(angle); }

void ComputeCellMetric(Model& m) {
    Table1<float, 9>& p = m.CellParams;
    for (int i = 1; i <= 3; ++i) {
        // Replacements are written back into CellParams, so the model afterwards holds the values
        // the metric was built from.
        if (!CellEdgeUsable(p(i))) p(i) = 10.0f;
        if (!CellAngleUsable(p(i + 6))) p(i + 6) = 90.0f;
    }
    for (int j = 1; j <= 3; ++j) {
        p(j + 3) = static_cast<float>(std::cos(static_cast<double>(p(j + 6)) * DegreesToRadians));
        m.MetricTensor(j, j) = p(j) * p(j);
    }
    Matrix3& g = m.MetricTensor;
    // Each product takes the cosine of the angle between its two edges, so the indices run
    // crosswise: p(6) for a and b, p(5) for a and c, p(4) for b and c. Edges 10 and 20 at 60
    // degrees give about 100.
    g(1, 2) = g(2, 1) = (p(1) * p(2)) * p(6);
    g(1, 3) = g(3, 1) = (p(1) * p(3)) * p(5);
    g(2, 3) = g(3, 2) = (p(2) * p(3)) * p(4);
    // The default frame needs both tensors and the view matrices need the frame, so these three
    // calls cannot change places.
    InvertMetricTensor(m);
    SetDefaultOrientation(m);
    ComputeViewMatrices(m);
}

namespace {
// What the default frame is built from, as stored.
struct CellSetUp {
    Table1<float, 9> params;
    Matrix3 metric, reciprocal;
};

CellSetUp cellSetUpOf(const Model& m) { return {m.CellParams, m.MetricTensor, m.ReciprocalMetric}; }

// Bit for bit: a NaN is the same as itself, 0 and -0 differ.
template <typename T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

bool SetCellKeepingView(Model& m, const std::array<float, 6>& edgesAndAngles) {
    const CellSetUp before = cellSetUpOf(m);
    // Copied beforehand because ComputeCellMetric overwrites all four with the default view.
    const Matrix3 orientation = m.Orientation, panelOrientation = m.PanelOrientation;
    const Matrix3 drawMatrix = m.DrawMatrix, panelMatrix = m.PanelMatrix;
    const std::int64_t elements[6] = {1, 2, 3, 7, 8, 9};
    for (int k = 0; k < 6; ++k) m.CellParams(elements[k]) = edgesAndAngles[k];
    ComputeCellMetric(m);
    const CellSetUp after = cellSetUpOf(m);
    // Compared after unusable values were replaced: an edge given as 0 while the cell holds 10
    // becomes 10 and counts as unchanged.
    if (!sameBits(before.params.data, after.params.data) || !sameBits(before.metric.data, after.metric.data) ||
        !sameBits(before.reciprocal.data, after.reciprocal.data))
        return true;
    m.Orientation = orientation;
    m.PanelOrientation = panelOrientation;
    m.DrawMatrix = drawMatrix;
    m.PanelMatrix = panelMatrix;
    return false;
}

void InvertMetricTensor(Model& m) {
    // Works on copies: a is reduced to upper triangular form while b, starting as the identity,
    // goes through the same row steps and ends as the inverse. MetricTensor stays untouched.
    float a[4][4] = {};
    float b[4][4] = {};
    for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 3; ++j) a[i][j] = m.MetricTensor(i, j);
        b[i][i] = 1.0f;
    }
    for (int j = 1; j <= 2; ++j) {
        int pivot = j;
        float largest = 0.0f;
        for (int r = j; r <= 3; ++r) {
            const float magnitude = static_cast<float>(std::fabs(static_cast<double>(a[r][j])));
            if (magnitude >= largest) {  // ties: the lower row wins
                largest = magnitude;
                pivot = r;
            }
        }
        if (pivot != j) {
            // Columns left of j are already zero in both rows and can be skipped in a, but b needs
            // its whole rows exchanged.
            for (int c = j; c <= 3; ++c) std::swap(a[j][c], a[pivot][c]);
            for (int t = 1; t <= 3; ++t) std::swap(b[j][t], b[pivot][t]);
        }
        if (a[j][j] == 0.0f) continue;  // nothing to pivot on: leave the column
        for (int l = j + 1; l <= 3; ++l) {
            if (a[l][j] == 0.0f) continue;
            const float factor = a[l][j] / a[j][j];
            a[l][j] = 0.0f;
            for (int c = j + 1; c <= 3; ++c) a[l][c] = a[l][c] - a[j][c] * factor;
            for (int t = 1; t <= 3; ++t) b[l][t] = b[l][t] - b[j][t] * factor;
        }
    }
    // A zero on the reduced diagonal (singular metric) becomes a tiny pivot
    // relative to the largest diagonal element, so the division stays finite.
    for (int k = 1; k <= 3; ++k) {
        if (a[k][k] != 0.0f) continue;
        // With a largest diagonal element of 100 the pivot becomes 1e-13; if none is above zero,
        // the floor of 1e-25 applies.
        const double largest = std::max({static_cast<double>(a[1][1]), static_cast<double>(a[2][2]),
                                         static_cast<double>(a[3][3])});
        a[k][k] = static_cast<float>(std::max(1e-25, 1e-15 * largest));
    }
    for (int col = 1; col <= 3; ++col) {
        // Back substitution goes from the bottom row up, because row r needs the finished values
        // of the rows below it.
        for (int r = 3; r >= 1; --r) {
            float s = b[r][col];
            for (int g = r + 1; g <= 3; ++g) s = s - b[g][col] * a[r][g];
            // The clamped value goes back into b, so the rows above continue with a finite number.
            b[r][col] = finiteOrClamped(static_cast<double>(s) / static_cast<double>(a[r][r]));
            m.ReciprocalMetric(r, col) = b[r][col];
        }
    }
}

void SetDefaultOrientation(Model& m) {
    Vec3 p{}, q{};
    // The frame is left in MatrixA, which ComputeViewMatrices overwrites, so it has to be copied
    // to Orientation first.
    BuildOrthonormalFrame(m, p, q, 0);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) m.Orientation(i, j) = m.MatrixA(i, j);
}

Matrix3 ViewMatrixOf(const Model& m) { return MatrixProductOf(m.MetricTensor, m.Orientation); }

void ComputeViewMatrices(Model& m) {
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            m.MatrixA(i, j) = m.MetricTensor(i, j);
            m.MatrixB(i, j) = m.Orientation(i, j);
            m.PanelOrientation(i, j) = m.Orientation(i, j);
        }
    ComputeMatrixProduct(m);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            m.DrawMatrix(i, j) = m.MatrixProduct(i, j);
            m.PanelMatrix(i, j) = m.DrawMatrix(i, j);
        }
}

bool CellAnglesFormACell(double alpha, double beta, double gamma) {
    // Written so that NaN fails every test.
    for (const double angle : {alpha, beta, gamma})
        if (!(angle > 0.0 && angle < 180.0)) return false;
    // The limits themselves are refused: 120, 120, 120 fails on the sum, and 30, 40, 80 fails
    // because 80 is not below 70.
    return alpha + beta + gamma < 360.0 && alpha < beta + gamma && beta < alpha + gamma && gamma < alpha + beta;
}

namespace {
bool CheckCellAnglesSaying(Model& m, const char* consequence) {
    const float alpha = m.CellParams(7), beta = m.CellParams(8), gamma = m.CellParams(9);
    if (CellAnglesFormACell(alpha, beta, gamma)) return true;
    m.messages().showMessage(
        "The cell angles \xCE\xB1, \xCE\xB2 and \xCE\xB3 do not form a cell.",
        "\xCE\xB1 = " + PlainNumberText(alpha) + ", \xCE\xB2 = " + PlainNumberText(beta) + ", \xCE\xB3 = " +
            PlainNumberText(gamma) +
            ". Each angle takes a value between 0 and 180 degrees below the sum of the other two, and the three "
            "together stay below 360 degrees. " + consequence);
    return false;
}
}  // namespace

bool CheckCellAngles(Model& m) {
    return CheckCellAnglesSaying(
        m, "The values are kept so that they can be corrected; distances and angles are wrong until then.");
}

bool CheckCellForMeasuring(Model& m) {
    // An angle of 0 is one not given (no cell set up yet), which the set-up
    // reads as 90.
    auto given = [&](int k) { return m.CellParams(k) == 0.0f ? 90.0f : m.CellParams(k); };
    if (CellAnglesFormACell(given(7), given(8), given(9))) return true;
    // Stored angles that form a cell contain no 0 and have passed above, so this call shows the
    // message and gives false.
    return CheckCellAnglesSaying(
        m, "Nothing was measured or changed: correct the angles in the Parameters window first.");
}

}  // namespace ovalyx
