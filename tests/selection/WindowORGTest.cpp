// The atom-run dialog as the Choose dialog and Calculate > Out-of-plane
// distances open it: its controls, the run it stores and shows, Choose,
// Remove and Plane with their reports, and the repaints.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

#include "RunDialogTestSupport.h"
#include "app/Menu.h"
#include "app/Window1.h"
#include "core/AtomRuns.h"
#include "selection/logic/RunCommands.h"

using namespace ovalyx;
using test::RunDialogApp;

namespace {

// The two fields in run order, as text. A field that shows the right number in another form, such
// as 355501 for 3, therefore fails the comparison.
std::vector<std::string> runFields(WindowORG* w) { return test::Texts({w->TextField1, w->TextField2}); }

// Sets the fields directly, without key events, and does not press OK. The caller clicks
// PushButton1 or sends Return when the run should be used.
void typeRun(WindowORG* w, const char* first, const char* last) {
    w->TextField1->setText(first);
    w->TextField2->setText(last);
}

}  // namespace

TEST(WindowORGGui, OpensForItsCommandBelowTheMainWindowsTop) {
    const struct {
        const char* command;
        const char* question;
        bool planeHint;
    } cases[] = {
        {"Choose", "Which atoms should be added?", false},
        {"Remove", "Which atoms should be removed?", false},
        {"Plane", "Calculate out-of-plane distance for which atoms?", true},
    };
    RunDialogApp t;
    // Neither bare atom numbers nor a run that could be used: 1256504 is atom 12, cell digits 565
    // and operation 4, while the fixture has one operation. The dialog must show the stored ends
    // as they are, since range checks belong to OK.
    t.m().SearchRange(1) = 255501;
    t.m().SearchRange(2) = 1256504;
    // The model is shared by all three turns and the range is set once, so opening the dialog for
    // one command must leave the stored run intact for the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        WindowORG* w = t.openORG(c.command);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(t.m().WindowORGOpen);
        EXPECT_EQ(w->objectName(), "WindowORG");
        EXPECT_EQ(w->size(), QSize(420, 200));
        EXPECT_EQ(w->windowTitle(), c.command);
        EXPECT_EQ(w->PushButton1->text(), c.command);
        EXPECT_TRUE(w->PushButton1->isDefault());
        EXPECT_EQ(w->StaticText4->text(), c.question);
        EXPECT_EQ(w->StaticText7->isVisible(), c.planeHint);
        EXPECT_EQ(w->StaticText7->text(), "Use orient to select plane.");
        EXPECT_EQ(w->StaticText1->text(), "Any atoms in the run will be used.\n ");
        // The assumed 55501 is what follows the atom number: a bare 3 stands for 355501, which is
        // cell digits 555 (no translation) and operation 1.
        EXPECT_EQ(w->StaticText2->text(), "Use the full atom designator code to specify\natoms (assumed to be 55501 if not given).");
        EXPECT_EQ(w->StaticText3->text(), "There are 12 atoms and 1 symmetry elements.");
        EXPECT_EQ(w->StaticText5->text(), "From atom");
        EXPECT_EQ(w->StaticText6->text(), "to atom");
        EXPECT_EQ(w->PushButton2->text(), "Close");
        EXPECT_EQ(w->PushButton3->text(), "Help");
        EXPECT_EQ(runFields(w), (std::vector<std::string>{"255501", "1256504"}));
        // The chain starts at Help and ends at the default button, so tabbing on from the second
        // field reaches Close before OK.
        EXPECT_EQ(test::TabChain(w),
                  (std::vector<QWidget*>{w->PushButton3, w->TextField1, w->TextField2, w->PushButton2, w->PushButton1}));
        const int screen = FirstScreenWidth();
        // The dialog stands at the main window's right edge unless that would push it off the
        // first screen. With that edge at 1000, a screen 1280 wide and a frame of 420, it goes to
        // min(1000, 860) = 860.
        EXPECT_EQ(w->frameGeometry().x(),
                  std::min(t.main().Left() + t.main().Width(), screen - w->frameGeometry().width()));
        EXPECT_EQ(w->frameGeometry().y(), t.main().Top() + 300);
    }
}

