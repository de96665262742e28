#include "core/NeighborSearch.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/ADC.h"
#include "core/AtomRuns.h"
#include "core/Cell.h"
#include "core/NumberText.h"
#include "core/SelectedList.h"
#include "core/Text.h"
#include "core/Vector.h"

namespace ovalyx {

namespace {

enum class SearchMode { Choose, Remove, Grow, Distances, Angles, ChooseCell, RemoveCell, Other };

SearchMode ModeOf(const Model& m) {
    const std::string& c = m.CommandMode;
    if (EqualsNoCase(c, "Choose")) return SearchMode::Choose;
    if (EqualsNoCase(c, "Remove")) return SearchMode::Remove;
    if (EqualsNoCase(c, "Grow")) return SearchMode::Grow;
    if (EqualsNoCase(c, "Distances")) return SearchMode::Distances;
    if (EqualsNoCase(c, "Angles")) return SearchMode::Angles;
    if (EqualsNoCase(c, "Choose Unit Cell")) return SearchMode::ChooseCell;
    if (EqualsNoCase(c, "Remove Unit Cell")) return SearchMode::RemoveCell;
    return SearchMode::Other;
}

bool IsUnitCellMode(SearchMode mode) { return mode == SearchMode::ChooseCell || mode == SearchMode::RemoveCell; }

// Atoms that exist: 1..AtomCount, never past the table.
std::int64_t LastAtom(const Model& m) { return std::min(m.AtomCount, MaxAtoms); }

// An image code carries the operation in two digits; operation 100 has none.
std::int64_t LastCodedOperation(const Model& m) { return std::min<std::int64_t>(m.SymCount, 99); }

// The full form of a code: a bare atom number n becomes n * 100000 + 55501.
// Bare numbers too far out to be written that way saturate instead of
// overflowing; no listed code can lie beyond them anyway.
std::int64_t FullFormADC(std::int64_t code) {
    const std::int64_t n = ADCAtomNumber(code);
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 100000 - 1;
    if (n > limit) return std::numeric_limits<std::int64_t>::max();
    if (n < -limit) return std::numeric_limits<std::int64_t>::min();
    return MakeADC(n, ADCTranslationA(code), ADCTranslationB(code), ADCTranslationC(code), ADCSymmetryNumber(code));
}

TargetBox ComputeTargetBox(const Model& m) {
    TargetBox box;
    box.Min.fill(99.0f);
    box.Max.fill(-99.0f);
    const std::int64_t first = std::max<std::int64_t>(m.SearchRange(3), 1);
    const std::int64_t last = std::min(m.SearchRange(4), LastAtom(m));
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

// sqrt((1 - ck^2) / D) for axis k.
float ReachFactor(const Model& m, int k, float d) {
    const float ck = m.CellParams(3 + k);
    return static_cast<float>(std::sqrt(static_cast<double>((1.0f - ck * ck) / d)));
}

// The fractional half-width along axis k of a sphere of the given radius.
float ReachAlong(const Model& m, int k, float d, float radius) {
    return ReachFactor(m, k, d) * (radius / m.CellParams(k));
}

// The fractional half-widths of the searched region; false when they are
// not finite (no cell set up, angles that cannot form a cell).
bool ComputeReach(const Model& m, SearchMode mode, Vec3& reach) {
    const float c1 = m.CellParams(4), c2 = m.CellParams(5), c3 = m.CellParams(6);
    const float d = 1.0f - c1 * c1 - c2 * c2 - c3 * c3 + 2.0f * c1 * c2 * c3;
    if (!(d > 0.0f)) return false;
    for (int k = 1; k <= 3; ++k) {
        const float r = IsUnitCellMode(mode) ? ReachFactor(m, k, d) * 0.5f : ReachAlong(m, k, d, m.SearchMaxDistance);
        if (!std::isfinite(r)) return false;
        reach[k] = r;
    }
    reach[0] = 0.0f;
    return true;
}

// The reach of a sphere of the given radius, for a cell that ComputeReach
// accepted.
Vec3 ReachOfRadius(const Model& m, float radius) {
    const float c1 = m.CellParams(4), c2 = m.CellParams(5), c3 = m.CellParams(6);
    const float d = 1.0f - c1 * c1 - c2 * c2 - c3 * c3 + 2.0f * c1 * c2 * c3;
    return {0.0f, ReachAlong(m, 1, d, radius), ReachAlong(m, 2, d, radius), ReachAlong(m, 3, d, radius)};
}

// One row piece each.
std::string CoordinateText(float value) { return FormatPattern(value, "\\ 0.0000;-0.0000;\\ 0.0000"); }
std::string CodeText(std::int64_t code) { return RightJustify(FormatPattern(static_cast<double>(code), "########"), 8); }
std::string NameText(const Model& m, std::int64_t code) {
    const std::int64_t n = ADCAtomNumber(code);
    return RightJustify(n >= 0 && n <= MaxAtoms ? m.AtomName(n) : std::string(), 6);
}
std::string PositionText(const Vec3& p) {
    return CoordinateText(p[1]) + ", " + CoordinateText(p[2]) + ", " + CoordinateText(p[3]);
}

struct NeighborTable {
    std::int64_t count = 0;
    std::array<float, MaxNeighbors + 1> distance{};
    std::array<std::int64_t, MaxNeighbors + 1> code{};
    std::array<Vec3, MaxNeighbors + 1> position{};  // ADCToFractional of code
};

// Exchange sort by distance: not stable, and the report's order of equal
// distances depends on exactly this procedure.
void SortNeighbors(NeighborTable& t) {
    for (std::int64_t i = 1; i <= t.count; ++i)
        for (std::int64_t j = i + 1; j <= t.count; ++j)
            if (t.distance[j] < t.distance[i]) {
                std::swap(t.distance[i], t.distance[j]);
                std::swap(t.code[i], t.code[j]);
                std::swap(t.position[i], t.position[j]);
            }
}

void ReportNeighbors(Model& m, SearchMode mode, std::int64_t c0, const Vec3& origin, const NeighborTable& t) {
    ReportSink& out = m.report();
    out.addRow("                CODE       x        y        z");
    out.addRow("Distance from (" + CodeText(c0) + ") " + PositionText(origin) + " to " +
               FormatPattern(static_cast<double>(m.SearchRange(3)), "##") + " thru " +
               FormatPattern(static_cast<double>(m.SearchRange(4)), " ##"));
    const std::string originName = NameText(m, c0);
    for (std::int64_t i = 1; i <= t.count; ++i)
        out.addRow(originName + " " + NameText(m, t.code[i]) + " (" + CodeText(t.code[i]) + ") " +
                   PositionText(t.position[i]) + " is " + FormatPattern(t.distance[i], " ##.0000") + " " +
                   m.LengthUnitLabel);
    out.addRow("");

    if (mode != SearchMode::Angles || t.count < 2) return;
    out.addRow("Angle around  " + originName + " (" + CodeText(c0) + ")");
    out.addRow("    A      B      C    CODE A    CODE B    CODE C");
    // Each neighbour's name, code and metric products once, not once per
    // angle: an origin can have thousands of angles.
    std::array<std::string, MaxNeighbors + 1> names, codes;
    std::array<Vec3, MaxNeighbors + 1> toNeighbor;
    std::array<std::array<double, 4>, MaxNeighbors + 1> metricTimes;  // G u, in double
    std::array<double, MaxNeighbors + 1> length;                       // sqrt(u . G u)
    for (std::int64_t i = 1; i <= t.count; ++i) {
        const auto a = static_cast<std::size_t>(i);
        names[a] = NameText(m, t.code[i]);
        codes[a] = CodeText(t.code[i]);
        Vec3& u = toNeighbor[a];
        Subtract3(t.position[i], origin, u);
        double ugu = 0.0;
        for (int r = 1; r <= 3; ++r) {
            double gu = 0.0;
            for (int c = 1; c <= 3; ++c) gu += static_cast<double>(m.MetricTensor(r, c)) * u[c];
            metricTimes[a][static_cast<std::size_t>(r)] = gu;
            ugu += u[r] * gu;
        }
        length[a] = std::sqrt(ugu);
    }
    const std::string originCode = ") (" + CodeText(c0) + ") (";
    std::string row, angleText;
    for (std::int64_t i = 1; i <= t.count - 1; ++i) {
        const auto a = static_cast<std::size_t>(i);
        const std::string head = names[a] + " " + originName + " ";
        for (std::int64_t j = i + 1; j <= t.count; ++j) {
            const auto c = static_cast<std::size_t>(j);
            // The cosine in double, with both lengths from the same products:
            // near +-1 the arc cosine turns one float step of the cosine
            // into 0.02 degrees, so neighbours in line with the origin would
            // read 179.98 instead of 180.00.
            double wgu = 0.0;
            for (int r = 1; r <= 3; ++r) wgu += toNeighbor[c][r] * metricTimes[a][static_cast<std::size_t>(r)];
            double cosine = wgu / (length[a] * length[c]);
            // Neighbours in line with the origin can round just past +-1.
            cosine = std::clamp(cosine, -1.0, 1.0);
            const float angle = static_cast<float>(std::acos(cosine) * 180.0 / 3.141592653589793);
            angleText.clear();
            AppendHundredths(angleText, angle);
            row.clear();  // one buffer for all rows
            row.append(head).append(names[c]).append(" (").append(codes[a]).append(originCode).append(codes[c]);
            row.append(") is ");
            // RightJustify to 6 of a text that is all ASCII.
            if (angleText.size() < 6) row.append(6 - angleText.size(), ' ');
            row.append(angleText, angleText.size() > 6 ? angleText.size() - 6 : 0);
            row.append(m.DegreeSign);
            out.addRow(row);
        }
    }
    out.addRow("");
}

// The translation range of one axis: from the highest u <= 4 with
// u + (low - o - r) <= 0 down to -v for the highest v <= 4 with
// v + (o - high - r) <= 0, both tested in float. Empty (first < last) when
// the image box cannot reach the origin's reach box; never past four cells.
void TranslationRange(float low, float high, float o, float r, std::int64_t& highest, std::int64_t& lowest) {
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
}

// The translations one operation tries, counting down from top to bottom.
struct OperationRange {
    std::int64_t top[4], bottom[4];
};

// The translation ranges of operations 1..lastOperation around origin for
// the reach. True when every range spans all nine cells, so that a longer
// reach would visit no further image.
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
        for (int k = 1; k <= 3; ++k) {
            TranslationRange(low[k], high[k], o[k], reach[k], range.top[k], range.bottom[k]);
            whole = whole && range.top[k] == 4 && range.bottom[k] == -4;
        }
    }
    return whole;
}

// One image met by the walk.
struct Image {
    std::int64_t code;
    Vec3 v;  // from the origin, fractional
};

// The image of target atom n under operation op shifted by ta, tb, tc cells.
inline Image ImageOf(const Model& m, const Vec3& origin, std::int64_t op, std::int64_t ta, std::int64_t tb,
                     std::int64_t tc, std::int64_t n) {
    const float shift[4] = {0.0f, static_cast<float>(ta), static_cast<float>(tb), static_cast<float>(tc)};
    Image image{MakeADC(n, 5 + ta, 5 + tb, 5 + tc, op), {}};
    for (int k = 1; k <= 3; ++k) {
        const float rotated = m.SymRot(1, k, op) * m.AtomXYZ(1, n) + m.SymRot(2, k, op) * m.AtomXYZ(2, n) +
                              m.SymRot(3, k, op) * m.AtomXYZ(3, n);
        image.v[k] = rotated + m.SymTrans(k, op) + shift[k] - origin[k];
    }
    return image;
}

// Visits the images of target atoms first..last in the search's order:
// operation ascending, translations a, b, c each counting down, atom
// ascending innermost. visit returns false to stop the walk.
template <typename Visit>
void WalkImages(const Model& m, const Vec3& origin, const std::vector<OperationRange>& ranges, std::int64_t first,
                std::int64_t last, Visit&& visit) {
    for (std::size_t s = 1; s < ranges.size(); ++s) {
        const OperationRange& range = ranges[s];
        const auto op = static_cast<std::int64_t>(s);
        for (std::int64_t ta = range.top[1]; ta >= range.bottom[1]; --ta)
            for (std::int64_t tb = range.top[2]; tb >= range.bottom[2]; --tb)
                for (std::int64_t tc = range.top[3]; tc >= range.bottom[3]; --tc)
                    for (std::int64_t n = first; n <= last; ++n)
                        if (!visit(ImageOf(m, origin, op, ta, tb, tc, n))) return;
    }
}

float DistanceOf(const Model& m, const Vec3& v) {
    return static_cast<float>(std::sqrt(static_cast<double>(MetricDot(m, v, v))));
}

bool Finite(const Vec3& p) { return std::isfinite(p[1]) && std::isfinite(p[2]) && std::isfinite(p[3]); }

// A margin in Å for a radius narrower than the maximum distance: wider than
// a few places' boxes, so that every image of a place within the radius less
// the margin is met, and with room for the rounding of the reach.
float RadiusMargin(const Model& m, float radius) {
    return 0.004f * (std::fabs(m.CellParams(1)) + std::fabs(m.CellParams(2)) + std::fabs(m.CellParams(3))) +
           0.001f * radius + 0.001f;
}

// The images of the target atoms under every operation before any lattice
// translation, filed in a periodic cell list by their fractional position
// modulo one cell. The images within a short reach of an origin are then
// found from the few cells around it instead of by walking every operation
// and translation, which for hundreds of origins is most of a command's time.
class ImageGrid {
public:
    // Files the images; cells is the number of cells along each axis.
    void Build(const Model& m, std::int64_t first, std::int64_t last, std::int64_t lastOperation,
               const std::array<int, 4>& cells) {
        cells_ = cells;
        const std::size_t total = static_cast<std::size_t>(cells[1]) * cells[2] * cells[3];
        std::vector<Base> filed;
        std::vector<std::uint32_t> cellOf;
        for (std::int64_t s = 1; s <= lastOperation; ++s)
            for (std::int64_t n = first; n <= last; ++n) {
                Base b{static_cast<std::int32_t>(s), static_cast<std::int32_t>(n), {}};
                // As ImageOf sums it, before the translation is added.
                bool near = true;
                for (int k = 1; k <= 3; ++k) {
                    const float rotated = m.SymRot(1, k, s) * m.AtomXYZ(1, n) + m.SymRot(2, k, s) * m.AtomXYZ(2, n) +
                                          m.SymRot(3, k, s) * m.AtomXYZ(3, n);
                    b.p[k] = rotated + m.SymTrans(k, s);
                    near = near && std::fabs(b.p[k]) <= MaxCoordinate;  // false for NaN too
                }
                if (!near) {
                    loose_.push_back(b);
                    continue;
                }
                filed.push_back(b);
                cellOf.push_back(static_cast<std::uint32_t>(CellIndex(b.p)));
            }
        // Counting sort by cell, keeping the order within a cell.
        start_.assign(total + 1, 0);
        for (const std::uint32_t c : cellOf) ++start_[c + 1];
        for (std::size_t c = 0; c < total; ++c) start_[c + 1] += start_[c];
        bases_.resize(filed.size());
        std::vector<std::uint32_t> next(start_.begin(), start_.end() - 1);
        for (std::size_t i = 0; i < filed.size(); ++i) bases_[next[cellOf[i]]++] = filed[i];
    }

