// The angle dialog as the user drives it: its opening from the Calculate
// menu and the windows that closes, the three mode layouts, Angle (by the
// button and by Enter), Help and Close.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

#include "app/AppTestSupport.h"
#include "app/Menu.h"
#include "selection/WindowDihedral.h"
#include "support/CoreFixtures.h"

using namespace ovalyx;
using test::FakeToolWindow;
using test::SomeFakeWindows;
using test::TestApp;

namespace {
using Journal = std::vector<std::string>;
Journal& journal() { return FakeToolWindow::journal(); }

WindowDihedral* dihedral(TestApp& t) {
    return dynamic_cast<WindowDihedral*>(t.app->registry().instance(ToolWindow::Dihedral));
}

// A cubic 10 Å cell in P1: atom 1 at the origin, atom 2 along a, atom 3
// along b, atom 4 along c.
void SetUpStructure(Model& m) {
    test::SetUpCell(m, 10, 10, 10, 90, 90, 90);
    m.SymCount = 1;
    for (int i = 1; i <= 3; ++i) m.SymRot(i, i, 1) = 1.0f;
    m.AtomCount = 4;
    for (int n = 2; n <= 4; ++n) m.AtomXYZ(n - 1, n) = 0.1f;
}

WindowDihedral* OpenFromMenu(TestApp& t) {
    t.main().refreshMenuEnabling();
    t.app->MenuInstance().item("CalculateDihedral")->trigger();
    return dihedral(t);
}

// Which of the code fields 2..8 are shown.
std::vector<int> ShownFields(WindowDihedral* w) {
    std::vector<int> shown;
    QLineEdit* fields[] = {w->TextField2, w->TextField3, w->TextField4, w->TextField5,
                           w->TextField6, w->TextField7, w->TextField8};
    for (int k = 0; k < 7; ++k)
        if (!fields[k]->isHidden()) shown.push_back(k + 2);
    return shown;
}

void Type(std::initializer_list<std::pair<QLineEdit*, const char*>> texts) {
    for (const auto& [field, text] : texts) field->setText(QString::fromLatin1(text));
}
}  // namespace

TEST(WindowDihedralGui, OpensInItsDesignedStateAndClosesTheSelectionAndStyleWindows) {
    SomeFakeWindows fakes{ToolWindow::ORGTAR, ToolWindow::HelpADC, ToolWindow::Kind, ToolWindow::Bond,
                          ToolWindow::Graph};
    TestApp t;
    SetUpStructure(t.m());
    WindowRegistry& r = t.app->registry();
    t.main().PushButtonChoose->click();
    for (ToolWindow w : {ToolWindow::Bond, ToolWindow::Kind, ToolWindow::HelpADC, ToolWindow::ORGTAR, ToolWindow::Graph})
        r.show(w);
    journal().clear();

    // Opened by code, so only its own opening closes windows.
    r.show(ToolWindow::Dihedral);
    WindowDihedral* w = dihedral(t);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(journal(), (Journal{"close ORGTAR", "close HelpADC", "close Kind", "close Bond"}));
    EXPECT_FALSE(t.m().WindowChooseOpen);
    EXPECT_TRUE(t.m().WindowGraphOpen);
    EXPECT_TRUE(t.m().WindowDihedralOpen);

    EXPECT_EQ(w->objectName(), "WindowDihedral");
    EXPECT_EQ(w->windowTitle(), "Dihedral Angle");
    EXPECT_EQ(w->size(), QSize(520, 254));
    EXPECT_EQ(w->frameGeometry().y(), t.main().Top());
    EXPECT_EQ(w->frameGeometry().x(),
              std::min(t.main().Left() + t.main().Width(), FirstScreenWidth() - w->frameGeometry().width()));
    EXPECT_TRUE(w->RadioButton1->isChecked());
    EXPECT_EQ(w->RadioButton1->text(), "Dihedral Angle");
    EXPECT_EQ(w->RadioButton2->text(), "Torsion Angle");
    EXPECT_EQ(w->RadioButton3->text(), "Two vectors");
    EXPECT_EQ(ShownFields(w), (std::vector<int>{2, 3, 4, 6, 7, 8}));
    for (QLineEdit* f : w->findChildren<QLineEdit*>()) EXPECT_TRUE(f->text().isEmpty());
    EXPECT_EQ(w->StaticText2->text(), "Atoms in plane 1");
    EXPECT_EQ(w->StaticText3->text(), "Atoms in plane 2");
    EXPECT_EQ(w->StaticText5->text(), "The angle is");
    EXPECT_TRUE(w->PushButton1->isDefault());
    EXPECT_EQ(w->PushButton1->text(), "Angle");
    EXPECT_EQ(w->PushButton2->text(), "Close");
    EXPECT_EQ(w->PushButton3->text(), "Help");
}

