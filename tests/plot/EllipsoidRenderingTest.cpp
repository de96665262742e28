#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "PlotFixture.h"
#include "plot/EllipsoidRendering.h"
#include "plot/SurfaceClipping.h"
#include "plot/ViewRotation.h"
#include "support/RecordingSurface.h"

using namespace ovalyx;
using namespace ovalyx::test;

namespace {

constexpr float Scale = 100.0f;  // canvas units per Å
constexpr double Cx = 200.0, Cy = 200.0;  // canvas position of the view origin on a 400 x 400 surface

// Atom 1 with principal axes along the view axes (identity metric and view)
// and the given lengths; one panel, parallel projection, 100 units per Å.
std::unique_ptr<Model> SingleAtomModel(float l1, float l2, float l3) {
    auto m = MakePlotModel();
    m->AtomCount = 1;
    m->AtomName(1) = "C1";
    for (int k = 1; k <= 3; ++k) m->AtomAxes(k, k, 1) = 1.0f;
    m->AtomAxisLength(1, 1) = l1;
    m->AtomAxisLength(2, 1) = l2;
    m->AtomAxisLength(3, 1) = l3;
    m->SymRot(1, 1, 1) = m->SymRot(2, 2, 1) = m->SymRot(3, 3, 1) = 1.0f;
    m->CanvasScale = Scale;
    m->PerspectiveDistance = 0.0f;
    return m;
}

const Vec3 Origin{0.0f, 0.0f, 0.0f, 0.0f};
const Vec3 AlongZ{0.0f, 0.0f, 0.0f, 1.0f};

}  // namespace

TEST(AtomStyle, StyleAndColourFromTheKind) {
    struct Case {
        float kind;
        std::int64_t style, color;
    };
    const Case cases[] = {{12.0f, 2, 1}, {32.9f, 2, 3}, {112.0f, 2, 11}, {2.0f, 2, 0}, {134.0f, 4, 13},
                          {0.0f, 0, 0},  {-21.0f, 1, 2}, {std::numeric_limits<float>::quiet_NaN(), 0, 0},
                          {1e30f, 7, 922337203685477580}};
    for (const auto& c : cases) {
        const AtomStyle s = AtomStyleOf(c.kind);
        EXPECT_EQ(s.style, c.style) << c.kind;
        EXPECT_EQ(s.color, c.color) << c.kind;
    }
}

TEST(DrawAtomEllipsoid, StylesAndColours) {
    struct Case {
        float kind;
        Rgb fill, line;
        std::size_t lines;  // at the finest level: outline 128, half-ellipses 3 x 63, axes 3 x 4, shading 3 x 5
    };
    const Rgb white{255, 255, 255}, black{0, 0, 0}, green{0, 200, 0}, blue{51, 51, 255}, grey{125, 125, 125};
    const Case cases[] = {
        {11.0f, white, black, 128 + 189 + 12 + 15},  // shaded quadrant
        {12.0f, white, black, 128 + 189},            // principal
        {32.0f, white, green, 128 + 189},
        {43.0f, white, blue, 128 + 189 + 12},   // quadrant
        {14.0f, white, black, 128},             // hollow: the outline only
        {112.0f, black, black, 128 + 189},      // colour code 11: filled with Palette(1)
        {2.0f, white, black, 128 + 189},        // colour code 0: Palette(0), black
        {134.0f, green, black, 128},            // filled hollow
        {193.0f, grey, black, 128 + 189 + 12},  // colour code 19
        {40.0f, white, blue, 128 + 189},        // style 0 draws as principal
        {47.0f, white, blue, 128 + 189},        // style 7 too
        {102.0f, black, black, 128 + 189},      // colour code 10: filled with Palette(0), black
        {203.0f, black, black, 128 + 189 + 12}, // colour code 20 too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto m = SingleAtomModel(0.5f, 0.5f, 0.5f);
        RecordingSurface g(400, 400);
        DrawAtomEllipsoid(*m, g, 1, Origin, AlongZ, 1.0f, c.kind);

        const auto fills = g.callsOf(SurfaceOp::FillPolygon);
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0].color, c.fill);
        EXPECT_EQ(fills[0].points.size(), 255u);  // 127 inner points twice, and the first
        const auto lines = g.callsOf(SurfaceOp::DrawLine);
        EXPECT_EQ(lines.size(), c.lines);
        for (const auto& l : lines) ASSERT_EQ(l.color, c.line);
        EXPECT_EQ(g.currentColor(), c.line);
        // The fill comes first, so the lines lie on it.
        EXPECT_EQ(g.drawingCalls().front().op, SurfaceOp::FillPolygon);
    }
}

