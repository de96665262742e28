/*
 * Compares the rows that ListSelectedAtoms, ListAtoms and ListBondInstructions write with exact
 * strings, so a change of one blank fails. The fixture resets a model before each test and hands
 * the listing a sink that gathers rows. Each test lists the empty model first, which gives the
 * heading rows alone, then fills the tables and lists again. The sink only appends, so its rows
 * must be cleared before each further listing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Listings.h"
#include "support/Recorders.h"

namespace ovalyx {
namespace {

using Rows = std::vector<std::string>;

class Listings : public ::testing::Test {
protected:
    Model m;
    test::RecordingReportSink list;
    void SetUp() override { m.resetToStartup(); }
};

TEST_F(Listings, SelectedAtomsEightToARow) {
    ListSelectedAtoms(m, list);
    EXPECT_EQ(list.rows, Rows{"Selected atoms:"});

    struct Case {
        int count;
        Rows rows;
    };
    const std::string eight =
        "  155501,   255501,   355501,   455501,   555501,   655501,   755501,   855501";
    // A full row that another row follows keeps its trailing ", ", while the last row has none:
    // nine codes give the eight with ", " and then 955501 alone.
    const Case cases[] = {
        {1, {"Selected atoms:", "  155501"}},
        {8, {"Selected atoms:", eight}},
        {9, {"Selected atoms:", eight + ", ", "  955501"}},
        {10, {"Selected atoms:", eight + ", ", "  955501,  1055501"}},
    };
    for (const auto& t : cases) {
        list.rows.clear();
        m.ListCount = t.count;
        // Entry i is atom i in the home cell: 1 gives 155501, and 10 gives 1055501, whose seventh
        // digit takes one of the padding blanks.
        for (int i = 1; i <= t.count; ++i) m.ListADC(i) = i * 100000 + 55501;
        ListSelectedAtoms(m, list);
        EXPECT_EQ(list.rows, t.rows) << t.count;
    }
    list.rows.clear();
    m.ListCount = 2;
    // Entry 1 still holds 155501 from the loop above, so only entry 2 needs a value.
    m.ListADC(2) = 40099999;  // eight digits fill the column
    ListSelectedAtoms(m, list);
    EXPECT_EQ(list.rows.back(), "  155501, 40099999");
}

TEST_F(Listings, AtomTableRows) {
    const std::string header = "     name      x        y        z     color    type         comments";
    ListAtoms(m, list);
    EXPECT_EQ(list.rows, (Rows{"Atoms:", header}));

    struct Atom {
        const char* name;
        float x, y, z, kind;
        const char* comment;
        std::string row;
    };
    const std::string blank12(12, ' ');
    // The last digit of the kind picks the type and the digits before it are the color: 114 is
    // color 11, type 4, hollow. Types without a name, and negative kinds, leave the type column as
    // twelve blanks. One blank then separates the comment, which is written as it stands, so "
    // ring" keeps its own leading blank.
    const Atom atoms[] = {
        {"C1", 0.1f, 0.2f, 0.3f, 12, "", "  1)     C1  0.10000  0.20000  0.30000 color 1 principal    "},
        {"Carbon12", -0.5f, 10.25f, 0, 114, " ring",
         "  2) Carbon12 -0.50000  10.25000  0.00000 color 11 hollow        ring"},
        {"O", 0, 0, 0, 10, "", "  3)      O  0.00000  0.00000  0.00000 color 1 " + blank12 + " "},
        {"N", 0, 0, 0, 194, "", "  4)      N  0.00000  0.00000  0.00000 color 19 hollow       "},
        {"S", 0, 0, 0, 31, "", "  5)      S  0.00000  0.00000  0.00000 color 3 shaded quad  "},
        {"P", 0, 0, 0, 23, "x", "  6)      P  0.00000  0.00000  0.00000 color 2 quadrant     x"},
        {"K", 0, 0, 0, 17, "", "  7)      K  0.00000  0.00000  0.00000 color 1 " + blank12 + " "},  // no name for 7
        {"F", 0, 0, 0, -12, "", "  8)      F  0.00000  0.00000  0.00000 color -1 " + blank12 + " "},
    };
    m.AtomCount = std::size(atoms);
    for (int n = 1; n <= m.AtomCount; ++n) {
        const Atom& a = atoms[n - 1];
        m.AtomName(n) = a.name;
        m.AtomXYZ(1, n) = a.x;
        m.AtomXYZ(2, n) = a.y;
        m.AtomXYZ(3, n) = a.z;
        m.AtomKind(n) = a.kind;
        m.AtomComment(n) = a.comment;
    }
    list.rows.clear();
    ListAtoms(m, list);
    ASSERT_EQ(list.rows.size(), 2 + std::size(atoms));
    EXPECT_EQ(list.rows[1].size(), 69u);
    // Two heading rows come first, so atom n is at index n + 1.
    for (int n = 1; n <= m.AtomCount; ++n) EXPECT_EQ(list.rows[n + 1], atoms[n - 1].row) << n;
}

TEST_F(Listings, BondInstructionsTwoRowsEach) {
    ListBondInstructions(m, list);
    EXPECT_EQ(list.rows, Rows{"Bond instructions:"});

    // Columns 5 and 6 hold the maximum and then the minimum distance, but the text prints the
    // minimum first: 1.7 and 0.9 read "within .9 thru 1.7". Distances are rounded to one decimal,
    // 12.25 to 12.3, and the radius to two, with no zero before the point.
    const float rows[3][9] = {{1, 24, 1, 24, 1.7f, 0.9f, 0.04f, 5, 1},
                              {3, 10, 11, 150, 12.25f, 0, 1.25f, 1, 13},
                              {0, 0, 0, 0, 0, 0, 0, 0, 0}};
    m.BondInstrCount = 3;
    for (int k = 1; k <= 3; ++k)
        for (int c = 1; c <= 9; ++c) m.BondInstr(k, c) = rows[k - 1][c - 1];
    list.rows.clear();
    ListBondInstructions(m, list);
    const Rows want = {
        "Bond instructions:",
        "1) From atoms 1 to 24 thru 1 to 24 within .9 thru 1.7Å (100 pm),",
        "   connected with .04Å (100 pm) radius bond of 5 lines of color 1.",
        "2) From atoms 3 to 10 thru 11 to 150 within .0 thru 12.3Å (100 pm),",
        "   connected with 1.25Å (100 pm) radius bond of 1 lines of color 13.",
        "3) From atoms 0 to 0 thru 0 to 0 within .0 thru .0Å (100 pm),",
        "   connected with .00Å (100 pm) radius bond of 0 lines of color 0.",
    };
    EXPECT_EQ(list.rows, want);
}

}  // namespace
}  // namespace ovalyx
