// The origin and target-run dialog as the main window opens it and the user
// drives it: its controls, the runs it stores and shows, the reports of the
// five commands and the drawings it repaints.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

#include "RunDialogTestSupport.h"
#include "app/Window1.h"
#include "core/ADC.h"
#include "selection/WindowChoose.h"
#include "selection/logic/RunCommands.h"

using namespace ovalyx;
using test::RunDialogApp;

namespace {

void typeRuns(WindowORGTAR* w, const char* f1, const char* f2, const char* f3, const char* f4, const char* distance) {
    w->TextField1->setText(f1);
    w->TextField2->setText(f2);
    w->TextField3->setText(f3);
    w->TextField4->setText(f4);
    w->TextField5->setText(distance);
}

std::vector<std::string> runFields(WindowORGTAR* w) {
    return test::Texts({w->TextField1, w->TextField2, w->TextField3, w->TextField4});
}

std::vector<std::int64_t> searchRange(const Model& m) {
    return {m.SearchRange(1), m.SearchRange(2), m.SearchRange(3), m.SearchRange(4)};
}

QString labelText(WindowORGTAR* w, const char* name) { return w->findChild<QLabel*>(name)->text(); }

}  // namespace

TEST(WindowORGTARGui, DistancesOpensWithTheStoredInstructionAndTheDesignedControls) {
    RunDialogApp t;
    t.m().SearchRange(1) = 155501;
    t.m().SearchRange(2) = 1255501;
    t.m().SearchRange(3) = 1;
    t.m().SearchRange(4) = 12;
    t.m().SearchMaxDistance = 1.75f;
    t.main().PushButtonDistances->click();
    WindowORGTAR* w = t.orgtar();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(t.m().WindowORGTAROpen);

    EXPECT_EQ(w->objectName(), "WindowORGTAR");
    EXPECT_EQ(w->size(), QSize(430, 325));
    EXPECT_EQ(w->windowTitle(), "Distances");
    EXPECT_EQ(w->PushButton1->text(), "Distances");
    EXPECT_TRUE(w->PushButton1->isDefault());
    EXPECT_FALSE(w->Label1->isVisible());  // no hint for Distances
    EXPECT_EQ(w->Label1->font().pointSize(), 10);
    EXPECT_TRUE(w->PushButton3->isVisible());
    EXPECT_EQ(runFields(w), (std::vector<std::string>{"155501", "1255501", "1", "12"}));
    EXPECT_EQ(w->TextField5->text(), "1.75");
    EXPECT_EQ(w->StaticText3->text(), "There are 12 atoms and 1 symmetry elements.");

    const std::pair<const char*, const char*> labels[] = {
        {"StaticText1",
         "Any atoms in the target-run that are within the given\ndistance of any atoms in the origin-run will be used.\n "},
        {"StaticText2", "Use the full atom designator code to specify\nORIGIN atoms (assumed to be 55501 if not given)."},
        {"StaticText4", "Which atoms belong to the ORIGIN-run?"},
        {"StaticText5", "From atom"},
        {"StaticText6", "to atom"},
        {"StaticText7", "Which atoms belong to the TARGET-run?"},
        {"StaticText8", "From atom"},
        {"StaticText9", "to atom"},
        {"StaticText10", "Maximum distance"},
        {"StaticText11", "\u00C5ngstroms (100 pm)"},
        {"Label1", "Use distances command first to decide maximum bond distance."},
    };
    for (const auto& [name, text] : labels) EXPECT_EQ(labelText(w, name), QString::fromUtf8(text)) << name;
    const std::pair<const char*, const char*> buttons[] = {{"PushButton2", "Close"}, {"PushButton3", "Help"}};
    for (const auto& [name, text] : buttons) EXPECT_EQ(w->findChild<QPushButton*>(name)->text(), text) << name;
    for (const char* name : {"TextField1", "TextField2", "TextField3", "TextField4", "TextField5"})
        EXPECT_NE(w->findChild<QLineEdit*>(name), nullptr) << name;

    // Keyboard order: Help, the five fields, Close, OK.
    EXPECT_EQ(test::TabChain(w), (std::vector<QWidget*>{w->PushButton3, w->TextField1, w->TextField2, w->TextField3,
                                                        w->TextField4, w->TextField5, w->PushButton2, w->PushButton1}));

    EXPECT_EQ(w->focusWidget(), w->TextField1);

    // Against the main window's right edge, at its top.
    const int screen = FirstScreenWidth();
    EXPECT_EQ(w->frameGeometry().x(), std::min(t.main().Left() + t.main().Width(), screen - w->frameGeometry().width()));
    EXPECT_EQ(w->frameGeometry().y(), t.main().Top());

    // Angles from the main window closes it and opens it anew, with the hint.
    t.main().PushButtonAngles->click();
    w = t.orgtar();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Angles");
    EXPECT_EQ(w->PushButton1->text(), "Angles");
    EXPECT_TRUE(w->Label1->isVisible());
}