TEST(DrawAtomEllipsoid, SphereIsACircleFromEveryDirection) {
    // The view turned every which way; the eye lies along the turned
    // viewing axis, as the plot puts it for a parallel projection.
    struct Turn {
        std::int64_t axis;
        float angle;
    };
    const std::vector<std::vector<Turn>> views = {{}, {{1, 0.7f}}, {{2, -1.2f}, {3, 0.4f}}, {{1, 2.5f}, {2, 0.9f}}};
    for (const auto& turns : views) {
        auto m = SingleAtomModel(0.4f, 0.4f, 0.4f);
        for (const auto& t : turns) RotateOrientation(*m, t.axis, t.angle);
        m->PanelMatrix = m->Orientation;  // identity metric
        const Vec3 toEye{0.0f, m->Orientation(1, 3), m->Orientation(2, 3), m->Orientation(3, 3)};
        RecordingSurface g(400, 400);
        DrawAtomEllipsoid(*m, g, 1, Origin, toEye, 1.5f, 14.0f);
        const auto lines = g.callsOf(SurfaceOp::DrawLine);
        ASSERT_EQ(lines.size(), 128u);
        const double r = 0.4 * 1.5 * Scale;
        for (const auto& l : lines) {
            ASSERT_NEAR(std::hypot(l.a - Cx, l.b - Cy), r, 1e-3 * r) << turns.size();
            ASSERT_NEAR(std::hypot(l.c - Cx, l.d - Cy), r, 1e-3 * r) << turns.size();
        }
        // Polygon vertices are the canvas values plus 0.5, rounded.
        const auto fills = g.callsOf(SurfaceOp::FillPolygon);
        for (const auto& p : fills[0].points) ASSERT_NEAR(std::hypot(p.x - 0.5 - Cx, p.y - 0.5 - Cy), r, 1.0);
    }
}

TEST(DrawAtomEllipsoid, DetailFollowsTheSizeInAngstroms) {
    struct Case {
        float size;
        std::int64_t levels, step;
    };
    const Case cases[] = {{0.5f, 5, 1},     {0.4999f, 4, 2}, {0.25f, 4, 2}, {0.2499f, 3, 4},
                          {0.0625f, 3, 4},  {0.0624f, 2, 8}, {0.0f, 2, 8},  {std::nanf(""), 5, 1},
                          {1000.0f, 5, 1}};
    for (const auto& c : cases) {
        const EllipsoidDetail d = EllipsoidDetailFor(c.size);
        EXPECT_EQ(d.levels, c.levels) << c.size;
        EXPECT_EQ(d.step, c.step) << c.size;
    }

    // Sizes from the lengths and the factor, and the point counts they give.
    struct Drawn {
        float l, factor;
        std::size_t vertices, lines;  // principal style
    };
    const Drawn drawn[] = {
        {0.25f, 2.0f, 255, 128 + 3 * 63},  // exactly 0.5
        {0.25f, 1.0f, 127, 64 + 3 * 31},   // exactly 0.25
        {0.0625f, 1.0f, 63, 32 + 3 * 15},  // exactly 0.0625
        {0.05f, 1.0f, 31, 16 + 3 * 7},     // coarsest: 17 outline points, 9 per half
    };
    for (const auto& c : drawn) {
        auto m = SingleAtomModel(c.l, c.l, c.l);
        RecordingSurface g(400, 400);
        DrawAtomEllipsoid(*m, g, 1, Origin, AlongZ, c.factor, 12.0f);
        EXPECT_EQ(g.callsOf(SurfaceOp::FillPolygon)[0].points.size(), c.vertices) << c.l;
        EXPECT_EQ(g.count(SurfaceOp::DrawLine), c.lines) << c.l;
    }

    // Lengths with negative products give a size that is not a number: the
    // finest level, and every coordinate handed over is finite.
    auto m = SingleAtomModel(-0.2f, 0.3f, 0.4f);
    RecordingSurface g(400, 400);
    DrawAtomEllipsoid(*m, g, 1, Origin, AlongZ, 1.0f, 12.0f);
    EXPECT_EQ(g.callsOf(SurfaceOp::FillPolygon)[0].points.size(), 255u);
    for (const auto& l : g.callsOf(SurfaceOp::DrawLine))
        ASSERT_TRUE(std::isfinite(l.a) && std::isfinite(l.b) && std::isfinite(l.c) && std::isfinite(l.d));
}

