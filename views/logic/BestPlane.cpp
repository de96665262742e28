#include "views/logic/BestPlane.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/ADC.h"
#include "core/AtomRuns.h"
#include "core/Cell.h"
#include "core/ImageWalk.h"
#include "core/Vector.h"
#include "plot/Eigen.h"
#include "plot/ViewRotation.h"

namespace ovalyx {

namespace {

Vec3 Column(const Matrix3& a, int j) { return Vec3{0.0f, a(1, j), a(2, j), a(3, j)}; }

void SetColumn(Matrix3& a, int j, const Vec3& v) {
    for (int i = 1; i <= 3; ++i) a(i, j) = v[i];
}

// The two-fold cases: u is the eigenvector of the distinct eigenvalue
// (column status + 5 of the solver's vectors).
void OrientTwoFold(Model& m, int status) {
    const int k = status + 5;
    Vec3 u = Column(m.EllipsoidSym, k);
    NormalizeVector(m, u, u, -1);

    // A helper direction well away from u: the first view axis whose cosine
    // with u is below 0.58 (one always is, as 1/sqrt(3) < 0.58).
    Vec3 w = Column(m.Orientation, 3);
    for (int column = 1; column <= 3; ++column) {
        const Vec3 candidate = Column(m.Orientation, column);
        if (std::fabs(static_cast<double>(MetricDot(m, u, candidate))) < 0.58) {
            w = candidate;
            break;
        }
    }

    BuildOrthonormalFrame(m, u, w, -1);  // F = (u, u x w, u x (u x w)), right-handed
    m.EllipseAxes = m.MatrixA;
    for (int x = 1; x <= 3; ++x) {
        const int target = (status + 7 - x) % 3 + 1;  // -2: 2, 1, 3; -4: 3, 2, 1
        SetColumn(m.Orientation, target, Column(m.EllipseAxes, x));
    }

    // The permuted frame is left-handed; rebuilding it from two of its
    // columns makes it right-handed again, or the drawing would be a mirror
    // image of the structure.
    if (status == EigenLowPair) {
        // (F3, -F1, -F2): the line along the screen's vertical, seen from the side.
        Vec3 p = Column(m.Orientation, 3), q = Column(m.Orientation, 1);
        BuildOrthonormalFrame(m, p, q, -1);
    } else {
        // (F3, F2, -F1): the ring seen face-on, its normal on the viewing axis.
        Vec3 p = Column(m.Orientation, 1), q = Column(m.Orientation, 2);
        BuildOrthonormalFrame(m, p, q, -2);
    }
    m.Orientation = m.MatrixA;
    m.PanelOrientation = m.MatrixA;

    m.MatrixA = m.MetricTensor;
    m.MatrixB = m.Orientation;
    ComputeMatrixProduct(m);
    m.DrawMatrix = m.MatrixProduct;
    m.PanelMatrix = m.MatrixProduct;
}

// Whether q lies at p shifted by whole cells and the translation t.
bool RepeatOf(const Vec3& p, const Vec3& q, const Vec3& t) {
    for (int k = 1; k <= 3; ++k) {
        const double d = static_cast<double>(q[k]) - static_cast<double>(p[k]) - static_cast<double>(t[k]);
        if (!(std::fabs(d - std::round(d)) <= 0.001)) return false;
    }
    return true;
}

}  // namespace

bool StructureGivesAPlane(const Model& m) {
    const std::int64_t atoms = std::clamp<std::int64_t>(m.AtomCount, 0, MaxAtoms);
    const std::int64_t operations = std::clamp<std::int64_t>(m.SymCount, 0, 99);
    // The lattice: whole cells and the translations of operations that turn nothing.
    std::vector<Vec3> lattice{Vec3{}};
    for (std::int64_t s = 1; s <= operations; ++s) {
        bool turnsNothing = true;
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j) turnsNothing = turnsNothing && m.SymRot(i, j, s) == (i == j ? 1.0f : 0.0f);
        if (turnsNothing) lattice.push_back(Vec3{0.0f, m.SymTrans(1, s), m.SymTrans(2, s), m.SymTrans(3, s)});
    }
    std::vector<Vec3> places;
    for (std::int64_t n = 1; n <= atoms; ++n)
        for (std::int64_t s = 1; s <= operations; ++s) {
            Vec3 p{};
            ADCToFractional(m, MakeADC(n, 5, 5, 5, s), p);
            if (!Finite(p)) continue;
            const bool known = std::any_of(places.begin(), places.end(), [&](const Vec3& q) {
                return std::any_of(lattice.begin(), lattice.end(), [&](const Vec3& t) { return RepeatOf(q, p, t); });
            });
            if (known) continue;
            places.push_back(p);
            if (places.size() >= 3) return true;
        }
    return false;
}

