#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "plot/SurfaceClipping.h"
#include "support/RecordingSurface.h"

using namespace ovalyx;
using namespace ovalyx::test;

namespace {

const ClipBox Box{-2.0, -2.0, 802.0, 602.0};  // an 800 x 600 surface grown by ClipMargin

std::int64_t Winding(std::span<const SurfacePoint> polygon, double x, double y) {
    std::int64_t w = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const SurfacePoint a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        const double ax = static_cast<double>(a.x), ay = static_cast<double>(a.y);
        const double bx = static_cast<double>(b.x), by = static_cast<double>(b.y);
        const double side = (bx - ax) * (y - ay) - (x - ax) * (by - ay);
        if (ay <= y && by > y && side > 0.0) ++w;
        if (ay > y && by <= y && side < 0.0) --w;
    }
    return w;
}

// Distance of (x, y) from the line through a and b.
double DistanceFromLine(SurfacePoint a, SurfacePoint b, double x, double y) {
    const double dx = static_cast<double>(b.x - a.x), dy = static_cast<double>(b.y - a.y);
    return std::fabs(dx * (y - static_cast<double>(a.y)) - dy * (x - static_cast<double>(a.x))) / std::hypot(dx, dy);
}

// Distance of (x, y) from the nearest edge of the polygon.
double DistanceFromEdges(std::span<const SurfacePoint> polygon, double x, double y) {
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const SurfacePoint a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        const double ax = static_cast<double>(a.x), ay = static_cast<double>(a.y);
        const double dx = static_cast<double>(b.x) - ax, dy = static_cast<double>(b.y) - ay;
        const double len2 = dx * dx + dy * dy;
        const double t = len2 > 0.0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0, 1.0) : 0.0;
        best = std::min(best, std::hypot(ax + t * dx - x, ay + t * dy - y));
    }
    return best;
}

}  // namespace

TEST(ClipSegment, KeepsWhatLiesInsideAndCutsTheRestAtTheBox) {
    struct Case {
        double x1, y1, x2, y2;
        bool kept;
        double ex1, ey1, ex2, ey2;  // the ends when kept; an end inside keeps its exact value
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {10.3, 20.7, 700.1, 500.9, true, 10.3, 20.7, 700.1, 500.9},          // inside
        {100.1, 100.3, -1.0e6, 100.3, true, 100.1, 100.3, -2.0, 100.3},      // leaves on the left
        {-1.0e6, -1.0e6, 1.0e6, 1.0e6, true, -2.0, -2.0, 602.0, 602.0},      // crosses the whole box
        {400.0, -1.0e7, 400.0, 1.0e7, true, 400.0, -2.0, 400.0, 602.0},      // vertical
        {-1.0e6, 1.0e6 + 604.0, 1.0e6, -1.0e6 + 604.0, true, 2.0, 602.0, 606.0, -2.0},  // x + y = 604
        {-10.0, -10.0, -5.0, 700.0, false, 0, 0, 0, 0},                      // beside the box
        {-1.0e6, 1.0e6 + 1500.0, 1.0e6, -1.0e6 + 1500.0, false, 0, 0, 0, 0},  // past a corner
        {nan, 10.0, 20.0, 30.0, false, 0, 0, 0, 0},
        {10.0, 10.0, inf, 30.0, false, 0, 0, 0, 0},
        {-1.7e308, 0.0, 1.7e308, 0.0, false, 0, 0, 0, 0},  // a length beyond the doubles
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
        double x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        ASSERT_EQ(ClipSegment(Box, x1, y1, x2, y2), c.kept);
        if (!c.kept) continue;
        auto check = [](double got, double input, double expected) {
            if (input == expected)
                EXPECT_EQ(got, expected);
            else
                EXPECT_NEAR(got, expected, 1e-6);
        };
        check(x1, c.x1, c.ex1);
        check(y1, c.y1, c.ey1);
        check(x2, c.x2, c.ex2);
        check(y2, c.y2, c.ey2);
    }
}

TEST(PolygonClipper, PassesAPolygonInsideAndDropsOneBesideTheBox) {
    PolygonClipper clipper;
    const std::vector<SurfacePoint> inside{{-2, -2}, {802, 300}, {400, 602}, {10, 590}};
    const auto kept = clipper.clip(Box, inside);
    EXPECT_EQ(kept.data(), inside.data());
    EXPECT_EQ(kept.size(), inside.size());

    const std::vector<SurfacePoint> beside{{-1000000, -5}, {1000000, -3}, {0, -1000000}};
    EXPECT_TRUE(clipper.clip(Box, beside).empty());
}

