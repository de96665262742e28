// The published structures drawn: every atom image of the home cell, turned
// to an oblique view, must show the silhouette its displacement tensor
// predicts. The prediction is worked out here from the cell and the U(ij)
// values, without the eigen solver or the program's axes: the half-width of
// an ellipsoid's outline along a unit direction e is F * sqrt(e' U e) times
// the canvas scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "core/ADC.h"
#include "core/Cell.h"
#include "core/SelectedList.h"
#include "editors/logic/ThermalForm.h"
#include "editors/logic/ThermalOpening.h"
#include "files/CifImport.h"
#include "plot/StructurePlot.h"
#include "plot/ThermalEllipsoids.h"
#include "plot/ViewRotation.h"
#include "support/Recorders.h"
#include "support/RecordingSurface.h"

namespace ovalyx {
namespace {

using Mat = std::array<std::array<double, 3>, 3>;

// Metric tensor and reciprocal axis lengths of a cell, in doubles.
struct CellFrame {
    Mat g{};
    std::array<double, 3> recip{};
};

CellFrame FrameOf(const Model& m) {
    const double deg = std::acos(-1.0) / 180.0;
    const double a = m.CellParams(1), b = m.CellParams(2), c = m.CellParams(3);
    const double ca = std::cos(m.CellParams(7) * deg), cb = std::cos(m.CellParams(8) * deg),
                 cg = std::cos(m.CellParams(9) * deg);
    const double sa = std::sin(m.CellParams(7) * deg), sb = std::sin(m.CellParams(8) * deg),
                 sg = std::sin(m.CellParams(9) * deg);
    const double v = a * b * c * std::sqrt(1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg);
    CellFrame f;
    f.g = {{{a * a, a * b * cg, a * c * cb}, {a * b * cg, b * b, b * c * ca}, {a * c * cb, b * c * ca, c * c}}};
    f.recip = {b * c * sa / v, a * c * sb / v, a * b * sg / v};
    return f;
}

// Mean-square displacement along the unit view axis `axis` (a fractional
// column of Orientation) of atom n's image under operation s.
double MeanSquareAlong(const Model& m, const CellFrame& f, std::int64_t n, std::int64_t s, int axis) {
    // U(ij) from the stored coefficients: diagonal, then 12 13 23 or 23 13 12.
    const bool swapped = m.AnisoOrder == "11 22 33 23 13 12 ";
    const double u12 = m.AtomThermal(swapped ? 6 : 4, n), u13 = m.AtomThermal(5, n),
                 u23 = m.AtomThermal(swapped ? 4 : 6, n);
    const Mat u = {{{m.AtomThermal(1, n), u12, u13}, {u12, m.AtomThermal(2, n), u23}, {u13, u23, m.AtomThermal(3, n)}}};
    // Fractional displacement tensor, then turned by the operation.
    Mat t{}, rt{}, t2{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) t[i][j] = u[i][j] * f.recip[i] * f.recip[j];
    auto r = [&](int i, int j) { return static_cast<double>(m.SymRot(j + 1, i + 1, s)); };
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) rt[i][j] += r(i, k) * t[k][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) t2[i][j] += rt[i][k] * r(j, k);
    // Covariant components of the view axis.
    std::array<double, 3> e{};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) e[i] += f.g[i][k] * m.Orientation(k + 1, axis);
    double q = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) q += e[i] * t2[i][j] * e[j];
    return q;
}