    // The images within the translation ranges whose distance d from the
    // origin has 0.0001 < d < accept, in the walk's order (WalkImages).
    // halfWidth bounds |v| along each axis for every such image.
    void Collect(const Model& m, const Vec3& origin, const std::vector<OperationRange>& ranges, const Vec3& halfWidth,
                 float accept, std::vector<Image>& images) const {
        hits_.clear();
        const auto consider = [&](const Base& b, std::int64_t lowT[4], std::int64_t highT[4]) {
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
                        const float shift[4] = {0.0f, static_cast<float>(ta), static_cast<float>(tb),
                                                static_cast<float>(tc)};
                        Image image{0, {}};
                        for (int k = 1; k <= 3; ++k) image.v[k] = b.p[k] + shift[k] - origin[k];
                        const float d = DistanceOf(m, image.v);
                        if (!(d > 0.0001f && d < accept)) continue;
                        image.code = MakeADC(b.n, 5 + ta, 5 + tb, 5 + tc, b.op);
                        // Walk order: operation up, translations down, atom up.
                        const auto key = ((((static_cast<std::uint64_t>(b.op) * 16 + static_cast<std::uint64_t>(4 - ta)) * 16 +
                                            static_cast<std::uint64_t>(4 - tb)) *
                                               16 +
                                           static_cast<std::uint64_t>(4 - tc))
                                          << 10) |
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
                            lowT[k] = static_cast<std::int64_t>(std::ceil(static_cast<double>(origin[k]) - halfWidth[k] - p));
                            highT[k] = static_cast<std::int64_t>(std::floor(static_cast<double>(origin[k]) + halfWidth[k] - p));
                        }
                        consider(b, lowT, highT);
                    }
                }
            }
        }
        for (const Base& b : loose_) {
            std::int64_t lowest[4] = {0, -4, -4, -4}, highest[4] = {0, 4, 4, 4};
            consider(b, lowest, highest);
        }
        std::sort(hits_.begin(), hits_.end(), [](const Hit& a, const Hit& b) { return a.key < b.key; });
        images.clear();
        for (const Hit& h : hits_) images.push_back(h.image);
    }

    // Origins and filed images lie within this many cells of the cell at
    // the origin, so that a float sum near them is exact to far less than
    // the padding of the half-widths.
    static constexpr float MaxCoordinate = 256.0f;
    static constexpr float MaxGridReach = 2.0f;