TEST(DrawAtomEllipsoid, ViewedDownAPrincipalAxis) {
    // Axis 3 along the view: the outline is the principal ellipse of axes 1
    // and 2, and the last half-ellipse (axes 1 and 2) runs along its first half.
    auto m = SingleAtomModel(0.6f, 0.8f, 1.0f);
    RecordingSurface g(400, 400);
    DrawAtomEllipsoid(*m, g, 1, Origin, AlongZ, 1.0f, 12.0f);
    const auto lines = g.callsOf(SurfaceOp::DrawLine);
    ASSERT_EQ(lines.size(), 128u + 189u);
    double maxX = 0, maxY = 0;
    for (std::size_t i = 0; i < 128; ++i) {
        maxX = std::max(maxX, std::fabs(lines[i].a - Cx));
        maxY = std::max(maxY, std::fabs(lines[i].b - Cy));
    }
    EXPECT_NEAR(maxX, 60.0, 1e-3);
    EXPECT_NEAR(maxY, 80.0, 1e-3);
    for (std::size_t k = 0; k < 63; ++k) {
        const auto& half = lines[128 + 126 + k];
        const auto& outline = lines[k];
        EXPECT_NEAR(half.a, outline.a, 1e-3);
        EXPECT_NEAR(half.b, outline.b, 1e-3);
        EXPECT_NEAR(half.c, outline.c, 1e-3);
        EXPECT_NEAR(half.d, outline.d, 1e-3);
    }
}

TEST(DrawAtomEllipsoid, SemiAxesPointTowardTheEye) {
    // Axis 1 leans away from the viewer; it is turned round before drawing,
    // so its semi-axis line runs from the tip on the near side to the centre.
    auto m = SingleAtomModel(0.4f, 0.6f, 0.8f);
    const float a1[3] = {0.6f, 0.0f, -0.8f}, a3[3] = {0.8f, 0.0f, 0.6f};
    for (int r = 1; r <= 3; ++r) {
        m->AtomAxes(r, 1, 1) = a1[r - 1];
        m->AtomAxes(r, 2, 1) = r == 2 ? 1.0f : 0.0f;
        m->AtomAxes(r, 3, 1) = a3[r - 1];
    }
    RecordingSurface g(400, 400);
    DrawAtomEllipsoid(*m, g, 1, Origin, AlongZ, 1.0f, 13.0f);  // quadrant: semi-axis lines, no shading
    const auto lines = g.callsOf(SurfaceOp::DrawLine);
    ASSERT_EQ(lines.size(), 128u + 189u + 12u);
    // The last four lines are semi-axis 1, offset by 0.001 each way.
    const double tipX = Cx + (-0.6 * 0.4 * Scale), tipY = Cy;
    const double offsets[4][2] = {{1e-3, 1e-3}, {-1e-3, 1e-3}, {1e-3, -1e-3}, {-1e-3, -1e-3}};
    for (int k = 0; k < 4; ++k) {
        const auto& l = lines[lines.size() - 4 + static_cast<std::size_t>(k)];
        EXPECT_NEAR(l.a, tipX + offsets[k][0], 1e-4);
        EXPECT_NEAR(l.b, tipY + offsets[k][1], 1e-4);
        EXPECT_NEAR(l.c, Cx + offsets[k][0], 1e-4);
        EXPECT_NEAR(l.d, Cy + offsets[k][1], 1e-4);
    }
}

