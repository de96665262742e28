// The unit-cell command: the cell around a typed centre chosen or removed,
// the optional "Origin" atom with its corners and edge instructions, and
// the refusals when the atom or bond-instruction table has no room.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/ADC.h"
#include "core/Model.h"
#include "selection/logic/UnitCellCommand.h"
#include "support/CoreFixtures.h"
#include "support/Recorders.h"

using namespace ovalyx;

namespace {

class UnitCellCommandTest : public ::testing::Test {
protected:
    Model m;
    test::RecordingReportSink report;
    test::RecordingMessages messages;
    test::RecordingRepaint repaint;

    void SetUp() override {
        m.resetToStartup();
        m.Report = &report;
        m.Messages = &messages;
        m.Repaint = &repaint;
        test::SetUpCell(m, 10, 11, 12, 90, 90, 90);
        m.SymCount = 1;
        for (int i = 1; i <= 3; ++i) m.SymRot(i, i, 1) = 1.0f;
        AddAtom("C1", 0.25f, 0.25f, 0.25f);
        AddAtom("O1", 0.0f, 0.5f, 0.5f);  // on the a face: taken at x = 0 and x = 1
        AddAtom("N1", 1.3f, 0.2f, 0.2f);  // one cell along a: taken at x = 0.3
        m.CommandMode = "Choose Unit Cell";
    }

    void AddAtom(const char* name, float x, float y, float z) {
        const std::int64_t n = ++m.AtomCount;
        m.AtomName(n) = name;
        m.AtomXYZ(1, n) = x;
        m.AtomXYZ(2, n) = y;
        m.AtomXYZ(3, n) = z;
        m.AtomKind(n) = 12.0f;
    }

    std::vector<std::int64_t> SortedCodes() const {
        std::vector<std::int64_t> codes = test::ListedCodes(m);
        std::sort(codes.begin(), codes.end());
        return codes;
    }
};

// The images of the fixture's home cell (0..1 along each axis, faces included).
const std::vector<std::int64_t> CellImages = {155501, 255501, 265501, 345501};

}  // namespace

TEST_F(UnitCellCommandTest, ChoosesTheCellAroundTheCentreAndDropsTheTemporaryAtom) {
    EXPECT_EQ(RunUnitCellCommand(m, "Choose Unit Cell", "0.5,0.5,0.5", false), UnitCellOutcome::Done);
    EXPECT_EQ(SortedCodes(), CellImages);
    EXPECT_EQ(m.AtomCount, 3);
    // Only the slot after the last atom tells of it.
    EXPECT_EQ(m.AtomXYZ(1, 4), 0.5f);
    EXPECT_EQ(m.AtomXYZ(3, 4), 0.5f);
    EXPECT_EQ(m.AtomName(4), "");
    EXPECT_EQ(m.BondInstrCount, 0);
    EXPECT_EQ(report.clears, 1);
    ASSERT_EQ(report.rows.size(), 2u);
    EXPECT_EQ(report.rows[0], "Selected atoms:");
    EXPECT_EQ(repaint.requests, 1);
    EXPECT_TRUE(messages.shown.empty());
}