private:
    struct Base {
        std::int32_t op, n;
        Vec3 p;  // rotated + translation part of the operation
    };
    struct Hit {
        std::uint64_t key;
        Image image;
    };

    static std::int64_t Wrap(std::int64_t i, std::int64_t n) { return ((i % n) + n) % n; }

    std::int64_t CellIndex(const Vec3& p) const {
        std::int64_t i[4];
        for (int k = 1; k <= 3; ++k) {
            const double f = static_cast<double>(p[k]) - std::floor(static_cast<double>(p[k]));
            i[k] = std::min<std::int64_t>(static_cast<std::int64_t>(std::floor(f * cells_[k])), cells_[k] - 1);
        }
        return (i[1] * cells_[2] + i[2]) * cells_[3] + i[3];
    }

    std::array<int, 4> cells_{};
    std::vector<std::uint32_t> start_;
    std::vector<Base> bases_;
    std::vector<Base> loose_;  // too far out or not finite: tried at every translation
    mutable std::vector<Hit> hits_;
};

// Bounds on |v| along each axis for every vector whose distance, as
// DistanceOf gives it, is below accept, from the inverse of the metric
// tensor, with room for float rounding. False when the cell is too near
// flat for such a bound to be trusted.
bool HalfWidths(const Model& m, float accept, Vec3& halfWidth) {
    double g[4][4];
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) g[i][j] = m.MetricTensor(i, j);
    const double cof[4] = {0.0, g[2][2] * g[3][3] - g[2][3] * g[3][2], g[1][1] * g[3][3] - g[1][3] * g[3][1],
                           g[1][1] * g[2][2] - g[1][2] * g[2][1]};
    const double det = g[1][1] * cof[1] - g[1][2] * (g[2][1] * g[3][3] - g[2][3] * g[3][1]) +
                       g[1][3] * (g[2][1] * g[3][2] - g[2][2] * g[3][1]);
    // The determinant relative to that of the lengths alone: near 0 for a
    // cell of almost no volume, where float sums lose too much.
    if (!(g[1][1] > 0.0 && g[2][2] > 0.0 && g[3][3] > 0.0)) return false;
    if (!(det / (g[1][1] * g[2][2] * g[3][3]) > 1e-3)) return false;
    halfWidth[0] = 0.0f;
    for (int k = 1; k <= 3; ++k) {
        const double w = std::sqrt(cof[k] / det) * static_cast<double>(accept) * 1.01 + 1e-3;
        if (!std::isfinite(w) || !(cof[k] > 0.0)) return false;
        halfWidth[k] = static_cast<float>(w);
    }
    return true;
}