TEST(WindowDihedralGui, ModeButtonsSwitchTheLayoutAndKeepWhatWasTyped) {
    TestApp t;
    SetUpStructure(t.m());
    WindowDihedral* w = OpenFromMenu(t);
    ASSERT_NE(w, nullptr);
    w->TextField4->setText("3");
    const struct {
        QRadioButton* button;
        const char* first;
        const char* second;  // null: the second label is hidden
        std::vector<int> shown;
    } layouts[] = {
        {w->RadioButton2, "Atoms in chain", nullptr, {5, 6, 7, 8}},
        {w->RadioButton3, "Vector 1", "Vector 2", {2, 3, 6, 7}},
        {w->RadioButton1, "Atoms in plane 1", "Atoms in plane 2", {2, 3, 4, 6, 7, 8}},
    };
    for (const auto& l : layouts) {
        l.button->click();
        EXPECT_TRUE(l.button->isChecked());
        EXPECT_EQ(w->StaticText2->text(), l.first);
        EXPECT_EQ(w->StaticText3->isHidden(), l.second == nullptr) << l.first;
        if (l.second) {
            EXPECT_EQ(w->StaticText3->text(), l.second);
        }
        EXPECT_EQ(ShownFields(w), l.shown) << l.first;
        EXPECT_EQ(w->TextField4->text(), "3") << l.first;
    }
}

TEST(WindowDihedralGui, AngleShowsTheAngleOfTheFieldsTheModeUses) {
    SomeFakeWindows fakes{ToolWindow::Graph};
    TestApp t;
    SetUpStructure(t.m());
    WindowDihedral* w = OpenFromMenu(t);
    ASSERT_NE(w, nullptr);
    t.app->registry().show(ToolWindow::Graph);
    journal().clear();

    // Every field empty: no code names an atom, so there is no angle.
    for (QRadioButton* mode : {w->RadioButton1, w->RadioButton2, w->RadioButton3}) {
        mode->click();
        w->TextField1->setText("old");
        w->PushButton1->click();
        EXPECT_EQ(w->TextField1->text(), "") << mode->text().toStdString();
    }

    // Two vectors along a and b; the unused fields 4, 5 and 8 are not read.
    Type({{w->TextField2, "1"}, {w->TextField3, "2.9"}, {w->TextField4, "401"}, {w->TextField5, "-3"},
             {w->TextField6, "155501"}, {w->TextField7, "355501"}, {w->TextField8, "junk"}});
    QTest::keyClick(w->TextField7, Qt::Key_Return);
    EXPECT_EQ(w->TextField1->text(), "90.0");
    w->TextField7->setText("2");
    w->PushButton1->click();
    EXPECT_EQ(w->TextField1->text(), ".0");
    w->TextField6->setText("2");
    w->TextField7->setText("1");
    w->PushButton1->click();
    EXPECT_EQ(w->TextField1->text(), "180.0");

    // Planes ab and ac at right angles; the same planes from the b side.
    w->RadioButton1->click();
    Type({{w->TextField2, "1"}, {w->TextField3, "2"}, {w->TextField4, "3"},
             {w->TextField6, "1"}, {w->TextField7, "2"}, {w->TextField8, "4"}});
    QTest::keyClick(w->TextField2, Qt::Key_Return);
    EXPECT_EQ(w->TextField1->text(), "90.0");

    // Chain 3-1-2-4: the torsion about a from b to c.
    w->RadioButton2->click();
    Type({{w->TextField5, "3"}, {w->TextField6, "1"}, {w->TextField7, "2"}, {w->TextField8, "4"}});
    w->PushButton1->click();
    EXPECT_EQ(w->TextField1->text(), "90.0");

    // An atom number beyond the atom table has no angle: the field empties.
    w->TextField8->setText("40155501");
    w->PushButton1->click();
    EXPECT_EQ(w->TextField1->text(), "");
    // Nothing but the field changed, and no drawing is repainted.
    EXPECT_EQ(t.main().report().rowCount(), 8u);  // the introductory rows
    EXPECT_EQ(t.m().ListCount, 0);
    EXPECT_TRUE(journal().empty());
}

// Typed as a user types: the field takes focus, its text is replaced, and
// Enter presses Angle.
void TypeAndPressEnter(QLineEdit* field, const char* text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, QString::fromLatin1(text));
    QTest::keyClick(field, Qt::Key_Return);
}