TEST(WindowORGTARGui, OkStoresTheNormalisedRunsAndWritesThemBack) {
    const struct {
        const char* typed[5];
        std::vector<std::string> shown;
        std::vector<std::int64_t> stored;
    } cases[] = {
        {{"3", "7", "1", "12", "1.5"}, {"3", "7", "1", "12"}, {3, 7, 1, 12}},
        {{"7", "3", "12", "1", "1.5"}, {"3", "7", "1", "12"}, {3, 7, 1, 12}},
        {{"4", "", "5", "", "1.5"}, {"1", "4", "1", "5"}, {1, 4, 1, 5}},
        {{"", "", "", "", "1.5"}, {"1", "1", "1", "1"}, {1, 1, 1, 1}},
        // Atom 13 of 12: the codes are exchanged, then the 13 becomes the bare 12.
        {{"1356504", "3", "1356504", "", "1.5"}, {"3", "12", "1", "12"}, {3, 12, 1, 12}},
        {{"1256504", "3", "1256504", "", "1.5"}, {"3", "1256504", "1", "12"}, {3, 1256504, 1, 12}},
        {{"12.9", "12.9", "2.5", "3.99", "1.5"}, {"12", "12", "2", "3"}, {12, 12, 2, 3}},
        {{"9955501", "9955501", "99", "99", "1.5"}, {"12", "12", "12", "12"}, {12, 12, 12, 12}},
        {{"-4", "-2", "-1", "3", "1.5"}, {"1", "1", "1", "3"}, {1, 1, 1, 3}},
        {{"1e40", "99999999999999999999", "1e40", "", "1.5"}, {"12", "12", "1", "12"}, {12, 12, 1, 12}},
    };
    RunDialogApp t;
    WindowORGTAR* w = t.openORGTAR("Distances");
    ASSERT_NE(w, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed[0]) + " " + c.typed[1] + " " + c.typed[2] + " " + c.typed[3]);
        typeRuns(w, c.typed[0], c.typed[1], c.typed[2], c.typed[3], c.typed[4]);
        w->PushButton1->click();
        EXPECT_EQ(runFields(w), c.shown);
        EXPECT_EQ(searchRange(t.m()), c.stored);
        EXPECT_EQ(t.m().SearchMaxDistance, 1.5f);
        EXPECT_TRUE(t.m().WindowORGTAROpen);  // the dialog stays open
    }

    // The same atom in both codes: no exchange, and the b digit runs from 6
    // down to 5, so there is no origin image: the message says so and
    // nothing changes, the report included.
    t.messages.shown.clear();
    const std::vector<std::string> before = t.reportRows();
    typeRuns(w, "156501", "155501", "1", "12", "1.5");
    w->PushButton1->click();
    EXPECT_EQ(runFields(w), (std::vector<std::string>{"156501", "155501", "1", "12"}));
    EXPECT_EQ(t.reportRows(), before);
    ASSERT_EQ(t.messages.shown.size(), 1u);
    EXPECT_EQ(t.messages.shown[0].message, "The run from 156501 to 155501 holds no atom of the structure.");
}

TEST(WindowORGTARGui, WithNoAtomsTheRunsBecomeOneToOneAndZeroToZero) {
    RunDialogApp t;
    t.m().AtomCount = 0;
    WindowORGTAR* w = t.openORGTAR("Distances");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->StaticText3->text(), "There are 0 atoms and 1 symmetry elements.");
    typeRuns(w, "3", "7", "3", "7", "2");
    w->PushButton1->click();
    EXPECT_EQ(runFields(w), (std::vector<std::string>{"1", "1", "0", "0"}));
    EXPECT_EQ(searchRange(t.m()), (std::vector<std::int64_t>{1, 1, 0, 0}));
    EXPECT_TRUE(t.reportRows().empty());
}

