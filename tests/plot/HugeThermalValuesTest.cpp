// Valid but huge thermal values (U of 1e8 to 1e10 Å², from a structure
// file, a CIF or typed in) give ellipsoids and the bonds cut at them
// millions of units across. What reaches the surface must stay close to it,
// or a painter spends minutes on one picture; what lies on the surface must
// not move.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "DirectPanel.h"
#include "DrawingModel.h"
#include "core/ADC.h"
#include "core/Cell.h"
#include "plot/KeyPlot.h"
#include "plot/OrientPreview.h"
#include "plot/StructurePlot.h"
#include "plot/SurfaceClipping.h"
#include "plot/ThermalEllipsoids.h"
#include "plot/ViewRotation.h"
#include "support/FixtureStructure.h"
#include "support/Recorders.h"
#include "support/RecordingSurface.h"

using namespace ovalyx;
using namespace ovalyx::test;

namespace {

// A 20 x 20 layer of atoms 1.5 Å apart in a 30 x 30 x 1.5 Å cell, each
// with an anisotropic U of about `u` Å², joined by five-line cylinders and
// seen obliquely: 400 atoms and 760 bonds.
std::unique_ptr<Model> HugeLayer(float u) {
    auto mp = std::make_unique<Model>();
    Model& m = *mp;
    m.resetToStartup();
    m.CellParams(1) = 30.0f;
    m.CellParams(2) = 30.0f;
    m.CellParams(3) = 1.5f;
    for (int i = 7; i <= 9; ++i) m.CellParams(i) = 90.0f;
    ComputeCellMetric(m);
    m.SymCount = 1;
    for (int i = 1; i <= 3; ++i) m.SymRot(i, i, 1) = 1.0f;
    m.AtomCount = 400;
    for (std::int64_t n = 1; n <= 400; ++n) {
        m.AtomName(n) = "C" + std::to_string(n);
        m.AtomXYZ(1, n) = static_cast<float>((n - 1) % 20) * 0.05f;
        m.AtomXYZ(2, n) = static_cast<float>((n - 1) / 20) * 0.05f;
        const float thermal[7] = {u, 1.2f * u, 1.5f * u, 0.1f * u, 0.05f * u, -0.1f * u, 8.0f};
        for (int k = 1; k <= 7; ++k) m.AtomThermal(k, n) = thermal[k - 1];
        m.AtomKind(n) = static_cast<float>(10 * (1 + n % 19) + 1 + n % 4);  // every colour and style
        m.ListADC(n) = MakeADC(n, 5, 5, 5, 1);
        for (int k = 1; k <= 3; ++k) m.ListXYZ(k, n) = m.AtomXYZ(k, n);
    }
    m.ListCount = 400;
    ComputeThermalEllipsoids(m);
    SetBondInstruction(m, 1, 1.7f, 0.9f, 0.04f, 5.0f, 1.0f);
    RotateOrientation(m, 1, 0.6f);
    RotateOrientation(m, 2, 0.4f);
    SetViewOrigin(m, 0);
    return mp;
}

// Every value handed to the surface is finite, every polygon vertex lies
// within reach of its cut (CutVertexSteps), and every line within the
// surface's own larger side (and half the pen) of it: a line is either
// left whole that near or cut at ClipMargin and half the pen.
void ExpectCloseToTheSurface(const RecordingSurface& g) {
    const double w = g.width(), h = g.height();
    const double vertexMargin = ClipMargin + static_cast<double>(CutVertexSteps + 1) * std::sqrt(2.0) + 1.0;
    auto within = [&](double x, double y, double margin) {
        return x >= -margin && x <= w + margin && y >= -margin && y <= h + margin;
    };
    for (const SurfaceCall& c : g.calls) {
        for (double v : {c.a, c.b, c.c, c.d}) ASSERT_TRUE(std::isfinite(v));
        if (c.op == SurfaceOp::DrawLine) {
            const double margin = std::max(w, h) + std::max(c.pen, 1.0) * 0.5 + 1e-6;
            ASSERT_TRUE(within(c.a, c.b, margin) && within(c.c, c.d, margin))
                << c.a << "," << c.b << " - " << c.c << "," << c.d;
        }
        if (c.op == SurfaceOp::FillPolygon) {
            for (const SurfacePoint& p : c.points)
                ASSERT_TRUE(within(static_cast<double>(p.x), static_cast<double>(p.y), vertexMargin))
                    << p.x << "," << p.y;
        }
    }
}

// The lines and polygons of a drawing, with their colours.
std::vector<SurfaceCall> Primitives(const RecordingSurface& g) {
    std::vector<SurfaceCall> out;
    for (const SurfaceCall& c : g.calls)
        if (c.op == SurfaceOp::DrawLine || c.op == SurfaceOp::FillPolygon) out.push_back(c);
    return out;
}

}  // namespace

