#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "PlotFixture.h"
#include "core/Vector.h"
#include "plot/BondDrawing.h"
#include "plot/ViewPositions.h"
#include "support/Recorders.h"
#include "support/RecordingSurface.h"

using namespace ovalyx;
using namespace ovalyx::test;

namespace {

constexpr float AxisLength = 0.2f;  // drawn radius 1.5382 * 0.2

// Two spherical atoms C1 and C2 listed at view positions a and b, canvas
// positions at scale 100 on an 800 x 600 surface, and bond row 1 joining
// them with instruction 1 (radius, lines, colour).
struct Scene {
    std::unique_ptr<Model> m = MakePlotModel();
    RecordingSurface g{800, 600};
    RecordingReportSink list;

    Scene(Vec3 a, Vec3 b, float radius, float lines, float color, float perspective = 0.0f) {
        for (std::int64_t n = 1; n <= 2; ++n) {
            m->AtomName(n) = n == 1 ? "C1" : "C2";
            for (int i = 1; i <= 3; ++i) {
                for (int k = 1; k <= 3; ++k) m->AtomAxes(i, k, n) = i == k ? 1.0f : 0.0f;
                m->AtomAxisLength(i, n) = AxisLength;
            }
        }
        m->AtomCount = 2;
        m->SymCount = 1;
        for (int i = 1; i <= 3; ++i) m->SymRot(i, i, 1) = 1.0f;
        m->ListCount = 2;
        SetViewEntry(*m, 1, 155501, a[1], a[2], a[3]);
        SetViewEntry(*m, 2, 255501, b[1], b[2], b[3]);
        m->AutoScale = 0;
        m->CanvasScale = 100.0f;
        m->PerspectiveDistance = perspective;
        ComputeCanvasPositions(*m, g);
        const float instr[10] = {0, 1, 2, 1, 2, 5.0f, 0.0f, radius, lines, color};
        for (int c = 1; c <= 9; ++c) m->BondInstr(1, c) = instr[c];
        m->BondInstrCount = 1;
        m->BondCount = 1;
        m->BondList(1, 1) = (a[3] + b[3]) * 0.5f;
        m->BondList(1, 2) = 1;
        m->BondList(1, 3) = 2;
        m->BondList(1, 4) = 1;
    }
    void draw(std::int64_t row = 1) { DrawBond(*m, row, g, &list); }
};

const Vec3 Left{0, -0.75f, 0, 0};
const Vec3 Right{0, 0.75f, 0, 0};
const Rgb White{255, 255, 255};
const Rgb Black{0, 0, 0};
const Rgb Blue{51, 51, 255};
const Rgb Green{0, 200, 0};

const char* const Header = "Bond diameter is larger than atom diameter so bond can not be drawn for";
const char* const RowC1C2 = "    C1 (  155501) to     C2 (  255501)";

}  // namespace

TEST(DrawBond, PlainLineInThePaletteColourOfTheCode) {
    for (float lines : {1.0f, 1.5f, 0.5f, 1.99f}) {
        for (float color : {4.0f, 14.0f, -4.0f}) {
            Scene s(Left, Right, 0.5f, lines, color);  // the radius plays no part
            s.draw();
            ASSERT_EQ(s.g.calls.size(), 2u) << lines << " " << color;
            EXPECT_EQ(s.g.calls[0].op, SurfaceOp::SetColor);
            const auto& line = s.g.calls[1];
            EXPECT_EQ(line.op, SurfaceOp::DrawLine);
            EXPECT_EQ(line.color, Blue);
            EXPECT_FLOAT_EQ(line.a, 325.0f);
            EXPECT_FLOAT_EQ(line.b, 300.0f);
            EXPECT_FLOAT_EQ(line.c, 475.0f);
            EXPECT_FLOAT_EQ(line.d, 300.0f);
            EXPECT_TRUE(s.list.rows.empty());
        }
    }
}

