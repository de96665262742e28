#include "plot/SurfaceClipping.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace ovalyx {

namespace {

// Whole numbers handled as vertices stay well inside the 64-bit range, so
// differences and conversions from doubles are always defined.
constexpr double WholeLimit = 4.0e18;

std::int64_t ToWhole(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<std::int64_t>(std::clamp(v, -WholeLimit, WholeLimit));
}

bool Inside(const ClipBox& b, double x, double y) { return x >= b.left && x <= b.right && y >= b.top && y <= b.bottom; }

// One edge of the box: the points whose coordinate `axis` (0 x, 1 y) is at
// least `at` (keepAbove) or at most `at` are inside.
struct BoxEdge {
    int axis = 0;
    std::int64_t at = 0;
    bool keepAbove = true;

    std::int64_t coordinate(const SurfacePoint& p) const { return axis == 0 ? p.x : p.y; }
    bool inside(const SurfacePoint& p) const { return keepAbove ? coordinate(p) >= at : coordinate(p) <= at; }
};

// The vertex that replaces the part of the edge from `in` (inside) to `out`
// (outside) beyond the box edge. The point where the edge meets the box edge
// is rarely a whole-number point, and rounding it would turn the edge on the
// surface by up to half a unit at the box; so the edge is followed outward,
// one unit at a time along its longer direction, and the whole-number point
// nearest to it is taken (`out` itself, if it comes within reach, lies on
// it exactly). Every step goes further out and the box edge lies on a whole
// number, so no rounding brings the vertex inside: it lies on or beyond the
// box edge.
SurfacePoint CutVertex(const SurfacePoint& in, const SurfacePoint& out, const BoxEdge& edge) {
    const double dx = static_cast<double>(out.x) - static_cast<double>(in.x);
    const double dy = static_cast<double>(out.y) - static_cast<double>(in.y);
    const double span = edge.axis == 0 ? dx : dy;  // not 0: the ends lie on both sides
    const double t = (static_cast<double>(edge.at) - static_cast<double>(edge.coordinate(in))) / span;

    const bool alongX = std::fabs(dx) >= std::fabs(dy);
    const double du = alongX ? dx : dy;
    const double slope = (alongX ? dy : dx) / du;
    const double u0 = static_cast<double>(alongX ? in.x : in.y);
    const double v0 = static_cast<double>(alongX ? in.y : in.x);
    const double uOut = static_cast<double>(alongX ? out.x : out.y);
    const double step = du > 0.0 ? 1.0 : -1.0;
    const double uCut = u0 + t * du;

    double u = step > 0.0 ? std::ceil(uCut) : std::floor(uCut);
    double bestU = 0.0, bestV = 0.0, bestError = std::numeric_limits<double>::infinity();
    for (std::int64_t k = 0; k <= CutVertexSteps; ++k, u += step) {
        if (step > 0.0 ? u >= uOut : u <= uOut) return out;
        const double v = v0 + (u - u0) * slope;
        const double whole = std::round(v);
        const double error = std::fabs(v - whole);
        if (error < bestError) {
            bestError = error;
            bestU = u;
            bestV = whole;
            if (error == 0.0) break;
        }
    }
    return alongX ? SurfacePoint{ToWhole(bestU), ToWhole(bestV)} : SurfacePoint{ToWhole(bestV), ToWhole(bestU)};
}

// One pass of the clipper: the polygon `in` cut at one box edge into `out`.
// Each run of vertices outside is replaced by the two cut vertices, joined
// along the outside of the box edge.
void CutAtEdge(std::span<const SurfacePoint> in, std::vector<SurfacePoint>& out, const BoxEdge& edge) {
    out.clear();
    if (in.empty()) return;
    SurfacePoint s = in.back();
    bool sInside = edge.inside(s);
    for (const SurfacePoint& e : in) {
        const bool eInside = edge.inside(e);
        if (eInside != sInside) out.push_back(eInside ? CutVertex(e, s, edge) : CutVertex(s, e, edge));
        if (eInside) out.push_back(e);
        s = e;
        sInside = eInside;
    }
}

// True when every vertex lies on one line: the polygon covers nothing. For
// vertices close to the box the products are exact.
bool OnOneLine(std::span<const SurfacePoint> polygon) {
    const SurfacePoint a = polygon.front();
    const auto b = std::find_if(polygon.begin(), polygon.end(), [&a](const SurfacePoint& p) { return p != a; });
    if (b == polygon.end()) return true;
    const double dx = static_cast<double>(b->x - a.x), dy = static_cast<double>(b->y - a.y);
    return std::all_of(b, polygon.end(), [&](const SurfacePoint& p) {
        return dx * static_cast<double>(p.y - a.y) == dy * static_cast<double>(p.x - a.x);
    });
}

// How many times the polygon winds around the point (x, y); the sign tells
// the two directions apart.
std::int64_t WindingNumber(std::span<const SurfacePoint> polygon, double x, double y) {
    std::int64_t w = 0;
    SurfacePoint a = polygon.back();
    for (const SurfacePoint& b : polygon) {
        const double ax = static_cast<double>(a.x), ay = static_cast<double>(a.y);
        const double bx = static_cast<double>(b.x), by = static_cast<double>(b.y);
        const double side = (bx - ax) * (y - ay) - (x - ax) * (by - ay);
        if (ay <= y) {
            if (by > y && side > 0.0) ++w;
        } else if (by <= y && side < 0.0) {
            --w;
        }
        a = b;
    }
    return w;
}

// True when some edge of the polygon reaches into the box.
bool EdgeMeetsBox(std::span<const SurfacePoint> polygon, const ClipBox& box) {
    SurfacePoint a = polygon.back();
    for (const SurfacePoint& b : polygon) {
        double x1 = static_cast<double>(a.x), y1 = static_cast<double>(a.y);
        double x2 = static_cast<double>(b.x), y2 = static_cast<double>(b.y);
        if (ClipSegment(box, x1, y1, x2, y2)) return true;
        a = b;
    }
    return false;
}

// The box grown outward to whole numbers; NaN sides make an empty box.
struct WholeBox {
    std::int64_t left, top, right, bottom;
};

WholeBox WholeBoxOf(const ClipBox& b) {
    auto whole = [](double v, double nanValue) { return ToWhole(std::isnan(v) ? nanValue : v); };
    return {whole(std::floor(b.left), WholeLimit), whole(std::floor(b.top), WholeLimit),
            whole(std::ceil(b.right), -WholeLimit), whole(std::ceil(b.bottom), -WholeLimit)};
}

}  // namespace

