// The Choose dialog as the main window and the user drive it: its opening
// and placement, the method buttons with the dialogs each closes and opens,
// the Grow refusal, Clear All, and the dialogs its closing takes along.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

#include "app/AppTestSupport.h"
#include "app/Menu.h"
#include "selection/WindowCell.h"
#include "selection/WindowChoose.h"

using namespace ovalyx;
using test::FakeToolWindow;
using test::SomeFakeWindows;
using test::TestApp;

namespace {
using Journal = std::vector<std::string>;
// The same log serves the whole test program, so each test clears it after its own setup.
Journal& journal() { return FakeToolWindow::journal(); }

// Gives null when no Choose dialog is open, which the closing test uses as its proof that the
// dialog is gone.
WindowChoose* chooseWindow(TestApp& t) {
    return dynamic_cast<WindowChoose*>(t.app->registry().instance(ToolWindow::Choose));
}
// The cast succeeds only for the real dialog. A test that fakes ToolWindow::Cell must therefore
// look at the journal instead.
WindowCell* cellWindow(TestApp& t) { return dynamic_cast<WindowCell*>(t.app->registry().instance(ToolWindow::Cell)); }
}  // namespace

TEST(WindowChooseGui, OpensFromTheMainWindowTitledByTheCommandWithItsDefaultButton) {
    SomeFakeWindows fakes{ToolWindow::ORG, ToolWindow::Graph, ToolWindow::HelpADC};
    TestApp t;
    const int screen = FirstScreenWidth();
    // Both placements need this width. Later the main window sits at x = 20 and is 200 wide, so
    // the 350-wide dialog runs from about 220 to 570 and must fit without being pulled back.
    ASSERT_GT(screen, 600);
    // The main window's right edge lands 100 short of the screen's edge, too little for a dialog
    // 350 wide, so the pull-back has to act.
    t.main().move(screen - 300, 40);
    t.main().resize(200, 300);
    t.m().AtomCount = 1;
    t.app->registry().show(ToolWindow::Graph);
    t.app->registry().show(ToolWindow::HelpADC);
    journal().clear();

    t.main().PushButtonChoose->click();
    WindowChoose* w = chooseWindow(t);
    ASSERT_NE(w, nullptr);
    // ORG is faked too but was never opened, so it leaves no entry: only windows that are open get
    // closed.
    EXPECT_EQ(journal(), (Journal{"close Graph", "close HelpADC"}));
    EXPECT_TRUE(t.m().WindowChooseOpen);
    EXPECT_EQ(w->objectName(), "WindowChoose");
    EXPECT_EQ(w->windowTitle(), "Choose");
    EXPECT_EQ(w->size(), QSize(350, 275));
    // The default button follows the command: PushButton3 for Choose, PushButton4 for Remove. It
    // decides what Enter does.
    EXPECT_TRUE(w->PushButton3->isDefault());
    EXPECT_FALSE(w->PushButton4->isDefault());
    // Against the main window's right edge, pulled back onto the first screen.
    EXPECT_EQ(w->frameGeometry().right() + 1, screen);
    EXPECT_EQ(w->frameGeometry().y(), t.main().Top());

    const struct {
        QPushButton* button;
        const char* caption;
    } captions[] = {{w->PushButton3, "Choose"}, {w->PushButton4, "Remove"}, {w->PushButton5, "Choose"},
                    {w->PushButton6, "Remove"}, {w->PushButton7, "Grow"},   {w->PushButton8, "Choose"},
                    {w->PushButton9, "Remove"}, {w->PushButton1, "Clear All"}, {w->PushButton2, "Close"}};
    for (const auto& c : captions) EXPECT_EQ(c.button->text(), c.caption) << c.button->objectName().toStdString();
    EXPECT_EQ(w->GroupBox1->title(), "Atom Numbers");
    EXPECT_EQ(w->GroupBox2->title(), "Distances");
    EXPECT_EQ(w->GroupBox5->title(), "Unit Cell");
    EXPECT_EQ(w->StaticText2->text(), "Save before trying Unit Cell ");

    // Select > Remove: a fresh dialog titled "Remove", where Enter presses
    // the atom-number Remove.
    t.main().move(20, 40);
    // Triggering a disabled menu action does nothing, so the enabling is brought up to date with
    // the model first.
    t.main().refreshMenuEnabling();
    t.app->MenuInstance().item("SelectRemove")->trigger();
    w = chooseWindow(t);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Remove");
    EXPECT_EQ(w->frameGeometry().x(), t.main().Left() + t.main().Width());
    EXPECT_FALSE(w->PushButton3->isDefault());
    EXPECT_TRUE(w->PushButton4->isDefault());
    journal().clear();
    // The key goes to the dialog itself, not to a button, so the result depends on which button is
    // the default.
    QTest::keyClick(w, Qt::Key_Return);
    EXPECT_EQ(journal(), Journal{"open ORG"});
    EXPECT_EQ(t.m().CommandMode, "Remove");
}