// Huge polygons, convex, concave and self-overlapping: cut to the box, each
// covers every sample point of the box exactly as often as before, its
// vertices stay close to the box, and an edge from a vertex on the surface
// keeps its line.
TEST(PolygonClipper, KeepsTheFillInsideTheBox) {
    const std::int64_t big = 3000000;
    const std::vector<std::vector<SurfacePoint>> polygons = {
        // an outline around the whole box
        {{-big, -big}, {big, -big + 7}, {big + 11, big}, {-big + 3, big}},
        // a long thin sliver across the box, as a bond between huge atoms
        {{-big, -big / 2}, {big, big / 2 + 1713}, {big, big / 2 + 1719}, {-big, -big / 2 + 5}},
        // a wedge from a vertex on the surface
        {{401, 299}, {big, -1234567}, {big - 54321, big}},
        // concave: a notch reaching into the box from far away
        {{-big, -big}, {big, -big}, {big, big}, {300, 250}, {-big, big}},
        // around the box twice (winding 2), and a bow tie crossing in it
        {{-big, -big}, {big, -big}, {big, big}, {-big, big}, {-big - 1, -big}, {big + 1, -big}, {big, big + 1},
         {-big, big + 1}},
        {{-big, -big}, {big, big + 977}, {big, -big}, {-big, big}},
    };
    const double maxShift = ClipMargin + static_cast<double>(CutVertexSteps + 1) * std::sqrt(2.0) + 1.0;
    PolygonClipper clipper;
    for (std::size_t k = 0; k < polygons.size(); ++k) {
        SCOPED_TRACE(k);
        const auto& original = polygons[k];
        const auto cut = clipper.clip(Box, original);
        for (const SurfacePoint& p : cut) {
            EXPECT_GE(static_cast<double>(p.x), Box.left - maxShift);
            EXPECT_LE(static_cast<double>(p.x), Box.right + maxShift);
            EXPECT_GE(static_cast<double>(p.y), Box.top - maxShift);
            EXPECT_LE(static_cast<double>(p.y), Box.bottom + maxShift);
        }
        int checked = 0;
        for (double y = 0.5; y < 600.0; y += 7.3)
            for (double x = 0.5; x < 800.0; x += 6.1) {
                if (DistanceFromEdges(original, x, y) < 0.25) continue;  // on an edge either way
                ++checked;
                ASSERT_EQ(Winding(cut, x, y), Winding(original, x, y)) << x << "," << y;
            }
        EXPECT_GT(checked, 9000);
    }

    // The wedge's two edges leave its vertex at the same slopes: each cut
    // vertex next to it lies within a small fraction of a unit of the
    // original edge (rounding the point where it meets the box could be
    // half a unit off).
    const auto& wedge = polygons[2];
    const auto cut = clipper.clip(Box, wedge);
    const auto at = std::find(cut.begin(), cut.end(), wedge[0]);
    ASSERT_NE(at, cut.end());
    const std::size_t i = static_cast<std::size_t>(at - cut.begin());
    const SurfacePoint next = cut[(i + 1) % cut.size()], before = cut[(i + cut.size() - 1) % cut.size()];
    EXPECT_LT(DistanceFromLine(wedge[0], wedge[1], static_cast<double>(next.x), static_cast<double>(next.y)), 0.05);
    EXPECT_LT(DistanceFromLine(wedge[0], wedge[2], static_cast<double>(before.x), static_cast<double>(before.y)), 0.05);
}

TEST(PolygonCoversBox, OnlyWhenNoEdgeComesInAndTheBoxIsInside) {
    const ClipBox surface{0.0, 0.0, 800.0, 600.0};
    const std::int64_t big = 1000000;
    EXPECT_TRUE(PolygonCoversBox(std::vector<SurfacePoint>{{-big, -big}, {big, -big}, {big, big}, {-big, big}}, surface));
    EXPECT_TRUE(PolygonCoversBox(std::vector<SurfacePoint>{{-1, -1}, {801, -1}, {801, 601}, {-1, 601}}, surface));
    // An edge through the box, a polygon beside it, one around it twice.
    EXPECT_FALSE(PolygonCoversBox(std::vector<SurfacePoint>{{-big, -big}, {big, -big}, {big, big}, {400, 300}}, surface));
    EXPECT_FALSE(PolygonCoversBox(std::vector<SurfacePoint>{{-big, -10}, {big, -10}, {0, -big}}, surface));
    EXPECT_FALSE(PolygonCoversBox(std::vector<SurfacePoint>{{-big, -big}, {big, -big}, {big, big}, {-big, big},
                                                            {-big, -big}, {big, -big}, {big, big}, {-big, big}},
                                  surface));
    EXPECT_FALSE(PolygonCoversBox(std::vector<SurfacePoint>{}, surface));
}

