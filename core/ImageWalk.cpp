#include "core/ImageWalk.h"

#include <algorithm>
#include <cmath>

namespace ovalyx {

TargetBox ComputeTargetBox(const Model& m, std::int64_t first, std::int64_t last) {
    TargetBox box;
    box.Min.fill(99.0f);
    box.Max.fill(-99.0f);
    // The images are built from the stored coordinates, so the box bounds
    // those: with an identity first operation they are the positions of the
    // bare atom numbers, and any other first operation must not skew it.
    for (std::int64_t n = first; n <= last; ++n) {
        const float x = m.AtomXYZ(1, n), y = m.AtomXYZ(2, n), z = m.AtomXYZ(3, n);
        const std::array<float, 5> v{0.0f, x, y, z, x - y};
        for (int k = 1; k <= 4; ++k) {
            if (v[k] < box.Min[k]) box.Min[k] = v[k];
            if (v[k] > box.Max[k]) box.Max[k] = v[k];
        }
    }
    return box;
}

namespace {

// The translation range of one axis: from the highest u <= 4 with
// u + (low - o - r) <= 0 down to -v for the highest v <= 4 with
// v + (o - high - r) <= 0, both tested in float. Empty (first < last) when
// the image box cannot reach the origin's reach box; never past four cells.
// Returns whether u = 5 or v = 5 would pass as well: the box reaches past
// four cells.
bool TranslationRange(float low, float high, float o, float r, std::int64_t& highest, std::int64_t& lowest) {
    highest = -5;
    const float aboveLow = low - o - r;
    for (std::int64_t u = 4; u >= -4; --u)
        if (static_cast<float>(u) + aboveLow <= 0.0f) {
            highest = u;
            break;
        }
    lowest = 5;
    const float belowHigh = o - high - r;
    for (std::int64_t v = 4; v >= -4; --v)
        if (static_cast<float>(v) + belowHigh <= 0.0f) {
            lowest = -v;
            break;
        }
    return 5.0f + aboveLow <= 0.0f || 5.0f + belowHigh <= 0.0f;
}

}  // namespace

bool OperationRanges(const Model& m, const Vec3& origin, const TargetBox& box, const Vec3& reach,
                     std::int64_t lastOperation, std::vector<OperationRange>& ranges) {
    ranges.resize(static_cast<std::size_t>(std::max<std::int64_t>(lastOperation, 0)) + 1);
    bool whole = true;
    for (std::int64_t s = 1; s <= lastOperation; ++s) {
        float o[4], low[4], high[4];
        for (int k = 1; k <= 3; ++k) {
            o[k] = origin[k] - m.SymTrans(k, s);
            low[k] = 0.0f;
            high[k] = 0.0f;
            for (int j = 1; j <= 3; ++j) {
                const float rjk = m.SymRot(j, k, s);
                if (rjk > 0.0f) {
                    low[k] = low[k] + rjk * box.Min[j];
                    high[k] = high[k] + rjk * box.Max[j];
                } else if (rjk < 0.0f) {
                    low[k] = low[k] + rjk * box.Max[j];
                    high[k] = high[k] + rjk * box.Min[j];
                }
            }
        }
        // Hexagonal operations give outputs of +-(x - y): bound them by the
        // box of x - y, which is much tighter than that of x and y apart.
        // Hexagonal operations never mix in z; an operation typed with a z
        // term as well still gets it added, or its images would be missed.
        for (int k = 1; k <= 2; ++k) {
            const float r = m.SymRot(1, k, s);
            if (r + m.SymRot(2, k, s) == 0.0f && r != 0.0f) {
                if (r > 0.0f) {
                    low[k] = r * box.Min[4];
                    high[k] = r * box.Max[4];
                } else {
                    low[k] = r * box.Max[4];
                    high[k] = r * box.Min[4];
                }
                const float rz = m.SymRot(3, k, s);
                if (rz > 0.0f) {
                    low[k] = low[k] + rz * box.Min[3];
                    high[k] = high[k] + rz * box.Max[3];
                } else if (rz < 0.0f) {
                    low[k] = low[k] + rz * box.Max[3];
                    high[k] = high[k] + rz * box.Min[3];
                }
            }
        }
        OperationRange& range = ranges[static_cast<std::size_t>(s)];
        bool past = false, reached = true;
        for (int k = 1; k <= 3; ++k) {
            const bool pastK = TranslationRange(low[k], high[k], o[k], reach[k], range.top[k], range.bottom[k]);
            past = past || pastK;
            // An axis along which no translation at all reaches leaves the
            // operation no image, however far the others go.
            reached = reached && (pastK || range.top[k] >= range.bottom[k]);
            whole = whole && range.top[k] == 4 && range.bottom[k] == -4;
        }
        range.beyond = past && reached;
    }
    return whole;
}

float DistanceOf(const Model& m, const Vec3& v) {
    return static_cast<float>(std::sqrt(static_cast<double>(MetricDot(m, v, v))));
}

bool Finite(const Vec3& p) { return std::isfinite(p[1]) && std::isfinite(p[2]) && std::isfinite(p[3]); }

}  // namespace ovalyx