TEST(WindowORGTARGui, DistancesAndAnglesReportTheSearchRowsOnlyAndRepaintNothing) {
    for (const char* command : {"Distances", "Angles", "angles"}) {
        SCOPED_TRACE(command);
        RunDialogApp t;
        t.openDrawings({ToolWindow::Graph, ToolWindow::Key, ToolWindow::Orient});
        WindowORGTAR* w = t.openORGTAR(command);
        ASSERT_NE(w, nullptr);
        t.m().report().addRow("an older report");
        const std::int64_t listed = t.m().ListCount;
        typeRuns(w, "1", "7", "1", "12", "1.5");
        // Enter in a field presses the default button.
        w->activateWindow();
        w->TextField5->setFocus();
        QTest::keyClick(w->TextField5, Qt::Key_Return);

        const std::vector<std::string> expected = test::CoreRows(t.m(), [](Model& m) { RunNeighborSearch(m); });
        const std::vector<std::string> rows = t.reportRows();
        EXPECT_EQ(rows, expected);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front(), "                CODE       x        y        z");
        EXPECT_EQ(std::count(rows.begin(), rows.end(), "Selected atoms:"), 0);
        const bool angles = std::any_of(rows.begin(), rows.end(),
                                        [](const std::string& r) { return r.rfind("Angle around", 0) == 0; });
        EXPECT_EQ(angles, std::string(command) != "Distances");
        EXPECT_EQ(t.m().ListCount, listed);
        EXPECT_TRUE(t.journal().empty());  // no drawing repainted
    }
}

TEST(WindowORGTARGui, ChooseRemoveAndGrowListTheSelectionAndRepaintTheOpenDrawings) {
    RunDialogApp t;
    t.m().ListCount = 0;
    t.openDrawings({ToolWindow::Graph, ToolWindow::Key, ToolWindow::Orient});
    const std::vector<std::string> allThree = {"repaint Graph", "repaint Key", "repaint Orient"};

    // Choose the neighbours of C1 within 1.5 Å: C2 and C6 of the ring, O1.
    WindowORGTAR* w = t.openORGTAR("Choose");
    ASSERT_NE(w, nullptr);
    typeRuns(w, "1", "", "1", "12", "1.5");
    w->PushButton1->click();
    EXPECT_EQ(runFields(w), (std::vector<std::string>{"1", "1", "1", "12"}));
    EXPECT_EQ(test::ListedCodes(t.m()), (std::vector<std::int64_t>{255501, 655501, 755501}));
    EXPECT_EQ(t.reportRows(), (std::vector<std::string>{"Selected atoms:", "  255501,   655501,   755501"}));
    EXPECT_EQ(t.journal(), allThree);

    // Remove them again around C1, with only the key window open.
    t.windows().close(ToolWindow::Graph);
    t.windows().close(ToolWindow::Orient);
    t.journal().clear();
    w = t.openORGTAR("Remove");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(runFields(w), (std::vector<std::string>{"1", "1", "1", "12"}));  // the run stored last
    w->PushButton1->click();
    EXPECT_EQ(t.m().ListCount, 0);
    EXPECT_EQ(t.reportRows(), (std::vector<std::string>{"Selected atoms:"}));
    EXPECT_EQ(t.journal(), (std::vector<std::string>{"repaint Key"}));

    // Grow from C1, with only atoms 1 to 5 serving as origins: C6, O1 and
    // the hydrogen atoms are reached but grow no further.
    t.m().ListCount = 1;
    t.m().ListADC(1) = 155501;
    for (int k = 1; k <= 3; ++k) t.m().ListXYZ(k, 1) = t.m().AtomXYZ(k, 1);
    t.journal().clear();
    w = t.openORGTAR("Grow");
    ASSERT_NE(w, nullptr);
    typeRuns(w, "1", "5", "1", "12", "1.45");
    w->PushButton1->click();
    EXPECT_EQ(runFields(w), (std::vector<std::string>{"1", "5", "1", "12"}));
    // The search keeps the origin run in full codes; every image of atoms 1 to 5 served.
    EXPECT_EQ(t.m().SearchRange(1), 155501);
    EXPECT_EQ(t.m().SearchRange(2), 555501);
    EXPECT_EQ(test::ListedCodes(t.m()), (std::vector<std::int64_t>{155501, 255501, 655501, 755501, 355501, 955501,
                                                                   455501, 1055501, 555501, 855501, 1155501}));
    EXPECT_EQ(t.reportRows(), test::SelectionRows(t.m()));
    EXPECT_EQ(t.reportRows().front(), "Selected atoms:");
    EXPECT_EQ(t.journal(), (std::vector<std::string>{"repaint Key"}));

    // The next opening shows the full codes.
    w = t.openORGTAR("Grow");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(runFields(w), (std::vector<std::string>{"155501", "555501", "1", "12"}));
}