TEST(WindowORGGui, OpeningClosesTheOriginAndTargetRunDialog) {
    RunDialogApp t;
    ASSERT_NE(t.openORGTAR("Choose"), nullptr);
    ASSERT_TRUE(t.m().WindowORGTAROpen);
    t.openORG("Choose");
    // Both the model's flag and the window pointer are checked, because either could be left
    // behind when one dialog replaces the other.
    EXPECT_FALSE(t.m().WindowORGTAROpen);
    EXPECT_EQ(t.orgtar(), nullptr);
    EXPECT_TRUE(t.m().WindowORGOpen);
}

TEST(WindowORGGui, CalculatePlaneOpensItForPlane) {
    RunDialogApp t;
    // A disabled Qt action ignores trigger(), so the menu's enabling has to match the loaded
    // structure before the item is used.
    t.main().refreshMenuEnabling();
    t.app->MenuInstance().item("CalculatePlane")->trigger();
    WindowORG* w = t.org();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Plane");
    EXPECT_TRUE(w->StaticText7->isVisible());
}

TEST(WindowORGGui, ChooseAddsTheRunListsTheSelectionAndRepaints) {
    RunDialogApp t;
    // The fixture starts with all twelve atoms selected. Emptying the list makes the codes found
    // later exactly those that Choose added.
    t.m().ListCount = 0;
    t.openDrawings({ToolWindow::Graph, ToolWindow::Key, ToolWindow::Orient});
    WindowORG* w = t.openORG("Choose");
    ASSERT_NE(w, nullptr);
    // Typed in descending order on purpose: OK must exchange the ends before it stores them and
    // writes them back.
    typeRun(w, "7", "3");
    w->activateWindow();
    w->TextField2->setFocus();
    QTest::keyClick(w->TextField2, Qt::Key_Return);  // Enter presses OK
    EXPECT_EQ(runFields(w), (std::vector<std::string>{"3", "7"}));
    // The stored run keeps the bare numbers 3 and 7. Only the list receives full codes, 355501 to
    // 755501.
    EXPECT_EQ(t.m().SearchRange(1), 3);
    EXPECT_EQ(t.m().SearchRange(2), 7);
    const std::vector<std::int64_t> codes = {355501, 455501, 555501, 655501, 755501};
    EXPECT_EQ(test::ListedCodes(t.m()), codes);
    // Each code is right-aligned in eight columns and followed by a comma and a space, hence three
    // spaces before a six-digit code and two before a seven-digit one.
    const std::vector<std::string> rows = {"Selected atoms:", "  355501,   455501,   555501,   655501,   755501"};
    EXPECT_EQ(t.reportRows(), rows);
    EXPECT_EQ(t.journal(), (std::vector<std::string>{"repaint Graph", "repaint Key", "repaint Orient"}));

    // Again: the positions are listed already; the report is rebuilt.
    t.journal().clear();
    // The fields still hold 3 and 7 from the write-back, so this click repeats the same run.
    w->PushButton1->click();
    EXPECT_EQ(test::ListedCodes(t.m()), codes);
    EXPECT_EQ(t.reportRows(), rows);
    // The three drawings are repainted even though the selection did not change.
    EXPECT_EQ(t.journal().size(), 3u);

    // Atom 1 at two translations along a.
    typeRun(w, "155501", "165501");
    w->PushButton1->click();
    // Only the a digit differs, 5 to 6, so the run holds two codes. Atom 1 was not among atoms 3
    // to 7, so both are new: 5 + 2 = 7.
    EXPECT_EQ(t.m().ListCount, 7);
    EXPECT_EQ(t.m().ListADC(6), 155501);
    EXPECT_EQ(t.m().ListADC(7), 165501);

    // The same atom with b from 6 down to 5: no code, nothing added.
    typeRun(w, "156501", "155501");
    w->PushButton1->click();
    EXPECT_EQ(runFields(w), (std::vector<std::string>{"156501", "155501"}));
    // This also shows that the ends were not exchanged as 7 and 3 were. The run 155501 to 156501
    // would hold two codes, and the unlisted 156501 would raise the count to 8.
    EXPECT_EQ(t.m().ListCount, 7);
}

