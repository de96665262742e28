/*
 * Follows listed atoms through the two steps that place them on the canvas. TransformListToView
 * turns the list into view coordinates in rows 1 to 3 of ListView, and ComputeCanvasPositions then
 * scales those into canvas x and y in rows 4 and 5. Both steps work on the shared Model, so the
 * transform has to run first in each test that checks placing. Expected numbers are worked out by
 * hand for an 800 by 600 surface.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PlotFixture.h"
#include "plot/ViewPositions.h"
#include "support/RecordingSurface.h"

using namespace ovalyx;
using namespace ovalyx::test;

namespace {

// Lists one selected atom so that, through identity matrices and a zero
// view origin, its view coordinates are (x, y, z).
void ListAt(Model& m, std::int64_t i, std::int64_t code, float x, float y, float z) {
    // The signs are flipped because the transform subtracts the position from the view origin:
    // with a zero origin, a stored -x comes out as x.
    m.ListADC(i) = code;
    m.ListXYZ(1, i) = -x;
    m.ListXYZ(2, i) = -y;
    m.ListXYZ(3, i) = -z;
    // The count is only ever raised, so entries can be added in any order without cutting off a
    // higher one.
    if (m.ListCount < i) m.ListCount = i;
}

}  // namespace

TEST(TransformListToView, ViewOriginMinusPositionThroughTheChosenMatrix) {
    auto m = MakePlotModel();
    m->ViewOrigin(1) = 0.5f;
    m->ViewOrigin(2) = 0.25f;
    m->ViewOrigin(3) = 0.0f;
    m->ListCount = 1;
    m->ListADC(1) = 255501;
    m->ListXYZ(1, 1) = 0.0f;
    m->ListXYZ(2, 1) = 0.0f;
    m->ListXYZ(3, 1) = 1.0f;  // d = (0.5, 0.25, -1)
    // DrawMatrix: 10 Å cubic cell; PanelMatrix: the same cell turned so that
    // view axis 1 is c and view axis 3 is a.
    m->DrawMatrix = Matrix3{};
    // Both matrices are cleared first, so only the three entries set below contribute to the
    // result.
    m->PanelMatrix = Matrix3{};
    for (int i = 1; i <= 3; ++i) m->DrawMatrix(i, i) = 10.0f;
    m->PanelMatrix(3, 1) = 10.0f;
    m->PanelMatrix(2, 2) = 10.0f;
    m->PanelMatrix(1, 3) = 10.0f;

    TransformListToView(*m, 1);
    EXPECT_EQ(m->ListViewADC(1), 255501);
    EXPECT_FLOAT_EQ(m->ListView(1, 1), 5.0f);
    EXPECT_FLOAT_EQ(m->ListView(2, 1), 2.5f);
    EXPECT_FLOAT_EQ(m->ListView(3, 1), -10.0f);

    // Only mode 1 was seen to use DrawMatrix; zero and a negative mode both take PanelMatrix. View
    // axis 1 now picks up the third component of d, 10 * -1 = -10, and view axis 3 the first, 10 *
    // 0.5 = 5.
    for (std::int64_t mode : {0, -3}) {
        TransformListToView(*m, mode);
        EXPECT_FLOAT_EQ(m->ListView(1, 1), -10.0f) << mode;
        EXPECT_FLOAT_EQ(m->ListView(2, 1), 2.5f) << mode;
        EXPECT_FLOAT_EQ(m->ListView(3, 1), 5.0f) << mode;
    }
}

// The code 99 is bait: a loop that ran once despite the zero count would copy it over the 7
// already in the view list.
TEST(TransformListToView, EmptyListLeavesTheViewListAlone) {
    auto m = MakePlotModel();
    SetViewEntry(*m, 1, 7, 1.0f, 2.0f, 3.0f);
    m->ListADC(1) = 99;
    m->ListCount = 0;
    TransformListToView(*m, 0);
    EXPECT_EQ(m->ListViewADC(1), 7);
    EXPECT_EQ(m->ListView(3, 1), 3.0f);
}

TEST(ComputeCanvasPositions, AutomaticFitAndPanels) {
    // A canvas position is the centre of the atom's panel plus scale times view coordinate, with y
    // added, not flipped. For the right stereo panel the centre is (600, 300), so x = 600 + 85 * 2
    // = 770 and y = 300 - 85 = 215.
    struct Case {
        const char* what;
        std::int64_t panels, panel;
        float x, y;
        float scale;       // expected CanvasScale
        float cx, cy;      // expected canvas position
    };
    const Case cases[] = {
        // 0.5 * min(400 / 2, 600 / 1) * 0.85 = 85
        {"stereo right panel", 2, 2, 2.0f, -1.0f, 85.0f, 770.0f, 215.0f},
        {"stereo left panel", 2, 1, 2.0f, -1.0f, 85.0f, 370.0f, 215.0f},
        // 0.5 * min(800 / 4, 600 / 1) * 0.85 = 85
        {"single panel, width decides", 1, 1, 4.0f, 1.0f, 85.0f, 740.0f, 385.0f},
        // every row 1 zero: the height alone decides, 0.5 * 600 / 3 * 0.85
        {"on the vertical", 1, 1, 0.0f, -3.0f, 85.0f, 400.0f, 45.0f},
        // every row 2 zero: the width alone decides, 0.5 * 800 / 5 * 0.85
        {"on the horizontal", 1, 1, -5.0f, 0.0f, 68.0f, 60.0f, 300.0f},
    };
    for (const auto& c : cases) {
        auto m = MakePlotModel();
        m->AutoScale = 1;
        m->PanelCount = c.panels;
        m->PanelIndex = c.panel;
        ListAt(*m, 1, 155501, c.x, c.y, 0.0f);
        RecordingSurface g(800, 600);
        TransformListToView(*m, 0);
        ComputeCanvasPositions(*m, g);
        EXPECT_FLOAT_EQ(m->CanvasScale, c.scale) << c.what;
        EXPECT_FLOAT_EQ(m->ListView(4, 1), c.cx) << c.what;
        EXPECT_FLOAT_EQ(m->ListView(5, 1), c.cy) << c.what;
        EXPECT_TRUE(g.calls.empty()) << "placing draws nothing";
    }
}

// With the scale left at 10, the atom lands at 400 + 10 * 2 = 420 and 300 - 10 = 290.
TEST(ComputeCanvasPositions, FittingOnlyWhenAutoScaleIsOne) {
    for (std::int64_t autoScale : {0, 2, -1}) {
        auto m = MakePlotModel();
        m->AutoScale = autoScale;
        m->CanvasScale = 10.0f;
        ListAt(*m, 1, 1, 2.0f, -1.0f, 0.0f);
        RecordingSurface g(800, 600);
        TransformListToView(*m, 0);
        ComputeCanvasPositions(*m, g);
        EXPECT_EQ(m->CanvasScale, 10.0f) << autoScale;
        EXPECT_FLOAT_EQ(m->ListView(4, 1), 420.0f) << autoScale;
        EXPECT_FLOAT_EQ(m->ListView(5, 1), 290.0f) << autoScale;
    }
}

// Both extents are zero here, so fitting would divide by zero; the scale from before must survive
// instead. The single atom has a depth of 4, yet perspective cannot move it off the centre because
// its x and y are zero.
TEST(ComputeCanvasPositions, NoExtentKeepsThePreviousScale) {
    // An empty list, and a single atom at the view origin: nothing to fit.
    for (std::int64_t count : {0, 1}) {
        auto m = MakePlotModel();
        m->AutoScale = 1;
        m->CanvasScale = 42.0f;
        m->PerspectiveDistance = 30.0f;
        if (count == 1) ListAt(*m, 1, 1, 0.0f, 0.0f, 4.0f);
        RecordingSurface g(800, 600);
        TransformListToView(*m, 0);
        ComputeCanvasPositions(*m, g);
        EXPECT_EQ(m->CanvasScale, 42.0f) << count;
        if (count == 1) {
            EXPECT_EQ(m->ListView(4, 1), 400.0f);
            EXPECT_EQ(m->ListView(5, 1), 300.0f);
        }
    }
}

// The factor is scale * distance / (distance - z), so it grows as z nears the distance and turns
// negative beyond it. Atom 4 gives 300 / (30 - 40) = -30, which puts it at 400 - 30 = 370 and 300
// + 30 = 330.
TEST(ComputeCanvasPositions, PerspectiveFactorGrowsTowardTheViewer) {
    auto m = MakePlotModel();
    m->AutoScale = 0;
    m->CanvasScale = 10.0f;
    m->PerspectiveDistance = 30.0f;
    ListAt(*m, 1, 1, 1.0f, 1.0f, 10.0f);    // factor 30 * 10 / 20 = 15
    ListAt(*m, 2, 2, 1.0f, 1.0f, -30.0f);   // factor 300 / 60 = 5
    ListAt(*m, 3, 3, 0.0f, 0.0f, 25.0f);    // the origin's axis: panel centre
    ListAt(*m, 4, 4, 1.0f, -1.0f, 40.0f);   // behind the eye: mirrored, -30
    RecordingSurface g(800, 600);
    TransformListToView(*m, 0);
    ComputeCanvasPositions(*m, g);
    EXPECT_FLOAT_EQ(m->ListView(4, 1), 415.0f);
    EXPECT_FLOAT_EQ(m->ListView(5, 1), 315.0f);
    EXPECT_FLOAT_EQ(m->ListView(4, 2), 405.0f);
    EXPECT_FLOAT_EQ(m->ListView(5, 2), 305.0f);
    EXPECT_FLOAT_EQ(m->ListView(4, 3), 400.0f);
    EXPECT_FLOAT_EQ(m->ListView(5, 3), 300.0f);
    EXPECT_FLOAT_EQ(m->ListView(4, 4), 370.0f);
    EXPECT_FLOAT_EQ(m->ListView(5, 4), 330.0f);
}

// At z = 30 the perspective divisor is zero. Atom 1 must still get a large but bounded position,
// and atom 2, whose x and y are also zero, must land on the panel centre, where a plain zero times
// infinity would give NaN. Atom 3 is an ordinary point in the same list.
TEST(ComputeCanvasPositions, APointAtTheEyeGetsAFinitePosition) {
    auto m = MakePlotModel();
    m->AutoScale = 1;
    m->PerspectiveDistance = 30.0f;
    ListAt(*m, 1, 1, 1.0f, -2.0f, 30.0f);
    ListAt(*m, 2, 2, 0.0f, 0.0f, 30.0f);
    ListAt(*m, 3, 3, 1.0f, 1.0f, 0.0f);
    RecordingSurface g(800, 600);
    TransformListToView(*m, 0);
    ComputeCanvasPositions(*m, g);
    for (std::int64_t i = 1; i <= 3; ++i) {
        EXPECT_TRUE(std::isfinite(m->ListView(4, i))) << i;
        EXPECT_TRUE(std::isfinite(m->ListView(5, i))) << i;
        EXPECT_LE(std::fabs(m->ListView(4, i)), 1.0e9f) << i;
        EXPECT_LE(std::fabs(m->ListView(5, i)), 1.0e9f) << i;
    }
    // Far off to the right and up, in the direction of its view position.
    EXPECT_GT(m->ListView(4, 1), 1.0e6f);
    // Canvas y grows downward, so a large negative value is far up, matching the view y of -2.
    EXPECT_LT(m->ListView(5, 1), -1.0e6f);
    EXPECT_EQ(m->ListView(4, 2), 400.0f);
    EXPECT_EQ(m->ListView(5, 2), 300.0f);
}