TEST(WindowORGTARGui, GrowOpensWithItsOwnTextsAndNoHelp) {
    RunDialogApp t;
    WindowORGTAR* w = t.openORGTAR("Grow");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Grow");
    EXPECT_EQ(w->PushButton1->text(), "Grow");
    EXPECT_EQ(w->StaticText1->text(), "Grow selects atoms within the specified distance of previously selected atoms.");
    EXPECT_EQ(w->StaticText2->text(),
              "Translations and symmetry are ignored for ORIGIN atoms so the selection can propagate.");
    EXPECT_FALSE(w->PushButton3->isVisible());
    EXPECT_TRUE(w->Label1->isVisible());

    for (const char* command : {"Choose", "Remove"}) {
        w = t.openORGTAR(command);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), command);
        EXPECT_EQ(w->PushButton1->text(), command);
        EXPECT_TRUE(w->PushButton3->isVisible());
        EXPECT_TRUE(w->Label1->isVisible());
        EXPECT_TRUE(w->StaticText1->text().startsWith("Any atoms in the target-run"));
    }
}

// The Choose dialog refuses Grow with an empty selection but leaves
// CommandMode at "Grow" while this dialog stays open for Choose.
TEST(WindowORGTARGui, ACommandChangedWhileOpenShowsAtTheNextActivationAndRunsAtOk) {
    RunDialogApp t;
    t.openDrawings({ToolWindow::Graph});
    WindowORGTAR* w = t.openORGTAR("Choose");
    ASSERT_NE(w, nullptr);
    test::Activate(w);
    EXPECT_EQ(w->windowTitle(), "Choose");

    test::Activate(&t.main());
    t.m().CommandMode = "Grow";
    t.m().ListCount = 0;
    EXPECT_EQ(w->windowTitle(), "Choose");  // nothing changes before the dialog is active again
    test::Activate(w);
    ASSERT_TRUE(w->isActiveWindow());
    EXPECT_EQ(w->windowTitle(), "Grow");
    EXPECT_EQ(w->PushButton1->text(), "Grow");
    EXPECT_TRUE(w->Label1->isVisible());
    EXPECT_TRUE(w->PushButton3->isVisible());  // the texts stay as opened
    EXPECT_TRUE(w->StaticText1->text().startsWith("Any atoms in the target-run"));

    t.journal().clear();
    typeRuns(w, "1", "12", "1", "12", "1.5");
    w->PushButton1->click();
    EXPECT_EQ(t.reportRows(), (std::vector<std::string>{"Selected atoms:"}));
    EXPECT_EQ(t.m().ListCount, 0);
    EXPECT_EQ(t.m().SearchRange(1), 155501);  // Grow's full codes
    EXPECT_EQ(t.journal(), (std::vector<std::string>{"repaint Graph"}));

    // Distances while open: the hint goes at the next activation.
    test::Activate(&t.main());
    t.m().CommandMode = "Distances";
    test::Activate(w);
    EXPECT_EQ(w->windowTitle(), "Distances");
    EXPECT_FALSE(w->Label1->isVisible());
}

TEST(WindowORGTARGui, CloseKeepsTheInstructionForTheNextOpening) {
    RunDialogApp t;
    WindowORGTAR* w = t.openORGTAR("Distances");
    ASSERT_NE(w, nullptr);
    typeRuns(w, "2", "4", "3", "9", "2.25");
    w->PushButton1->click();
    w->PushButton2->click();
    EXPECT_FALSE(t.m().WindowORGTAROpen);
    EXPECT_EQ(t.orgtar(), nullptr);
    EXPECT_EQ(searchRange(t.m()), (std::vector<std::int64_t>{2, 4, 3, 9}));

    w = t.openORGTAR("Angles");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(runFields(w), (std::vector<std::string>{"2", "4", "3", "9"}));
    EXPECT_EQ(w->TextField5->text(), "2.25");
}

