/*
 * The tests build small models by hand, run BuildBondList and check the bond table it leaves.
 * SetInstruction fills one row of BondInstr, SetViewEntry places numbered entries in view
 * coordinates, and ListCount tells the builder how many to pair. Each resulting BondList row holds
 * the depth of the bond's midpoint, the two entry indexes with the lower first, and the number of
 * the instruction that accepted the pair. The tests cover matching, empty input, ordering by depth
 * and the limit on the table's size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "PlotFixture.h"
#include "core/ADC.h"
#include "plot/BondList.h"

using namespace ovalyx;
using namespace ovalyx::test;

namespace {

// Columns count from 1, so v[0] is padding that lets v[c] line up with column c. The last three
// values are fixed because no test here depends on them.
void SetInstruction(Model& m, std::int64_t k, float fromFirst, float fromLast, float toFirst, float toLast,
                    float maxLen, float minLen) {
    const float v[10] = {0, fromFirst, fromLast, toFirst, toLast, maxLen, minLen, 0.04f, 5.0f, 1.0f};
    for (int c = 1; c <= 9; ++c) m.BondInstr(k, c) = v[c];
    // The count only grows, so rows may be set in any order; a test that wants fewer instructions
    // must lower it afterwards.
    m.BondInstrCount = std::max(m.BondInstrCount, k);
}

}  // namespace

TEST(BuildBondList, PairMatching) {
    struct Case {
        const char* what;
        std::int64_t codeJ, codeK;  // codes of entries 1 and 2
        float dx, dy, dz;           // entry 2 minus entry 1
        float minLen;
        bool bonded;
    };
    // All cases use ranges 1-10 and 20-30 with a maximum of 2. Limits apply to the full distance:
    // offsets of 1.2 on three axes each fit, but sqrt(4.32) is about 2.08 and fails.
    const Case cases[] = {
        {"ranges matched in the other order", 25, 5, 1.5f, 0.0f, 0.0f, 1.0f, true},
        {"ranges matched in the given order", 5, 25, 0.0f, 1.5f, 0.0f, 1.0f, true},
        {"full codes give the atom number", MakeADC(25, 6, 5, 4, 2), MakeADC(5, 5, 5, 5, 1), 0.0f, 0.0f, 1.5f, 1.0f,
         true},
        {"second atom outside the other range", 5, 8, 1.5f, 0.0f, 0.0f, 1.0f, false},
        {"both in the first range only", 5, 6, 1.5f, 0.0f, 0.0f, 1.0f, false},
        {"exactly the maximum length", 5, 25, 2.0f, 0.0f, 0.0f, 1.0f, true},
        {"exactly the minimum length", 5, 25, 0.0f, 0.0f, -1.0f, 1.0f, true},
        {"just over the maximum", 5, 25, 2.001f, 0.0f, 0.0f, 1.0f, false},
        {"over the maximum only in the sum", 5, 25, 1.2f, 1.2f, 1.2f, 1.0f, false},
        {"just under the minimum", 5, 25, 0.999f, 0.0f, 0.0f, 1.0f, false},
        {"minimum above the maximum", 5, 25, 1.5f, 0.0f, 0.0f, 2.5f, false},
        {"range bounds are inclusive", 10, 30, 1.5f, 0.0f, 0.0f, 1.0f, true},
        {"range bounds are inclusive, first ends", 1, 20, 1.5f, 0.0f, 0.0f, 1.0f, true},
    };
    for (const auto& c : cases) {
        auto m = MakePlotModel();
        SetInstruction(*m, 1, 1, 10, 20, 30, 2.0f, c.minLen);
        m->ListCount = 2;
        SetViewEntry(*m, 1, c.codeJ, 1.0f, 2.0f, 3.0f);
        SetViewEntry(*m, 2, c.codeK, 1.0f + c.dx, 2.0f + c.dy, 3.0f + c.dz);
        BuildBondList(*m);
        // ASSERT rather than EXPECT, since row 1 means nothing when the count is wrong.
        ASSERT_EQ(m->BondCount, c.bonded ? 1 : 0) << c.what;
        if (c.bonded) {
            // The depth is the mean of both z values: dz = -1 gives 2.5. Columns 2 and 3 stay 1
            // and 2 even when entry 1 matched the second range.
            EXPECT_FLOAT_EQ(m->BondList(1, 1), 3.0f + c.dz * 0.5f) << c.what;
            EXPECT_EQ(m->BondList(1, 2), 1.0f) << c.what;
            EXPECT_EQ(m->BondList(1, 3), 2.0f) << c.what;
            EXPECT_EQ(m->BondList(1, 4), 1.0f) << c.what;
        }
    }
}

TEST(BuildBondList, ImagesOfOneAtomBondWhenItIsInBothRanges) {
    auto m = MakePlotModel();
    // Ranges 1-3 and 3-5 share only atom 3, so this pair matches in both directions and must still
    // give one bond, not two.
    SetInstruction(*m, 1, 1, 3, 3, 5, 2.0f, 0.5f);
    m->ListCount = 2;
    SetViewEntry(*m, 1, MakeADC(3, 5, 5, 5, 1), 0, 0, 0);
    SetViewEntry(*m, 2, MakeADC(3, 5, 5, 5, 2), 1, 0, 0);
    BuildBondList(*m);
    EXPECT_EQ(m->BondCount, 1);
}

TEST(BuildBondList, EmptyWithoutInstructionsOrPairs) {
    for (int variant = 0; variant < 3; ++variant) {
        auto m = MakePlotModel();
        // Unchanged, this setup would bond entries 1 and 2, which lie 1 apart. Each variant then
        // takes away one thing a bond needs.
        SetInstruction(*m, 1, 1, 10, 1, 10, 2.0f, 0.0f);
        m->ListCount = 2;
        SetViewEntry(*m, 1, 1, 0, 0, 0);
        SetViewEntry(*m, 2, 2, 1, 0, 0);
        m->BondCount = 7;  // stale from an earlier drawing
        if (variant == 0) m->BondInstrCount = 0;
        if (variant == 1) m->ListCount = 1;
        if (variant == 2) m->ListCount = 0;
        BuildBondList(*m);
        EXPECT_EQ(m->BondCount, 0) << variant;
    }
}

TEST(BuildBondList, SortedByDepthEqualDepthsInOrderOfDiscovery) {
    auto m = MakePlotModel();
    // Two instructions that both accept every pair of atoms 1 to 4.
    SetInstruction(*m, 1, 1, 4, 1, 4, 1.6f, 0.5f);
    // An identical second instruction is not merged with the first: each accepted pair gets one
    // row per instruction.
    SetInstruction(*m, 2, 1, 4, 1, 4, 1.6f, 0.5f);
    m->ListCount = 4;
    SetViewEntry(*m, 1, 1, 0, 0, 2.0f);
    SetViewEntry(*m, 2, 2, 1.5f, 0, 2.0f);  // 1-2: depth 2
    SetViewEntry(*m, 3, 3, 0, 0, 1.0f);   // 1-3: depth 1.5; 2-3 too far apart
    SetViewEntry(*m, 4, 4, 5, 5, -9.0f);  // bonds nothing
    BuildBondList(*m);
    ASSERT_EQ(m->BondCount, 4);
    // Pair 1-3 is found after 1-2 but sorts first by its smaller depth. Within a depth,
    // instruction 1 precedes 2, so the sort has to be stable.
    const float expected[4][4] = {{1.5f, 1, 3, 1}, {1.5f, 1, 3, 2}, {2.0f, 1, 2, 1}, {2.0f, 1, 2, 2}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(m->BondList(r + 1, c + 1), expected[r][c]) << r << "," << c;
}

TEST(BuildBondList, KeepsTheFirst1200FoundSortedWhenMoreQualify) {
    auto m = MakePlotModel();
    // The limits are wide enough for every pair to qualify, so only the table's capacity decides
    // what is kept.
    SetInstruction(*m, 1, 1, 60, 1, 60, 10.0f, 0.0f);
    const std::int64_t n = 52;  // 1326 pairs
    m->ListCount = n;
    // Depths fall with the index, so the order of discovery is far from
    // sorted; two entries share a depth to make ties.
    for (std::int64_t i = 1; i <= n; ++i) SetViewEntry(*m, i, i, 0.01f * i, 0, -0.05f * static_cast<float>(i % 40));
    BuildBondList(*m);
    ASSERT_EQ(m->BondCount, MaxBonds);

    // Pairs are listed in discovery order and cut at 1200, whatever their depth. First indexes 1
    // to 35 give 1190 pairs, so the last one kept is 36-46 and 126 are dropped.
    std::set<std::pair<int, int>> expected;
    for (std::int64_t j = 1; j < n && expected.size() < 1200; ++j)
        for (std::int64_t k = j + 1; k <= n && expected.size() < 1200; ++k) expected.insert({int(j), int(k)});
    std::set<std::pair<int, int>> got;
    for (std::int64_t b = 1; b <= m->BondCount; ++b) {
        got.insert({int(m->BondList(b, 2)), int(m->BondList(b, 3))});
        const float zj = m->ListView(3, std::int64_t(m->BondList(b, 2)));
        const float zk = m->ListView(3, std::int64_t(m->BondList(b, 3)));
        EXPECT_EQ(m->BondList(b, 1), (zk + zj) * 0.5f);
        if (b > 1) {
            ASSERT_LE(m->BondList(b - 1, 1), m->BondList(b, 1)) << b;
            // Equal depths keep discovery order: by first index, then second.
            if (m->BondList(b - 1, 1) == m->BondList(b, 1)) {
                // std::pair compares the first index, then the second. The strict comparison also
                // rejects a repeated row.
                const auto prev = std::make_pair(m->BondList(b - 1, 2), m->BondList(b - 1, 3));
                const auto cur = std::make_pair(m->BondList(b, 2), m->BondList(b, 3));
                EXPECT_LT(prev, cur) << b;
            }
        }
    }
    EXPECT_EQ(got, expected);
}
