#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "core/SelectedList.h"
#include "support/CoreFixtures.h"

namespace ovalyx {
namespace {

using test::ListedCodes;

const Vec3 A{0, 0.0f, 0.2f, 0.3f}, B{0, 0.5f, 0.5f, 0.5f}, C{0, -0.25f, 1.0f, 0.0f};

TEST(SelectedList, PositionsWithinTheBoxAreOneEntry) {
    struct Case {
        Vec3 probe;
        bool added;
    };
    const Case cases[] = {
        {{0, 0.0f, 0.2f, 0.3f}, false},
        {{0, 0.001f, 0.2f, 0.3f}, false},   // a difference of 0.001 itself still matches
        {{0, -0.001f, 0.2f, 0.3f + 0.0009f}, false},
        {{0, 0.0f, 0.2f, 0.3f + 0.0012f}, true},  // one coordinate beyond is enough
        {{0, -0.0012f, 0.2f, 0.3f}, true},
    };
    for (const auto& t : cases) {
        Model m;
        AddOrRemoveListAtom(m, 155501, A);
        AddOrRemoveListAtom(m, 255502, t.probe);
        EXPECT_EQ(m.ListCount, t.added ? 2 : 1) << t.probe[1] << " " << t.probe[3];
        EXPECT_EQ(m.ListADC(1), 155501);  // the first code keeps the place
        EXPECT_EQ(m.ListXYZ(1, 1), 0.0f);
    }
}

TEST(SelectedList, RemovalTakesTheFirstEntryAtThePositionAndClosesTheGap) {
    Model m;
    AddOrRemoveListAtom(m, 155501, A);
    AddOrRemoveListAtom(m, 255501, B);
    AddOrRemoveListAtom(m, 355501, C);
    AddOrRemoveListAtom(m, -999999, A);  // any code: the position decides
    EXPECT_EQ(ListedCodes(m), (std::vector<std::int64_t>{255501, 355501}));
    EXPECT_EQ(m.ListXYZ(1, 1), 0.5f);
    EXPECT_EQ(m.ListXYZ(1, 2), -0.25f);
    AddOrRemoveListAtom(m, -355501, C);  // the last one only lowers the count
    EXPECT_EQ(ListedCodes(m), (std::vector<std::int64_t>{255501}));
    AddOrRemoveListAtom(m, -155501, A);  // not listed
    EXPECT_EQ(ListedCodes(m), (std::vector<std::int64_t>{255501}));

    // Two entries at one position (as a loaded file may hold): only the first goes.
    m.ListCount = 2;
    m.ListADC(2) = 455501;
    for (int j = 1; j <= 3; ++j) m.ListXYZ(j, 2) = B[j];
    AddOrRemoveListAtom(m, -255501, B);
    EXPECT_EQ(ListedCodes(m), (std::vector<std::int64_t>{455501}));

    Model empty;
    AddOrRemoveListAtom(empty, -155501, A);
    EXPECT_EQ(empty.ListCount, 0);
}

TEST(SelectedList, CodeZeroChangesNothing) {
    Model m;
    AddOrRemoveListAtom(m, 0, A);
    EXPECT_EQ(m.ListCount, 0);
    AddOrRemoveListAtom(m, 155501, A);
    AddOrRemoveListAtom(m, 0, A);
    EXPECT_EQ(ListedCodes(m), (std::vector<std::int64_t>{155501}));
}

TEST(SelectedList, FullListRefusesNewPositionsUntilOneIsRemoved) {
    Model m;
    for (int i = 1; i <= MaxListAtoms; ++i) AddOrRemoveListAtom(m, 155501, Vec3{0, 0.01f * i, 0, 0});
    ASSERT_EQ(m.ListCount, MaxListAtoms);
    EXPECT_EQ(AddOrRemoveListAtom(m, 255501, B), ListChange::Refused);
    EXPECT_EQ(m.ListCount, MaxListAtoms);
    // A place listed already is no refusal, full list or not.
    EXPECT_EQ(AddOrRemoveListAtom(m, 255501, Vec3{0, 0.01f, 0, 0}), ListChange::None);
    AddOrRemoveListAtom(m, -155501, Vec3{0, 0.01f, 0, 0});
    EXPECT_EQ(m.ListCount, MaxListAtoms - 1);
    AddOrRemoveListAtom(m, 255501, B);
    EXPECT_EQ(m.ListCount, MaxListAtoms);
    EXPECT_EQ(m.ListADC(MaxListAtoms), 255501);
}

// The index finds the same first entry as a look at every entry: across the
// borders of its cells (multiples of 1/128), far out, and beside entries that
// are not finite, whose differences match anything.
TEST(SelectedList, IndexedLookUpFindsTheFirstEntryAtThePlace) {
    const float border = 1.0f / 128.0f, inf = std::numeric_limits<float>::infinity();
    const Vec3 listed[] = {
        {0, border - 0.0004f, 0.5f, 0.5f},
        {0, border + 0.0005f, 0.5f, 0.5f},   // within the box of the first too
        {0, -border, -0.0004f, 3.0f},
        {0, 0.25f, 0.25f, 0.25f},
        {0, 4096.0f, -8192.5f, 1e30f},
        {0, 0.25f, 0.2509f, 0.2491f},        // the place of entry 4: only a loaded file lists it twice
    };
    const Vec3 probes[] = {
        {0, border, 0.5f, 0.5f},
        {0, border + 0.0014f, 0.5f, 0.5f},
        {0, border - 0.0015f, 0.5f, 0.5f},
        {0, -border + 0.001f, 0.0006f, 3.001f},
        {0, -border - 0.0011f, 0.0f, 3.0f},
        {0, 0.251f, 0.2509f, 0.2491f},
        {0, 4096.0f, -8192.5f, 1e30f},
        {0, 4096.0f, -8192.0f, 1e30f},
        {0, 0.0f, 0.0f, 0.0f},
        {0, inf, 0.5f, 0.5f},
        {0, std::nanf(""), 0.0f, 0.0f},
    };
    const auto plainFirst = [](const Model& m, const Vec3& p) -> std::int64_t {
        for (std::int64_t i = 1; i <= m.ListCount; ++i)
            if (SamePlace(p, Vec3{0, m.ListXYZ(1, i), m.ListXYZ(2, i), m.ListXYZ(3, i)})) return i;
        return 0;
    };
    for (const bool withUnbounded : {false, true}) {
        Model m;
        for (const Vec3& p : listed) {
            const std::int64_t k = ++m.ListCount;
            m.ListADC(k) = 100000 + k;
            for (int j = 1; j <= 3; ++j) m.ListXYZ(j, k) = p[j];
        }
        if (withUnbounded) {
            const std::int64_t k = ++m.ListCount;
            m.ListADC(k) = 999999;
            m.ListXYZ(1, k) = inf;
            m.ListXYZ(2, k) = 0.5f;
            m.ListXYZ(3, k) = 0.5f;
        }
        const ListedPlaces index(m);
        for (const Vec3& p : probes)
            EXPECT_EQ(index.FirstAt(m, p), plainFirst(m, p)) << withUnbounded << " " << p[1] << " " << p[2];
    }
}

// Changes through the index leave the list as the plain routine leaves it,
// and the index in step with it after removals close gaps.
TEST(SelectedList, IndexedChangesMatchThePlainRoutine) {
    Model indexed, plain;
    ListedPlaces index(indexed);
    std::vector<std::pair<std::int64_t, Vec3>> changes;
    for (int i = 0; i < 60; ++i) {
        const float x = static_cast<float>((i * 37) % 50) * 0.0006f;  // many within one box of another
        const float y = static_cast<float>(i % 2) * 0.3f;
        if (i % 5 == 4) {  // near a place met three steps before
            Vec3 q = changes[static_cast<std::size_t>(i - 3)].second;
            q[1] += 0.0004f;
            changes.push_back({-(100000 + i), q});
        } else {
            changes.push_back({100000 + i, Vec3{0, x, y, 0.1f}});
        }
    }
    std::map<ListChange, int> seen;
    for (const auto& [code, p] : changes) {
        const ListChange change = index.AddOrRemove(indexed, code, p);
        EXPECT_EQ(change, AddOrRemoveListAtom(plain, code, p)) << code;
        ASSERT_EQ(test::ListedCodes(indexed), test::ListedCodes(plain)) << code;
        ++seen[change];
    }
    // The sequence adds, merges and removes.
    EXPECT_GT(seen[ListChange::Added], 0);
    EXPECT_GT(seen[ListChange::None], 0);
    EXPECT_GT(seen[ListChange::Removed], 0);
}

}  // namespace
}  // namespace ovalyx
