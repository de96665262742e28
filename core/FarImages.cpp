#include "core/FarImages.h"

#include <algorithm>
#include <cmath>

#include "core/ImageWalk.h"

namespace ovalyx {

namespace {

// Translations and offsets beyond this many cells are not looked at: the
// floats of such images say nothing to the cell any more.
constexpr double Far = 1e9;

// Calls f with lo..hi from c outward (c, c + 1, c - 1, c + 2, ...) until f
// returns true; returns whether it did.
template <typename F>
bool CenterOut(std::int64_t lo, std::int64_t hi, std::int64_t c, F&& f) {
    if (lo > hi) return false;
    c = std::clamp(c, lo, hi);
    for (std::int64_t d = 0;; ++d) {
        bool inside = false;
        if (c + d <= hi) {
            inside = true;
            if (f(c + d)) return true;
        }
        if (d > 0 && c - d >= lo) {
            inside = true;
            if (f(c - d)) return true;
        }
        if (!inside) return false;
    }
}

std::int64_t Cells(double t) { return static_cast<std::int64_t>(std::clamp(t, -Far, Far)); }

}  // namespace

FarImages::FarImages(const Model& m) {
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) g_[i][j] = static_cast<double>(m.MetricTensor(i, j));
    const double (&g)[4][4] = g_;
    const double c11 = g[2][2] * g[3][3] - g[2][3] * g[3][2];
    const double c22 = g[1][1] * g[3][3] - g[1][3] * g[3][1];
    const double c33 = g[1][1] * g[2][2] - g[1][2] * g[2][1];
    const double det = g[1][1] * c11 - g[1][2] * (g[2][1] * g[3][3] - g[2][3] * g[3][1]) +
                       g[1][3] * (g[2][1] * g[3][2] - g[2][2] * g[3][1]);
    det23_ = c11;
    const double cofactors[4] = {0.0, c11, c22, c33};
    usable_ = std::isfinite(det) && det > 0.0 && det23_ > 0.0 && g[3][3] > 0.0;
    for (int k = 1; k <= 3 && usable_; ++k) {
        reach_[k] = std::sqrt(cofactors[k] / det);
        usable_ = std::isfinite(reach_[k]) && reach_[k] > 0.0;
    }
}

bool FarImages::Within(const Model& m, const Vec3& origin, std::int64_t op, std::int64_t n, float accept,
                       const std::function<bool(const Vec3&)>& counts) {
    if (!usable_ || !(accept > 0.0f) || !std::isfinite(accept) || Exhausted()) return false;
    float base[4] = {};
    double u[4] = {};  // the translation that would bring the image onto the origin
    for (int k = 1; k <= 3; ++k) {
        base[k] = ImageCoordinate(m, op, n, k);
        u[k] = static_cast<double>(origin[k]) - static_cast<double>(base[k]);
        if (!std::isfinite(u[k]) || std::fabs(u[k]) > Far) return false;
    }
    const double a = accept;
    std::int64_t lo[4] = {}, hi[4] = {};
    bool inside = true;
    for (int k = 1; k <= 3; ++k) {
        lo[k] = Cells(std::ceil(u[k] - a * reach_[k] - 0.001));
        hi[k] = Cells(std::floor(u[k] + a * reach_[k] + 0.001));
        if (lo[k] > hi[k]) return false;
        inside = inside && lo[k] >= -4 && hi[k] <= 4;
    }
    if (inside) return false;

    const double(&g)[4][4] = g_;
    enum class Try { Out, On, Hit };
    const auto tryImage = [&](std::int64_t t1, std::int64_t t2, std::int64_t t3) {
        ++tries_;
        const std::int64_t t[4] = {0, t1, t2, t3};
        Vec3 v{}, p{};
        for (int k = 1; k <= 3; ++k) {
            v[k] = ImageOffset(base[k], t[k], origin[k]);
            p[k] = base[k] + static_cast<float>(t[k]);
        }
        const float d = DistanceOf(m, v);
        if (!(d < accept)) return Try::Out;
        return d > 0.0001f && counts(p) ? Try::Hit : Try::On;
    };
    bool found = false;
    // One line of translations along c, from its nearest point outward;
    // true once found or out of tries.
    const auto line = [&](std::int64_t t1, std::int64_t t2, double v1) {
        if (++tries_ >= MaxTries) return true;
        const bool beyond = t1 < -4 || t1 > 4 || t2 < -4 || t2 > 4;
        const double v2 = static_cast<double>(t2) - u[2];
        const double nearest = u[3] - (g[1][3] * v1 + g[2][3] * v2) / g[3][3];
        if (!std::isfinite(nearest) || std::fabs(nearest) > Far) return false;
        const std::int64_t below = static_cast<std::int64_t>(std::floor(nearest));
        // Within four cells along a and b, only c past four cells counts:
        // each branch passes over -4..4 to the far side.
        for (std::int64_t t3 = below + 1; t3 <= hi[3]; ++t3) {
            if (!beyond && t3 >= -4 && t3 <= 4) t3 = 5;
            if (t3 > hi[3] || Exhausted()) break;
            const Try r = tryImage(t1, t2, t3);
            if (r == Try::Hit) return found = true;
            if (r == Try::Out) break;
        }
        for (std::int64_t t3 = below; t3 >= lo[3]; --t3) {
            if (!beyond && t3 >= -4 && t3 <= 4) t3 = -5;
            if (t3 < lo[3] || Exhausted()) break;
            const Try r = tryImage(t1, t2, t3);
            if (r == Try::Hit) return found = true;
            if (r == Try::Out) break;
        }
        return Exhausted();
    };
    CenterOut(lo[1], hi[1], std::llround(u[1]), [&](std::int64_t t1) {
        if (++tries_ >= MaxTries) return true;
        // The cross-section of the sphere at this t1: its centre and its
        // reach along b.
        const double v1 = static_cast<double>(t1) - u[1];
        const double w2 = -v1 * (g[3][3] * g[1][2] - g[2][3] * g[1][3]) / det23_;
        const double w3 = -v1 * (g[2][2] * g[1][3] - g[2][3] * g[1][2]) / det23_;
        const double left = a * a - (g[1][1] * v1 * v1 + v1 * (g[1][2] * w2 + g[1][3] * w3));
        if (left < -1e-6 * a * a) return false;
        const double half = std::sqrt(std::max(left, 0.0) * g[3][3] / det23_);
        const double centre = u[2] + w2;
        const std::int64_t lo2 = std::max(lo[2], Cells(std::ceil(centre - half - 0.001)));
        const std::int64_t hi2 = std::min(hi[2], Cells(std::floor(centre + half + 0.001)));
        return CenterOut(lo2, hi2, std::llround(std::clamp(centre, -Far, Far)),
                         [&](std::int64_t t2) { return line(t1, t2, v1); });
    });
    return found;
}

}  // namespace ovalyx