// Every image an adding command can meet: each target atom under each
// operation at each translation of at most four cells. Once every one of
// them lies at a listed place, nothing more can be added.
struct ImageUniverse {
    bool ready = false;
    std::vector<Vec3> places;
    std::vector<char> covered;
    PlaceGrid grid;
    std::int64_t uncovered = 0;

    void Build(const Model& m, const ListedPlaces& listed, std::int64_t first, std::int64_t last,
               std::int64_t lastOperation) {
        for (std::int64_t s = 1; s <= lastOperation; ++s)
            for (std::int64_t ta = 1; ta <= 9; ++ta)
                for (std::int64_t tb = 1; tb <= 9; ++tb)
                    for (std::int64_t tc = 1; tc <= 9; ++tc)
                        for (std::int64_t n = first; n <= last; ++n) {
                            Vec3 p{};
                            ADCToFractional(m, MakeADC(n, ta, tb, tc, s), p);
                            if (!Finite(p)) return;  // stays not ready: never settles through it
                            const bool listedHere = listed.FirstAt(m, p) != 0;
                            grid.Insert(static_cast<std::int32_t>(places.size()), p);
                            places.push_back(p);
                            covered.push_back(listedHere ? 1 : 0);
                            if (!listedHere) ++uncovered;
                        }
        ready = true;
    }