bool ClipSegment(const ClipBox& box, double& x1, double& y1, double& x2, double& y2) {
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return false;
    const bool firstInside = Inside(box, x1, y1);
    const bool secondInside = Inside(box, x2, y2);
    if (firstInside && secondInside) return true;
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    if (!std::isfinite(dx) || !std::isfinite(dy)) return false;

    // The line is x1 + t dx, y1 + t dy for t from 0 to 1; each box side
    // narrows that range (Liang and Barsky).
    double t0 = 0.0, t1 = 1.0;
    auto narrow = [&t0, &t1](double p, double q) {  // keeps the t with p t <= q
        if (p == 0.0) return q >= 0.0;
        const double r = q / p;
        if (p < 0.0) {
            if (r > t1) return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0) return false;
            t1 = std::min(t1, r);
        }
        return true;
    };
    if (!narrow(-dx, x1 - box.left) || !narrow(dx, box.right - x1) || !narrow(-dy, y1 - box.top) ||
        !narrow(dy, box.bottom - y1))
        return false;

    const double sx = x1, sy = y1;
    if (!firstInside) {
        x1 = sx + t0 * dx;
        y1 = sy + t0 * dy;
    }
    if (!secondInside) {
        x2 = sx + t1 * dx;
        y2 = sy + t1 * dy;
    }
    return true;
}

bool PolygonCoversBox(std::span<const SurfacePoint> polygon, const ClipBox& box) {
    if (polygon.empty() || EdgeMeetsBox(polygon, box)) return false;
    return WindingNumber(polygon, (box.left + box.right) * 0.5, (box.top + box.bottom) * 0.5) % 2 != 0;
}

PolygonClipper::PolygonClipper() {
    // A cut at one box edge makes at most three vertices of every two, so an
    // outline of the finest level (257 vertices) never needs more.
    a_.reserve(2048);
    b_.reserve(2048);
}

