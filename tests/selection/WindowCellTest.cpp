// The unit-cell dialog opened from the Choose dialog: the cell chosen or
// removed around the typed centre, the origin atom with its corners and
// edges, the listing and repaints, the refusals, and the command it keeps.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "app/AppTestSupport.h"
#include "selection/WindowCell.h"
#include "selection/WindowChoose.h"
#include "selection/logic/UnitCellCommand.h"
#include "support/CoreFixtures.h"

using namespace ovalyx;
using test::FakeToolWindow;
using test::SomeFakeWindows;
using test::TestApp;

namespace {
using Journal = std::vector<std::string>;
// The log sits behind a static function, so entries from setup and from earlier cases stay in it
// until cleared. Tests clear it just before the step they measure.
Journal& journal() { return FakeToolWindow::journal(); }
// Journals are compared as whole vectors, so this fixes the order as well as the set: one repaint
// each, Graph first and Orient last.
const Journal RepaintAll = {"repaint Graph", "repaint Key", "repaint Orient"};

// A 10 x 11 x 12 Å orthorhombic cell in P1 with three atoms; its home cell
// holds the images 155501, 255501 and 265501 (O1 on the a face) and 345501.
void SetUpStructure(Model& m) {
    test::SetUpCell(m, 10, 11, 12, 90, 90, 90);
    // The only symmetry operation is the identity, so an image differs from its atom by whole cell
    // steps alone. The model's accessors count from 1.
    m.SymCount = 1;
    for (int i = 1; i <= 3; ++i) m.SymRot(i, i, 1) = 1.0f;
    // A code is the atom number, three digits for the steps along a, b and c with 5 meaning none,
    // and a two-digit operation. N1 at x = 1.3 lies outside the home cell, so its image there is
    // 345501: one step back along a, to 0.3. O1 at x = 0 also appears at x = 1, which gives
    // 265501.
    const float xyz[3][3] = {{0.25f, 0.25f, 0.25f}, {0.0f, 0.5f, 0.5f}, {1.3f, 0.2f, 0.2f}};
    const char* names[3] = {"C1", "O1", "N1"};
    m.AtomCount = 3;
    for (int n = 1; n <= 3; ++n) {
        m.AtomName(n) = names[n - 1];
        for (int j = 1; j <= 3; ++j) m.AtomXYZ(j, n) = xyz[n - 1][j - 1];
    }
}
// Kept in ascending order because the tests compare it with sorted codes.
const std::vector<std::int64_t> CellImages = {155501, 255501, 265501, 345501};

// Lets a test check which images are listed without fixing their order. Duplicates are kept, so an
// image listed twice would still fail the comparison.
std::vector<std::int64_t> SortedCodes(const Model& m) {
    std::vector<std::int64_t> codes = test::ListedCodes(m);
    std::sort(codes.begin(), codes.end());
    return codes;
}

// Choose and Cell are not among the fakes, so the real dialogs run while their neighbours only
// record calls. The casts in choose() and cell() rely on that, and give null when the dialog is
// not open.
struct CellDialog {
    // Members are constructed in this order and destroyed in reverse, so the fakes are in place
    // before the application starts and outlive it.
    SomeFakeWindows fakes{ToolWindow::ORG, ToolWindow::ORGTAR, ToolWindow::HelpADC,
                          ToolWindow::Graph, ToolWindow::Key,  ToolWindow::Orient};
    TestApp t;

    CellDialog() {
        SetUpStructure(t.m());
        // The Choose dialog must open before the drawing windows are shown, because opening it
        // from the main window closes an open Graph, and a closed window could not record a
        // repaint.
        t.main().PushButtonChoose->click();
        for (ToolWindow w : {ToolWindow::Graph, ToolWindow::Key, ToolWindow::Orient}) t.app->registry().show(w);
    }
    Model& m() { return t.m(); }
    WindowChoose* choose() { return dynamic_cast<WindowChoose*>(t.app->registry().instance(ToolWindow::Choose)); }
    WindowCell* cell() { return dynamic_cast<WindowCell*>(t.app->registry().instance(ToolWindow::Cell)); }
    // Opens the dialog from the Choose dialog's Unit Cell buttons.
    WindowCell* open(bool remove) {
        (remove ? choose()->PushButton9 : choose()->PushButton8)->click();
        // Clearing after the click drops whatever the opening itself recorded, so a test sees only
        // what happens once the dialog is up.
        journal().clear();
        return cell();
    }
    std::vector<std::string> report() { return test::Rows(t.main().report()); }
    void setReport(const char* row) {
        t.main().report().clear();
        t.main().report().addRow(row);
    }
};
}  // namespace