// One Choose dialog serves all the cases in turn, which also shows that no method button closes or
// retitles it.
TEST(WindowChooseGui, EachMethodButtonClosesTheSelectionDialogsAndOpensItsOwn) {
    SomeFakeWindows fakes{ToolWindow::ORG, ToolWindow::ORGTAR, ToolWindow::Cell, ToolWindow::HelpADC};
    TestApp t;
    t.m().ListCount = 1;  // Grow has atoms to grow from
    // The two lists differ in the help window: the methods that open ORG or ORGTAR leave it open,
    // while the Unit Cell buttons close it, and do so before Cell.
    const Journal closeRunDialogs = {"close ORG", "close ORGTAR", "close Cell"};
    const Journal closeForCell = {"close ORG", "close ORGTAR", "close HelpADC", "close Cell"};
    // The list is taken by value, so adding the last entry leaves the shared lists unchanged for
    // the next case.
    auto then = [](Journal j, const char* last) {
        j.push_back(last);
        return j;
    };
    // Buttons are named rather than pointed to because this table is built before the dialog
    // exists.
    const struct {
        const char* button;
        const char* command;
        Journal expected;
        bool helpStays;
    } cases[] = {
        {"PushButton3", "Choose", then(closeRunDialogs, "open ORG"), true},
        {"PushButton4", "Remove", then(closeRunDialogs, "open ORG"), true},
        {"PushButton5", "Choose", then(closeRunDialogs, "open ORGTAR"), true},
        {"PushButton6", "Remove", then(closeRunDialogs, "open ORGTAR"), true},
        {"PushButton7", "Grow", then(closeRunDialogs, "open ORGTAR"), true},
        {"PushButton8", "Choose Unit Cell", then(closeForCell, "open Cell"), false},
        {"PushButton9", "Remove Unit Cell", then(closeForCell, "open Cell"), false},
    };
    WindowRegistry& r = t.app->registry();
    // Must be set before the dialog is shown, because the title is taken from it at opening.
    t.m().CommandMode = "Choose";
    r.show(ToolWindow::Choose);
    for (const auto& c : cases) {
        // The previous case closed some of these, so all four are shown again. Clearing afterwards
        // leaves only the entries of the click.
        for (ToolWindow w : {ToolWindow::ORG, ToolWindow::ORGTAR, ToolWindow::Cell, ToolWindow::HelpADC}) r.show(w);
        journal().clear();
        chooseWindow(t)->findChild<QPushButton*>(c.button)->click();
        EXPECT_EQ(journal(), c.expected) << c.button;
        EXPECT_EQ(t.m().CommandMode, c.command) << c.button;
        EXPECT_EQ(t.m().WindowHelpADCOpen, c.helpStays) << c.button;
        EXPECT_TRUE(t.m().WindowChooseOpen) << c.button;
        EXPECT_EQ(chooseWindow(t)->windowTitle(), "Choose") << c.button;  // set only at opening
        // Each click closes ORGTAR before opening its own dialog, so it is open here only for the
        // three buttons that lead to it.
        if (t.m().WindowORGTAROpen) {
            // Moved below this dialog, 300 under the main window's top.
            EXPECT_EQ(r.instance(ToolWindow::ORGTAR)->pos().y(), t.main().Top() + 300) << c.button;
        }
    }
}

// The command name is stored before the check for selected atoms, and the check comes before any
// window is closed. A refusal therefore changes CommandMode and nothing else.
TEST(WindowChooseGui, GrowWithoutSelectedAtomsIsRefusedButLeavesTheCommandGrow) {
    SomeFakeWindows fakes{ToolWindow::ORG, ToolWindow::ORGTAR, ToolWindow::HelpADC};
    TestApp t;
    t.main().PushButtonChoose->click();
    WindowChoose* w = chooseWindow(t);
    ASSERT_NE(w, nullptr);
    w->PushButton5->click();  // the origin and target-run dialog for Choose
    t.app->registry().show(ToolWindow::HelpADC);
    // Both windows are open by now, so a close made before the refusal would show up in the
    // journal.
    journal().clear();

    w->PushButton7->click();
    ASSERT_EQ(t.messages.shown.size(), 1u);
    EXPECT_EQ(t.messages.shown[0].message,
              "No atoms have already been selected so there are no atoms from which to grow. Use a different method "
              "to first choose some atoms.");
    EXPECT_FALSE(t.messages.shown[0].threeButtons);
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(t.m().CommandMode, "Grow");
    EXPECT_TRUE(t.m().WindowORGTAROpen);
    EXPECT_TRUE(t.m().WindowHelpADCOpen);
    EXPECT_EQ(chooseWindow(t), w);
}

