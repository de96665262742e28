// The run dialogs' normalisation of typed runs, as the fields give them.
#include "selection/logic/RunNormalisation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace ovalyx {
namespace {

constexpr std::int64_t Max64 = std::numeric_limits<std::int64_t>::max();

TEST(OriginRun, NormalisedInTheFixedOrderOfSteps) {
    const struct {
        const char* first;
        const char* last;
        std::int64_t atoms;
        AtomRun expected;
    } cases[] = {
        {"3", "7", 10, {3, 7}},
        {"7", "3", 10, {3, 7}},                          // exchanged
        {"5", "", 10, {1, 5}},                           // the empty last field is moved to the front
        {"", "", 10, {1, 1}},                            // both empty: 1 to 1
        {"0", "0", 10, {1, 1}},
        {"", "4", 10, {1, 4}},
        {"1256504", "3", 10, {3, 10}},                   // atoms 12 and 3 exchanged, then 12 clamped bare
        {"3", "1256504", 10, {3, 10}},
        {"1256504", "1256504", 10, {10, 10}},            // both clamped: digits 565 and 04 dropped
        {"156501", "155501", 10, {156501, 155501}},      // same atom: no exchange, digits as typed
        {"155501", "165501", 10, {155501, 165501}},
        {"9955501", "9955501", 5, {5, 5}},               // atom 99 of 5: the bare number 5
        {"12.9", "12.9", 20, {12, 12}},                  // cut toward zero
        {"  4", "6abc", 10, {4, 6}},                     // blanks skipped, the rest ignored
        {"C1", "x", 10, {1, 1}},                         // not a number reads 0
        {"3", "7", 0, {1, 1}},                           // no atoms
        {"", "", 0, {1, 1}},
        {"1256504", "", 0, {1, 1}},
        {"100000", "", 400, {1, 400}},                   // below 100001: a bare atom number, clamped
        {"100001", "", 10, {1, 100001}},                 // atom 1 in full form
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " to " + c.last + " with " + std::to_string(c.atoms) + " atoms");
        EXPECT_EQ(ReadOriginRun(c.first, c.last, c.atoms), c.expected);
    }
}

TEST(TargetRun, NormalisedInTheFixedOrderOfSteps) {
    const struct {
        const char* first;
        const char* last;
        std::int64_t atoms;
        AtomRun expected;
    } cases[] = {
        {"3", "7", 10, {3, 7}},
        {"7", "3", 10, {3, 7}},
        {"5", "", 10, {1, 5}},
        {"", "", 10, {1, 1}},
        {"1256504", "", 20, {1, 12}},   // a full code counts as its atom number
        {"1256504", "", 10, {1, 10}},   // ... and is clamped to the atom count
        {"12.9", "", 20, {1, 12}},
        {"30", "40", 10, {10, 10}},
        {"", "", 0, {0, 0}},            // no atoms: no step for an empty structure
        {"3", "7", 0, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " to " + c.last + " with " + std::to_string(c.atoms) + " atoms");
        EXPECT_EQ(ReadTargetRun(c.first, c.last, c.atoms), c.expected);
    }
}

// Negative values name no atom: they are taken as "not given", so the run
// that reaches the search never holds a negative atom number.
TEST(Runs, NegativeValuesCountAsNotGiven) {
    const struct {
        AtomRun typed;
        std::int64_t atoms;
        AtomRun origin;
        AtomRun target;
    } cases[] = {
        {{-3, 5}, 10, {1, 5}, {1, 5}},
        {{5, -3}, 10, {1, 5}, {1, 5}},     // exchanged first, like an empty last field
        {{-3, -5}, 10, {1, 1}, {1, 1}},
        {{-3, 0}, 10, {1, 1}, {1, 1}},
        {{-155501, 4}, 10, {1, 4}, {1, 4}},
        {{-3, -5}, 0, {1, 1}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.typed.first) + " to " + std::to_string(c.typed.last));
        EXPECT_EQ(NormaliseOriginRun(c.typed, c.atoms), c.origin);
        EXPECT_EQ(NormaliseTargetRun(c.typed, c.atoms), c.target);
    }
    EXPECT_EQ(ReadOriginRun("-7", "-2", 10), (AtomRun{1, 1}));
    EXPECT_EQ(ReadTargetRun("-7", "4", 10), (AtomRun{1, 4}));
}

// Typed numbers far beyond any code saturate in the reader and are then
// only compared, so they end clamped to the atom count.
TEST(Runs, HugeValuesAreClampedToTheAtomCount) {
    EXPECT_EQ(ReadOriginRun("99999999999999999999999", "1e300", 7), (AtomRun{7, 7}));
    EXPECT_EQ(ReadOriginRun("-1e300", "1e300", 7), (AtomRun{1, 7}));
    EXPECT_EQ(ReadTargetRun("1e300", "-1e300", 7), (AtomRun{1, 7}));
    EXPECT_EQ(NormaliseOriginRun({Max64, std::numeric_limits<std::int64_t>::min()}, 400), (AtomRun{1, 400}));
    EXPECT_EQ(NormaliseTargetRun({Max64, Max64}, 400), (AtomRun{400, 400}));
}

TEST(Runs, FieldTextsAndCountLine) {
    EXPECT_EQ(RunFieldText(0), "0");  // the target run of an empty structure
    EXPECT_EQ(RunFieldText(1), "1");
    EXPECT_EQ(RunFieldText(155501), "155501");
    EXPECT_EQ(RunFieldText(1256504), "1256504");
    EXPECT_EQ(AtomAndSymmetryCountLine(1, 1), "There are 1 atoms and 1 symmetry elements.");
    EXPECT_EQ(AtomAndSymmetryCountLine(0, 4), "There are 0 atoms and 4 symmetry elements.");
}

}  // namespace
}  // namespace ovalyx