std::span<const SurfacePoint> PolygonClipper::clip(const ClipBox& box, std::span<const SurfacePoint> polygon) {
    if (polygon.empty()) return polygon;
    const WholeBox w = WholeBoxOf(box);
    std::int64_t minX = polygon[0].x, maxX = minX, minY = polygon[0].y, maxY = minY;
    for (const SurfacePoint& p : polygon) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    if (minX >= w.left && maxX <= w.right && minY >= w.top && maxY <= w.bottom) return polygon;
    if (maxX < w.left || minX > w.right || maxY < w.top || minY > w.bottom) return {};

    const ClipBox whole{static_cast<double>(w.left), static_cast<double>(w.top), static_cast<double>(w.right),
                        static_cast<double>(w.bottom)};
    if (!EdgeMeetsBox(polygon, whole)) {
        // No edge comes near: the polygon covers all of the box or none of
        // it, as often as it winds around the box's centre. The box itself,
        // as often and the same way round, fills the same (and a painter
        // fills a rectangle far faster than any other shape).
        const double cx = (whole.left + whole.right) * 0.5, cy = (whole.top + whole.bottom) * 0.5;
        const std::int64_t turns = WindingNumber(polygon, cx, cy);
        a_.clear();
        if (turns == 0) return {};
        std::array<SurfacePoint, 4> corners{SurfacePoint{w.left, w.top}, SurfacePoint{w.right, w.top},
                                            SurfacePoint{w.right, w.bottom}, SurfacePoint{w.left, w.bottom}};
        if ((WindingNumber(corners, cx, cy) > 0) != (turns > 0)) std::reverse(corners.begin(), corners.end());
        for (std::int64_t k = 0; k < (turns > 0 ? turns : -turns); ++k) a_.insert(a_.end(), corners.begin(), corners.end());
        return a_;
    }

    CutAtEdge(polygon, b_, {0, w.left, true});
    CutAtEdge(b_, a_, {0, w.right, false});
    CutAtEdge(a_, b_, {1, w.top, true});
    CutAtEdge(b_, a_, {1, w.bottom, false});
    // What is left of a sliver too thin to cover anything would still cost
    // a painter a pass over every row it spans.
    if (a_.empty() || OnOneLine(a_)) return {};
    return a_;
}

ClippedSurface::ClippedSurface(DrawingSurface& target) : target_(target) {
    const double w = target_.width();
    const double h = target_.height();
    polygonBox_ = {-ClipMargin, -ClipMargin, w + ClipMargin, h + ClipMargin};
    setLineBox();
}

void ClippedSurface::setLineBox() {
    // The thinnest line still covers one unit.
    double pen = target_.penSize();
    if (!(pen >= 1.0)) pen = 1.0;
    const double w = target_.width();
    const double h = target_.height();
    const double margin = ClipMargin + pen * 0.5;
    lineBox_ = {-margin, -margin, w + margin, h + margin};
    const double keep = std::max(w, h) + pen * 0.5;
    lineKeepBox_ = {-keep, -keep, w + keep, h + keep};
}

void ClippedSurface::setPenSize(double size) {
    target_.setPenSize(size);
    setLineBox();
}

void ClippedSurface::drawLine(double x1, double y1, double x2, double y2) {
    if (Inside(lineKeepBox_, x1, y1) && Inside(lineKeepBox_, x2, y2))
        target_.drawLine(x1, y1, x2, y2);
    else if (ClipSegment(lineBox_, x1, y1, x2, y2))
        target_.drawLine(x1, y1, x2, y2);
}

void ClippedSurface::drawPolyline(std::span<const SurfaceLinePoint> points) {
    if (points.size() < 2) return;
    // Nearly always every point lies near the surface.
    std::size_t i = 0;
    while (i < points.size() && Inside(lineKeepBox_, points[i].x, points[i].y)) ++i;
    if (i == points.size()) {
        target_.drawPolyline(points);
        return;
    }
    std::size_t start = 0;  // first point of the run of whole segments
    bool previousInside = Inside(lineKeepBox_, points[0].x, points[0].y);
    for (i = 1; i < points.size(); ++i) {
        const bool inside = Inside(lineKeepBox_, points[i].x, points[i].y);
        if (!(inside && previousInside)) {
            if (i - 1 > start) target_.drawPolyline(points.subspan(start, i - start));
            double x1 = points[i - 1].x, y1 = points[i - 1].y, x2 = points[i].x, y2 = points[i].y;
            if (ClipSegment(lineBox_, x1, y1, x2, y2)) target_.drawLine(x1, y1, x2, y2);
            start = i;
        }
        previousInside = inside;
    }
    if (points.size() - 1 > start) target_.drawPolyline(points.subspan(start));
}

void ClippedSurface::fillPolygon(std::span<const SurfacePoint> points) {
    const std::span<const SurfacePoint> cut = clipper_.clip(polygonBox_, points);
    if (!cut.empty()) target_.fillPolygon(cut);
}

}  // namespace ovalyx