// A centre that is not three numbers is refused with a message: nothing is
// searched, listed or repainted, and no atom is added.
TEST_F(UnitCellCommandTest, CentreMustBeThreeNumbers) {
    const struct {
        const char* text;
        bool read;
        bool decimalComma = false;  // refused with the hint to write points
    } cases[] = {
        {"0.5,0.5,0.5", true},  {"0.5 0.5 0.5", true},    {"0.5, 0.5, 0.5", true}, {"0.5,0.5 0.5", true},
        {"  0.5   0.5  0.5 ", true}, {"0.5\t0.5\t0.5", true}, {"0.5 ,0.5,0.5", true}, {".5,5e-1,+0.5", true},
        {"0.5,0.5", false},     {"0.5", false},            {"", false},             {"   ", false},
        {"abc", false},         {"a,b,c", false},          {"0.5,abc,0.5", false},  {"0.5,0.5,0.5,0.5", false},
        {"0.5x,0.5,0.5", false}, {"0.5,0.5,", false},     {"0.5;0.5;0.5", false},
        {"0,5 0,5 0,5", false, true}, {"0,5\t0,25\t-1,5e-1", false, true}, {"0,5 0,5", false},
        // More commas than three numbers need, with no point: decimal commas.
        {"0,5,0,5,0,5", false, true}, {"0,5,0,25,1", false, true}, {"0.5,0.5,0.5,0.5", false},
        {"0,5,", false},
    };
    for (const auto& c : cases) {
        SetUp();
        m.ListCount = 0;
        report.rows = {"earlier report"};
        report.clears = 0;
        repaint.requests = 0;
        messages.shown.clear();
        const UnitCellOutcome outcome = RunUnitCellCommand(m, "Choose Unit Cell", c.text, true);
        EXPECT_EQ(outcome, c.read ? UnitCellOutcome::Done : UnitCellOutcome::NoCentre) << c.text;
        EXPECT_EQ(report.rows.front(), c.read ? "Selected atoms:" : "earlier report") << c.text;
        EXPECT_EQ(repaint.requests, c.read ? 1 : 0) << c.text;
        EXPECT_EQ(m.AtomCount, c.read ? 4 : 3) << c.text;
        EXPECT_EQ(m.BondInstrCount, c.read ? 3 : 0) << c.text;
        if (c.read) {
            EXPECT_TRUE(messages.shown.empty()) << c.text;
        } else {
            EXPECT_EQ(m.ListCount, 0) << c.text;
            ASSERT_EQ(messages.shown.size(), 1u) << c.text;
            EXPECT_EQ(messages.shown[0].message, CentreMessage);
            EXPECT_EQ(messages.shown[0].explanation,
                      c.decimalComma ? "Use a point as the decimal separator, not a comma." : "")
                << c.text;
        }
    }
    Vec3 centre{0, 9, 9, 9};
    EXPECT_FALSE(ReadCellCentre("0.25, x,-1e1", centre));
    EXPECT_EQ(centre, (Vec3{0, 9, 9, 9}));
    EXPECT_TRUE(ReadCellCentre("0.25, 0,-1e1", centre));
    EXPECT_EQ(centre, (Vec3{0, 0.25f, 0.0f, -10.0f}));
}

// An atom on a corner of the cell has images on all eight corners; the
// "Origin" atom's own corner images are listed all the same, or the edge
// instructions, which join images of "Origin" only, would draw nothing.
TEST_F(UnitCellCommandTest, OriginCornersAreListedWhereAnotherAtomSits) {
    AddAtom("Fe1", 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(RunUnitCellCommand(m, "Choose Unit Cell", "0.5,0.5,0.5", true), UnitCellOutcome::Done);
    const std::int64_t n = m.AtomCount;
    ASSERT_EQ(n, 5);
    std::vector<std::int64_t> corners, fe;
    for (std::int64_t code : test::ListedCodes(m)) {
        if (ADCAtomNumber(code) == n) corners.push_back(code);
        if (ADCAtomNumber(code) == 4) fe.push_back(code);
    }
    EXPECT_EQ(fe.size(), 8u);
    EXPECT_EQ(corners, (std::vector<std::int64_t>{555501, 565501, 556501, 566501, 555601, 565601, 556601, 566601}));
    for (std::int64_t k = 1; k <= m.ListCount; ++k) {
        if (ADCAtomNumber(m.ListADC(k)) != n) continue;
        Vec3 p{};
        ADCToFractional(m, m.ListADC(k), p);
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(m.ListXYZ(j, k), p[j]) << m.ListADC(k);
    }
    EXPECT_TRUE(messages.shown.empty());
}

// Corners that find the list full are dropped with the list's message.
TEST_F(UnitCellCommandTest, CornersThatFindTheListFull) {
    for (std::int64_t i = 1; i <= MaxListAtoms - 3; ++i) {
        m.ListADC(i) = 155501;
        for (int j = 1; j <= 3; ++j) m.ListXYZ(j, i) = 7.0f + 0.01f * float(i);
    }
    m.ListCount = MaxListAtoms - 3;
    m.AtomCount = 0;  // no atom in the cell: only the corners are added
    EXPECT_EQ(RunUnitCellCommand(m, "Choose Unit Cell", "20.5,20.5,20.5", true), UnitCellOutcome::Done);
    EXPECT_EQ(m.ListCount, MaxListAtoms);
    EXPECT_EQ(m.ListADC(MaxListAtoms), 156501);  // the third corner took the last place
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].message, "Maximum number of atoms in list exceeded.");

    // The cell's own atoms fill the list first: the search and the corners
    // are both refused, and the one command says so once.
    SetUp();
    messages.shown.clear();
    m.ListCount = MaxListAtoms - 1;
    EXPECT_EQ(RunUnitCellCommand(m, "Choose Unit Cell", "0.5,0.5,0.5", true), UnitCellOutcome::Done);
    EXPECT_EQ(m.ListCount, MaxListAtoms);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].message, "Maximum number of atoms in list exceeded.");
}