TEST(WindowORGGui, OkNormalisesTheRunAndWritesItBack) {
    // In the third row, 1356504 and 3 name atoms 13 and 3: the ends are exchanged and 13 is cut to
    // the last atom, giving 3 to 12. In the fourth, cutting only the last end gives 1256504 to 12,
    // where b would run from 6 down to 5, so the run is empty and the fields keep the typed text.
    // A fraction is dropped, so 12.9 counts as 12.
    const struct {
        const char* first;
        const char* last;
        std::vector<std::string> shown;
    } cases[] = {
        {"5", "", {"1", "5"}},
        {"", "", {"1", "1"}},
        {"1356504", "3", {"3", "12"}},
        {"1256504", "1356504", {"1256504", "1356504"}},  // no atom in the run: refused as typed
        {"1356504", "1356504", {"12", "12"}},
        {"12.9", "", {"1", "12"}},
        {"-3", "-8", {"1", "1"}},
    };
    RunDialogApp t;
    WindowORG* w = t.openORG("Choose");
    ASSERT_NE(w, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " to " + c.last);
        t.m().ListCount = 0;
        typeRun(w, c.first, c.last);
        w->PushButton1->click();
        EXPECT_EQ(runFields(w), c.shown);
    }
    // 5 with an empty last field is five atoms, not one.
    t.m().ListCount = 0;
    typeRun(w, "5", "");
    w->PushButton1->click();
    EXPECT_EQ(t.m().ListCount, 5);

    // With no atoms the upper limit is 0, below the lower limit of 1. Both ends must settle at 1,
    // not 0, and still be written back.
    t.m().AtomCount = 0;
    typeRun(w, "4", "9");
    w->PushButton1->click();
    EXPECT_EQ(runFields(w), (std::vector<std::string>{"1", "1"}));
}

TEST(WindowORGGui, RemoveTakesTheRunOutAndListsWhatRemains) {
    RunDialogApp t;  // all twelve atoms selected
    t.openDrawings({ToolWindow::Orient});
    WindowORG* w = t.openORG("Remove");
    ASSERT_NE(w, nullptr);
    typeRun(w, "2", "11");
    w->PushButton1->click();
    // Taking 2 to 11 from twelve atoms leaves the first and the last, still in list order.
    EXPECT_EQ(test::ListedCodes(t.m()), (std::vector<std::int64_t>{155501, 1255501}));
    EXPECT_EQ(t.reportRows(), (std::vector<std::string>{"Selected atoms:", "  155501,  1255501"}));
    EXPECT_EQ(t.journal(), (std::vector<std::string>{"repaint Orient"}));
}

TEST(WindowORGGui, PlaneListsTheDistancesBetweenHeaderAndEmptyRowAndRepaints) {
    RunDialogApp t;
    t.openDrawings({ToolWindow::Graph, ToolWindow::Key});
    // This row must be gone afterwards: the comparison below covers the whole report, so Plane has
    // to replace the old rows and not append to them.
    t.m().report().addRow("an older report");
    const std::vector<std::int64_t> selection = test::ListedCodes(t.m());
    WindowORG* w = t.openORG("Plane");
    ASSERT_NE(w, nullptr);
    typeRun(w, "1", "3");
    w->PushButton1->click();

    std::vector<std::string> expected = {"         CODE       x        y        z        distance"};
    // The expected rows come from ApplyAtomRun itself, which gets its run from the model as the
    // click left it. The test thus checks the framing and the stored run, not the distance values.
    for (const std::string& row : test::CoreRows(t.m(), [](Model& m) { ApplyAtomRun(m, "Plane"); }))
        expected.push_back(row);
    expected.push_back("");
    EXPECT_EQ(t.reportRows(), expected);
    ASSERT_EQ(expected.size(), 5u);  // header, three atoms, the empty row
    // The bare 1 appears as its full code, 155501, in eight columns beside the atom's name.
    EXPECT_EQ(expected[1].substr(0, 18), "    C1 (  155501) ");
    EXPECT_EQ(test::ListedCodes(t.m()), selection);  // the selection is unchanged
    EXPECT_EQ(t.journal(), (std::vector<std::string>{"repaint Graph", "repaint Key"}));
}