TEST(WindowCellGui, OpensBelowTheChooseDialogWithTheDefaultCentre) {
    CellDialog d;
    WindowCell* w = d.open(false);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(d.m().WindowCellOpen);
    EXPECT_EQ(w->objectName(), "WindowCell");
    EXPECT_EQ(w->size(), QSize(400, 125));
    EXPECT_EQ(w->frameGeometry().y(), d.t.main().Top() + 300);
    // The dialog starts at the main window's right edge unless it would then run past the first
    // screen; in that case it moves left just far enough to fit.
    EXPECT_EQ(w->frameGeometry().x(),
              std::min(d.t.main().Left() + d.t.main().Width(), FirstScreenWidth() - w->frameGeometry().width()));
    EXPECT_EQ(w->StaticText1->text(), "Fractional coordinates for center of cell?");
    EXPECT_EQ(w->TextField1->text(), "0.5,0.5,0.5");
    EXPECT_EQ(w->RadioButton1->text(), "Add origin to atoms list and unit cell to bonds list");
    EXPECT_EQ(w->PushButton2->text(), "Cancel");
    EXPECT_TRUE(w->PushButton1->isDefault());

    // Cancel changes nothing; the next opening shows the default centre again.
    w->TextField1->setText("1,1,1");
    w->PushButton2->click();
    EXPECT_FALSE(d.m().WindowCellOpen);
    EXPECT_EQ(d.m().ListCount, 0);
    EXPECT_TRUE(journal().empty());
    // The pointer has to be fetched again, since Cancel closed the first dialog and the button
    // opens another.
    w = d.open(false);
    EXPECT_EQ(w->TextField1->text(), "0.5,0.5,0.5");
}

TEST(WindowCellGui, ChooseWithTheOptionKeepsTheOriginAtomListsAndRepaints) {
    CellDialog d;
    Model& m = d.m();
    // One row is already in use, so the three edges must be appended as rows 2 to 4 and leave row
    // 1 in place.
    m.BondInstrCount = 1;
    WindowCell* w = d.open(false);
    ASSERT_NE(w, nullptr);
    w->RadioButton1->setChecked(true);
    // Return in the text field presses the dialog's default button, so this covers the keyboard
    // path to the command.
    QTest::keyClick(w->TextField1, Qt::Key_Return);

    EXPECT_FALSE(m.WindowCellOpen);
    EXPECT_EQ(d.cell(), nullptr);
    EXPECT_EQ(m.AtomCount, 4);
    EXPECT_EQ(m.AtomName(4), "Origin");
    EXPECT_EQ(m.AtomKind(4), 14.0f);
    const std::vector<std::int64_t> codes = test::ListedCodes(m);
    ASSERT_EQ(codes.size(), 12u);
    // The list is the four cell images followed by the eight corners. Only the images are sorted
    // before comparing; the corners have a fixed order, with a changing fastest, then b, then c.
    // For example, 465501 is the origin atom one step along a.
    std::vector<std::int64_t> cell(codes.begin(), codes.begin() + 4);
    std::sort(cell.begin(), cell.end());
    EXPECT_EQ(cell, CellImages);
    EXPECT_EQ(std::vector<std::int64_t>(codes.begin() + 4, codes.end()),
              (std::vector<std::int64_t>{455501, 465501, 456501, 466501, 455601, 465601, 456601, 466601}));
    ASSERT_EQ(m.BondInstrCount, 4);
    // Entry 0 is a filler, so that k can run from 1 and also serve as the offset into the bond
    // rows.
    const float lengths[4] = {0, 10, 11, 12};
    for (int k = 1; k <= 3; ++k) {
        const std::vector<float> row = {m.BondInstr(k + 1, 1), m.BondInstr(k + 1, 2), m.BondInstr(k + 1, 3),
                                        m.BondInstr(k + 1, 4), m.BondInstr(k + 1, 5), m.BondInstr(k + 1, 6),
                                        m.BondInstr(k + 1, 7), m.BondInstr(k + 1, 8), m.BondInstr(k + 1, 9)};
        // Columns 5 and 6 bracket the edge length by 0.1, so the a edge of 10 gives 10.1 and 9.9.
        // The sum is formed in double and then narrowed, because the rows are compared for exact
        // equality.
        const std::vector<float> expected = {4, 4, 4, 4, float(double(lengths[k]) + 0.1), float(double(lengths[k]) - 0.1),
                                             0.01f, 0, 4};
        EXPECT_EQ(row, expected) << "edge " << k;
    }
    const std::vector<std::string> rows = d.report();
    // Twelve codes need two rows under the heading, while the three codes left in the removal test
    // fit in one.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], "Selected atoms:");
    EXPECT_EQ(journal(), RepaintAll);
}