    void Cover(const Vec3& p) {
        if (!ready) return;
        grid.ForEachNear(p, [&](std::int32_t id) {
            const auto i = static_cast<std::size_t>(id);
            if (!covered[i] && SamePlace(places[i], p)) {
                covered[i] = 1;
                --uncovered;
            }
        });
    }
};

// The universe is built once the walk has met more images than it holds, so
// it costs no more than the walk already has, and only up to this size.
constexpr std::int64_t MaxUniverseImages = std::int64_t{1} << 20;

// The images of the target atoms that lie at a listed place when a removing
// command starts, in the walk's order. Such a command lists no new place,
// so every other image it meets leaves the list as it is: walking these
// alone changes the list exactly as walking every image would.
class ListedImages {
public:
    struct Key {
        std::int32_t op, n;
        std::int8_t t[4];  // [1..3] the translations a, b, c
    };

    // False when the images cannot be told apart from the others cheaply
    // (coordinates that are not finite, or too many images at listed places).
    bool Build(const Model& m, std::int64_t first, std::int64_t last, std::int64_t lastOperation) {
        keys_.clear();
        const std::int64_t count = std::min(m.ListCount, MaxListAtoms);
        // Listed places by the fraction of their x; the rest are tried
        // against every image.
        constexpr int buckets = 256;
        std::vector<std::vector<std::int64_t>> byFraction(buckets);
        std::vector<std::int64_t> everywhere;
        for (std::int64_t i = 1; i <= count; ++i) {
            const float x = m.ListXYZ(1, i);
            if (std::fabs(x) < 1024.0f)
                byFraction[static_cast<std::size_t>(BucketOf(x))].push_back(i);
            else
                everywhere.push_back(i);
        }
        std::vector<std::int64_t> entries;
        for (std::int64_t s = 1; s <= lastOperation; ++s)
            for (std::int64_t n = first; n <= last; ++n) {
                float sum[4];
                for (int k = 1; k <= 3; ++k) sum[k] = RotatedSum(m, n, s, k);
                entries = everywhere;
                if (std::fabs(sum[1]) < 1024.0f) {
                    // Near the listed x, an image's x differs from the sum
                    // plus its translation by far less than 0.002.
                    const double f = sum[1] - std::floor(static_cast<double>(sum[1]));
                    const int low = static_cast<int>(std::floor((f - 0.002) * buckets));
                    const int high = static_cast<int>(std::floor((f + 0.002) * buckets));
                    for (int b = low; b <= high; ++b) {
                        const auto& bucket = byFraction[static_cast<std::size_t>((b + buckets) % buckets)];
                        entries.insert(entries.end(), bucket.begin(), bucket.end());
                    }
                } else {
                    for (const auto& bucket : byFraction) entries.insert(entries.end(), bucket.begin(), bucket.end());
                }
                for (const std::int64_t i : entries)
                    if (!AddMatches(m, s, n, sum, i)) return false;
            }
        std::sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) {
            if (a.op != b.op) return a.op < b.op;
            for (int k = 1; k <= 3; ++k)
                if (a.t[k] != b.t[k]) return a.t[k] > b.t[k];
            return a.n < b.n;
        });
        keys_.erase(std::unique(keys_.begin(), keys_.end(),
                                [](const Key& a, const Key& b) {
                                    return a.op == b.op && a.n == b.n && a.t[1] == b.t[1] && a.t[2] == b.t[2] &&
                                           a.t[3] == b.t[3];
                                }),
                    keys_.end());
        return true;
    }

    const std::vector<Key>& keys() const { return keys_; }

private:
    static int BucketOf(float x) {
        const double f = x - std::floor(static_cast<double>(x));
        return std::min(255, static_cast<int>(f * 256.0));
    }

    // The position before translation, summed as ADCToFractional sums it.
    static float RotatedSum(const Model& m, std::int64_t n, std::int64_t s, int k) {
        float sum = m.SymTrans(k, s);
        for (int j = 1; j <= 3; ++j) sum = m.AtomXYZ(j, n) * m.SymRot(j, k, s) + sum;
        return sum;
    }

    // The translation as ADCToFractional adds it, and the list's own test.
    static bool SameCoordinate(float sum, std::int64_t t, float listed) {
        const auto p = static_cast<float>(static_cast<double>(sum) + static_cast<double>(t + 5) + (-5.0));
        return !(std::fabs(p - listed) > 0.001f);
    }

    // Adds the translations of atom n under operation s that put it at
    // entry i; false when there are too many to be worth it.
    bool AddMatches(const Model& m, std::int64_t s, std::int64_t n, const float sum[4], std::int64_t i) {
        std::int64_t found[4][9];
        std::int64_t counts[4] = {};
        for (int k = 1; k <= 3; ++k) {
            const float listed = m.ListXYZ(k, i);
            std::int64_t low = -4, high = 4;
            // Below 2^22 the translated sum is exact to a quarter, so only
            // the nearest whole shift and its neighbours can match.
            if (std::fabs(sum[k]) < 4194304.0f && std::isfinite(listed)) {
                const double d = std::nearbyint(static_cast<double>(listed) - sum[k]);
                low = static_cast<std::int64_t>(std::clamp(d - 1.0, -5.0, 5.0));
                high = static_cast<std::int64_t>(std::clamp(d + 1.0, -5.0, 5.0));
                low = std::max<std::int64_t>(low, -4);
                high = std::min<std::int64_t>(high, 4);
            }
            for (std::int64_t t = high; t >= low; --t)
                if (SameCoordinate(sum[k], t, listed)) found[k][counts[k]++] = t;
            if (counts[k] == 0) return true;
        }
        for (std::int64_t a = 0; a < counts[1]; ++a)
            for (std::int64_t b = 0; b < counts[2]; ++b)
                for (std::int64_t c = 0; c < counts[3]; ++c)
                    keys_.push_back({static_cast<std::int32_t>(s), static_cast<std::int32_t>(n),
                                     {0, static_cast<std::int8_t>(found[1][a]), static_cast<std::int8_t>(found[2][b]),
                                      static_cast<std::int8_t>(found[3][c])}});
        return keys_.size() <= MaxListedImages;
    }

    static constexpr std::size_t MaxListedImages = std::size_t{1} << 21;
    std::vector<Key> keys_;
};

}  // namespace

