#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <numbers>

#include "DrawingModel.h"
#include "core/Cell.h"
#include "plot/KeyPlot.h"
#include "plot/OrientPreview.h"
#include "plot/StructurePlot.h"
#include "plot/ViewRotation.h"
#include "support/Recorders.h"
#include "support/RecordingSurface.h"

using namespace ovalyx;
using namespace ovalyx::test;

TEST(RotateOrientation, TurnsAboutAViewAxis) {
    // Default frame of a cubic cell: the view axes are a, b, c / 10.
    struct Case {
        std::int64_t axis;
        int newOne, newTwo;  // new axes 1 and 2 as signed old axes (+-1, 2, 3)
    };
    // A quarter turn: i' = -j and j' = i for the turned pair (i, j).
    const Case cases[] = {{3, -2, 1}, {1, 1, -3}, {2, 3, 2}};
    for (const auto& c : cases) {
        auto m = MakeCubicModel();
        const Matrix3 before = m->Orientation;
        RotateOrientation(*m, c.axis, static_cast<float>(std::numbers::pi / 2));
        for (int r = 1; r <= 3; ++r) {
            const float s1 = c.newOne < 0 ? -1.0f : 1.0f, s2 = c.newTwo < 0 ? -1.0f : 1.0f;
            EXPECT_NEAR(m->Orientation(r, 1), s1 * before(r, std::abs(c.newOne)), 1e-7) << c.axis;
            EXPECT_NEAR(m->Orientation(r, 2), s2 * before(r, std::abs(c.newTwo)), 1e-7) << c.axis;
        }
    }
}

TEST(RotateOrientation, FourQuarterTurnsComeBackAndOtherAxesDoNothing) {
    auto m = MakeCubicModel();
    RotateOrientation(*m, 1, 0.3f);
    const Matrix3 start = m->Orientation;
    for (int i = 0; i < 4; ++i) RotateOrientation(*m, 2, static_cast<float>(std::numbers::pi / 2));
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) EXPECT_NEAR(m->Orientation(r, c), start(r, c), 1e-7);

    RotateOrientation(*m, 3, 0.0f);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) EXPECT_NEAR(m->Orientation(r, c), start(r, c), 1e-7);

    const Matrix3 now = m->Orientation;
    for (std::int64_t axis : {0, 4, -1}) {
        RotateOrientation(*m, axis, 1.0f);
        EXPECT_EQ(m->Orientation.data, now.data) << axis;
    }
}

TEST(SetViewOrigin, AtomImageOrMeanOfTheSelection) {
    auto m = MakeCubicModel();
    AddSphere(*m, "C1", 0.1f, 0.2f, 0.3f, 0.2f, 12.0f);
    AddSphere(*m, "C2", 0.3f, 0.4f, 0.6f, 0.2f, 12.0f);
    m->SymCount = 2;  // an inversion
    for (int i = 1; i <= 3; ++i) m->SymRot(i, i, 2) = -1.0f;

    SetViewOrigin(*m, 1);
    EXPECT_EQ(m->ViewOrigin(1), 0.1f);
    EXPECT_EQ(m->ViewOrigin(3), 0.3f);
    SetViewOrigin(*m, 155501);
    EXPECT_EQ(m->ViewOrigin(2), 0.2f);
    SetViewOrigin(*m, MakeADC(2, 6, 5, 4, 2));  // inverted, +a, -c
    EXPECT_FLOAT_EQ(m->ViewOrigin(1), 0.7f);
    EXPECT_FLOAT_EQ(m->ViewOrigin(2), -0.4f);
    EXPECT_FLOAT_EQ(m->ViewOrigin(3), -1.6f);

    // The mean of the stored positions, not the atoms' present ones.
    m->AtomXYZ(1, 1) = 0.9f;
    SetViewOrigin(*m, 0);
    EXPECT_FLOAT_EQ(m->ViewOrigin(1), 0.2f);
    EXPECT_FLOAT_EQ(m->ViewOrigin(2), 0.3f);
    EXPECT_FLOAT_EQ(m->ViewOrigin(3), 0.45f);

    m->ListCount = 1;
    SetViewOrigin(*m, 0);
    EXPECT_EQ(m->ViewOrigin(1), 0.1f);

    // No selected atom: the origin stays.
    m->ListCount = 0;
    SetViewOrigin(*m, 0);
    EXPECT_EQ(m->ViewOrigin(1), 0.1f);
    EXPECT_EQ(m->ViewOrigin(2), 0.2f);
    EXPECT_EQ(m->ViewOrigin(3), 0.3f);
}

// What a turned view measures from before it is drawn (ViewMatrixOf) is
// the matrix that the plot, a stereo pair too, the key and the orientation
// preview derive, to the bit, in an oblique cell.
TEST(ViewMatrixOf, IsWhatEveryDrawingDerives) {
    auto m = MakeCubicModel();
    const float cell[6] = {7.1f, 8.3f, 12.9f, 81.5f, 103.25f, 117.0f};
    for (int k = 0; k < 3; ++k) {
        m->CellParams(k + 1) = cell[k];
        m->CellParams(k + 7) = cell[k + 3];
    }
    ComputeCellMetric(*m);
    AddSphere(*m, "C1", 0.2f, 0.3f, 0.4f, 0.3f, 12.0f);
    AddSphere(*m, "C2", 0.6f, 0.1f, 0.7f, 0.3f, 12.0f);
    RotateOrientation(*m, 1, 0.7f);
    RotateOrientation(*m, 2, -1.3f);
    const Matrix3 view = ViewMatrixOf(*m);
    ASSERT_NE(m->DrawMatrix.data, view.data);  // not yet drawn

    const std::function<void(Model&, DrawingSurface&)> drawings[] = {
        [](Model& d, DrawingSurface& g) { DrawStructurePlot(d, g, {.stereoPair = true}); },
        [](Model& d, DrawingSurface& g) { DrawKeyPlot(d, g); },
        [](Model& d, DrawingSurface& g) { DrawOrientPreview(d, g, {}); },
    };
    for (std::size_t k = 0; k < std::size(drawings); ++k) {
        auto drawn = std::make_unique<Model>(*m);
        RecordingReportSink report;
        drawn->Report = &report;
        RecordingSurface g;
        drawings[k](*drawn, g);
        EXPECT_EQ(drawn->DrawMatrix.data, view.data) << "drawing " << k;
    }
}