// The same road through the real Choose dialog: Distances "Choose" opens
// this dialog below it, and Grow refused for an empty selection leaves it
// open under the command "Grow".
TEST(WindowORGTARGui, FromTheChooseDialogARefusedGrowIsWhatOkRunsNext) {
    RunDialogApp t;
    t.m().ListCount = 0;
    t.main().PushButtonChoose->click();
    auto* choose = dynamic_cast<WindowChoose*>(t.windows().instance(ToolWindow::Choose));
    ASSERT_NE(choose, nullptr);
    choose->PushButton5->click();
    WindowORGTAR* w = t.orgtar();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Choose");
    EXPECT_EQ(w->frameGeometry().y(), t.main().Top() + 300);

    test::Activate(choose);
    choose->PushButton7->click();  // Grow, refused: nothing selected
    ASSERT_EQ(t.messages.shown.size(), 1u);
    EXPECT_EQ(t.m().CommandMode, "Grow");
    ASSERT_EQ(t.orgtar(), w);  // still the same dialog
    EXPECT_EQ(w->windowTitle(), "Choose");
    test::Activate(w);
    EXPECT_EQ(w->windowTitle(), "Grow");
    EXPECT_EQ(w->PushButton1->text(), "Grow");
    w->TextField1->setText("1");
    w->TextField2->setText("12");
    w->TextField5->setText("1.5");
    w->PushButton1->click();
    EXPECT_EQ(t.reportRows(), (std::vector<std::string>{"Selected atoms:"}));
}

namespace {
// Replaces a field's text as the user does: focus, select all, type.
void retype(QLineEdit* field, const char* text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, QString::fromUtf8(text));
}
void typeAll(WindowORGTAR* w, const char* f1, const char* f2, const char* f3, const char* f4, const char* distance) {
    QApplication::setActiveWindow(w);
    retype(w->TextField1, f1);
    retype(w->TextField2, f2);
    retype(w->TextField3, f3);
    retype(w->TextField4, f4);
    retype(w->TextField5, distance);
}
std::vector<std::string> allFields(WindowORGTAR* w) {
    return test::Texts({w->TextField1, w->TextField2, w->TextField3, w->TextField4, w->TextField5});
}
}  // namespace

// A maximum distance that is not a positive number alone in its field is
// refused for every command: a message naming the field, the typed texts
// stay, and the instruction, the selection and the report stay as they were.
TEST(WindowORGTARGui, AMaximumDistanceThatIsNotAPositiveNumberIsRefused) {
    const char* const bad[] = {"",    "far",  "0",   "-1.5",  "3,5",         "1.5 A",
                               "1.5.2", "1e39", "0x10", "nan", "1e-50", "3.4028235e38"};
    for (const char* command : {"Distances", "Angles", "Choose", "Remove", "Grow"}) {
        RunDialogApp t;
        t.openDrawings({ToolWindow::Graph});
        WindowORGTAR* w = t.openORGTAR(command);
        ASSERT_NE(w, nullptr);
        t.m().SearchRange(1) = 2;
        t.m().SearchRange(2) = 3;
        t.m().SearchRange(3) = 4;
        t.m().SearchRange(4) = 5;
        t.m().SearchMaxDistance = 2.5f;
        t.m().report().clear();
        t.m().report().addRow("an older report");
        const std::vector<std::int64_t> listed = test::ListedCodes(t.m());
        for (const char* distance : bad) {
            SCOPED_TRACE(std::string(command) + " [" + distance + "]");
            t.messages.shown.clear();
            typeAll(w, "1", "7", "1", "12", distance);
            QTest::keyClick(w->TextField5, Qt::Key_Return);
            ASSERT_EQ(t.messages.shown.size(), 1u);
            // A decimal comma gets the hint, a number too large for a real says so.
            const std::string typed = distance;
            const bool tooLarge = typed == "1e39" || typed == "3.4028235e38";
            EXPECT_EQ(t.messages.shown[0].message,
                      tooLarge ? "Maximum distance takes at most 3.402823e+38 \xC3\x85: \"" + typed + "\" is too large."
                               : std::string(MaxDistanceMessage));
            EXPECT_EQ(t.messages.shown[0].explanation,
                      typed == "3,5" ? "Use a point as the decimal separator, not a comma." : "");
            EXPECT_EQ(allFields(w), (std::vector<std::string>{"1", "7", "1", "12", distance}));
            EXPECT_EQ(searchRange(t.m()), (std::vector<std::int64_t>{2, 3, 4, 5}));
            EXPECT_EQ(t.m().SearchMaxDistance, 2.5f);
            EXPECT_EQ(test::ListedCodes(t.m()), listed);
            EXPECT_EQ(t.reportRows(), std::vector<std::string>{"an older report"});
            EXPECT_TRUE(t.journal().empty());
        }
        // Blanks around a number are no harm.
        t.messages.shown.clear();
        typeAll(w, "1", "1", "1", "12", " 1.5 ");
        QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        EXPECT_TRUE(t.messages.shown.empty());
        EXPECT_EQ(t.m().SearchMaxDistance, 1.5f);
    }
}