// The working data of one command: the index of the list, what is to be
// announced at its end, and what bounds the walks.
class NeighborSearchCommand {
public:
    NeighborSearchCommand(Model& m, SearchMode mode)
        : mode_(mode), listed_(m),
          first_(std::max<std::int64_t>(m.SearchRange(3), 1)), last_(std::min(m.SearchRange(4), LastAtom(m))),
          lastOperation_(LastCodedOperation(m)) {}

    SearchMode mode() const { return mode_; }
    std::int64_t firstTarget() const { return first_; }
    std::int64_t lastTarget() const { return last_; }
    std::int64_t lastOperation() const { return lastOperation_; }
    std::int64_t targetCount() const { return std::max<std::int64_t>(last_ - first_ + 1, 0); }

    // True once nothing more that the search finds can change its outcome:
    // an addition refused for want of room or every image listed already,
    // for the commands that add; an empty list for those that remove.
    bool settled(const Model& m) const {
        switch (mode_) {
            case SearchMode::Choose:
            case SearchMode::Grow:
            case SearchMode::ChooseCell: return refused_ || (universe_.ready && universe_.uncovered == 0);
            case SearchMode::Remove:
            case SearchMode::RemoveCell: return m.ListCount <= 0;
            default: return false;
        }
    }

    void change(Model& m, std::int64_t code, const Vec3& p) {
        switch (listed_.AddOrRemove(m, code, p)) {
            case ListChange::Added: universe_.Cover(p); break;
            case ListChange::Refused: refused_ = true; break;
            default: break;
        }
    }

    // Counts images met by an adding command; once they outnumber every
    // image there is, builds the universe of images.
    void met(const Model& m) {
        ++met_;
        if (universeTried_) return;
        const std::int64_t size = 729 * lastOperation_ * targetCount();
        if (met_ <= size) return;
        universeTried_ = true;
        if (size <= MaxUniverseImages) universe_.Build(m, listed_, first_, last_, lastOperation_);
    }

    void noteCut() { cut_ = true; }

    // The images within accept of the origin that a walk over the ranges
    // would count, in its order, from the image grid; false when the grid
    // cannot serve (a reach of more than two cells, where the walk costs no
    // more, an origin far out, a cell near flat), and the caller walks.
    bool nearImages(const Model& m, const Vec3& origin, const std::vector<OperationRange>& ranges, float accept,
                    std::vector<Image>& images) {
        Vec3 halfWidth{};
        if (!HalfWidths(m, accept, halfWidth)) return false;
        for (int k = 1; k <= 3; ++k)
            if (!(halfWidth[k] <= ImageGrid::MaxGridReach) || !(std::fabs(origin[k]) <= ImageGrid::MaxCoordinate)) return false;
        if (!gridReady_) {
            // Cells about half the first reach wide, at most 64 along an axis.
            std::array<int, 4> cells{};
            for (int k = 1; k <= 3; ++k)
                cells[static_cast<std::size_t>(k)] =
                    static_cast<int>(std::clamp(std::floor(2.0 / static_cast<double>(halfWidth[k])), 1.0, 64.0));
            grid_.Build(m, first_, last_, lastOperation_, cells);
            gridReady_ = true;
        }
        grid_.Collect(m, origin, ranges, halfWidth, accept, images);
        return true;
    }

    // The images a removing command has to walk; none when it has to walk
    // every image. Built from the list as the command finds it.
    const ListedImages* listedImages(const Model& m) {
        if (!listedImagesTried_) {
            listedImagesTried_ = true;
            listedImagesReady_ = listedImages_.Build(m, first_, last_, lastOperation_);
        }
        return listedImagesReady_ ? &listedImages_ : nullptr;
    }