TEST(WindowChooseGui, ClearAllEmptiesTheListAndReportsItWithoutRepainting) {
    SomeFakeWindows fakes{ToolWindow::Graph, ToolWindow::Key, ToolWindow::Orient};
    TestApp t;
    t.main().PushButtonChoose->click();
    for (ToolWindow w : {ToolWindow::Graph, ToolWindow::Key, ToolWindow::Orient}) t.app->registry().show(w);
    Model& m = t.m();
    // Three codes are counted but only the first is filled in, which is enough to show that
    // clearing leaves the stored codes alone.
    m.ListCount = 3;
    m.ListADC(1) = 155501;
    t.main().report().addRow("earlier row");
    // A name none of this dialog's buttons sets, so any write to CommandMode by Clear All would be
    // noticed.
    m.CommandMode = "Distances";
    journal().clear();

    chooseWindow(t)->PushButton1->click();
    EXPECT_EQ(m.ListCount, 0);
    EXPECT_EQ(m.ListADC(1), 155501);  // only the count changes
    // The earlier row is gone: the report is rewritten as the heading with no codes under it.
    EXPECT_EQ(test::Rows(t.main().report()), Journal{"Selected atoms:"});
    // All three drawing windows are open, so a repaint would have been recorded. The drawings keep
    // showing the old selection until something else repaints them.
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(m.CommandMode, "Distances");
    EXPECT_TRUE(m.WindowChooseOpen);
}

TEST(WindowChooseGui, ClosingTakesTheDialogsOpenedFromItAndTheHelpWindowAlong) {
    SomeFakeWindows fakes{ToolWindow::ORG, ToolWindow::ORGTAR, ToolWindow::Cell, ToolWindow::HelpADC,
                          ToolWindow::Graph};
    TestApp t;
    WindowRegistry& r = t.app->registry();
    // The Close button and the window's own close must have the same effect, so both passes expect
    // the same journal.
    for (bool byCloseBox : {false, true}) {
        t.main().PushButtonChoose->click();
        // Opened in the reverse of the order in which they are expected to close. The
        // method-button test opens them the other way round and still sees ORG, ORGTAR, Cell, so
        // the order is fixed and does not follow the opening.
        for (ToolWindow w : {ToolWindow::HelpADC, ToolWindow::Cell, ToolWindow::ORGTAR, ToolWindow::ORG,
                             ToolWindow::Graph})
            r.show(w);
        journal().clear();
        if (byCloseBox)
            chooseWindow(t)->close();
        else
            chooseWindow(t)->PushButton2->click();
        EXPECT_EQ(journal(), (Journal{"close ORG", "close ORGTAR", "close Cell", "close HelpADC"})) << byCloseBox;
        EXPECT_FALSE(t.m().WindowChooseOpen);
        EXPECT_EQ(chooseWindow(t), nullptr);
        EXPECT_TRUE(t.m().WindowGraphOpen);
        // Graph does not belong to the dialog and outlives it, so it is closed here to let the
        // second pass start as the first did.
        r.close(ToolWindow::Graph);
    }
}

TEST(WindowChooseGui, UnitCellButtonsOpenTheUnitCellDialogWithOrWithoutItsOption) {
    SomeFakeWindows fakes{ToolWindow::HelpADC};
    TestApp t;
    t.main().PushButtonChoose->click();
    WindowChoose* w = chooseWindow(t);
    ASSERT_NE(w, nullptr);

    w->PushButton9->click();
    WindowCell* cell = cellWindow(t);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->windowTitle(), "Remove Unit Cell");
    EXPECT_EQ(cell->PushButton1->text(), "Remove");
    // isHidden() reports whether the button itself was hidden, whatever the state of its parent,
    // so the check concerns the option and not the dialog.
    EXPECT_TRUE(cell->RadioButton1->isHidden());

    w->PushButton8->click();
    ASSERT_NE(cellWindow(t), nullptr);
    EXPECT_NE(cellWindow(t), cell);  // opened anew
    // The earlier pointer belongs to the replaced dialog, so the checks below need the new one.
    cell = cellWindow(t);
    EXPECT_EQ(cell->windowTitle(), "Choose Unit Cell");
    EXPECT_EQ(cell->PushButton1->text(), "Choose");
    EXPECT_FALSE(cell->RadioButton1->isHidden());
    // The option starts off at each opening; the origin atom and edges are kept only when the user
    // asks for them.
    EXPECT_FALSE(cell->RadioButton1->isChecked());
    EXPECT_EQ(t.m().CommandMode, "Choose Unit Cell");
}