TEST(DrawBond, CylinderIsOnePolygonThenCutAndRuleLines) {
    struct Case {
        float lines;
        std::size_t ruleLines;
    };
    const Case cases[] = {{2, 2}, {3, 3}, {4, 5}, {5, 9}, {6, 17}, {0, 1}, {-3, 1}, {7, 17}, {9, 17}, {1e30f, 17}};
    for (const auto& c : cases) {
        Scene s(Left, Right, 0.04f, c.lines, 4.0f);
        s.draw();
        const auto& calls = s.g.calls;
        ASSERT_EQ(calls.size(), 3u + 16u + c.ruleLines) << c.lines;
        EXPECT_EQ(calls[0].op, SurfaceOp::SetColor);
        EXPECT_EQ(calls[1].op, SurfaceOp::FillPolygon);
        EXPECT_EQ(calls[1].color, White);
        EXPECT_EQ(calls[1].points.size(), 34u);
        EXPECT_EQ(calls[2].op, SurfaceOp::SetColor);
        for (std::size_t i = 3; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].op, SurfaceOp::DrawLine) << c.lines;
            EXPECT_EQ(calls[i].color, Blue) << c.lines;
        }
        EXPECT_TRUE(s.list.rows.empty());
    }
}

TEST(DrawBond, CylinderGeometryAcrossTheView) {
    // A bond across the line of sight: the cut at each sphere of drawn
    // radius R lies sqrt(R² - r²) from the atom's centre along the bond.
    Scene s(Left, Right, 0.04f, 3.0f, 4.0f);
    s.draw();
    const float big = 1.5382f * AxisLength;
    const double cut = std::sqrt(double(big) * big - 0.04 * 0.04) * 100.0;
    const auto lines = s.g.callsOf(SurfaceOp::DrawLine);
    ASSERT_EQ(lines.size(), 16u + 3u);
    // Rule lines at 0°, 90° and 180°: the two edges and the front middle,
    // every surface line cut at the same distance from the centres.
    const double ys[3] = {304.0, 300.0, 296.0};
    for (int i = 0; i < 3; ++i) {
        const auto& l = lines[16 + i];
        EXPECT_NEAR(l.a, 325.0 + cut, 1e-3) << i;
        EXPECT_NEAR(l.b, ys[i], 1e-3) << i;
        EXPECT_NEAR(l.c, 475.0 - cut, 1e-3) << i;
        EXPECT_NEAR(l.d, ys[i], 1e-3) << i;
    }
    // The far cut runs from the far end's 0° point to its 180° point.
    EXPECT_NEAR(lines[0].a, 475.0 - cut, 1e-3);
    EXPECT_NEAR(lines[0].b, 304.0, 1e-3);
    EXPECT_NEAR(lines[15].c, 475.0 - cut, 1e-3);
    EXPECT_NEAR(lines[15].d, 296.0, 1e-3);
    // The polygon ends at the near end's 0° point, each vertex at the nearest
    // whole number to the value plus one half.
    const auto poly = s.g.callsOf(SurfaceOp::FillPolygon);
    ASSERT_EQ(poly.size(), 1u);
    const SurfacePoint last = poly[0].points.back();
    EXPECT_EQ(last.x, std::llround(325.0 + cut + 0.5));
    EXPECT_EQ(last.y, 305);
    EXPECT_EQ(poly[0].points[15].x, std::llround(325.0 + cut + 0.5)) << "near 180° point";
    EXPECT_EQ(poly[0].points[15].y, 297);
}

TEST(DrawBond, ColourCodes) {
    struct Case {
        float color;
        Rgb fill, ink;
    };
    const Case cases[] = {
        {3, White, Green}, {13, Green, Black}, {10, Black, Black}, {0, White, Black}, {-3, White, Green},
    };
    for (const auto& c : cases) {
        Scene s(Left, Right, 0.04f, 2.0f, c.color);
        s.draw();
        const auto poly = s.g.callsOf(SurfaceOp::FillPolygon);
        ASSERT_EQ(poly.size(), 1u) << c.color;
        EXPECT_EQ(poly[0].color, c.fill) << c.color;
        EXPECT_EQ(s.g.callsOf(SurfaceOp::DrawLine).back().color, c.ink) << c.color;
        EXPECT_EQ(s.g.currentColor(), c.ink) << c.color;
    }
}