    // Shows the command's messages; true when the full list refused an addition.
    bool announce(Model& m) const {
        if (refused_) m.messages().showMessage("Maximum number of atoms in list exceeded.");
        if (cut_) m.messages().showMessage("Neighbour lists were cut to the 100 nearest atoms.");
        return refused_;
    }

private:
    SearchMode mode_;
    ListedPlaces listed_;
    std::int64_t first_, last_, lastOperation_;
    bool refused_ = false;
    bool cut_ = false;
    std::int64_t met_ = 0;
    bool universeTried_ = false;
    ImageUniverse universe_;
    bool listedImagesTried_ = false;
    bool listedImagesReady_ = false;
    ListedImages listedImages_;
    bool gridReady_ = false;
    ImageGrid grid_;
};

namespace {

// Choose, Remove, Grow and the unit-cell commands: every image within reach
// changes the list, until the command has settled.
void ChangeListAround(Model& m, NeighborSearchCommand& command, const Vec3& origin, const TargetBox& box,
                      const Vec3& reach) {
    const SearchMode mode = command.mode();
    const bool unitCell = IsUnitCellMode(mode);
    const bool adding = mode == SearchMode::Choose || mode == SearchMode::Grow || mode == SearchMode::ChooseCell;

    std::vector<OperationRange> ranges;
    OperationRanges(m, origin, box, reach, command.lastOperation(), ranges);

    const auto visit = [&](const Image& image) {
        if (adding) command.met(m);
        if (unitCell) {
            if (std::fabs(image.v[1]) <= 0.5f && std::fabs(image.v[2]) <= 0.5f && std::fabs(image.v[3]) <= 0.5f) {
                Vec3 p{};
                ADCToFractional(m, image.code, p);
                command.change(m, mode == SearchMode::ChooseCell ? image.code : -image.code, p);
            }
        } else {
            const float d = DistanceOf(m, image.v);
            if (d > 0.0001f && d < m.SearchMaxDistance) {
                Vec3 p{};
                ADCToFractional(m, image.code, p);
                // The origin's own place is never its neighbour.
                if (!SamePlace(p, origin)) command.change(m, adding ? image.code : -image.code, p);
            }
        }
        return !command.settled(m);
    };
    const ListedImages* listed = adding ? nullptr : command.listedImages(m);
    if (listed == nullptr) {
        WalkImages(m, origin, ranges, command.firstTarget(), command.lastTarget(), visit);
        return;
    }
    // Only images at listed places can remove anything; the same ones the
    // walk would meet, in its order.
    for (const ListedImages::Key& key : listed->keys()) {
        const OperationRange& range = ranges[static_cast<std::size_t>(key.op)];
        bool within = true;
        for (int k = 1; k <= 3; ++k) within = within && key.t[k] <= range.top[k] && key.t[k] >= range.bottom[k];
        if (within && !visit(ImageOf(m, origin, key.op, key.t[1], key.t[2], key.t[3], key.n))) return;
    }
}

struct Neighbor {
    float distance;
    std::int64_t code;
    Vec3 position;
};

// The distinct places within accept of the origin, in the order met; each
// place under the first code that reached it.
void CollectNeighbors(const Model& m, NeighborSearchCommand& command, const Vec3& origin,
                      const std::vector<OperationRange>& ranges, float accept, std::vector<Neighbor>& found,
                      PlaceGrid& places, std::vector<Image>& near) {
    found.clear();
    places.Clear();
    std::vector<std::size_t> unbounded;  // found places with a coordinate that is not finite
    const auto consider = [&](const Image& image) {
        const float d = DistanceOf(m, image.v);
        if (!(d > 0.0001f && d < accept)) return true;
        Vec3 p{};
        ADCToFractional(m, image.code, p);
        if (SamePlace(p, origin)) return true;  // the origin's own place
        bool seen = false;
        const auto check = [&](std::size_t i) { seen = seen || SamePlace(found[i].position, p); };
        if (Finite(p)) {
            places.ForEachNear(p, [&](std::int32_t id) { check(static_cast<std::size_t>(id)); });
            for (const std::size_t i : unbounded) check(i);
        } else {
            for (std::size_t i = 0; i < found.size(); ++i) check(i);
        }
        if (seen) return true;
        if (Finite(p))
            places.Insert(static_cast<std::int32_t>(found.size()), p);
        else
            unbounded.push_back(found.size());
        found.push_back({d, image.code, p});
        return true;
    };
    if (command.nearImages(m, origin, ranges, accept, near)) {
        for (const Image& image : near) consider(image);
        return;
    }
    WalkImages(m, origin, ranges, command.firstTarget(), command.lastTarget(), consider);
}

// Distances and Angles: the nearest MaxNeighbors places within the maximum
// distance. The radius grows from about what holds that many until more
// than that many lie safely inside it, so a distance far beyond the
// structure walks no more images than a fitting one.
void ReportAround(Model& m, NeighborSearchCommand& command, std::int64_t originCode, const Vec3& origin,
                  const TargetBox& box, const Vec3& reach) {
    const float maxDistance = m.SearchMaxDistance;
    float radius = maxDistance;
    if (command.targetCount() > 0 && command.lastOperation() > 0) {
        const double a = m.CellParams(1), b = m.CellParams(2), c = m.CellParams(3);
        const double c1 = m.CellParams(4), c2 = m.CellParams(5), c3 = m.CellParams(6);
        const double volume = a * b * c * std::sqrt(std::max(0.0, 1.0 - c1 * c1 - c2 * c2 - c3 * c3 + 2.0 * c1 * c2 * c3));
        const double images = static_cast<double>(command.targetCount() * command.lastOperation());
        const double fitting = std::cbrt(3.0 * (MaxNeighbors + 1) * volume / (4.0 * 3.141592653589793 * images));
        const double guess = 1.5 * fitting + 2.0 * RadiusMargin(m, static_cast<float>(fitting));
        if (std::isfinite(guess) && guess > 0.0 && guess < maxDistance) radius = static_cast<float>(guess);
    }

    std::vector<OperationRange> ranges;
    std::vector<Neighbor> found;
    PlaceGrid places;
    std::vector<Image> near;
    std::vector<Neighbor> nearest;
    for (;;) {
        const bool last = !(radius < maxDistance);
        const bool whole = OperationRanges(m, origin, box, last ? reach : ReachOfRadius(m, radius),
                                           command.lastOperation(), ranges);
        // A walk over every image finds all there is at any distance.
        const bool complete = last || whole;
        CollectNeighbors(m, command, origin, ranges, complete ? maxDistance : radius, found, places, near);
        if (complete) {
            nearest = found;
            break;
        }
        const float safe = radius - RadiusMargin(m, radius);
        nearest.clear();
        for (const Neighbor& n : found)
            if (n.distance < safe) nearest.push_back(n);
        if (static_cast<std::int64_t>(nearest.size()) > MaxNeighbors) break;
        radius = radius * 2.0f;
    }

    if (static_cast<std::int64_t>(nearest.size()) > MaxNeighbors) {
        command.noteCut();
        // The nearest, the first met among equal distances, in the order met.
        std::vector<std::size_t> order(nearest.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t i, std::size_t j) { return nearest[i].distance < nearest[j].distance; });
        order.resize(static_cast<std::size_t>(MaxNeighbors));
        std::sort(order.begin(), order.end());
        std::vector<Neighbor> kept;
        for (const std::size_t i : order) kept.push_back(nearest[i]);
        nearest.swap(kept);
    }