TEST(ClippedSurface, PassesWhatLiesOnTheSurfaceAndCutsWhatReachesFarBeyond) {
    RecordingSurface target(800, 600);
    target.setPenSize(6.0);
    target.calls.clear();
    ClippedSurface g(target);
    EXPECT_EQ(g.width(), 800.0);
    EXPECT_EQ(g.height(), 600.0);
    EXPECT_EQ(g.penSize(), 6.0);

    const std::vector<SurfacePoint> onSurface{{10, 10}, {790, 20}, {400, 590}};
    g.setColor(Rgb{255, 0, 0});
    g.fillRect(0.0, 0.0, 800.0, 600.0);
    g.fillPolygon(onSurface);
    g.drawLine(0.25, 0.5, 799.75, 599.5);
    g.drawLine(-500.0, 300.0, 1200.0, 300.0);  // past the surface by less than its size: whole
    g.setFont("Helvetica", 12.0);
    g.drawText("C1", -5.0e8, 3.0);  // texts pass as they are
    ASSERT_EQ(target.calls.size(), 7u);
    EXPECT_EQ(target.calls[2].points, onSurface);
    EXPECT_EQ(target.calls[3].a, 0.25);
    EXPECT_EQ(target.calls[3].d, 599.5);
    EXPECT_EQ(target.calls[4].a, -500.0);
    EXPECT_EQ(target.calls[4].c, 1200.0);
    EXPECT_EQ(target.calls[6].a, -5.0e8);

    // Cut ClipMargin plus half the pen size outside; nothing left of a line
    // beside the surface or of a polygon around none of it.
    target.calls.clear();
    g.drawLine(400.0, 300.0, 400.0, 1.0e7);
    g.drawLine(-1.0e7, -100.0, 1.0e7, -100.0);
    g.fillPolygon(std::vector<SurfacePoint>{{-3000000, -5}, {3000000, -5}, {0, -3000000}});
    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_EQ(target.calls[0].b, 300.0);
    EXPECT_EQ(target.calls[0].d, 600.0 + ClipMargin + 3.0);

    // A wider pen set through the clipped surface widens the margin.
    g.setPenSize(10.0);
    target.calls.clear();
    g.drawLine(-1.0e7, 100.0, 400.0, 100.0);
    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_EQ(target.calls[0].a, -(ClipMargin + 5.0));
}

namespace {

// A recording target that also notes the point count of each polyline it
// is handed (and records its segments as lines, as every surface draws it).
class PolylineTarget final : public RecordingSurface {
public:
    PolylineTarget() : RecordingSurface(800, 600) {}
    std::vector<std::size_t> polylines;
    void drawPolyline(std::span<const SurfaceLinePoint> points) override {
        polylines.push_back(points.size());
        RecordingSurface::drawPolyline(points);
    }
};

struct LineRecord {
    double x1, y1, x2, y2;
    friend bool operator==(const LineRecord&, const LineRecord&) = default;
};

std::vector<LineRecord> Lines(const RecordingSurface& s) {
    std::vector<LineRecord> out;
    for (const SurfaceCall& c : s.callsOf(SurfaceOp::DrawLine)) out.push_back({c.a, c.b, c.c, c.d});
    return out;
}

}  // namespace

TEST(ClippedSurface, APolylineIsDrawnAsItsSegmentsOneByOne) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        std::vector<SurfaceLinePoint> points;
        std::vector<std::size_t> polylines;  // what reaches the target whole
    };
    const Case cases[] = {
        {"on the surface", {{10, 10}, {20.5, 12}, {30, 40}, {10, 10}}, {4}},
        {"past the surface by less than its size", {{-500, 300}, {1200, 300}, {1200, 310}}, {3}},
        {"one point far beyond", {{10, 10}, {20, 20}, {400, 1.0e7}, {30, 30}, {40, 45}, {50, 45}}, {2, 3}},
        {"beyond at both ends", {{-1.0e7, 100}, {100, 100}, {200, 120}, {1.0e7, 120}}, {2}},
        {"wholly beside the surface", {{-1.0e7, -100}, {1.0e7, -100}, {1.0e7, -200}}, {}},
        {"not a number and infinite", {{10, 10}, {nan, 20}, {30, 30}, {40, 40}, {inf, 50}, {60, 60}}, {2}},
        {"one point", {{10, 10}}, {}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PolylineTarget viaPolyline;
        RecordingSurface viaLines(800, 600);
        for (RecordingSurface* t : {static_cast<RecordingSurface*>(&viaPolyline), &viaLines}) t->setPenSize(3.0);
        ClippedSurface polyline(viaPolyline), lines(viaLines);
        polyline.drawPolyline(c.points);
        for (std::size_t i = 1; i < c.points.size(); ++i)
            lines.drawLine(c.points[i - 1].x, c.points[i - 1].y, c.points[i].x, c.points[i].y);
        EXPECT_EQ(Lines(viaPolyline), Lines(viaLines));
        EXPECT_EQ(viaPolyline.polylines, c.polylines);
    }
}
