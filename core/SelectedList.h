// The selected-atom list: atom images to draw and measure, identified by
// position. Two codes whose positions lie within 0.001 of each other in every
// fractional coordinate are one entry; the first code to reach a position
// keeps it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Model.h"
#include "core/Vector.h"

namespace ovalyx {

// What one call did to the list. Refused: a new position found the list full.
enum class ListChange { None, Added, Removed, Refused };

// code > 0: add the image at xyz unless an entry lies there or the list
//           holds MaxListAtoms entries (refused).
// code < 0: remove the first entry at xyz, whatever its code (the gap closes).
// code 0:   nothing.
// xyz is the position of the positive code (ADCToFractional). Never shows a
// message; the caller announces a refusal.
ListChange AddOrRemoveListAtom(Model& m, std::int64_t code, const Vec3& xyz);

// True when a and b are one place: no coordinate differs by more than 0.001.
// The one "same place" test of the list and of the neighbour search.
bool SamePlace(const Vec3& a, const Vec3& b);

// Positions in a hash of cells of 1/128 in every fractional coordinate, so
// that the ids near a position are found without looking at every one.
// Positions must be finite.
class PlaceGrid {
public:
    void Clear();
    // Room for this many positions (ids), so that inserting them never
    // rebuilds the table.
    void Reserve(std::size_t positions);
    void Insert(std::int32_t id, const Vec3& p);
    // Calls f(id) for every id whose cell may hold a position within 0.001
    // of p in every coordinate (and others: the caller makes the exact test).
    template <typename F>
    void ForEachNear(const Vec3& p, F&& f) const;

private:
    struct Slot {
        std::int64_t key[3];
        std::int32_t head;  // -1: empty slot
    };
    struct Entry {
        std::int32_t id, next;
    };
    std::int64_t FindSlot(const std::int64_t key[3]) const;  // the key's slot or the empty one it would take
    void Rehash(std::size_t slots);
    std::vector<Slot> slots_;
    std::vector<Entry> entries_;
    std::size_t used_ = 0;
};

// An index of the list's positions for the length of one command, built from
// the Model (the one record of the list) and kept in step by AddOrRemove.
class ListedPlaces {
public:
    explicit ListedPlaces(const Model& m);
    void Rebuild(const Model& m);
    // The first entry at xyz (same place), 0 when none.
    std::int64_t FirstAt(const Model& m, const Vec3& xyz) const;
    // AddOrRemoveListAtom with the index kept in step.
    ListChange AddOrRemove(Model& m, std::int64_t code, const Vec3& xyz);

private:
    PlaceGrid grid_;
    std::vector<std::int64_t> unbounded_;  // entries with a coordinate that is not finite
};

// ---- implementation of the template --------------------------------------

std::int64_t PlaceCell(double v);

template <typename F>
void PlaceGrid::ForEachNear(const Vec3& p, F&& f) const {
    if (used_ == 0) return;
    // A little wider than the 0.001 box, so that rounding never hides a cell.
    std::int64_t lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
        lo[k] = PlaceCell(static_cast<double>(p[k + 1]) - 0.0011);
        hi[k] = PlaceCell(static_cast<double>(p[k + 1]) + 0.0011);
    }
    std::int64_t key[3];
    for (key[0] = lo[0]; key[0] <= hi[0]; ++key[0])
        for (key[1] = lo[1]; key[1] <= hi[1]; ++key[1])
            for (key[2] = lo[2]; key[2] <= hi[2]; ++key[2]) {
                const Slot& s = slots_[static_cast<std::size_t>(FindSlot(key))];
                for (std::int32_t e = s.head; e >= 0; e = entries_[static_cast<std::size_t>(e)].next)
                    f(entries_[static_cast<std::size_t>(e)].id);
            }
}

}  // namespace ovalyx