// A full code typed into the target run counts as its atom number: 255501
// to 455501 is atoms 2 to 4, where the unreduced values would be clamped
// to the last atom.
TEST(WindowORGTARGui, AFullCodeInTheTargetRunIsItsAtomNumber) {
    RunDialogApp t;
    WindowORGTAR* w = t.openORGTAR("Distances");
    ASSERT_NE(w, nullptr);
    typeAll(w, "1", "1", "255501", "465602", "5");
    QTest::keyClick(w->TextField5, Qt::Key_Return);
    EXPECT_TRUE(t.messages.shown.empty());
    EXPECT_EQ(runFields(w), (std::vector<std::string>{"1", "1", "2", "4"}));
    EXPECT_EQ(searchRange(t.m()), (std::vector<std::int64_t>{1, 1, 2, 4}));
    const std::vector<std::string> rows = t.reportRows();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[1].substr(rows[1].find(" to ")), " to 2 thru  4") << rows[1];
    EXPECT_EQ(rows, test::CoreRows(t.m(), [](Model& m) { RunNeighborSearch(m); }));
    // Only atoms 2 to 4 are neighbours.
    for (std::size_t i = 2; i + 1 < rows.size(); ++i) {
        const std::int64_t code = std::stoll(rows[i].substr(rows[i].find('(') + 1));
        EXPECT_GE(ADCAtomNumber(code), 2) << rows[i];
        EXPECT_LE(ADCAtomNumber(code), 4) << rows[i];
    }
}

// Origin codes that name no atom (an operation the structure lacks) are no
// positions: a message says which, and only real origins are searched.
TEST(WindowORGTARGui, OriginCodesThatNameNoAtomAreSkippedWithAWord) {
    const struct {
        const char *first, *last;
        const char* message;
        std::size_t origins;  // origin rows in the report
    } cases[] = {
        {"155599", "155599", "The code 155599 names no atom: there are 12 atoms and 1 symmetry operations.", 0},
        {"155500", "155500", "The code 155500 names no atom: there are 12 atoms and 1 symmetry operations.", 0},
        // Exchanged to 1 .. 155500 by the dialog: the message speaks of that run.
        {"155500", "",
         "The run from 1 to 155500 holds no atom of the structure. \"From atom\" 155500 and an empty \"to atom\" "
         "give this run.",
         0},
        {"155502", "255599", "The run from 155502 to 255599 holds no atom of the structure.", 0},
        {"155501", "255599", "The code 255599 names no atom: there are 12 atoms and 1 symmetry operations.", 2},
        {"155501", "355501", nullptr, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.last);
        RunDialogApp t;
        WindowORGTAR* w = t.openORGTAR("Angles");
        ASSERT_NE(w, nullptr);
        typeAll(w, c.first, c.last, "1", "12", "1.6");
        QTest::keyClick(w->TextField5, Qt::Key_Return);
        if (c.message) {
            ASSERT_EQ(t.messages.shown.size(), 1u);
            EXPECT_EQ(t.messages.shown[0].message, c.message);
        } else {
            EXPECT_TRUE(t.messages.shown.empty());
        }
        const std::vector<std::string> rows = t.reportRows();
        const auto origins = std::count_if(rows.begin(), rows.end(),
                                           [](const std::string& r) { return r.rfind("Distance from (", 0) == 0; });
        EXPECT_EQ(static_cast<std::size_t>(origins), c.origins);
        for (const std::string& r : rows)
            if (r.rfind("Distance from (", 0) == 0) EXPECT_EQ(r.find("( 1255500)"), std::string::npos) << r;
    }
}