// OK runs the command of its caption, whatever has set CommandMode since.
TEST(WindowORGGui, OkRunsTheCommandItWasOpenedFor) {
    RunDialogApp t;
    t.m().ListCount = 0;
    WindowORG* w = t.openORG("Choose");
    ASSERT_NE(w, nullptr);
    // Stands for another command changing the shared mode while the dialog is open. OK must set it
    // back to its own command before running.
    t.m().CommandMode = "Grow";
    typeRun(w, "2", "2");
    w->PushButton1->click();
    EXPECT_EQ(t.m().CommandMode, "Choose");
    EXPECT_EQ(test::ListedCodes(t.m()), (std::vector<std::int64_t>{255501}));
    EXPECT_EQ(w->windowTitle(), "Choose");
}

TEST(WindowORGGui, CloseKeepsTheRun) {
    RunDialogApp t;
    WindowORG* w = t.openORG("Choose");
    ASSERT_NE(w, nullptr);
    typeRun(w, "4", "6");
    w->PushButton1->click();
    // The window is gone after this click, so w must not be used again until openORG assigns it
    // anew.
    w->PushButton2->click();
    EXPECT_FALSE(t.m().WindowORGOpen);
    EXPECT_EQ(t.org(), nullptr);
    w = t.openORG("Remove");
    ASSERT_NE(w, nullptr);
    // The run lives in the model's SearchRange, not in the window, so 4 to 6 entered for Choose
    // reappears when the dialog opens for Remove.
    EXPECT_EQ(runFields(w), (std::vector<std::string>{"4", "6"}));
}

namespace {
// Enters the run through key events, as a user would, where typeRun sets the text directly. Focus
// moves from the first field to the second, which is left focused for a following Return.
void retypeRun(WindowORG* w, const char* first, const char* last) {
    QApplication::setActiveWindow(w);
    for (auto [field, text] : {std::pair{w->TextField1, first}, std::pair{w->TextField2, last}}) {
        field->setFocus();
        field->selectAll();
        // Deletes the selected old text first. This also leaves the field empty when the new text
        // is empty, as no keys follow then.
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, QString::fromLatin1(text));
    }
}
}  // namespace

// A run over every cell and every operation number on the fixture's 12
// atoms and one operation is 12000 codes: refused with its size and the
// limit for each command, before anything is stored, listed or reported.
TEST(WindowORGGui, ARunTooLongIsRefusedAndNothingChanges) {
    for (const char* command : {"Choose", "Remove", "Plane"}) {
        SCOPED_TRACE(command);
        // A new application for each command, so the single message counted below belongs to this
        // refusal and the earlier turn cannot have changed the selection.
        RunDialogApp t;
        // An open drawing is needed for the empty journal below to mean anything: without one, a
        // wrongly requested repaint might leave no trace.
        t.openDrawings({ToolWindow::Graph});
        t.m().report().addRow("an older report");
        const std::vector<std::int64_t> selection = test::ListedCodes(t.m());
        const std::int64_t stored[2] = {t.m().SearchRange(1), t.m().SearchRange(2)};
        WindowORG* w = t.openORG(command);
        ASSERT_NE(w, nullptr);
        // The cell digits run from 000 to 999 and only operation 1 exists, so the size is 12 atoms
        // x 1000 cells x 1 operation = 12000.
        retypeRun(w, "100001", "1299999");
        QTest::keyClick(w->TextField2, Qt::Key_Return);
        // Must stop the test on failure, since the next check reads the first message.
        ASSERT_EQ(t.messages.shown.size(), 1u);
        EXPECT_EQ(t.messages.shown[0].message,
                  "The run from 100001 to 1299999 holds 12000 atom codes; at most 1000 can be used at once.");
        EXPECT_EQ(runFields(w), (std::vector<std::string>{"100001", "1299999"}));
        EXPECT_EQ(t.m().SearchRange(1), stored[0]);
        EXPECT_EQ(t.m().SearchRange(2), stored[1]);
        EXPECT_EQ(test::ListedCodes(t.m()), selection);
        EXPECT_EQ(t.reportRows().back(), "an older report");
        EXPECT_TRUE(t.journal().empty());
    }
}

