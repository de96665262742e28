// The points a polyline keeps when the QPainter surface thins it: exactly
// those the straightforward test of every left-out point keeps, on curves,
// walks, points on a fine grid (distances of exactly a tenth), far-off and
// not-a-number coordinates.
#include <gtest/gtest.h>

#include <QPointF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "render/QPainterSurface.h"

namespace ovalyx {
namespace {

// The thinning as it was first written: every point since the last one
// kept is measured again, with a division, for each new end.
std::vector<QPointF> ReferenceThinning(const std::vector<QPointF>& pts) {
    const QPointF* p = pts.data();
    const auto n = static_cast<qsizetype>(pts.size());
    std::vector<QPointF> kept{p[0]};
    qsizetype anchor = 0;
    for (qsizetype i = 1; i + 1 < n; ++i) {
        const double ax = p[anchor].x(), ay = p[anchor].y();
        const double dx = p[i + 1].x() - ax, dy = p[i + 1].y() - ay;
        const double len2 = dx * dx + dy * dy;
        bool fits = i - anchor <= 64;
        for (qsizetype k = anchor + 1; k <= i && fits; ++k) {
            double ex = p[k].x() - ax, ey = p[k].y() - ay;
            if (!(len2 <= 0.0)) {
                const double t = std::clamp((ex * dx + ey * dy) / len2, 0.0, 1.0);
                ex -= dx * t;
                ey -= dy * t;
            }
            fits = ex * ex + ey * ey <= 0.1 * 0.1;
        }
        if (!fits) {
            kept.push_back(p[i]);
            anchor = i;
        }
    }
    kept.push_back(p[n - 1]);
    return kept;
}

// Points compared bit for bit: NaN equals NaN, 0 differs from -0.
bool SameBits(const std::vector<QPointF>& a, const std::vector<QPointF>& b) {
    auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](QPointF u, QPointF v) {
               return bits(u.x()) == bits(v.x()) && bits(u.y()) == bits(v.y());
           });
}

void ExpectSameAsReference(const std::vector<QPointF>& pts, const char* what, int trial) {
    std::vector<QPointF> kept;
    KeepVisiblePoints(pts.data(), static_cast<qsizetype>(pts.size()), kept);
    const std::vector<QPointF> want = ReferenceThinning(pts);
    ASSERT_TRUE(SameBits(kept, want)) << what << " trial " << trial << ": kept " << kept.size() << " of "
                                      << pts.size() << " points, the reference " << want.size();
}

TEST(PointThinning, KeepsExactlyThePointsOfTheReference) {
    std::mt19937_64 rng(20240611);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    auto count = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    for (int trial = 0; trial < 3000; ++trial) {
        std::vector<QPointF> pts;
        // Ellipse outlines and arcs of every size, as the plot draws them.
        const double rx = std::exp(uniform(std::log(0.05), std::log(400.0)));
        const double ry = rx * uniform(0.1, 1.0);
        const double cx = uniform(-50.0, 1000.0), cy = uniform(-50.0, 800.0);
        const double turn = uniform(0.0, 2.0 * std::numbers::pi), start = uniform(0.0, 2.0 * std::numbers::pi);
        const int n = count(3, 400);
        const double sweep = trial % 2 ? 2.0 * std::numbers::pi : uniform(0.1, 2.0 * std::numbers::pi);
        for (int k = 0; k < n; ++k) {
            const double t = start + sweep * k / (n - 1);
            const double x = rx * std::cos(t), y = ry * std::sin(t);
            pts.emplace_back(cx + x * std::cos(turn) - y * std::sin(turn), cy + x * std::sin(turn) + y * std::cos(turn));
        }
        ExpectSameAsReference(pts, "ellipse", trial);
    }
    for (int trial = 0; trial < 3000; ++trial) {
        // Random walks of small and larger steps, some back and forth.
        std::vector<QPointF> pts;
        const double step = std::exp(uniform(std::log(0.005), std::log(3.0)));
        QPointF at(uniform(0.0, 800.0), uniform(0.0, 600.0));
        for (int k = count(2, 300); k > 0; --k) {
            pts.push_back(at);
            at += QPointF(uniform(-step, step), uniform(-step, step));
        }
        ExpectSameAsReference(pts, "walk", trial);
    }
    for (int trial = 0; trial < 6000; ++trial) {
        // Points on fine grids, where many lie exactly a tenth (or a
        // rounding error more or less) from a line: 0.06 and 0.08 make one.
        std::vector<QPointF> pts;
        const double grids[] = {0.02, 0.05, 0.1, 0.06, 1.0 / 64.0, 0.025};
        const double g = grids[trial % 6];
        const double base = trial % 3 == 0 ? 0.0 : uniform(0.0, 2000.0);
        for (int k = count(2, 120); k > 0; --k)
            pts.emplace_back(base + g * count(-6, 6), base + g * count(-6, 6) + (trial % 4 == 0 ? 0.0 : g * 4 * k));
        ExpectSameAsReference(pts, "grid", trial);
    }
    const double specials[] = {nan, inf, -inf, 1e300, -1e300, 3e6, 1e12, 5e-324, 0.0, -0.0, 1e-9};
    for (int trial = 0; trial < 3000; ++trial) {
        // Far-off, huge, tiny and not-a-number coordinates among ordinary ones.
        std::vector<QPointF> pts;
        const double scale = std::pow(10.0, count(-6, 9));
        QPointF at(uniform(-1.0, 1.0) * scale, uniform(-1.0, 1.0) * scale);
        for (int k = count(2, 80); k > 0; --k) {
            QPointF q = at + QPointF(uniform(-0.2, 0.2), uniform(-0.2, 0.2));
            if (count(0, 9) == 0) q.setX(specials[count(0, 10)]);
            if (count(0, 9) == 0) q.setY(specials[count(0, 10)]);
            if (count(0, 5) == 0 && !pts.empty()) q = pts.back();  // a line of no length
            pts.push_back(q);
            at = q.x() == q.x() && std::isfinite(q.x() + q.y()) ? q : at;
        }
        ExpectSameAsReference(pts, "special", trial);
    }
}

TEST(PointThinning, StraightRunsAndTheirLimits) {
    struct Case {
        const char* what;
        std::vector<QPointF> points;
        std::size_t kept;
    };
    std::vector<QPointF> straight, wobble;
    for (int k = 0; k <= 200; ++k) straight.emplace_back(k * 0.5, k * 0.25);
    for (int k = 0; k <= 20; ++k) wobble.emplace_back(k, k % 2 ? 0.2 : 0.0);
    const Case cases[] = {
        {"two points", {{1, 1}, {5, 5}}, 2},
        {"a bend of a tenth stays out", {{0, 0}, {5, 0.09}, {10, 0}}, 2},
        {"a bend of a fifth is kept", {{0, 0}, {5, 0.2}, {10, 0}}, 3},
        {"a point beyond the end is kept", {{0, 0}, {10, 0}, {5, 0}}, 3},
        // 200 collinear points: at most 64 left out in a row.
        {"a long straight run", straight, 5},
        {"a wobble of a fifth keeps every point", wobble, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<QPointF> kept;
        KeepVisiblePoints(c.points.data(), static_cast<qsizetype>(c.points.size()), kept);
        EXPECT_EQ(kept.size(), c.kept);
        EXPECT_TRUE(SameBits(kept, ReferenceThinning(c.points)));
        EXPECT_EQ(kept.front(), c.points.front());
        EXPECT_EQ(kept.back(), c.points.back());
    }
}

}  // namespace
}  // namespace ovalyx