TEST(DrawBond, TaperedByTheSlopeTowardTheViewer) {
    // u = (0.6, 0, 0.8): |u·n| = 0.8, so the near end is 1.3 and the far end
    // 0.7 times the radius.
    const Vec3 a{0, -0.45f, 0, -0.6f}, b{0, 0.45f, 0, 0.6f};
    Scene s(a, b, 0.04f, 2.0f, 4.0f);
    s.draw();
    ASSERT_EQ(s.g.count(SurfaceOp::FillPolygon), 1u);
    const auto& oc = s.m->OutlineCanvas;
    EXPECT_NEAR(std::hypot(oc(1, 1) - oc(1, 65), oc(2, 1) - oc(2, 65)), 2 * 1.3 * 4.0, 1e-3);
    EXPECT_NEAR(std::hypot(oc(1, 2) - oc(1, 66), oc(2, 2) - oc(2, 66)), 2 * 0.7 * 4.0, 1e-3);
    // The near end is B's (nearer the viewer): its cut lies around B's centre.
    EXPECT_GT(oc(1, 1), 400.0f);
    EXPECT_LT(oc(1, 2), 400.0f);
    // B's bond leaves it on the far side, so it is cut where it leaves B's
    // outline seen along the view axis; A's leaves toward the viewer and is
    // cut at A's drawn sphere.
    const double big = 1.5382 * AxisLength;
    const auto& pts = s.m->EllipsePoints;
    for (std::int64_t q = 1; q <= 65; q += 4) {
        EXPECT_NEAR(std::hypot(double(pts(1, q + 2)), double(pts(2, q + 2))), big, 1e-5) << q;
        EXPECT_GT(std::hypot(double(pts(1, q + 2)), double(pts(2, q + 2)), double(pts(3, q + 2))), big + 1e-3) << q;
        EXPECT_NEAR(std::hypot(double(pts(1, q)), double(pts(2, q)), double(pts(3, q))), big, 1e-5) << q;
    }
}

TEST(DrawBond, StereoPanelJudgesASteepBondByItsOwnLineOfSight) {
    // The right panel of a pair turned 5 degrees about view axis 2; the bond
    // lies along the unturned line of sight, as seen in the panel's frame.
    const double angle = 5.0 * 3.14159265358979 / 180.0;
    const float c = static_cast<float>(std::cos(angle)), sn = static_cast<float>(std::sin(angle));
    const Vec3 a{0, 0.75f * sn, 0, -0.75f * c}, b{0, -0.75f * sn, 0, 0.75f * c};
    Scene s(a, b, 0.04f, 5.0f, 4.0f);
    s.m->PanelOrientation = Matrix3{};
    s.m->PanelOrientation(1, 1) = c;
    s.m->PanelOrientation(3, 1) = -sn;
    s.m->PanelOrientation(2, 2) = 1.0f;
    s.m->PanelOrientation(1, 3) = sn;
    s.m->PanelOrientation(3, 3) = c;
    s.draw();
    ASSERT_EQ(s.g.count(SurfaceOp::FillPolygon), 1u) << "drawn, not skipped";
    EXPECT_EQ(s.g.count(SurfaceOp::DrawLine), 16u + 9u);
    // The section is set up across the panel's own line of sight, so the
    // near end's edges lie 2 r apart on the surface, scaled by the taper
    // 1 + 0.375 cos 5°.
    const auto& oc = s.m->OutlineCanvas;
    const double taper = 1.0 + 0.375 * std::cos(angle);
    EXPECT_NEAR(std::hypot(oc(1, 1) - oc(1, 65), oc(2, 1) - oc(2, 65)), 2 * taper * 0.04 * 100.0, 1e-3);
    EXPECT_NEAR(oc(1, 1), oc(1, 65), 1e-3) << "edges one above the other";
}

TEST(DrawBond, PerspectiveCutsAtTheSurfaceAndAtTheSightCone) {
    const float dist = 30.0f;
    const Vec3 a{0, -0.45f, 0, -0.6f}, b{0, 0.45f, 0, 0.6f};
    Scene s(a, b, 0.04f, 5.0f, 4.0f, dist);
    s.draw();
    ASSERT_EQ(s.g.count(SurfaceOp::FillPolygon), 1u);
    const double big = 1.5382 * AxisLength;
    const auto& pts = s.m->EllipsePoints;
    for (std::int64_t q = 1; q <= 65; q += 4) {
        // Far end A, left toward the viewer: on the drawn sphere.
        EXPECT_NEAR(std::sqrt(double(pts(1, q)) * pts(1, q) + double(pts(2, q)) * pts(2, q) +
                              double(pts(3, q)) * pts(3, q)),
                    big, 1e-4)
            << q;
        // Near end B, left on its far side: on a sight line from the eye that
        // touches the drawn sphere, i.e. at distance R from B's centre.
        const double x[3] = {b[1] + pts(1, q + 2), b[2] + pts(2, q + 2), b[3] + pts(3, q + 2)};
        const double e[3] = {0, 0, dist};
        const double sx[3] = {x[0] - e[0], x[1] - e[1], x[2] - e[2]};
        const double sc[3] = {b[1] - e[0], b[2] - e[1], b[3] - e[2]};
        const double cr[3] = {sx[1] * sc[2] - sx[2] * sc[1], sx[2] * sc[0] - sx[0] * sc[2],
                              sx[0] * sc[1] - sx[1] * sc[0]};
        const double lineDist = std::sqrt(cr[0] * cr[0] + cr[1] * cr[1] + cr[2] * cr[2]) /
                                std::sqrt(sx[0] * sx[0] + sx[1] * sx[1] + sx[2] * sx[2]);
        EXPECT_NEAR(lineDist, big, 1e-4) << q;
    }
    for (const auto& call : s.g.drawingCalls())
        for (const auto& p : call.points) EXPECT_LT(std::llabs(p.x) + std::llabs(p.y), 2000);
}

