// The atom runs that the run dialogs read from their fields, brought into
// range before they become the search instruction (SearchRange).
//
// An origin run is two atom designator codes; only their atom numbers are
// brought into range, translation and symmetry digits go on as typed unless
// a code is replaced as a whole. A target run is two atom numbers. The steps
// run in a fixed order, and the order matters: the exchange comes first, so
// an empty last field next to a first value x gives the run 1 to x, and the
// last value takes the first only when both are empty or zero (1 to 1).
//
// A zero or negative value counts as "not given": every step that replaces
// a 0 also replaces a negative value, so no negative atom number reaches the
// search. Huge typed values arrive saturated from the lenient reader and are
// only compared and replaced, never multiplied.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ovalyx {

struct AtomRun {
    std::int64_t first = 0;
    std::int64_t last = 0;
    friend bool operator==(const AtomRun&, const AtomRun&) = default;
};

// The origin run's seven steps, with N(x) the atom number of code x:
//   1. N(last) < N(first): exchange the whole codes;
//   2. first not given: first = 1;
//   3. N(first) > atomCount: first = atomCount (a bare atom number);
//   4. atomCount = 0: first = 1;
//   5. last not given: last = first;
//   6. N(last) > atomCount: last = atomCount;
//   7. atomCount = 0: last = 1.
// With no atoms the run is (1, 1).
AtomRun NormaliseOriginRun(AtomRun typed, std::int64_t atomCount);

// The target run's five steps, on atom numbers:
//   1. last < first: exchange;
//   2. first not given: first = 1;
//   3. first > atomCount: first = atomCount;
//   4. last not given: last = first;
//   5. last > atomCount: last = atomCount.
// With no atoms the run is (0, 0), which the search treats as no target.
AtomRun NormaliseTargetRun(AtomRun typed, std::int64_t atomCount);

// The two fields of an origin run read leniently (not a number reads 0),
// cut toward zero, then normalised.
AtomRun ReadOriginRun(std::string_view firstText, std::string_view lastText, std::int64_t atomCount);

// The two fields of a target run read likewise; a full code typed here
// counts as its atom number.
AtomRun ReadTargetRun(std::string_view firstText, std::string_view lastText, std::int64_t atomCount);

// A run value as its field shows it: the digits of the integer, pattern
// "########" ("0" for 0).
std::string RunFieldText(std::int64_t value);

// The count line of the run dialogs: "There are N atoms and S symmetry
// elements." The words stay plural for every count.
std::string AtomAndSymmetryCountLine(std::int64_t atomCount, std::int64_t symCount);

}  // namespace ovalyx