TEST_F(UnitCellCommandTest, KeptOriginAtomWithItsCornersAndEdges) {
    const std::int64_t n = 4;
    // What an earlier, larger structure left in the slot.
    m.AtomName(n) = "Old";
    m.AtomComment(n) = "left over";
    for (int k = 1; k <= 7; ++k) m.AtomThermal(k, n) = 3.0f;
    m.BondInstrCount = 2;

    EXPECT_EQ(RunUnitCellCommand(m, "Choose Unit Cell", "0.5,0.5,0.5", true), UnitCellOutcome::Done);
    EXPECT_EQ(m.AtomCount, n);
    EXPECT_EQ(m.AtomName(n), "Origin");
    EXPECT_EQ(m.AtomComment(n), "");
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(m.AtomXYZ(k, n), 0.0f) << k;
    // A 0.01 Å sphere, in its record too, so that it stays one when saved.
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(m.AtomThermal(k, n), k == 1 ? 0.01f : k == 7 ? 7.0f : 0.0f) << k;
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(m.AtomAxisLength(i, n), 0.01f);
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(m.AtomAxes(i, j, n), m.Orientation(i, j)) << i << j;
    }
    EXPECT_EQ(m.AtomKind(n), 14.0f);

    // The cell's atoms first, then the eight corners in run order.
    const std::vector<std::int64_t> codes = test::ListedCodes(m);
    ASSERT_EQ(codes.size(), CellImages.size() + 8);
    std::vector<std::int64_t> cell(codes.begin(), codes.begin() + 4), corners(codes.begin() + 4, codes.end());
    std::sort(cell.begin(), cell.end());
    EXPECT_EQ(cell, CellImages);
    EXPECT_EQ(corners, (std::vector<std::int64_t>{455501, 465501, 456501, 466501, 455601, 465601, 456601, 466601}));

    ASSERT_EQ(m.BondInstrCount, 5);
    for (int k = 1; k <= 3; ++k) {
        const double edge = m.CellParams(k);
        const float row[10] = {0, 4, 4, 4, 4, float(edge + 0.1), float(edge - 0.1), 0.01f, 0, 4};
        for (int c = 1; c <= 9; ++c) EXPECT_EQ(m.BondInstr(2 + k, c), row[c]) << "edge " << k << " column " << c;
    }
    EXPECT_EQ(m.BondInstr(3, 5), 10.1f);
    EXPECT_EQ(m.BondInstr(5, 6), 11.9f);
    EXPECT_EQ(report.rows.front(), "Selected atoms:");
    EXPECT_EQ(report.rows.size(), 3u);  // twelve codes, eight to a row
}

