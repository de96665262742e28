/*
 * Finds the images of a set of atoms near an origin by sorting their untranslated positions into
 * cells, with whole translations taken off, and looking just in the cells that the reach touches.
 * HalfWidths turns a distance into bounds along the axes, which size the cells in Build and pick
 * cells and translations in Collect. Build must run before Collect, which may then be called for
 * many origins. The bounds merely choose candidates; the distance test decides, and a final sort
 * restores the walk's order.
 */
#include "core/ImageGrid.h"

#include <algorithm>
#include <cmath>

namespace ovalyx {

ImageGrid::ImageGrid(const Model& m) {
    double g[4][4];
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) g[i][j] = m.MetricTensor(i, j);
    const double cof[4] = {0.0, g[2][2] * g[3][3] - g[2][3] * g[3][2], g[1][1] * g[3][3] - g[1][3] * g[3][1],
                           g[1][1] * g[2][2] - g[1][2] * g[2][1]};
    const double det = g[1][1] * cof[1] - g[1][2] * (g[2][1] * g[3][3] - g[2][3] * g[3][1]) +
                       g[1][3] * (g[2][1] * g[3][2] - g[2][2] * g[3][1]);
    // The determinant relative to that of the lengths alone: near 0 for a
    // cell of almost no volume, where float sums lose too much.
    if (!(g[1][1] > 0.0 && g[2][2] > 0.0 && g[3][3] > 0.0)) return;
    // An orthogonal cell gives a ratio of 1. The negated tests also turn away NaN, and an early
    // return leaves usable_ false, so HalfWidths refuses.
    if (!(det / (g[1][1] * g[2][2] * g[3][3]) > 1e-3)) return;
    for (int k = 1; k <= 3; ++k) {
        if (!(cof[k] > 0.0)) return;
        // A vector of length d has a component along axis k of at most d times this factor. For a
        // cubic cell with 10 Å edges, cof is 10^4 and det 10^6, giving 0.1 cell per Å.
        factor_[k] = std::sqrt(cof[k] / det);
    }
    usable_ = true;
}

bool ImageGrid::HalfWidths(float accept, Vec3& halfWidth) const {
    if (!usable_ || !(accept > 0.0f)) return false;
    halfWidth[0] = 0.0f;
    for (int k = 1; k <= 3; ++k) {
        // With a factor of 0.1 and a reach of 3 Å, this is 0.3 * 1.01 + 0.001 = 0.304 cell.
        const double w = factor_[k] * static_cast<double>(accept) * 1.01 + 1e-3;
        if (!std::isfinite(w)) return false;
        halfWidth[k] = static_cast<float>(w);
    }
    return true;
}

// Written as negated comparisons so that a NaN origin or half-width is refused too.
bool ImageGrid::Serves(const Vec3& origin, const Vec3& halfWidth) {
    for (int k = 1; k <= 3; ++k)
        if (!(halfWidth[k] <= MaxGridReach) || !(std::fabs(origin[k]) <= MaxCoordinate)) return false;
    return true;
}

// Cells about half the first reach wide, at most 64 along an axis.
int ImageGrid::CellsAlong(float halfWidth) {
    // A half-width of 0.304 gives floor(6.58) = 6 cells; above 1 the axis stays a single cell.
    return static_cast<int>(std::clamp(std::floor(2.0 / static_cast<double>(halfWidth)), 1.0, 64.0));
}

std::int64_t ImageGrid::BuildSize(std::int64_t targets, std::int64_t lastOperation, const Vec3& halfWidth) {
    return std::max<std::int64_t>(targets, 0) * std::max<std::int64_t>(lastOperation, 0) +
           std::int64_t{CellsAlong(halfWidth[1])} * CellsAlong(halfWidth[2]) * CellsAlong(halfWidth[3]);
}

void ImageGrid::Build(const Model& m, std::int64_t first, std::int64_t last, std::int64_t lastOperation,
                      const Vec3& halfWidth) {
    for (int k = 1; k <= 3; ++k) cells_[static_cast<std::size_t>(k)] = CellsAlong(halfWidth[k]);
    const std::size_t total = static_cast<std::size_t>(cells_[1]) * cells_[2] * cells_[3];
    std::vector<Base> filed;
    std::vector<std::uint32_t> cellOf;
    for (std::int64_t s = 1; s <= lastOperation; ++s)
        for (std::int64_t n = first; n <= last; ++n) {
            Base b{static_cast<std::int32_t>(s), static_cast<std::int32_t>(n), {}};
            bool near = true;
            for (int k = 1; k <= 3; ++k) {
                b.p[k] = ImageCoordinate(m, s, n, k);
                near = near && std::fabs(b.p[k]) <= MaxCoordinate;  // false for NaN too
            }
            if (!near) {
                // Such a position gets no cell, as its fraction would be imprecise or undefined.
                loose_.push_back(b);
                continue;
            }
            filed.push_back(b);
            cellOf.push_back(static_cast<std::uint32_t>(CellIndex(b.p)));
        }
    // Counting sort by cell, keeping the order within a cell.
    start_.assign(total + 1, 0);
    // Counts go one place up, so that after the running sum cell c owns start_[c] up to start_[c +
    // 1]. Counts of 2, 0 and 3 become 0, 2, 2, 5.
    for (const std::uint32_t c : cellOf) ++start_[c + 1];
    for (std::size_t c = 0; c < total; ++c) start_[c + 1] += start_[c];
    bases_.resize(filed.size());
    // A moving copy of the starts, because Collect still needs start_ unchanged.
    std::vector<std::uint32_t> next(start_.begin(), start_.end() - 1);
    for (std::size_t i = 0; i < filed.size(); ++i) bases_[next[cellOf[i]]++] = filed[i];
    built_ = true;
}