TEST(DrawAtomEllipsoid, ShadingLinesReachFromTheAxisToTheEllipse) {
    // Viewed down axis 3, the face of axes 1 and 2 (drawn last) lies flat:
    // its five shading lines are parallel to axis 2 at sixths of axis 1 and
    // end on the principal ellipse, alternating in direction.
    const float l1 = 0.6f, l2 = 0.8f;
    auto m = SingleAtomModel(l1, l2, 1.0f);
    RecordingSurface g(400, 400);
    DrawAtomEllipsoid(*m, g, 1, Origin, AlongZ, 1.0f, 11.0f);
    const auto lines = g.callsOf(SurfaceOp::DrawLine);
    ASSERT_EQ(lines.size(), 344u);
    for (int k = 1; k <= 5; ++k) {
        const auto& l = lines[lines.size() - 5 + static_cast<std::size_t>(k - 1)];
        const double t = k / 6.0;
        const double axisX = Cx + t * l1 * Scale, axisY = Cy;
        const double edgeX = axisX, edgeY = Cy + std::sqrt(1 - t * t) * l2 * Scale;
        const bool odd = k % 2 == 1;
        EXPECT_NEAR(l.a, odd ? edgeX : axisX, 1e-3) << k;
        EXPECT_NEAR(l.b, odd ? edgeY : axisY, 1e-3) << k;
        EXPECT_NEAR(l.c, odd ? axisX : edgeX, 1e-3) << k;
        EXPECT_NEAR(l.d, odd ? axisY : edgeY, 1e-3) << k;
    }
}

// The query agrees with the outline DrawAtomEllipsoid fills: it covers the
// 400 x 400 surface (half-diagonal 283 units) only when every corner lies
// inside and no edge crosses it, in parallel projection and in perspective.
TEST(AtomOutlineCoversSurface, AgreesWithTheFilledOutline) {
    struct Case {
        float l1, l2, l3;
        Vec3 centre;
        float perspective;
        bool covers;
    };
    const Case cases[] = {
        {0.5f, 0.5f, 0.5f, Origin, 0.0f, false},
        {1.0e4f, 1.0e4f, 1.0e4f, Origin, 0.0f, true},
        {1.0e4f, 0.01f, 0.01f, Origin, 0.0f, false},           // a needle across the surface
        {2.0f, 2.0f, 2.0f, Origin, 0.0f, true},                // 307 units across its centre
        {1.8f, 1.8f, 1.8f, Origin, 0.0f, false},               // 277: the corners stay out
        {1.0e4f, 1.0e4f, 1.0e4f, {0.0f, 30.0f, 0.0f, 0.0f}, 0.0f, true},  // centre far off the surface
        {1.0f, 1.0f, 1.0f, {0.0f, 0.0f, 0.0f, 20.0f}, 30.0f, true},       // near the eye: enlarged
        {1.0f, 1.0f, 1.0f, {0.0f, 0.0f, 0.0f, -20.0f}, 30.0f, false},     // far away: reduced
        {1.0e4f, 1.0e4f, 1.0e4f, Origin, 30.0f, true},         // around the eye: thrown far out
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.l1 << " " << c.centre[1] << " " << c.centre[3] << " " << c.perspective);
        auto m = SingleAtomModel(c.l1, c.l2, c.l3);
        m->PerspectiveDistance = c.perspective;
        RecordingSurface g(400, 400);
        DrawAtomEllipsoid(*m, g, 1, c.centre, AlongZ, 1.5382f, 12.0f);
        const auto fills = g.callsOf(SurfaceOp::FillPolygon);
        ASSERT_EQ(fills.size(), 1u);
        const bool drawnCovers = PolygonCoversBox(fills[0].points, ClipBox{0.0, 0.0, 400.0, 400.0});
        EXPECT_EQ(AtomOutlineCoversSurface(*m, g, 1, c.centre, AlongZ, 1.5382f), drawnCovers);
        EXPECT_EQ(drawnCovers, c.covers);
    }
}