// The command searches from a temporary centre atom, but the run dialogs
// opened afterwards offer the instruction the user had before, whatever
// path the command took: no code of an atom that is gone, nor one of the
// Origin atom's corners.
TEST_F(UnitCellCommandTest, TheSearchInstructionStaysAsItWas) {
    const struct {
        const char* name;
        const char* command;
        bool keep;
        std::int64_t listed;  // entries listed before
    } cases[] = {
        {"choose", "Choose Unit Cell", false, 0},
        {"choose, keeping the origin", "Choose Unit Cell", true, 0},
        {"remove", "Remove Unit Cell", false, 2},
        {"choose into a full list", "Choose Unit Cell", false, MaxListAtoms},
        {"corners into a full list", "Choose Unit Cell", true, MaxListAtoms - 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        m.ListCount = 0;
        for (std::int64_t k = 1; k <= c.listed; ++k) {
            m.ListADC(k) = MakeADC(1, 5, 5, 5, 1) + 100 * (k - 1);  // along c, one cell apart
            m.ListXYZ(1, k) = 0.25f;
            m.ListXYZ(2, k) = 0.25f;
            m.ListXYZ(3, k) = 0.25f + static_cast<float>(k - 1);
        }
        m.ListCount = c.listed;
        m.SearchRange(1) = 155501;
        m.SearchRange(2) = 355501;
        m.SearchRange(3) = 2;
        m.SearchRange(4) = 3;
        m.SearchMaxDistance = 1.7f;
        EXPECT_EQ(RunUnitCellCommand(m, c.command, "0.5,0.5,0.5", c.keep), UnitCellOutcome::Done);
        EXPECT_EQ(m.SearchRange(1), 155501);
        EXPECT_EQ(m.SearchRange(2), 355501);
        EXPECT_EQ(m.SearchRange(3), 2);
        EXPECT_EQ(m.SearchRange(4), 3);
        EXPECT_EQ(m.SearchMaxDistance, 1.7f);
        EXPECT_EQ(m.AtomCount, c.keep ? 4 : 3);
    }
}

TEST_F(UnitCellCommandTest, RemoveUnitCellTakesTheCellOut) {
    RunUnitCellCommand(m, "Choose Unit Cell", "0.5,0.5,0.5", false);
    RunUnitCellCommand(m, "Choose Unit Cell", "1.5,0.5,0.5", false);  // the next cell along a
    ASSERT_EQ(m.ListCount, 7);  // O1 at x = 1 lies in both cells and is listed once
    EXPECT_EQ(RunUnitCellCommand(m, "Remove Unit Cell", "0.5 0.5 0.5", false), UnitCellOutcome::Done);
    EXPECT_EQ(m.CommandMode, "Remove Unit Cell");
    EXPECT_EQ(SortedCodes(), (std::vector<std::int64_t>{165501, 275501, 355501}));
}

TEST_F(UnitCellCommandTest, RefusedWithoutRoomAndNothingChanges) {
    struct Case {
        const char* name;
        std::int64_t atoms, bonds;
        bool keep;
        UnitCellOutcome outcome;
        const char* message;
    };
    const Case cases[] = {
        {"atom table full", MaxAtoms, 0, false, UnitCellOutcome::AtomTableFull, AtomTableFullMessage},
        {"atom table full, option", MaxAtoms, 0, true, UnitCellOutcome::AtomTableFull, AtomTableFullMessage},
        {"23 bond rows, option", 3, MaxBondInstr - 2, true, UnitCellOutcome::BondTableFull, BondTableFullMessage},
        {"25 bond rows, option", 3, MaxBondInstr, true, UnitCellOutcome::BondTableFull, BondTableFullMessage},
        {"23 bond rows, no option", 3, MaxBondInstr - 2, false, UnitCellOutcome::Done, nullptr},
        {"22 bond rows, option", 3, MaxBondInstr - 3, true, UnitCellOutcome::Done, nullptr},
        {"399 atoms, option", MaxAtoms - 1, 0, true, UnitCellOutcome::Done, nullptr},
    };
    for (const Case& c : cases) {
        SetUp();
        m.AtomCount = c.atoms;
        m.BondInstrCount = c.bonds;
        m.ListCount = 0;
        m.CommandMode = "Grow";
        for (int k = 1; k <= 4; ++k) m.SearchRange(k) = 7;
        report.rows = {"earlier report"};
        report.clears = 0;
        repaint.requests = 0;
        messages.shown.clear();

        EXPECT_EQ(RunUnitCellCommand(m, "Choose Unit Cell", "0.5,0.5,0.5", c.keep), c.outcome) << c.name;
        if (c.message) {
            ASSERT_EQ(messages.shown.size(), 1u) << c.name;
            EXPECT_EQ(messages.shown[0].message, c.message);
            EXPECT_EQ(m.AtomCount, c.atoms) << c.name;
            EXPECT_EQ(m.BondInstrCount, c.bonds) << c.name;
            EXPECT_EQ(m.ListCount, 0) << c.name;
            EXPECT_EQ(m.CommandMode, "Grow") << c.name;
            for (int k = 1; k <= 4; ++k) EXPECT_EQ(m.SearchRange(k), 7) << c.name;
            EXPECT_EQ(report.rows, std::vector<std::string>{"earlier report"}) << c.name;
            EXPECT_EQ(report.clears, 0) << c.name;
            EXPECT_EQ(repaint.requests, 0) << c.name;
        } else {
            EXPECT_TRUE(messages.shown.empty()) << c.name;
            EXPECT_EQ(m.AtomCount, c.atoms + (c.keep ? 1 : 0)) << c.name;
            EXPECT_EQ(m.BondInstrCount, c.bonds + (c.keep ? 3 : 0)) << c.name;
            EXPECT_EQ(repaint.requests, 1) << c.name;
        }
    }
}

// Atom codes shift an atom by at most four cells, so a cell reaching
// further from an atom would come back with some of its images missing.
// The fixture's atoms lie from x = 0 to 1.3: centres from 1.3 - 4.5 to
// 0 + 4.5 along a are served whole.
TEST_F(UnitCellCommandTest, CentreWhoseCellCodesCannotNameWholeIsRefused) {
    const struct {
        const char* text;
        bool served;
        std::size_t images;
    } cases[] = {
        {"-3.0,0.5,0.5", true, 3},  {"4.4,0.5,0.5", true, 3},   {"4.5,0.5,0.5", false, 0},
        {"-3.3,0.5,0.5", false, 0}, {"0.5,0.5,4.9", false, 0},  {"1e30,0,0", false, 0},
        {"0.5,-1e30,0.5", false, 0},
        // Beyond the range of a real: out of reach too, with the bounds.
        {"1e40,0.5,0.5", false, 0}, {"0.5,0.5,-1e300", false, 0},
    };
    for (const auto& c : cases) {
        SetUp();
        m.ListCount = 0;
        report.rows = {"earlier report"};
        messages.shown.clear();
        repaint.requests = 0;
        const UnitCellOutcome outcome = RunUnitCellCommand(m, "Choose Unit Cell", c.text, false);
        EXPECT_EQ(outcome, c.served ? UnitCellOutcome::Done : UnitCellOutcome::CentreOutOfReach) << c.text;
        EXPECT_EQ(test::ListedCodes(m).size(), c.images) << c.text;
        EXPECT_EQ(m.AtomCount, 3) << c.text;
        if (!c.served) {
            ASSERT_EQ(messages.shown.size(), 1u) << c.text;
            EXPECT_EQ(messages.shown[0].message, CentreOutOfReachMessage) << c.text;
            EXPECT_EQ(messages.shown[0].explanation,
                      "For the atoms of this structure the centre takes x from -3.20 to 4.50, y from -4.00 to 4.70 "
                      "and z from -4.00 to 4.70, bounds excluded.")
                << c.text;
            EXPECT_EQ(report.rows, std::vector<std::string>{"earlier report"}) << c.text;
            EXPECT_EQ(repaint.requests, 0) << c.text;
        }
    }
}
