#include <gtest/gtest.h>

#include <vector>

#include "core/SelectedList.h"

namespace ovalyx {
namespace {

std::vector<std::int64_t> codes(const Model& m) {
    std::vector<std::int64_t> c;
    for (std::int64_t i = 1; i <= m.ListCount; ++i) c.push_back(m.ListADC(i));
    return c;
}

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
    EXPECT_EQ(codes(m), (std::vector<std::int64_t>{255501, 355501}));
    EXPECT_EQ(m.ListXYZ(1, 1), 0.5f);
    EXPECT_EQ(m.ListXYZ(1, 2), -0.25f);
    AddOrRemoveListAtom(m, -355501, C);  // the last one only lowers the count
    EXPECT_EQ(codes(m), (std::vector<std::int64_t>{255501}));
    AddOrRemoveListAtom(m, -155501, A);  // not listed
    EXPECT_EQ(codes(m), (std::vector<std::int64_t>{255501}));

    // Two entries at one position (as a loaded file may hold): only the first goes.
    m.ListCount = 2;
    m.ListADC(2) = 455501;
    for (int j = 1; j <= 3; ++j) m.ListXYZ(j, 2) = B[j];
    AddOrRemoveListAtom(m, -255501, B);
    EXPECT_EQ(codes(m), (std::vector<std::int64_t>{455501}));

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
    EXPECT_EQ(codes(m), (std::vector<std::int64_t>{155501}));
}

TEST(SelectedList, FullListRefusesNewPositionsUntilOneIsRemoved) {
    Model m;
    for (int i = 1; i <= MaxListAtoms; ++i) AddOrRemoveListAtom(m, 155501, Vec3{0, 0.01f * i, 0, 0});
    ASSERT_EQ(m.ListCount, MaxListAtoms);
    AddOrRemoveListAtom(m, 255501, B);
    EXPECT_EQ(m.ListCount, MaxListAtoms);
    AddOrRemoveListAtom(m, -155501, Vec3{0, 0.01f, 0, 0});
    EXPECT_EQ(m.ListCount, MaxListAtoms - 1);
    AddOrRemoveListAtom(m, 255501, B);
    EXPECT_EQ(m.ListCount, MaxListAtoms);
    EXPECT_EQ(m.ListADC(MaxListAtoms), 255501);
}

}  // namespace
}  // namespace ovalyx