TEST(WindowCellGui, RemoveUnitCellTakesTheCellOutAndListsTheRest) {
    CellDialog d;
    Model& m = d.m();
    d.open(false)->PushButton1->click();
    WindowCell* w = d.open(false);
    w->TextField1->setText("1.5 0.5 0.5");
    w->PushButton1->click();
    // Each of the two neighbouring cells holds four images, but both contain 265501, the O1 on
    // their shared face at x = 1. It is listed once, so 4 + 4 - 1 = 7.
    ASSERT_EQ(m.ListCount, 7);

    w = d.open(true);
    ASSERT_NE(w, nullptr);
    w->TextField1->setText("0.5, 0.5, 0.5");
    w->PushButton1->click();
    // The shared 265501 goes with the removed cell, although it also lies on the boundary of the
    // cell that stays. That leaves three of the seven.
    EXPECT_EQ(SortedCodes(m), (std::vector<std::int64_t>{165501, 275501, 355501}));
    EXPECT_EQ(m.AtomCount, 3);
    const std::vector<std::string> rows = d.report();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "Selected atoms:");
    EXPECT_EQ(rows[1].size(), 28u);  // three codes of eight columns, two separators
    EXPECT_EQ(journal(), RepaintAll);
    EXPECT_FALSE(m.WindowCellOpen);
}

// A centre that is not three numbers, or whose cell reaches further than
// atom codes can name: a message naming the field, the dialog stays open
// with the typed text, and nothing else changes.
TEST(WindowCellGui, ACentreThatIsNotThreeNumbersIsRefusedAndTheDialogStaysOpen) {
    // The flag tells whether the explanation must advise using a point. It is checked in both
    // directions, so the advice must also be absent from the other refusals.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"0.5,0.5", CentreMessage, false},          {"abc", CentreMessage, false},
        {"0.5", CentreMessage, false},              {"0.5,x,0.5", CentreMessage, false},
        {"3,5,0.5,0.5", CentreMessage, false},      {"4.5,0.5,0.5", CentreOutOfReachMessage, false},
        {"1e30,0,0", CentreOutOfReachMessage, false}, {"0.5 -4 0.5", CentreOutOfReachMessage, false},
        // Decimal commas at comma separators: more commas than three numbers need.
        {"0,5,0,5,0,5", CentreMessage, true},       {"0,5 0,5 0,5", CentreMessage, true},
    };
    for (const auto& [typed, message, decimalComma] : cases) {
        SCOPED_TRACE(typed);
        CellDialog d;
        d.setReport("earlier row");
        WindowCell* w = d.open(false);
        // Keyboard focus belongs to the active window, so the dialog is activated before its field
        // is given focus.
        QApplication::setActiveWindow(w);
        QTest::mouseClick(w->RadioButton1, Qt::LeftButton);
        ASSERT_TRUE(w->RadioButton1->isChecked());
        w->TextField1->setFocus();
        w->TextField1->selectAll();
        // The field opens holding the default centre, which has to be emptied first or the typed
        // text would not stand alone.
        QTest::keyClick(w->TextField1, Qt::Key_Backspace);
        QTest::keyClicks(w->TextField1, QString::fromLatin1(typed));
        QTest::keyClick(w->TextField1, Qt::Key_Return);
        ASSERT_EQ(d.t.messages.shown.size(), 1u);
        EXPECT_EQ(d.t.messages.shown[0].message, message);
        EXPECT_EQ(d.t.messages.shown[0].explanation.find("Use a point") != std::string::npos, decimalComma);
        EXPECT_TRUE(d.m().WindowCellOpen);
        EXPECT_EQ(d.cell(), w);
        EXPECT_EQ(w->TextField1->text(), typed);
        EXPECT_EQ(d.m().AtomCount, 3);
        EXPECT_EQ(d.m().ListCount, 0);
        EXPECT_EQ(d.m().BondInstrCount, 0);
        EXPECT_EQ(d.report(), std::vector<std::string>{"earlier row"});
        EXPECT_TRUE(journal().empty());

        // Corrected, the same dialog runs the command and closes.
        w->TextField1->selectAll();
        QTest::keyClicks(w->TextField1, "0.5 0.5 0.5");
        QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        EXPECT_FALSE(d.m().WindowCellOpen);
        // The option was ticked before the refusal and not touched since, so the origin atom and
        // three edges show that it survived.
        EXPECT_EQ(d.m().AtomCount, 4);
        EXPECT_EQ(d.m().BondInstrCount, 3);
    }
}

