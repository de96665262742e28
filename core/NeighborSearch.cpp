#include "core/NeighborSearch.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/ADC.h"
#include "core/AtomRuns.h"
#include "core/Cell.h"
#include "core/FarImages.h"
#include "core/ImageGrid.h"
#include "core/ImageUniverse.h"
#include "core/ImageWalk.h"
#include "core/ListedImages.h"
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

// One end of Grow's origin run as a full code: a bare atom number n becomes
// n55501, a full code stays as it is, so that the run stays one the other
// dialogs can use. Grow itself compares atom numbers only.
// Bare numbers too far below zero saturate instead of overflowing.
std::int64_t GrowRunEnd(std::int64_t code) {
    if (code >= FirstFullADC) return code;
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 100000 - 1;
    if (code < -limit) return std::numeric_limits<std::int64_t>::min();
    return MakeADC(code, 5, 5, 5, 1);
}

// One row piece each.
std::string CoordinateText(float value) { return FormatPattern(value, "\\ 0.0000;-0.0000;\\ 0.0000"); }
std::string CodeText(std::int64_t code) { return RightJustify(FormatPattern(static_cast<double>(code), "########"), 8); }
std::string NameText(const Model& m, std::int64_t code) {
    const std::int64_t n = ADCAtomNumber(code);
    return NameColumns(n >= 0 && n <= MaxAtoms ? m.AtomName(n) : std::string(), 6);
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

// A margin in Å for a radius narrower than the maximum distance: wider than
// a few places' boxes, so that every image of a place within the radius less
// the margin is met, and with room for the rounding of the reach.
float RadiusMargin(const Model& m, float radius) {
    return 0.004f * (std::fabs(m.CellParams(1)) + std::fabs(m.CellParams(2)) + std::fabs(m.CellParams(3))) +
           0.001f * radius + 0.001f;
}

// A place found near an origin: its distance and the first code that reached it.
struct Neighbor {
    float distance;
    std::int64_t code;
    Vec3 position;
};

// The working data of one command: what it searches, the cell's shape and
// the target box worked out once, the indexes it builds on the way, and what
// is to be announced at its end.
class NeighborSearchCommand {
public:
    NeighborSearchCommand(Model& m, SearchMode mode)
        : mode_(mode), listed_(m),
          first_(std::max<std::int64_t>(m.SearchRange(3), 1)), last_(std::min(m.SearchRange(4), LastAtom(m))),
          lastOperation_(LastCodedOperation(m)), box_(ComputeTargetBox(m, first_, last_)), grid_(m), far_(m) {
        const float c1 = m.CellParams(4), c2 = m.CellParams(5), c3 = m.CellParams(6);
        shape_ = 1.0f - c1 * c1 - c2 * c2 - c3 * c3 + 2.0f * c1 * c2 * c3;
        if (targetCount() > 0 && lastOperation_ > 0) {
            // The radius of a sphere that holds about MaxNeighbors + 1 images
            // if they were spread evenly, widened by half and the margin.
            const double a = m.CellParams(1), b = m.CellParams(2), c = m.CellParams(3);
            const double volume = a * b * c * std::sqrt(std::max(0.0, static_cast<double>(shape_)));
            const double images = static_cast<double>(targetCount() * lastOperation_);
            const double fitting = std::cbrt(3.0 * (MaxNeighbors + 1) * volume / (4.0 * 3.141592653589793 * images));
            firstRadius_ = 1.5 * fitting + 2.0 * RadiusMargin(m, static_cast<float>(fitting));
        }
    }

    SearchMode mode() const { return mode_; }
    std::int64_t firstTarget() const { return first_; }
    std::int64_t lastTarget() const { return last_; }
    std::int64_t lastOperation() const { return lastOperation_; }
    std::int64_t targetCount() const { return std::max<std::int64_t>(last_ - first_ + 1, 0); }
    const TargetBox& box() const { return box_; }

    // Where Distances and Angles start widening: the maximum distance itself
    // when no smaller first radius can be worked out.
    float firstRadius(float maxDistance) const {
        const double guess = firstRadius_;
        if (std::isfinite(guess) && guess > 0.0 && guess < maxDistance) return static_cast<float>(guess);
        return maxDistance;
    }

    // The fractional half-widths of the searched region; false when they
    // are not finite (no cell set up, angles that cannot form a cell), and
    // for the commands that search by distance when the maximum distance is
    // not a finite number above 0.
    bool reach(const Model& m, Vec3& reach) const {
        if (!(shape_ > 0.0f)) return false;
        if (!IsUnitCellMode(mode_) && !(m.SearchMaxDistance > 0.0f && std::isfinite(m.SearchMaxDistance))) return false;
        for (int k = 1; k <= 3; ++k) {
            const float r = IsUnitCellMode(mode_) ? ReachFactor(m, k) * 0.5f : ReachAlong(m, k, m.SearchMaxDistance);
            if (!std::isfinite(r)) return false;
            reach[k] = r;
        }
        reach[0] = 0.0f;
        return true;
    }

    // The reach of a sphere of the given radius, for a cell that reach()
    // accepted.
    Vec3 reachOfRadius(const Model& m, float radius) const {
        return {0.0f, ReachAlong(m, 1, radius), ReachAlong(m, 2, radius), ReachAlong(m, 3, radius)};
    }

    // True once nothing more that the search finds can change its outcome:
    // an addition refused for want of room or every image listed already,
    // for the commands that add; an empty list for those that remove.
    bool settled(const Model& m) const {
        switch (mode_) {
            case SearchMode::Choose:
            case SearchMode::Grow:
            case SearchMode::ChooseCell: return refused_ || universe_.Settled();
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
        if (size <= ImageUniverse::MaxImages) universe_.Build(m, listed_, first_, last_, lastOperation_);
    }

    void noteCut() { cut_ = true; }

    // Buffers that one origin after another fills, kept so that each origin
    // does not ask the system for fresh memory.
    struct Scratch {
        std::vector<OperationRange> ranges;
        std::vector<Neighbor> found;
        PlaceGrid places;
        std::vector<Image> near;
    };
    Scratch& scratch() { return scratch_; }

    // The nearest places of an earlier origin at exactly this position, or
    // none. The list depends on nothing else, and on a small cell of many
    // operations most origins share a place with others (an atom on a
    // special position under the operations that leave it there).
    const std::vector<Neighbor>* nearestKnown(const Vec3& origin) const {
        if (!Finite(origin)) return nullptr;
        const auto it = nearestAt_.find(PlaceKey(origin));
        return it == nearestAt_.end() ? nullptr : &it->second;
    }
    const std::vector<Neighbor>& keepNearest(const Vec3& origin, std::vector<Neighbor>&& nearest) {
        if (!Finite(origin)) {
            unkept_ = std::move(nearest);
            return unkept_;
        }
        return nearestAt_.insert_or_assign(PlaceKey(origin), std::move(nearest)).first->second;
    }

    // The images within accept of the origin that a walk over the ranges
    // would count, in its order, from the image grid; false when the grid
    // cannot serve, and the caller walks.
    bool nearImages(const Model& m, const Vec3& origin, const std::vector<OperationRange>& ranges, float accept,
                    std::vector<Image>& images) {
        Vec3 halfWidth{};
        if (!grid_.HalfWidths(accept, halfWidth) || !ImageGrid::Serves(origin, halfWidth)) return false;
        if (!grid_.Built()) grid_.Build(m, first_, last_, lastOperation_, halfWidth);
        grid_.Collect(m, origin, ranges, halfWidth, accept, images);
        return true;
    }

    // Whether an adding command looks its images up in the image grid:
    // once it is built, and before that once the walk has met as many
    // images as building it files cells and images, so that a command of a
    // few origins does not pay for it.
    bool gridPays(const Model& m) const {
        if (grid_.Built()) return true;
        Vec3 halfWidth{};
        if (!grid_.HalfWidths(m.SearchMaxDistance, halfWidth)) return false;
        return met_ >= ImageGrid::BuildSize(targetCount(), lastOperation_, halfWidth);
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

    // Whether a place within reach that no code can name is still worth
    // looking for: the commands that search by distance, until one is found;
    // an adding command only while its additions are taken.
    bool looksFar() const {
        if (farFound_ || far_.Exhausted()) return false;
        switch (mode_) {
            case SearchMode::Choose:
            case SearchMode::Grow: return !refused_;
            case SearchMode::Distances:
            case SearchMode::Angles: return true;
            default: return false;
        }
    }

    // Looks for an image within accept of the origin beyond four cells, under
    // the operations whose ranges reach there, at a place that `counts`.
    void lookFar(const Model& m, const Vec3& origin, const std::vector<OperationRange>& ranges, float accept,
                 const std::function<bool(const Vec3&)>& counts) {
        if (!looksFar() || !Finite(origin)) return;
        for (std::size_t s = 1; s < ranges.size() && !farFound_; ++s) {
            if (!ranges[s].beyond) continue;
            for (std::int64_t n = first_; n <= last_ && !farFound_; ++n)
                farFound_ = far_.Within(m, origin, static_cast<std::int64_t>(s), n, accept, counts);
        }
    }

    // Whether a place is listed, through the command's index of the list.
    bool listed(const Model& m, const Vec3& p) const { return listed_.FirstAt(m, p) != 0; }

    // Shows the command's messages; true when the full list refused an addition.
    bool announce(Model& m) const {
        if (refused_) m.messages().showMessage("Maximum number of atoms in list exceeded.");
        if (cut_) m.messages().showMessage("Neighbour lists were cut to the 100 nearest atoms.");
        if (farFound_) m.messages().showMessage(FarPlacesLeftOutMessage);
        return refused_;
    }

private:
    // + 0 makes -0 and 0 one key.
    static std::array<float, 3> PlaceKey(const Vec3& p) { return {p[1] + 0.0f, p[2] + 0.0f, p[3] + 0.0f}; }

    // sqrt((1 - ck^2) / D) for axis k.
    float ReachFactor(const Model& m, int k) const {
        const float ck = m.CellParams(3 + k);
        return static_cast<float>(std::sqrt(static_cast<double>((1.0f - ck * ck) / shape_)));
    }
    // The fractional half-width along axis k of a sphere of the given radius.
    float ReachAlong(const Model& m, int k, float radius) const {
        return ReachFactor(m, k) * (radius / m.CellParams(k));
    }

    SearchMode mode_;
    ListedPlaces listed_;
    std::int64_t first_, last_, lastOperation_;
    TargetBox box_;
    float shape_ = 0.0f;  // 1 - sum of cos^2 + 2 cos cos cos: the cell's volume squared over (abc)^2
    double firstRadius_ = 0.0;
    bool refused_ = false;
    bool cut_ = false;
    std::int64_t met_ = 0;
    bool universeTried_ = false;
    ImageUniverse universe_;
    bool listedImagesTried_ = false;
    bool listedImagesReady_ = false;
    ListedImages listedImages_;
    ImageGrid grid_;
    FarImages far_;
    bool farFound_ = false;
    std::map<std::array<float, 3>, std::vector<Neighbor>> nearestAt_;  // cut to MaxNeighbors
    std::vector<Neighbor> unkept_;  // the last origin's that is no key
    Scratch scratch_;
};

// Choose, Remove, Grow and the unit-cell commands: every image within reach
// changes the list, until the command has settled.
void WalkListAround(Model& m, NeighborSearchCommand& command, const Vec3& origin,
                    const std::vector<OperationRange>& ranges) {
    const SearchMode mode = command.mode();
    const bool unitCell = IsUnitCellMode(mode);
    const bool adding = mode == SearchMode::Choose || mode == SearchMode::Grow || mode == SearchMode::ChooseCell;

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
    if (adding && !unitCell && command.gridPays(m)) {
        // Only images within the maximum distance can add anything: the
        // image grid gives those the walk would meet, in its order.
        std::vector<Image>& near = command.scratch().near;
        if (command.nearImages(m, origin, ranges, m.SearchMaxDistance, near)) {
            for (const Image& image : near)
                if (!visit(image)) return;
            return;
        }
    }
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

// Choose, Remove, Grow and the unit-cell commands around one origin: the
// walk while the command has not settled, then for Choose and Grow the
// places within reach that lie beyond every code and so were not listed.
void ChangeListAround(Model& m, NeighborSearchCommand& command, const Vec3& origin, const Vec3& reach) {
    std::vector<OperationRange>& ranges = command.scratch().ranges;
    OperationRanges(m, origin, command.box(), reach, command.lastOperation(), ranges);
    if (!command.settled(m)) WalkListAround(m, command, origin, ranges);
    command.lookFar(m, origin, ranges, m.SearchMaxDistance,
                    [&](const Vec3& p) { return !SamePlace(p, origin) && !command.listed(m, p); });
}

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

// How much wider the next radius is when `count` places lie safely inside
// this one: about what holds MaxNeighbors + 1 at the same density, and
// never less than a quarter more or more than twice, so that a few steps
// reach any distance.
float WideningFactor(std::size_t count) {
    if (count == 0) return 2.0f;
    const double wanted = std::cbrt(static_cast<double>(MaxNeighbors + 1) / static_cast<double>(count)) * 1.1;
    return static_cast<float>(std::clamp(wanted, 1.25, 2.0));
}

// Distances and Angles: the nearest MaxNeighbors places within the maximum
// distance. The radius grows from about what holds that many until more
// than that many lie safely inside it, so a distance far beyond the
// structure walks no more images than a fitting one. Notes a cut list.
void NearestAround(const Model& m, NeighborSearchCommand& command, const Vec3& origin, const Vec3& reach,
                   std::vector<Neighbor>& nearest) {
    const float maxDistance = m.SearchMaxDistance;
    float radius = command.firstRadius(maxDistance);

    NeighborSearchCommand::Scratch& scratch = command.scratch();
    std::vector<OperationRange>& ranges = scratch.ranges;
    std::vector<Neighbor>& found = scratch.found;
    PlaceGrid& places = scratch.places;
    std::vector<Image>& near = scratch.near;
    bool rangesOfReach = false;  // the ranges are those of the maximum distance
    for (;;) {
        const bool last = !(radius < maxDistance);
        const bool whole = OperationRanges(m, origin, command.box(), last ? reach : command.reachOfRadius(m, radius),
                                           command.lastOperation(), ranges);
        rangesOfReach = last;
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
        radius = radius * WideningFactor(nearest.size());
    }

    const bool cut = static_cast<std::int64_t>(nearest.size()) > MaxNeighbors;
    if (cut) {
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

    // A place beyond every code counts where it would have been listed:
    // within the maximum distance, or nearer than the farthest kept of a cut
    // list, and at no place found. Whatever lies that near was found, with
    // the ranges of a reach at least that long.
    if (!command.looksFar()) return;
    float accept = maxDistance;
    if (cut) {
        accept = 0.0f;
        for (const Neighbor& n : nearest) accept = std::max(accept, n.distance);
    } else if (!rangesOfReach) {
        OperationRanges(m, origin, command.box(), reach, command.lastOperation(), ranges);
    }
    command.lookFar(m, origin, ranges, accept, [&](const Vec3& p) {
        if (SamePlace(p, origin)) return false;
        bool seen = false;
        places.ForEachNear(p, [&](std::int32_t id) {
            seen = seen || SamePlace(found[static_cast<std::size_t>(id)].position, p);
        });
        return !seen;
    });
}

// Distances and Angles around one origin: its report rows.
void ReportAround(Model& m, NeighborSearchCommand& command, std::int64_t originCode, const Vec3& origin,
                  const Vec3& reach) {
    std::vector<Neighbor> found;
    const std::vector<Neighbor>* known = command.nearestKnown(origin);
    if (known == nullptr) {
        NearestAround(m, command, origin, reach, found);
        known = &command.keepNearest(origin, std::move(found));
    }
    const std::vector<Neighbor>& nearest = *known;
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

void SearchAround(Model& m, NeighborSearchCommand& command, std::int64_t originCode, const Vec3& reach) {
    const std::int64_t originAtom = ADCAtomNumber(originCode);
    if (originAtom < 1 || originAtom > LastAtom(m)) return;
    // A command whose list can change no more may still have places beyond
    // every code to tell of.
    if (command.settled(m) && !command.looksFar()) return;
    Vec3 origin{};
    ADCToFractional(m, originCode, origin);
    switch (command.mode()) {
        case SearchMode::Distances:
        case SearchMode::Angles: ReportAround(m, command, originCode, origin, reach); break;
        case SearchMode::Other: break;  // neither lists nor changes anything
        default: ChangeListAround(m, command, origin, reach); break;
    }
}

void RunOrigins(Model& m, NeighborSearchCommand& command) {
    const SearchMode mode = command.mode();
    // Grow keeps its origin run in full codes, whether or not it can search.
    if (mode == SearchMode::Grow) {
        m.SearchRange(1) = GrowRunEnd(m.SearchRange(1));
        m.SearchRange(2) = GrowRunEnd(m.SearchRange(2));
    }
    // Every other command expands its origin run, narrowed to the codes that
    // name atoms; a run too long for one command, or one that names no atom,
    // is refused with a word.
    StructureRun origins;
    if (mode != SearchMode::Grow) {
        origins = RunWithinStructure(m, m.SearchRange(1), m.SearchRange(2));
        if (!CheckAtomRun(m, origins, m.SearchRange(1), m.SearchRange(2))) return;
    }
    Vec3 reach{};
    if (!command.reach(m, reach)) return;

    if (mode == SearchMode::Grow) {
        // Translations and symmetry are ignored for origins: every listed
        // image of the run's atoms serves, entries listed during the walk in
        // their turn; the list's capacity bounds the walk. A listed code that
        // names no atom (a file may hold one) is no origin.
        const std::int64_t firstAtom = ADCAtomNumber(m.SearchRange(1)), lastAtom = ADCAtomNumber(m.SearchRange(2));
        for (std::int64_t k = 1; k <= m.ListCount; ++k) {
            const std::int64_t c = m.ListADC(k), n = ADCAtomNumber(c);
            if (firstAtom <= n && n <= lastAtom && ADCNamesAtom(m, c)) SearchAround(m, command, c, reach);
        }
        return;
    }

    ExpandADCRun(origins.first, origins.last, [&](std::int64_t code) {
        if (ADCNamesAtom(m, code)) SearchAround(m, command, code, reach);
    });
}

}  // namespace

bool RunNeighborSearch(Model& m) {
    const SearchMode mode = ModeOf(m);
    // Distances need a cell; the unit-cell commands work in fractions alone.
    if (!IsUnitCellMode(mode) && !CheckCellForMeasuring(m)) return false;
    NeighborSearchCommand command(m, mode);
    RunOrigins(m, command);
    return command.announce(m);
}

}  // namespace ovalyx