// Planes at 60 degrees: the angle and its supplement differ, so the
// direction of each normal shows (a right angle would hide it).
TEST(WindowDihedralGui, DihedralAngleThatIsNotARightAngleKeepsItsSide) {
    TestApp t;
    SetUpStructure(t.m());
    // Atom 5 lies in the bc plane, 60 degrees up from b.
    t.m().AtomCount = 5;
    t.m().AtomXYZ(2, 5) = 0.05f;
    t.m().AtomXYZ(3, 5) = 0.0866025f;
    WindowDihedral* w = OpenFromMenu(t);
    ASSERT_NE(w, nullptr);
    QApplication::setActiveWindow(w);
    const struct {
        const char* plane2[3];
        const char* angle;
    } cases[] = {
        {{"1", "2", "5"}, "60.0"},
        {{"1", "5", "2"}, "120.0"},  // the plane's other normal
        {{"155501", "255501", "555501"}, "60.0"},
        {{"2", "1", "5"}, "120.0"},
    };
    for (const auto& c : cases) {
        TypeAndPressEnter(w->TextField2, "1");
        TypeAndPressEnter(w->TextField3, "2");
        TypeAndPressEnter(w->TextField4, "3");
        TypeAndPressEnter(w->TextField6, c.plane2[0]);
        TypeAndPressEnter(w->TextField7, c.plane2[1]);
        TypeAndPressEnter(w->TextField8, c.plane2[2]);
        EXPECT_EQ(w->TextField1->text(), c.angle) << c.plane2[0] << " " << c.plane2[1] << " " << c.plane2[2];
    }
}

// A code that names no atom of the structure gives no result: an atom
// number above the atom count, an operation the structure lacks, an empty
// field or text that is no number.
TEST(WindowDihedralGui, CodesThatNameNoAtomGiveAnEmptyResult) {
    TestApp t;
    SetUpStructure(t.m());
    WindowDihedral* w = OpenFromMenu(t);
    ASSERT_NE(w, nullptr);
    QApplication::setActiveWindow(w);
    QTest::mouseClick(w->RadioButton3, Qt::LeftButton);
    ASSERT_TRUE(w->RadioButton3->isChecked());
    TypeAndPressEnter(w->TextField2, "1");
    TypeAndPressEnter(w->TextField3, "2");
    TypeAndPressEnter(w->TextField6, "1");
    TypeAndPressEnter(w->TextField7, "3");
    ASSERT_EQ(w->TextField1->text(), "90.0");
    // Each gets one message that names the code, or the row and what it takes.
    const std::string takes = "Vector 2 takes atom designator codes, such as 155501 or 3.";
    auto noAtom = [](const char* code) {
        return std::string("The code ") + code + " names no atom: there are 4 atoms and 1 symmetry operations.";
    };
    const std::pair<const char*, std::string> cases[] = {
        {"400", noAtom("400")},       {"5", noAtom("5")},       {"155599", noAtom("155599")},
        {"155502", noAtom("155502")}, {"155500", noAtom("155500")}, {"", takes},
        {"abc", takes},               {"0", noAtom("0")},
        // Both ends of the vector at one atom: no direction, no angle.
        {"1", "Vector 2 has length 0: its two atoms are at one place, so the angle is not defined."},
    };
    for (const auto& [typed, message] : cases) {
        TypeAndPressEnter(w->TextField7, "3");
        ASSERT_EQ(w->TextField1->text(), "90.0");
        t.messages.shown.clear();
        TypeAndPressEnter(w->TextField7, typed);
        EXPECT_EQ(w->TextField1->text(), "") << typed;
        ASSERT_EQ(t.messages.shown.size(), 1u) << typed;
        EXPECT_EQ(t.messages.shown[0].message, message);
        EXPECT_EQ(w->TextField7->text(), typed);
    }
}

TEST(WindowDihedralGui, HelpShowsOneHelpWindowAndTheMenuReplacesAnOpenDialog) {
    SomeFakeWindows fakes{ToolWindow::HelpADC};
    TestApp t;
    SetUpStructure(t.m());
    WindowDihedral* w = OpenFromMenu(t);
    ASSERT_NE(w, nullptr);
    journal().clear();
    w->PushButton3->click();
    w->PushButton3->click();
    EXPECT_EQ(journal(), Journal{"open HelpADC"});
    EXPECT_TRUE(t.m().WindowHelpADCOpen);
    EXPECT_EQ(dihedral(t), w);

    w->RadioButton3->click();
    w->TextField2->setText("1");
    WindowDihedral* fresh = OpenFromMenu(t);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, w);
    EXPECT_TRUE(fresh->RadioButton1->isChecked());
    EXPECT_TRUE(fresh->TextField2->text().isEmpty());
    EXPECT_FALSE(t.m().WindowHelpADCOpen);  // the menu command closed every secondary window

    fresh->PushButton2->click();
    EXPECT_FALSE(t.m().WindowDihedralOpen);
    EXPECT_EQ(dihedral(t), nullptr);
}