// Each case fills one table too far and expects the refusal to come before anything is written.
TEST(WindowCellGui, RefusedWithoutRoomStaysOpenAndChangesNothing) {
    const struct {
        const char* name;
        std::int64_t atoms, bonds;
        bool option;
        const char* message;
    } cases[] = {
        {"400 atoms", MaxAtoms, 0, false, AtomTableFullMessage},
        {"23 bond rows with the option", 3, MaxBondInstr - 2, true, BondTableFullMessage},
    };
    for (const auto& c : cases) {
        CellDialog d;
        Model& m = d.m();
        // Only the counts are raised; the extra entries hold no data. With the atom table full the
        // command is refused even without the option. With it, 23 rows plus three edges make 26,
        // one more than the 25 that fit.
        m.AtomCount = c.atoms;
        m.BondInstrCount = c.bonds;
        d.setReport("earlier row");
        WindowCell* w = d.open(false);
        // Taken after opening and before the button press, so a difference later could only come
        // from the refused command.
        const std::int64_t searchRange[4] = {m.SearchRange(1), m.SearchRange(2), m.SearchRange(3), m.SearchRange(4)};
        w->RadioButton1->setChecked(c.option);
        w->PushButton1->click();

        ASSERT_EQ(d.t.messages.shown.size(), 1u) << c.name;
        EXPECT_EQ(d.t.messages.shown[0].message, c.message);
        EXPECT_EQ(d.cell(), w) << c.name;
        EXPECT_EQ(m.AtomCount, c.atoms) << c.name;
        EXPECT_EQ(m.BondInstrCount, c.bonds) << c.name;
        EXPECT_EQ(m.ListCount, 0) << c.name;
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(m.SearchRange(k), searchRange[k - 1]) << c.name;
        EXPECT_EQ(d.report(), std::vector<std::string>{"earlier row"}) << c.name;
        EXPECT_TRUE(journal().empty()) << c.name;
    }
}

// A refused Grow in the Choose dialog leaves CommandMode "Grow" while this
// dialog stays open; OK still runs the unit-cell command it was opened for.
TEST(WindowCellGui, RunsTheCommandItWasOpenedForWhateverCommandModeHoldsNow) {
    CellDialog d;
    Model& m = d.m();
    WindowCell* w = d.open(false);
    // Nothing is selected yet, so Grow is refused. The refusal closes no dialog, which is why w
    // can still be used below.
    d.choose()->PushButton7->click();
    ASSERT_EQ(d.t.messages.shown.size(), 1u);
    ASSERT_EQ(m.CommandMode, "Grow");
    ASSERT_EQ(d.cell(), w);
    EXPECT_EQ(w->windowTitle(), "Choose Unit Cell");

    w->PushButton1->click();
    EXPECT_EQ(SortedCodes(m), CellImages);
    // Running the command also puts its own name back into CommandMode, replacing the "Grow" left
    // by the refusal.
    EXPECT_EQ(m.CommandMode, "Choose Unit Cell");
    EXPECT_EQ(d.report().front(), "Selected atoms:");
}