const char* TooFewForPlaneMessage(const Model& m) {
    if (m.AtomCount >= 3) return BestPlaneTooFewAtomsMessage;
    if (m.AtomCount >= 1)
        return StructureGivesAPlane(m) ? BestPlaneTooFewAtomsMessage : StructureTooSmallForPlaneMessage;
    return StructureHasNoAtomsMessage;
}

bool BestPlane(Model& m, std::int64_t originCode) {
    if (m.ListCount <= 2) {
        m.messages().showMessage(TooFewForPlaneMessage(m));
        return false;
    }
    if (!CheckCellForMeasuring(m)) return false;
    // An origin where no atom is would be a place that means nothing.
    if (originCode >= 1 && !ADCNamesAtom(m, originCode)) {
        m.messages().showMessage(CodeNamesNoAtomMessage(m, originCode));
        return false;
    }
    SetViewOrigin(m, 0);

    // Scatter of the positions about the centroid, in fractional
    // coordinates, worked in double and rounded once into the solver's
    // matrix: a plane's normal is as good as this matrix.
    double s[3][3] = {};
    const std::int64_t count = std::min<std::int64_t>(m.ListCount, MaxListAtoms);
    for (std::int64_t l = 1; l <= count; ++l) {
        double d[3];
        for (int i = 1; i <= 3; ++i)
            d[i - 1] = static_cast<double>(m.ListXYZ(i, l)) - static_cast<double>(m.ViewOrigin(i));
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) s[i][j] += d[i] * d[j];
    }

    // Scale to a trace of 0.03. Atoms all at one point have no spread to
    // scale (the factor would be infinite) and no plane.
    const double trace = (s[1][1] + s[0][0]) + s[2][2];
    if (!(trace > 0.0) || !std::isfinite(trace)) {
        m.messages().showMessage(BestPlaneFailedMessage);
        return false;
    }
    const double scale = 0.03 / trace;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            double e = 0.0;
            for (int k = 1; k <= 3; ++k) e += s[i - 1][k - 1] * scale * static_cast<double>(m.MetricTensor(k, j));
            m.EllipseAxes(i, j) = static_cast<float>(e);
        }

    const int status = SolveEigen3(m);
    // A failed analysis writes no eigenvalues: what the workspace holds then
    // belongs to an earlier one, so the status is tested first.
    const bool solved = status == EigenDistinct || status == EigenLowPair || status == EigenHighPair ||
                        status == EigenAllEqual;
    if (!solved || !(m.EllipsoidAxisLength(2) > 0.0f)) {
        m.messages().showMessage(BestPlaneFailedMessage);
        return false;
    }

    if (status == EigenDistinct) {
        Vec3 p = Column(m.EllipsoidSym, 3);  // greatest spread
        Vec3 q = Column(m.EllipsoidSym, 1);  // the plane's normal
        BuildOrthonormalFrame(m, p, q, -1);  // (p, p x q, p x (p x q) = -q)
        m.Orientation = m.MatrixA;
    } else if (status == EigenLowPair || status == EigenHighPair) {
        OrientTwoFold(m, status);
    }  // all three equal: no direction stands out; the orientation stays

    if (originCode >= 1) {
        Vec3 xyz{};
        ADCToFractional(m, originCode, xyz);
        for (int i = 1; i <= 3; ++i) m.ViewOrigin(i) = xyz[i];
    }
    return true;
}

}  // namespace ovalyx