TEST(DrawBond, WarningRowsForBondsWiderThanAnAtom) {
    // B nearer the viewer than A: the row still names A first.
    const Vec3 a{0, -0.75f, 0, -0.1f}, b{0, 0.75f, 0, 0.1f};
    Scene s(a, b, 0.35f, 5.0f, 4.0f);
    s.list.rows = {"an older report"};
    s.m->BondCount = 2;
    for (int c = 1; c <= 4; ++c) s.m->BondList(2, c) = s.m->BondList(1, c);

    s.draw(1);
    EXPECT_TRUE(s.g.calls.empty()) << "nothing drawn, colour untouched";
    EXPECT_EQ(s.m->BondWarningShown, 1);
    ASSERT_EQ(s.list.rows, (std::vector<std::string>{Header, RowC1C2}));
    EXPECT_EQ(std::string(RowC1C2).size(), 38u);

    s.draw(2);  // a second skipped bond adds only its row
    EXPECT_EQ(s.list.rows, (std::vector<std::string>{Header, RowC1C2, RowC1C2}));
    EXPECT_EQ(s.list.clears, 1);

    s.m->BondWarningShown = 0;  // the next panel starts a new list
    s.draw(1);
    EXPECT_EQ(s.list.rows, (std::vector<std::string>{Header, RowC1C2}));
    EXPECT_TRUE(s.g.calls.empty());

    // A name longer than six characters is named whole.
    s.m->AtomName(2) = "Fe10_10";
    s.m->BondWarningShown = 0;
    s.draw(1);
    EXPECT_EQ(s.list.rows, (std::vector<std::string>{Header, "    C1 (  155501) to Fe10_10 (  255501)"}));
}

TEST(DrawBond, WithoutAListAWideBondIsOnlySkipped) {
    Scene s(Left, Right, 0.35f, 5.0f, 4.0f);
    DrawBond(*s.m, 1, s.g, nullptr);
    EXPECT_TRUE(s.g.calls.empty());
    EXPECT_EQ(s.m->BondWarningShown, 0);
}

TEST(DrawBond, SilentlySkipped) {
    struct Case {
        const char* what;
        Vec3 a, b;
        float lines;
        bool zeroAxes;
    };
    const Case cases[] = {
        {"along the line of sight", {0, 0, 0, -0.75f}, {0, 0, 0, 0.75f}, 5.0f, false},
        {"within 1.985 degrees of it", {0, 0.02f, 0, -0.75f}, {0, -0.02f, 0, 0.75f}, 5.0f, false},
        {"both ends at one place", Left, Left, 5.0f, false},
        {"both ends at one place, plain line", Left, Left, 1.0f, false},
        {"atoms without axes", Left, Right, 5.0f, true},
    };
    for (const auto& c : cases) {
        Scene s(c.a, c.b, 0.04f, c.lines, 4.0f);
        if (c.zeroAxes)
            for (int i = 1; i <= 3; ++i)
                for (int k = 1; k <= 3; ++k) s.m->AtomAxes(i, k, 1) = s.m->AtomAxes(i, k, 2) = 0.0f;
        s.draw();
        EXPECT_TRUE(s.g.calls.empty()) << c.what;
        EXPECT_TRUE(s.list.rows.empty()) << c.what;
        EXPECT_EQ(s.m->BondWarningShown, 0) << c.what;
    }
}

TEST(DrawBond, ZeroSemiAxisIsReportedNotBroken) {
    // A flat atom: every section through it is thinner than the bond.
    Scene s(Left, Right, 0.04f, 5.0f, 4.0f);
    for (int k = 1; k <= 3; ++k) s.m->AtomAxisLength(k, 2) = 0.0f;
    s.draw();
    EXPECT_TRUE(s.g.calls.empty());
    EXPECT_EQ(s.list.rows, (std::vector<std::string>{Header, RowC1C2}));
}