// An origin run of more codes than the selected-atom list holds is refused
// before anything is stored or searched, with its size and the limit.
TEST(WindowORGTARGui, AnOriginRunTooLongIsRefusedWithItsSize) {
    RunDialogApp t;
    t.openDrawings({ToolWindow::Graph});
    WindowORGTAR* w = t.openORGTAR("Choose");
    ASSERT_NE(w, nullptr);
    t.m().report().clear();
    t.m().report().addRow("an older report");
    const std::vector<std::int64_t> listed = test::ListedCodes(t.m());
    const std::vector<std::int64_t> before = searchRange(t.m());
    // Translations 000 to 999: 12 atoms x 1000 cells, operations 01 to 99 of 1.
    typeAll(w, "100001", "1299999", "1", "12", "2");
    QTest::keyClick(w->TextField5, Qt::Key_Return);
    ASSERT_EQ(t.messages.shown.size(), 1u);
    EXPECT_EQ(t.messages.shown[0].message,
              "The run from 100001 to 1299999 holds 12000 atom codes; at most 1000 can be used at once.");
    EXPECT_EQ(allFields(w), (std::vector<std::string>{"100001", "1299999", "1", "12", "2"}));
    EXPECT_EQ(searchRange(t.m()), before);
    EXPECT_EQ(test::ListedCodes(t.m()), listed);
    EXPECT_EQ(t.reportRows(), std::vector<std::string>{"an older report"});
    EXPECT_TRUE(t.journal().empty());

    // At the limit: atom 1 in all 1000 cells of translation digits 000 to 999.
    t.messages.shown.clear();
    typeAll(w, "100001", "199901", "1", "12", "0.5");
    QTest::keyClick(w->TextField5, Qt::Key_Return);
    EXPECT_TRUE(t.messages.shown.empty());
    EXPECT_EQ(searchRange(t.m()), (std::vector<std::int64_t>{100001, 199901, 1, 12}));
}

// A run field holding anything but one number or nothing is named in a
// message before the distance is looked at; nothing is stored, listed or
// reported and the typed text stays.
TEST(WindowORGTARGui, ARunFieldThatIsNotOneNumberIsRefused) {
    const struct {
        const char* texts[4];
        const char* field;
    } cases[] = {
        {{"1 7", "", "1", "12"}, "The origin run's \"From atom\""},
        {{"1", "seven", "1", "12"}, "The origin run's \"to atom\""},
        {{"1", "7", "C1", "12"}, "The target run's \"From atom\""},
        {{"1", "7", "1", "12;"}, "The target run's \"to atom\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        RunDialogApp t;
        t.openDrawings({ToolWindow::Graph});
        WindowORGTAR* w = t.openORGTAR("Choose");
        ASSERT_NE(w, nullptr);
        t.m().SearchMaxDistance = 2.5f;
        const std::vector<std::int64_t> range = searchRange(t.m());
        t.m().report().clear();
        t.m().report().addRow("an older report");
        const std::vector<std::int64_t> listed = test::ListedCodes(t.m());
        typeAll(w, c.texts[0], c.texts[1], c.texts[2], c.texts[3], "far");
        QTest::keyClick(w->TextField5, Qt::Key_Return);
        ASSERT_EQ(t.messages.shown.size(), 1u);
        EXPECT_EQ(t.messages.shown[0].message, std::string(c.field) + RunFieldTakes);
        EXPECT_EQ(allFields(w), (std::vector<std::string>{c.texts[0], c.texts[1], c.texts[2], c.texts[3], "far"}));
        EXPECT_EQ(searchRange(t.m()), range);
        EXPECT_EQ(t.m().SearchMaxDistance, 2.5f);
        EXPECT_EQ(test::ListedCodes(t.m()), listed);
        EXPECT_EQ(t.reportRows(), std::vector<std::string>{"an older report"});
        EXPECT_TRUE(t.journal().empty());
    }
}
