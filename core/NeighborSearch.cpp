#include "core/NeighborSearch.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/ADC.h"
#include "core/AtomRuns.h"
#include "core/NumberText.h"
#include "core/SelectedList.h"
#include "core/Text.h"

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

// The fractional half-widths of the searched region; false when they are
// not finite (no cell set up, angles that cannot form a cell).
bool ComputeReach(const Model& m, SearchMode mode, Vec3& reach) {
    const float c1 = m.CellParams(4), c2 = m.CellParams(5), c3 = m.CellParams(6);
    const float d = 1.0f - c1 * c1 - c2 * c2 - c3 * c3 + 2.0f * c1 * c2 * c3;
    if (!(d > 0.0f)) return false;
    const float cosines[4] = {0.0f, c1, c2, c3};
    for (int k = 1; k <= 3; ++k) {
        const float ck = cosines[k];
        float r = static_cast<float>(std::sqrt(static_cast<double>((1.0f - ck * ck) / d)));
        if (IsUnitCellMode(mode))
            r = r * 0.5f;
        else
            r = r * (m.SearchMaxDistance / m.CellParams(k));
        if (!std::isfinite(r)) return false;
        reach[k] = r;
    }
    reach[0] = 0.0f;
    return true;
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

// A place already tabled (same distance and position within 0.0001) keeps
// the code met first; a full table ignores further neighbours.
void TableNeighbor(NeighborTable& t, float d, std::int64_t code, const Vec3& p) {
    for (std::int64_t i = 1; i <= t.count; ++i) {
        const Vec3& q = t.position[i];
        if (std::fabs(t.distance[i] - d) < 0.0001f && std::fabs(q[1] - p[1]) < 0.0001f &&
            std::fabs(q[2] - p[2]) < 0.0001f && std::fabs(q[3] - p[3]) < 0.0001f)
            return;
    }
    if (t.count >= MaxNeighbors) return;
    ++t.count;
    t.distance[t.count] = d;
    t.code[t.count] = code;
    t.position[t.count] = p;
}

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
    for (std::int64_t i = 1; i <= t.count - 1; ++i) {
        for (std::int64_t j = i + 1; j <= t.count; ++j) {
            Vec3 u{}, w{};
            Subtract3(t.position[i], origin, u);
            Subtract3(t.position[j], origin, w);
            // The cosine in double, with both lengths from the same products:
            // near +-1 the arc cosine turns one float step of the cosine
            // into 0.02 degrees, so neighbours in line with the origin would
            // read 179.98 instead of 180.00.
            double wgu = 0.0, ugu = 0.0, wgw = 0.0;
            for (int r = 1; r <= 3; ++r) {
                double gu = 0.0, gw = 0.0;
                for (int c = 1; c <= 3; ++c) {
                    gu += static_cast<double>(m.MetricTensor(r, c)) * u[c];
                    gw += static_cast<double>(m.MetricTensor(r, c)) * w[c];
                }
                wgu += w[r] * gu;
                ugu += u[r] * gu;
                wgw += w[r] * gw;
            }
            double cosine = wgu / (std::sqrt(ugu) * std::sqrt(wgw));
            // Neighbours in line with the origin can round just past +-1.
            cosine = std::clamp(cosine, -1.0, 1.0);
            const float angle = static_cast<float>(std::acos(cosine) * 180.0 / 3.141592653589793);
            out.addRow(NameText(m, t.code[i]) + " " + originName + " " + NameText(m, t.code[j]) + " (" +
                       CodeText(t.code[i]) + ") (" + CodeText(c0) + ") (" + CodeText(t.code[j]) + ") is " +
                       RightJustify(FormatPattern(angle, "###.00"), 6) + m.DegreeSign);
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

// True once nothing more that the search finds can change its outcome:
// a full neighbour table (further neighbours are ignored), a full list for
// the commands that add, an empty one for those that remove. The search
// stops there, so a maximum distance far beyond the structure does not
// walk every image of every atom to no effect.
bool SearchSettled(const Model& m, SearchMode mode, const NeighborTable& table) {
    switch (mode) {
        case SearchMode::Distances:
        case SearchMode::Angles: return table.count >= MaxNeighbors;
        case SearchMode::Choose:
        case SearchMode::Grow:
        case SearchMode::ChooseCell: return m.ListCount >= MaxListAtoms;
        case SearchMode::Remove:
        case SearchMode::RemoveCell: return m.ListCount <= 0;
        default: return false;
    }
}

}  // namespace

void SearchAroundOrigin(Model& m, std::int64_t originCode, const TargetBox& box, const Vec3& reach) {
    const std::int64_t originAtom = ADCAtomNumber(originCode);
    if (originAtom < 1 || originAtom > LastAtom(m)) return;
    const SearchMode mode = ModeOf(m);
    const bool unitCell = IsUnitCellMode(mode);

    Vec3 origin{};
    ADCToFractional(m, originCode, origin);
    NeighborTable table;

    const std::int64_t firstTarget = std::max<std::int64_t>(m.SearchRange(3), 1);
    const std::int64_t lastTarget = std::min(m.SearchRange(4), LastAtom(m));
    const std::int64_t lastOperation = LastCodedOperation(m);

    // The images, operation by operation; returns early once the search has
    // settled.
    const auto scan = [&] {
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
            std::int64_t top[4], bottom[4];
            for (int k = 1; k <= 3; ++k) TranslationRange(low[k], high[k], o[k], reach[k], top[k], bottom[k]);

            for (std::int64_t ta = top[1]; ta >= bottom[1]; --ta) {
                for (std::int64_t tb = top[2]; tb >= bottom[2]; --tb) {
                    for (std::int64_t tc = top[3]; tc >= bottom[3]; --tc) {
                        const float shift[4] = {0.0f, static_cast<float>(ta), static_cast<float>(tb),
                                                static_cast<float>(tc)};
                        for (std::int64_t n = firstTarget; n <= lastTarget; ++n) {
                            if (SearchSettled(m, mode, table)) return;
                            Vec3 v{};
                            for (int k = 1; k <= 3; ++k) {
                                const float rotated = m.SymRot(1, k, s) * m.AtomXYZ(1, n) +
                                                      m.SymRot(2, k, s) * m.AtomXYZ(2, n) +
                                                      m.SymRot(3, k, s) * m.AtomXYZ(3, n);
                                v[k] = rotated + m.SymTrans(k, s) + shift[k] - origin[k];
                            }
                            const std::int64_t code = MakeADC(n, 5 + ta, 5 + tb, 5 + tc, s);

                            if (unitCell) {
                                if (std::fabs(v[1]) <= 0.5f && std::fabs(v[2]) <= 0.5f && std::fabs(v[3]) <= 0.5f) {
                                    Vec3 p{};
                                    ADCToFractional(m, code, p);
                                    AddOrRemoveListAtom(m, mode == SearchMode::ChooseCell ? code : -code, p);
                                }
                                continue;
                            }

                            const float d = static_cast<float>(std::sqrt(static_cast<double>(MetricDot(m, v, v))));
                            if (!(d > 0.0001f && d < m.SearchMaxDistance)) continue;
                            Vec3 p{};
                            ADCToFractional(m, code, p);
                            switch (mode) {
                                case SearchMode::Remove: AddOrRemoveListAtom(m, -code, p); break;
                                case SearchMode::Choose:
                                case SearchMode::Grow: AddOrRemoveListAtom(m, code, p); break;
                                default: TableNeighbor(table, d, code, p); break;
                            }
                        }
                    }
                }
            }
        }
    };
    scan();

    if (mode == SearchMode::Distances || mode == SearchMode::Angles) {
        SortNeighbors(table);
        ReportNeighbors(m, mode, originCode, origin, table);
    }
}

void RunNeighborSearch(Model& m) {
    const SearchMode mode = ModeOf(m);
    const TargetBox box = ComputeTargetBox(m);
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

}  // namespace ovalyx