void ImageGrid::Collect(const Model& m, const Vec3& origin, const std::vector<OperationRange>& ranges, const Vec3& halfWidth,
             float accept, std::vector<Image>& images) const {
    hits_.clear();
    const auto consider = [&](const Base& b, std::int64_t lowT[4], std::int64_t highT[4]) {
        // Indexed by operation number, so ranges must reach the last operation filed.
        const OperationRange& range = ranges[static_cast<std::size_t>(b.op)];
        std::int64_t lo[4], hi[4];
        for (int k = 1; k <= 3; ++k) {
            lo[k] = std::max(lowT[k], range.bottom[k]);
            hi[k] = std::min(highT[k], range.top[k]);
            if (lo[k] > hi[k]) return;
        }
        for (std::int64_t ta = hi[1]; ta >= lo[1]; --ta)
            for (std::int64_t tb = hi[2]; tb >= lo[2]; --tb)
                for (std::int64_t tc = hi[3]; tc >= lo[3]; --tc) {
                    const std::int64_t t[4] = {0, ta, tb, tc};
                    Image image{0, {}};
                    for (int k = 1; k <= 3; ++k) image.v[k] = ImageOffset(b.p[k], t[k], origin[k]);
                    const float d = DistanceOf(m, image.v);
                    // Drops the origin's own place as well as images out of reach; a NaN distance
                    // fails too.
                    if (!(d > 0.0001f && d < accept)) continue;
                    // Each translation is stored with 5 added, so -4..4 becomes 1..9. The key uses
                    // 4 - t instead, 0..8, which fits its factor of 16 and puts higher
                    // translations first.
                    image.code = MakeADC(b.n, 5 + ta, 5 + tb, 5 + tc, b.op);
                    // Walk order: operation up, translations down, atom up.
                    const auto key = ((((static_cast<std::uint64_t>(b.op) * 16 + static_cast<std::uint64_t>(4 - ta)) * 16 +
                                        static_cast<std::uint64_t>(4 - tb)) *
                                           16 +
                                       static_cast<std::uint64_t>(4 - tc))
                                      << KeyAtomBits) |
                                     static_cast<std::uint64_t>(b.n);
                    hits_.push_back({key, image});
                }
    };

    std::int64_t lowT[4], highT[4];
    std::int64_t firstCell[4], cellCount[4];
    for (int k = 1; k <= 3; ++k) {
        const double low = static_cast<double>(origin[k]) - halfWidth[k];
        const double high = static_cast<double>(origin[k]) + halfWidth[k];
        firstCell[k] = static_cast<std::int64_t>(std::floor(low * cells_[k]));
        // Capped at the number of cells, or wrapping would visit a cell twice and list its images
        // twice. With 6 cells, origin 0.9 and half-width 0.304, the span 3..7 wraps to cells 3, 4,
        // 5, 0, 1.
        cellCount[k] = std::min<std::int64_t>(static_cast<std::int64_t>(std::floor(high * cells_[k])) - firstCell[k] + 1,
                                              cells_[k]);
    }
    std::int64_t index[4];
    for (std::int64_t i = 0; i < cellCount[1]; ++i) {
        index[1] = Wrap(firstCell[1] + i, cells_[1]);
        for (std::int64_t j = 0; j < cellCount[2]; ++j) {
            index[2] = Wrap(firstCell[2] + j, cells_[2]);
            for (std::int64_t l = 0; l < cellCount[3]; ++l) {
                index[3] = Wrap(firstCell[3] + l, cells_[3]);
                const std::size_t c = static_cast<std::size_t>((index[1] * cells_[2] + index[2]) * cells_[3] + index[3]);
                for (std::uint32_t e = start_[c]; e < start_[c + 1]; ++e) {
                    const Base& b = bases_[e];
                    for (int k = 1; k <= 3; ++k) {
                        const double p = b.p[k];
                        // Solves |p + t - origin| <= halfWidth for whole t. With origin 0.9,
                        // half-width 0.304 and p 0.1, both ends come to 1, so one translation is
                        // tried.
                        lowT[k] = static_cast<std::int64_t>(std::ceil(static_cast<double>(origin[k]) - halfWidth[k] - p));
                        highT[k] = static_cast<std::int64_t>(std::floor(static_cast<double>(origin[k]) + halfWidth[k] - p));
                    }
                    consider(b, lowT, highT);
                }
            }
        }
    }
    for (const Base& b : loose_) {
        // The full span a code can name; consider cuts it to the operation's range.
        std::int64_t lowest[4] = {0, -4, -4, -4}, highest[4] = {0, 4, 4, 4};
        consider(b, lowest, highest);
    }
    // Operation, translations and atom together make each key unique, so an unstable sort still
    // gives one fixed order.
    std::sort(hits_.begin(), hits_.end(), [](const Hit& a, const Hit& b) { return a.key < b.key; });
    images.clear();
    for (const Hit& h : hits_) images.push_back(h.image);
}

std::int64_t ImageGrid::CellIndex(const Vec3& p) const {
    std::int64_t i[4];
    for (int k = 1; k <= 3; ++k) {
        const double f = static_cast<double>(p[k]) - std::floor(static_cast<double>(p[k]));
        // For a tiny negative coordinate the fraction can round up to 1.0, which would index one
        // past the last cell without the cap.
        i[k] = std::min<std::int64_t>(static_cast<std::int64_t>(std::floor(f * cells_[k])), cells_[k] - 1);
    }
    return (i[1] * cells_[2] + i[2]) * cells_[3] + i[3];
}

}  // namespace ovalyx