TEST(CifDrawing, OutlinesOfEveryImageMatchTheirDisplacementTensors) {
    const std::string dir = std::string(OVALYX_TEST_DATA) + "/cif/";
    struct Case {
        const char* file;
        bool cube;
    };
    for (const Case& c : {Case{"thpp.cif", false}, Case{"lidocainementhol.cif", false},
                          Case{"paracetamol_monomethanolate.cif", false}, Case{"thpp.cif", true}}) {
        SCOPED_TRACE(std::string(c.file) + (c.cube ? " in a cube" : ""));
        auto model = std::make_unique<Model>();
        Model& m = *model;
        test::RecordingMessages messages;
        m.resetToStartup();
        m.Messages = &messages;
        ParamForm form;
        ASSERT_TRUE(ImportCifFile(m, form, dir + c.file));
        ThermalForm thermal;
        FillThermalFormForOpening(m, thermal);
        ASSERT_TRUE(InterpretThermalForm(m, thermal));
        if (c.cube) {
            // The same atoms in a 10 Å cube, with one more operation,
            // x' = y, y' = z, z' = x: a symmetry of the cube whose matrix is
            // not its own transpose, so an image turned the wrong way round
            // shows.
            for (int k : {1, 2, 3}) m.CellParams(k) = 10.0f;
            for (int k : {7, 8, 9}) m.CellParams(k) = 90.0f;
            ComputeCellMetric(m);
            ComputeThermalEllipsoids(m);
            ASSERT_LT(m.SymCount, MaxSymOps);
            const std::int64_t cyclic = ++m.SymCount;
            for (int i = 1; i <= 3; ++i) {
                for (int j = 1; j <= 3; ++j) m.SymRot(j, i, cyclic) = 0.0f;
                m.SymRot(i % 3 + 1, i, cyclic) = 1.0f;
                m.SymTrans(i, cyclic) = 0.0f;
            }
        }

        // Hollow white atoms, no bonds: the plot fills one polygon per atom,
        // in its depth order.
        m.ListCount = 0;
        for (std::int64_t n = 1; n <= m.AtomCount; ++n) {
            m.AtomKind(n) = 4.0f;
            for (std::int64_t s = 1; s <= m.SymCount; ++s) {
                const std::int64_t code = MakeADC(n, 5, 5, 5, s);
                Vec3 xyz{};
                ADCToFractional(m, code, xyz);
                AddOrRemoveListAtom(m, code, xyz);
            }
        }
        m.BondInstrCount = 0;
        SetDefaultOrientation(m);
        ComputeViewMatrices(m);
        RotateOrientation(m, 1, 0.4f);
        RotateOrientation(m, 2, 0.3f);
        SetViewOrigin(m, 0);

        test::RecordingSurface g(3000, 3000);
        DrawStructurePlot(m, g, {});
        const auto outlines = g.callsOf(test::SurfaceOp::FillPolygon);
        ASSERT_EQ(static_cast<std::int64_t>(outlines.size()), m.ListCount);

        const CellFrame frame = FrameOf(m);
        const double f = static_cast<double>(m.ProbabilityScale) * m.CanvasScale;
        int checked = 0;
        for (std::int64_t i = 1; i <= m.ListCount; ++i) {
            const std::int64_t n = ADCAtomNumber(m.ListViewADC(i));
            if (m.AtomThermal(7, n) != 9.0f) continue;  // isotropic atoms are spheres
            SCOPED_TRACE(m.AtomName(n) + " operation " + std::to_string(ADCSymmetryNumber(m.ListViewADC(i))));
            const auto& points = outlines[static_cast<std::size_t>(i - 1)].points;
            const auto [xmin, xmax] = std::minmax_element(points.begin(), points.end(),
                                                          [](auto& p, auto& q) { return p.x < q.x; });
            const auto [ymin, ymax] = std::minmax_element(points.begin(), points.end(),
                                                          [](auto& p, auto& q) { return p.y < q.y; });
            const std::int64_t s = ADCSymmetryNumber(m.ListViewADC(i));
            // Vertices are rounded to whole units: half a unit at each side.
            EXPECT_NEAR((xmax->x - xmin->x) * 0.5, f * std::sqrt(MeanSquareAlong(m, frame, n, s, 1)), 0.6);
            EXPECT_NEAR((ymax->y - ymin->y) * 0.5, f * std::sqrt(MeanSquareAlong(m, frame, n, s, 2)), 0.6);
            EXPECT_NEAR((xmax->x + xmin->x) * 0.5 - 0.5, m.ListView(4, i), 0.75);
            EXPECT_NEAR((ymax->y + ymin->y) * 0.5 - 0.5, m.ListView(5, i), 0.75);
            ++checked;
        }
        EXPECT_GT(checked, 10);
    }
}

}  // namespace
}  // namespace ovalyx