// A run whose codes name no atom (operation 2 of 1) says so once; a run
// that ends on such a code goes on with the codes that do name atoms.
TEST(WindowORGGui, CodesThatNameNoAtomAreSkippedWithOneMessage) {
    // A run of one code is reported as a code, a longer empty one as a run. The last row covers
    // atoms 1 and 2 with operations 1 to 99: only operation 1 exists, so 155501 and 255501 are
    // listed, yet the end 255599 is still reported.
    const struct {
        const char *first, *last;
        std::vector<std::int64_t> listed;
        const char* message;
    } cases[] = {
        {"155502", "155502", {}, "The code 155502 names no atom: there are 12 atoms and 1 symmetry operations."},
        {"155502", "355599", {}, "The run from 155502 to 355599 holds no atom of the structure."},
        {"155501", "255599", {155501, 255501},
         "The code 255599 names no atom: there are 12 atoms and 1 symmetry operations."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.last);
        RunDialogApp t;
        t.m().ListCount = 0;
        WindowORG* w = t.openORG("Choose");
        ASSERT_NE(w, nullptr);
        retypeRun(w, c.first, c.last);
        QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        EXPECT_EQ(test::ListedCodes(t.m()), c.listed);
        ASSERT_EQ(t.messages.shown.size(), 1u);
        EXPECT_EQ(t.messages.shown[0].message, c.message);
    }
}

// A run field takes one number or nothing: text that is anything else is
// refused with a message naming the field, before anything is stored,
// listed or reported, and the typed text stays.
TEST(WindowORGGui, RunFieldThatIsNotOneNumberIsRefused) {
    // Each row has exactly one bad field, so the message must name that one. The empty last field
    // beside 3,5 is allowed, and 0x10 must not be read as a hexadecimal 16.
    const struct {
        const char *first, *last, *field;
    } cases[] = {
        {"abc", "5", "The \"From atom\""},
        {"3,5", "", "The \"From atom\""},
        {"1", "12x", "The \"to atom\""},
        {"1", "0x10", "The \"to atom\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " to " + c.last);
        RunDialogApp t;
        t.openDrawings({ToolWindow::Graph});
        t.m().report().addRow("an older report");
        const std::vector<std::int64_t> selection = test::ListedCodes(t.m());
        // Taken before the dialog opens, so a change made either by opening it or by the refused
        // OK would show.
        const std::int64_t stored[2] = {t.m().SearchRange(1), t.m().SearchRange(2)};
        WindowORG* w = t.openORG("Choose");
        ASSERT_NE(w, nullptr);
        retypeRun(w, c.first, c.last);
        QTest::keyClick(w->TextField2, Qt::Key_Return);
        ASSERT_EQ(t.messages.shown.size(), 1u);
        // The common ending comes from the program's own constant, so this checks which field is
        // named and not the wording of the rest.
        EXPECT_EQ(t.messages.shown[0].message, std::string(c.field) + RunFieldTakes);
        EXPECT_EQ(runFields(w), (std::vector<std::string>{c.first, c.last}));
        EXPECT_EQ(t.m().SearchRange(1), stored[0]);
        EXPECT_EQ(t.m().SearchRange(2), stored[1]);
        EXPECT_EQ(test::ListedCodes(t.m()), selection);
        EXPECT_EQ(t.reportRows().back(), "an older report");
        EXPECT_TRUE(t.journal().empty());
    }
}