    NeighborTable table;
    for (const Neighbor& n : nearest) {
        ++table.count;
        table.distance[static_cast<std::size_t>(table.count)] = n.distance;
        table.code[static_cast<std::size_t>(table.count)] = n.code;
        table.position[static_cast<std::size_t>(table.count)] = n.position;
    }
    SortNeighbors(table);
    ReportNeighbors(m, command.mode(), originCode, origin, table);
}

void SearchAround(Model& m, NeighborSearchCommand& command, std::int64_t originCode, const TargetBox& box,
                  const Vec3& reach) {
    const std::int64_t originAtom = ADCAtomNumber(originCode);
    if (originAtom < 1 || originAtom > LastAtom(m)) return;
    if (command.settled(m)) return;
    Vec3 origin{};
    ADCToFractional(m, originCode, origin);
    switch (command.mode()) {
        case SearchMode::Distances:
        case SearchMode::Angles: ReportAround(m, command, originCode, origin, box, reach); break;
        case SearchMode::Other: break;  // neither lists nor changes anything
        default: ChangeListAround(m, command, origin, box, reach); break;
    }
}

}  // namespace

void SearchAroundOrigin(Model& m, std::int64_t originCode, const TargetBox& box, const Vec3& reach) {
    if (box.Command != nullptr) {
        SearchAround(m, *box.Command, originCode, box, reach);
        return;
    }
    // A lone origin is a command of its own.
    NeighborSearchCommand command(m, ModeOf(m));
    SearchAround(m, command, originCode, box, reach);
    command.announce(m);
}

namespace {

void RunOrigins(Model& m, SearchMode mode, const TargetBox& box) {
    // Grow keeps its origin run in full form, whether or not it can search.
    if (mode == SearchMode::Grow) {
        m.SearchRange(1) = FullFormADC(m.SearchRange(1));
        m.SearchRange(2) = FullFormADC(m.SearchRange(2));
    }
    // Every other command expands its origin run, narrowed to the codes that
    // name atoms; a run too long for one command, or one that names no atom,
    // is refused with a word.
    StructureRun origins;
    if (mode != SearchMode::Grow) {
        origins = RunWithinStructure(m, m.SearchRange(1), m.SearchRange(2));
        if (!CheckAtomRun(m, m.SearchRange(1), m.SearchRange(2))) return;
    }
    Vec3 reach{};
    if (!ComputeReach(m, mode, reach)) return;

    if (mode == SearchMode::Grow) {
        // Entries listed during the walk serve as origins in their turn; the
        // list's capacity bounds the walk. A listed code that names no atom
        // (a file may hold one) is no origin.
        for (std::int64_t k = 1; k <= m.ListCount; ++k) {
            const std::int64_t c = m.ListADC(k);
            if (m.SearchRange(1) <= c && c <= m.SearchRange(2) && ADCNamesAtom(m, c)) SearchAroundOrigin(m, c, box, reach);
        }
        return;
    }

    ExpandADCRun(origins.first, origins.last, [&](std::int64_t code) {
        if (ADCNamesAtom(m, code)) SearchAroundOrigin(m, code, box, reach);
    });
}

}  // namespace

bool RunNeighborSearch(Model& m) {
    const SearchMode mode = ModeOf(m);
    // Distances need a cell; the unit-cell commands work in fractions alone.
    if (!IsUnitCellMode(mode) && !CheckCellForMeasuring(m)) return false;
    NeighborSearchCommand command(m, mode);
    TargetBox box = ComputeTargetBox(m);
    box.Command = &command;
    RunOrigins(m, mode, box);
    return command.announce(m);
}

}  // namespace ovalyx