TEST(HugeThermalValues, EverythingDrawnStaysCloseToTheSurface) {
    const StructurePlotOptions plots[] = {
        {.names = true}, {.perspective = true}, {.stereoPair = true},
        {.names = true, .perspective = true, .stereoPair = true, .codes = true}};
    for (float u : {1.0e8f, 1.0e9f, 1.0e10f}) {
        SCOPED_TRACE(u);
        auto m = HugeLayer(u);
        for (const StructurePlotOptions& options : plots) {
            SCOPED_TRACE(testing::Message() << options.perspective << options.stereoPair);
            RecordingSurface g(800, 600);
            DrawStructurePlot(*m, g, options);
            ExpectCloseToTheSurface(g);
            EXPECT_GT(g.count(SurfaceOp::DrawLine), 0u);
        }
        RecordingSurface key(300, 600);
        DrawKeyPlot(*m, key);
        ExpectCloseToTheSurface(key);
        EXPECT_GT(key.count(SurfaceOp::FillPolygon), 0u);
        RecordingSurface preview(400, 300);
        DrawOrientPreview(*m, preview, {.cellVectors = true, .labels = true});
        ExpectCloseToTheSurface(preview);
    }
}

// An ordinary plot reaches the surface exactly as its building blocks draw
// it, in parallel and in perspective.
TEST(HugeThermalValues, AnOrdinaryPlotIsDrawnUnchanged) {
    for (bool perspective : {false, true}) {
        SCOPED_TRACE(perspective);
        auto m = MakeFixtureModel();
        RecordingSurface plot(800, 600);
        DrawStructurePlot(*m, plot, {.names = true, .perspective = perspective});
        RecordingSurface direct(800, 600);
        DrawLastPanelDirectly(*m, direct);
        const auto drawn = Primitives(plot), expected = Primitives(direct);
        ASSERT_EQ(drawn.size(), expected.size());
        ASSERT_GT(drawn.size(), 500u);
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            ASSERT_EQ(drawn[i].op, expected[i].op) << i;
            EXPECT_EQ(drawn[i].color, expected[i].color) << i;
            EXPECT_EQ(drawn[i].points, expected[i].points) << i;
            EXPECT_EQ(drawn[i].a, expected[i].a) << i;
            EXPECT_EQ(drawn[i].b, expected[i].b) << i;
            EXPECT_EQ(drawn[i].c, expected[i].c) << i;
            EXPECT_EQ(drawn[i].d, expected[i].d) << i;
        }
    }
}

// An atom whose outline covers the whole surface hides all drawn before it:
// that is not drawn, but a bond behind it that is too thick for its atoms is
// still reported, and the labels come on top.
TEST(HugeThermalValues, AnAtomCoveringTheSurfaceHidesWhatLiesBehindIt) {
    constexpr Rgb Yellow{255, 255, 0};
    auto m = MakeCubicModel();
    AddSphere(*m, "A1", 0.50f, 0.5f, 0.5f, 0.2f, 124.0f);
    AddSphere(*m, "B2", 0.65f, 0.5f, 0.5f, 0.2f, 134.0f);  // 1.5 Å from A
    SetBondInstruction(*m, 1, 1.7f, 0.9f, 0.5f, 5.0f, 1.0f);  // thicker than the atoms
    RecordingReportSink report;
    m->Report = &report;

    RecordingSurface before(800, 600);
    DrawStructurePlot(*m, before, {});
    ASSERT_EQ(before.count(SurfaceOp::FillPolygon), 2u);
    ASSERT_EQ(report.rows.size(), 2u);

    AddSphere(*m, "H3", 0.50f, 0.5f, 0.2f, 1.0e5f, 154.0f);  // in front, 3 Å from A
    report.rows.clear();
    m->BondWarningShown = 0;
    RecordingSurface g(800, 600);
    DrawStructurePlot(*m, g, {.names = true});
    const auto fills = g.callsOf(SurfaceOp::FillPolygon);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].color, Yellow);
    EXPECT_EQ(report.rows.size(), 2u);
    EXPECT_EQ(g.count(SurfaceOp::DrawText), 3u);
    ExpectCloseToTheSurface(g);
}
