#include "core/SelectedList.h"

#include <algorithm>
#include <cmath>

namespace ovalyx {

namespace {

std::int64_t Capacity(const Model& m) { return decltype(m.ListXYZ)::upper2; }

bool SameAsEntry(const Model& m, std::int64_t i, const Vec3& xyz) {
    for (int j = 1; j <= 3; ++j)
        if (std::fabs(xyz[j] - m.ListXYZ(j, i)) > 0.001f) return false;
    return true;
}

bool Finite(const Vec3& p) { return std::isfinite(p[1]) && std::isfinite(p[2]) && std::isfinite(p[3]); }

// Steps 3 and 4 of a change, given the first entry at the place (0: none).
ListChange Apply(Model& m, std::int64_t code, const Vec3& xyz, std::int64_t match) {
    if (match > 0) {
        if (code >= 0) return ListChange::None;  // already listed
        --m.ListCount;
        for (std::int64_t k = match; k <= m.ListCount; ++k) {
            m.ListADC(k) = m.ListADC(k + 1);
            for (int j = 1; j <= 3; ++j) m.ListXYZ(j, k) = m.ListXYZ(j, k + 1);
        }
        return ListChange::Removed;
    }
    if (code <= 0) return ListChange::None;
    if (m.ListCount >= Capacity(m)) return ListChange::Refused;
    const std::int64_t n = ++m.ListCount;
    m.ListADC(n) = code;
    for (int j = 1; j <= 3; ++j) m.ListXYZ(j, n) = xyz[j];
    return ListChange::Added;
}

}  // namespace

bool SamePlace(const Vec3& a, const Vec3& b) {
    for (int j = 1; j <= 3; ++j)
        if (std::fabs(a[j] - b[j]) > 0.001f) return false;
    return true;
}

ListChange AddOrRemoveListAtom(Model& m, std::int64_t code, const Vec3& xyz) {
    if (code == 0) return ListChange::None;
    std::int64_t match = 0;
    const std::int64_t count = std::min(m.ListCount, Capacity(m));
    for (std::int64_t i = 1; i <= count && match == 0; ++i)
        if (SameAsEntry(m, i, xyz)) match = i;
    return Apply(m, code, xyz, match);
}

// ---- PlaceGrid ---------------------------------------------------------------

std::int64_t PlaceCell(double v) {
    // Cells of 1/128: exact in binary, wider than the box; far-out values
    // share the outermost cell, where only equal floats can be one place.
    constexpr double limit = 1099511627776.0;  // 2^40
    const double c = std::floor(v * 128.0);
    if (!(c > -limit)) return -static_cast<std::int64_t>(limit);
    if (!(c < limit)) return static_cast<std::int64_t>(limit);
    return static_cast<std::int64_t>(c);
}

namespace {
// Cell keys are small neighbouring integers: mixed fully, so that the low
// bits that pick a slot differ for neighbouring cells and probes stay short.
std::uint64_t HashKey(const std::int64_t key[3]) {
    std::uint64_t h = static_cast<std::uint64_t>(key[0]);
    h = h * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(key[1]);
    h = h * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(key[2]);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 33);
}

// At most half the slots in use.
std::size_t SlotsFor(std::size_t cells) {
    std::size_t n = 64;
    while (n < cells * 2) n *= 2;
    return n;
}
}  // namespace

void PlaceGrid::Clear() {
    if (used_ > 0)
        for (Slot& s : slots_) s.head = -1;
    entries_.clear();
    used_ = 0;
}

void PlaceGrid::Reserve(std::size_t positions) {
    // Every position may open a cell of its own.
    if (SlotsFor(positions) > slots_.size()) Rehash(SlotsFor(positions));
    entries_.reserve(positions);
}

std::int64_t PlaceGrid::FindSlot(const std::int64_t key[3]) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = static_cast<std::size_t>(HashKey(key)) & mask;
    while (slots_[i].head >= 0 &&
           !(slots_[i].key[0] == key[0] && slots_[i].key[1] == key[1] && slots_[i].key[2] == key[2]))
        i = (i + 1) & mask;
    return static_cast<std::int64_t>(i);
}

void PlaceGrid::Rehash(std::size_t slots) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(slots, Slot{{0, 0, 0}, -1});
    for (const Slot& s : old)
        if (s.head >= 0) slots_[static_cast<std::size_t>(FindSlot(s.key))] = s;
}

void PlaceGrid::Insert(std::int32_t id, const Vec3& p) {
    if ((used_ + 1) * 2 > slots_.size()) Rehash(std::max(SlotsFor(used_ + 1), slots_.size() * 2));
    const std::int64_t key[3] = {PlaceCell(p[1]), PlaceCell(p[2]), PlaceCell(p[3])};
    Slot& s = slots_[static_cast<std::size_t>(FindSlot(key))];
    if (s.head < 0) {
        s.key[0] = key[0];
        s.key[1] = key[1];
        s.key[2] = key[2];
        ++used_;
    }
    // Ids within a cell run newest first; callers take the smallest match.
    entries_.push_back({id, s.head});
    s.head = static_cast<std::int32_t>(entries_.size() - 1);
}

// ---- ListedPlaces --------------------------------------------------------------

// Sized once for a full list: a command adds to it entry by entry.
ListedPlaces::ListedPlaces(const Model& m) {
    grid_.Reserve(static_cast<std::size_t>(Capacity(m)));
    Rebuild(m);
}

void ListedPlaces::Rebuild(const Model& m) {
    grid_.Clear();
    unbounded_.clear();
    const std::int64_t count = std::min(m.ListCount, Capacity(m));
    for (std::int64_t i = 1; i <= count; ++i) {
        const Vec3 p{0.0f, m.ListXYZ(1, i), m.ListXYZ(2, i), m.ListXYZ(3, i)};
        if (Finite(p))
            grid_.Insert(static_cast<std::int32_t>(i), p);
        else
            unbounded_.push_back(i);
    }
}

std::int64_t ListedPlaces::FirstAt(const Model& m, const Vec3& xyz) const {
    const std::int64_t count = std::min(m.ListCount, Capacity(m));
    if (!Finite(xyz)) {
        // A difference that is not a number matches: only a full scan
        // gives the same first entry as the plain routine.
        for (std::int64_t i = 1; i <= count; ++i)
            if (SameAsEntry(m, i, xyz)) return i;
        return 0;
    }
    std::int64_t first = 0;
    const auto consider = [&](std::int64_t i) {
        if ((first == 0 || i < first) && i <= count && SameAsEntry(m, i, xyz)) first = i;
    };
    grid_.ForEachNear(xyz, consider);
    for (const std::int64_t i : unbounded_) consider(i);
    return first;
}

ListChange ListedPlaces::AddOrRemove(Model& m, std::int64_t code, const Vec3& xyz) {
    if (code == 0) return ListChange::None;
    const ListChange change = Apply(m, code, xyz, FirstAt(m, xyz));
    if (change == ListChange::Added) {
        const std::int64_t n = m.ListCount;
        if (Finite(xyz))
            grid_.Insert(static_cast<std::int32_t>(n), xyz);
        else
            unbounded_.push_back(n);
    } else if (change == ListChange::Removed) {
        Rebuild(m);  // later entries moved up one place
    }
    return change;
}

}  // namespace ovalyx
