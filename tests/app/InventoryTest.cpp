/*
 * Checks the text rows that ListInventory writes for a crystal model. A test starts from the
 * start-up state, sets the fields it cares about, runs the listing through Inventory() and
 * compares rows by index from the front or from the back. Fixed rows come first: cell, origin,
 * reference vectors, then the symmetry table, whose operation s stands at rows[9 + s]. What
 * follows the table is not pinned down here, except that the scale factors close the list.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/Inventory.h"
#include "core/Model.h"
#include "support/Recorders.h"

using namespace ovalyx;

namespace {
std::unique_ptr<Model> StartupModel() {
    auto m = std::make_unique<Model>();
    m->resetToStartup();
    return m;
}

// The model's tables count from 1 and the C arrays from 0. The inner loop swaps the indices, so
// rot can be written as it prints: rot[0] becomes SymRot(1..3, 1, s), shown as R11 R12 R13.
void SetOperation(Model& m, std::int64_t s, const float rot[3][3], const float trans[3]) {
    for (int i = 1; i <= 3; ++i) {
        m.SymTrans(i, s) = trans[i - 1];
        for (int j = 1; j <= 3; ++j) m.SymRot(j, i, s) = rot[i - 1][j - 1];  // row i: output coordinate i
    }
}

// The row added first stands for old contents. The listing has to clear the sink itself, exactly
// once, or every index used by the tests would shift.
std::vector<std::string> Inventory(const Model& m) {
    test::RecordingReportSink list;
    list.addRow("earlier report");
    ListInventory(m, list);
    EXPECT_EQ(list.clears, 1);
    return list.rows;
}
}  // namespace

TEST(Inventory, RowsBeforeTheListingsAndTheScaleFactorsAtTheEnd) {
    auto m = StartupModel();
    for (int e : {1, 2, 3}) m->CellParams(e) = 10.0f;
    for (int e : {7, 8, 9}) m->CellParams(e) = 90.0f;
    m->ViewOrigin(1) = 0.5f;
    m->ViewOrigin(2) = 0.25f;
    m->ViewOrigin(3) = 0.0f;
    for (int i = 1; i <= 3; ++i) m->Orientation(i, i) = 0.1f;
    m->SpaceGroupName = "P 21";
    const float identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const float zero[3] = {0, 0, 0};
    const float screw[3][3] = {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
    const float half[3] = {0, 0.5f, 0};
    SetOperation(*m, 1, identity, zero);
    SetOperation(*m, 2, screw, half);
    m->SymCount = 2;

    const auto rows = Inventory(*m);
    const std::vector<std::string> head = {
        "Cell parameters:",
        "10, 10, 10, 90, 90, 90",
        "Origin for projection axis in crystal coordinates:  0.50000,   0.25000,   0.00000",
        "Orthonormal reference vectors based on crystal axes:",
        " x vector,    y vector,    z vector",
        " 0.10000000,  0.00000000,  0.00000000",
        " 0.00000000,  0.10000000,  0.00000000",
        " 0.00000000,  0.00000000,  0.10000000",
        "Symmetry matrices for space group P 21",
        "      T1  R11 R12 R13     T2  R21 R22 R23     T3  R31 R32 R33",
        " 1) .0000  1x  0y  0z   .0000  0x  1y  0z   .0000  0x  0y  1z   ",
        " 2) .0000 -1x  0y  0z   .5000  0x  1y  0z   .0000  0x  0y -1z   ",
    };
    // Guards the iterator range and the two closing rows read from the back.
    ASSERT_GE(rows.size(), head.size() + 2);
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + head.size()), head);
    EXPECT_EQ(rows[9].size(), 61u);
    // Trailing blanks count: 4 for the number, then three groups of 5 + 12 + 3 characters give 64,
    // against 61 in the heading.
    EXPECT_EQ(rows[10].size(), 64u);
    EXPECT_EQ(rows[rows.size() - 2], "Scale factors (ellipsoid, overall, hydrogen, print, line, stereo)");
    // No scale is set in this test, so these are the start-up values.
    EXPECT_EQ(rows.back(), "1.538, .850, 1.000, 4.0, 1.0, 1");
}

TEST(Inventory, NumberFormsAtTheirEdges) {
    auto m = StartupModel();
    m->CellParams(1) = 10.5f;
    m->CellParams(2) = 7.25f;
    m->CellParams(3) = 120.0f;
    m->ViewOrigin(1) = -0.25f;
    m->ViewOrigin(2) = -0.25f;
    m->Orientation(1, 1) = -0.5f;
    m->Orientation(1, 2) = -1e-12f;  // rounds to zero but is negative
    m->Orientation(1, 3) = 0.0f;     // exactly zero
    m->SymCount = 1;
    m->SymTrans(1, 1) = 1.0f / 3.0f;
    m->ProbabilityScale = 0.85f;
    m->PrintScale = 0.5f;
    m->LineWidth = 4.0f;
    m->StereoAngle = -2.0f;

    const auto rows = Inventory(*m);
    EXPECT_EQ(rows[1], "10.5, 7.25, 120, 0, 0, 0");
    // A minus sign widens the origin row, while the reference vectors below take it into a leading
    // blank and stay aligned.
    EXPECT_EQ(rows[2], "Origin for projection axis in crystal coordinates:  -0.25000,   -0.25000,   0.00000");
    EXPECT_EQ(rows[5], "-0.50000000, -0.00000000,  0.00000000");
    EXPECT_EQ(rows[8], "Symmetry matrices for space group ");  // empty name, trailing blank kept
    EXPECT_EQ(rows[10].substr(0, 9), " 1) .3333");
    EXPECT_EQ(rows.back(), ".850, .850, 1.000, .5, 4.0, -2");
}

TEST(Inventory, OperationNumbersKeepTheirLastTwoDigits) {
    auto m = StartupModel();
    m->SymCount = MaxSymOps;
    for (std::int64_t s = 1; s <= MaxSymOps; ++s)
        for (int i = 1; i <= 3; ++i) m->SymRot(i, i, s) = 1.0f;
    const auto rows = Inventory(*m);
    EXPECT_EQ(rows[10].substr(0, 4), " 1) ");
    EXPECT_EQ(rows[18].substr(0, 4), " 9) ");
    EXPECT_EQ(rows[19].substr(0, 4), "10) ");
    // Operation 100 is at rows[109] and prints as 00, so the column keeps its width.
    EXPECT_EQ(rows[10 + 99].substr(0, 4), "00) ");
}

TEST(Inventory, NoSymmetryKeepsTheHeadingsAndACountPastTheTableIsCut) {
    auto m = StartupModel();
    auto rows = Inventory(*m);
    EXPECT_EQ(rows[8], "Symmetry matrices for space group ");
    EXPECT_EQ(rows[9], "      T1  R11 R12 R13     T2  R21 R22 R23     T3  R31 R32 R33");
    EXPECT_NE(rows[10].substr(0, 3), " 1)");

    m->SymCount = MaxSymOps + 50;  // never read past the table
    rows = Inventory(*m);
    std::size_t operationRows = 0;
    // An operation row is recognised by its 64 characters and the bracket at index 2; the
    // 61-character heading does not match.
    for (const auto& r : rows)
        if (r.size() == 64 && r[2] == ')') ++operationRows;
    EXPECT_EQ(operationRows, static_cast<std::size_t>(MaxSymOps));
}
