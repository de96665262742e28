// The Atom Styles window, the bond list window and the bond-instruction
// editor as the user and the main window drive them.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>

#include "StylesTestSupport.h"
#include "app/Placement.h"
#include "styles/WindowBond.h"
#include "styles/WindowBondEdit.h"
#include "styles/WindowKind.h"

using namespace ovalyx;
using test::FakeToolWindow;
using test::SomeFakeWindows;
using test::TestApp;

namespace {
// The journal is one list shared by the fake windows. It is returned by reference, so that the
// tests can clear what their own setup recorded before the action they check.
std::vector<std::string>& journal() { return FakeToolWindow::journal(); }

// Gives null when no styles window is open. Closing and reopening makes a new window, so the tests
// ask again instead of keeping an old pointer.
WindowKind* kindWindow(TestApp& t) { return dynamic_cast<WindowKind*>(t.app->registry().instance(ToolWindow::Kind)); }
WindowBond* bondWindow(TestApp& t) { return dynamic_cast<WindowBond*>(t.app->registry().instance(ToolWindow::Bond)); }
WindowBondEdit* editor(TestApp& t) {
    return dynamic_cast<WindowBondEdit*>(t.app->registry().instance(ToolWindow::BondEdit));
}

std::vector<std::string> listRows(WindowBond* w) { return test::Rows(w->list()); }

// A negative row clears the selection. In Qt the current row can outlast that, so a button has to
// go by what is selected and not by the current row.
void selectRow(WindowBond* w, int row) {
    if (row < 0)
        w->ListBox1->clearSelection();
    else
        w->ListBox1->setCurrentRow(row);
}

// Writes the table directly, without a store: no list is refilled and nothing is repainted. Call
// it before opening the list window, unless, as in the full-table test, only the count matters.
void withInstructions(TestApp& t, std::int64_t count) {
    for (std::int64_t k = 1; k <= count; ++k) test::SetInstruction(t.m(), k);
    t.m().BondInstrCount = count;
}

// The fields come in column order, so element 0 is column 1 of the bond instruction.
std::vector<std::string> fieldTexts(WindowBondEdit* e) {
    std::vector<std::string> texts;
    for (QLineEdit* f : {e->TextField1, e->TextField2, e->TextField3, e->TextField4, e->TextField5, e->TextField6,
                         e->TextField7, e->TextField8})
        texts.push_back(f->text().toStdString());
    return texts;
}

// Instruction 1 of a three-atom structure opened in the editor through the
// list window's Modify, with one field's text replaced by keyboard.
struct RetypedEditor {
    // The pointers are filled in this order, and retypeFirstInstruction returns at the first one
    // it cannot get. A test that finds `field` set can therefore rely on the other two.
    WindowBond* list = nullptr;
    WindowBondEdit* editor = nullptr;
    QLineEdit* field = nullptr;
};
RetypedEditor retypeFirstInstruction(TestApp& t, const char* fieldName, const char* typed) {
    RetypedEditor r;
    test::SetUpAtoms(t.m(), 3);
    withInstructions(t, 1);
    // With an instruction in the table the button opens the list alone; without one it goes on to
    // the editor, so the table is filled first.
    t.main().PushButtonBond->click();
    r.list = bondWindow(t);
    if (!r.list) return r;
    selectRow(r.list, 1);
    r.list->PushButton4->click();  // Modify
    r.editor = editor(t);
    if (!r.editor) return r;
    r.editor->activateWindow();
    r.field = r.editor->findChild<QLineEdit*>(QString::fromLatin1(fieldName));
    if (!r.field) return r;
    r.field->setFocus();
    // The first key replaces the selected text. An empty `typed` sends no key and would leave the
    // old text in place.
    r.field->selectAll();
    QTest::keyClicks(r.field, QString::fromUtf8(typed));
    return r;
}
}  // namespace

// ---- Atom Styles ---------------------------------------------------------------

TEST(WindowKindGui, OpensInItsDesignedStateAndClosesTheAngleAndBondWindows) {
    // Declared before the app, the fakes are destroyed after it, so they are still there while the
    // app goes down.
    SomeFakeWindows fakes{ToolWindow::Dihedral, ToolWindow::Graph};
    TestApp t;
    test::SetUpAtoms(t.m(), 1);
    WindowRegistry& r = t.app->registry();
    r.show(ToolWindow::Graph);
    r.show(ToolWindow::Dihedral);
    r.pressButton(ToolWindow::Bond, "PushButton2");  // the list window with an editor
    ASSERT_TRUE(t.m().WindowBondEditOpen);
    journal().clear();

    r.show(ToolWindow::Kind);
    WindowKind* w = kindWindow(t);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(t.m().WindowKindOpen);
    // The bond windows are real and leave no entry here, so their closing is checked through the
    // model's flags. The plot window stays: showing the styles window through the registry leaves
    // it open, whereas the main window's button closes it first.
    EXPECT_EQ(journal(), std::vector<std::string>{"close Dihedral"});
    EXPECT_FALSE(t.m().WindowBondOpen);
    EXPECT_FALSE(t.m().WindowBondEditOpen);
    EXPECT_TRUE(t.m().WindowGraphOpen);

    EXPECT_EQ(w->windowTitle(), "Atom Styles");
    EXPECT_EQ(w->size(), QSize(400, 380));
    EXPECT_EQ(w->TextField1->text(), "1");
    // The second field starts with the atom count, so the untouched form covers the whole
    // structure; with one atom both fields show 1.
    EXPECT_EQ(w->TextField2->text(), "1");
    EXPECT_EQ(w->StaticText2->text(),
              "Use only the atom number to specify atoms (all symmetries will be used). There are 1 atoms.");
    const char* captions[4] = {"Hollow", "Principal", "Quadrant", "Shaded"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(w->RadioButtonType[i]->text(), captions[i]);
        EXPECT_EQ(w->RadioButtonType[i]->isChecked(), i == 1) << i;
    }
    // Colours count from 1. Their buttons are named four higher: colour 1 is RadioButton5 and
    // colour 9 is RadioButton13, so a lookup by object name needs the offset.
    for (int k = 1; k <= 9; ++k) {
        const Rgb& c = t.m().Palette(k);
        EXPECT_EQ(w->Colours.Rectangle[k]->fill(), QColor(c.r, c.g, c.b)) << k;
        EXPECT_EQ(w->Colours.RadioButton[k]->objectName(), QStringLiteral("RadioButton%1").arg(k + 4));
        EXPECT_EQ(w->Colours.RadioButton[k]->isChecked(), k == 1) << k;
    }
    EXPECT_EQ(w->Colours.group->title(), "Atom Color");
    EXPECT_FALSE(w->CheckBox1->isChecked());
    EXPECT_TRUE(w->PushButton1->isDefault());
    EXPECT_EQ(w->findChild<QPushButton*>("PushButton1")->text(), "Change");
    EXPECT_EQ(w->findChild<QPushButton*>("PushButton2")->text(), "Close");
    EXPECT_FALSE(w->ImageWell1->pixmap().isNull());
}

TEST(WindowKindGui, ChangeStylesTheRunListsTheAtomsAndRepaintsTheOpenDrawings) {
    SomeFakeWindows fakes{ToolWindow::Graph, ToolWindow::Orient};
    TestApp t;
    test::SetUpAtoms(t.m(), 5);
    t.app->registry().show(ToolWindow::Graph);
    t.main().PushButtonKind->click();  // closes the plot window first
    EXPECT_FALSE(t.m().WindowGraphOpen);
    // With the plot window closed, this is the only fake drawing open, so exactly one repaint is
    // expected below.
    t.app->registry().show(ToolWindow::Orient);
    journal().clear();
    WindowKind* w = kindWindow(t);
    ASSERT_NE(w, nullptr);

    w->RadioButtonType[0]->setChecked(true);     // "Hollow"
    w->Colours.RadioButton[4]->setChecked(true);  // RadioButton8, colour 4
    w->CheckBox1->setChecked(true);
    // Atoms 2 to 99 are cut to 2 to 5; solid, colour 4 and hollow give 100 + 40 + 4 = 144.
    w->TextField1->setText("2");
    w->TextField2->setText("99");
    w->PushButton1->click();
    EXPECT_EQ(t.m().AtomKind(1), 12.0f);
    for (int n = 2; n <= 5; ++n) EXPECT_EQ(t.m().AtomKind(n), 144.0f) << n;
    const std::vector<std::string> rows = test::Rows(t.main().report());
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0], "Atoms:");
    // This is atom 2: two rows precede the atoms, and 144 is listed as color 14.
    EXPECT_NE(rows[3].find("color 14 hollow"), std::string::npos) << rows[3];
    EXPECT_EQ(journal(), std::vector<std::string>{"repaint Orient"});
    // The window stays open with what was typed.
    EXPECT_TRUE(t.m().WindowKindOpen);
    EXPECT_EQ(w->TextField2->text(), "99");

    // A first number of 0 touches nothing; the message names the field.
    journal().clear();
    // Emptied so that a row found afterwards could only come from the refused press.
    t.main().report().clear();
    w->TextField1->setText("0");
    w->PushButton1->click();
    EXPECT_EQ(t.main().report().rowCount(), 0u);
    EXPECT_TRUE(journal().empty());
    // One message in all: the accepted change before it showed none.
    ASSERT_EQ(t.messages.shown.size(), 1u);
    EXPECT_EQ(t.messages.shown[0].message, "The \"From atom\" takes an atom number of 1 or more.");

    // Close, then a fresh window from the design state.
    w->findChild<QPushButton*>("PushButton2")->click();
    EXPECT_FALSE(t.m().WindowKindOpen);
    EXPECT_EQ(kindWindow(t), nullptr);
    t.app->registry().show(ToolWindow::Kind);
    w = kindWindow(t);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->RadioButtonType[1]->isChecked());
    EXPECT_TRUE(w->Colours.RadioButton[1]->isChecked());
    EXPECT_FALSE(w->CheckBox1->isChecked());
    EXPECT_EQ(w->TextField1->text(), "1");
    // The new window takes its second number from the model, so the 99 typed earlier is gone and
    // the atom count is back.
    EXPECT_EQ(w->TextField2->text(), "5");
}

// The two run fields as typed, then Enter ("Change" is the default button):
// text that is not one number, and a first number that names no atom, are
// refused with a message naming the field; the typed text stays and no atom,
// list row or drawing changes.
TEST(WindowKindGui, ChangeReadsTheRunFieldsStrictly) {
    const std::string from = "The \"From atom\" takes an atom number of 1 or more.";
    const std::string to = "The \"to atom\" takes an atom number, or nothing for the first atom alone.";
    struct Case {
        const char *first, *last;
        std::string message;  // empty: the change is made
        std::vector<float> kinds;
    };
    const std::vector<float> untouched(5, 12.0f);
    // The window is stricter than the number reading behind it: "4x" and "2 3" are refused as not
    // being one number. What is one number is then read as elsewhere: "2.9" is atom 2, "1e1" is 10
    // and is cut to 5, "155501" is atom 1. A lone blank in the second field counts as empty.
    const Case cases[] = {
        {"abc", "5", from, untouched},
        {"", "5", from, untouched},
        {"0.5", "5", from, untouched},
        {"-3", "2", from, untouched},
        {"2 3", "5", from, untouched},
        {"3", "4x", to, untouched},
        {"3", "3,5", to, untouched},
        {"1,5", "3", from, untouched},
        {"3", "", "", {12, 12, 144, 12, 12}},  // an empty "to atom": the first atom alone
        {"2.9", "1e1", "", {12, 144, 144, 144, 144}},
        {"155501", " ", "", {144, 12, 12, 12, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " to " + c.last);
        TestApp t;
        test::SetUpAtoms(t.m(), 5);
        t.main().PushButtonKind->click();
        WindowKind* w = kindWindow(t);
        ASSERT_NE(w, nullptr);
        w->activateWindow();
        w->RadioButtonType[0]->click();      // "Hollow"
        w->Colours.RadioButton[4]->click();  // colour 4
        w->CheckBox1->click();
        // Cleared after the window has opened, so the row counts below belong to the change alone.
        t.main().report().clear();
        for (const auto& [field, text] : {std::pair{w->TextField1, c.first}, std::pair{w->TextField2, c.last}}) {
            field->setFocus();
            field->selectAll();
            // Delete empties the field even where no text follows; typing alone would leave the
            // opening number in place for an empty case.
            QTest::keyClick(field, Qt::Key_Delete);
            QTest::keyClicks(field, QString::fromUtf8(text));
        }
        QTest::keyClick(w->TextField2, Qt::Key_Return);

        std::vector<float> kinds;
        for (int n = 1; n <= 5; ++n) kinds.push_back(t.m().AtomKind(n));
        EXPECT_EQ(kinds, c.kinds);
        if (c.message.empty()) {
            EXPECT_TRUE(t.messages.shown.empty());
            EXPECT_EQ(t.main().report().rowCount(), 7u);
        } else {
            ASSERT_EQ(t.messages.shown.size(), 1u);
            EXPECT_EQ(t.messages.shown[0].message, c.message);
            // "3,5" reads as a number with a point for its comma: the hint.
            const bool comma = (std::string(c.first) + c.last).find(',') != std::string::npos;
            EXPECT_EQ(t.messages.shown[0].explanation,
                      std::string(comma ? "Use a point as the decimal separator, not a comma. " : "") +
                          "No atom style was changed.");
            EXPECT_EQ(t.main().report().rowCount(), 0u);
            EXPECT_EQ(w->TextField1->text(), QString::fromUtf8(c.first));
            EXPECT_EQ(w->TextField2->text(), QString::fromUtf8(c.last));
        }
    }
}

TEST(WindowKindGui, DocksBesideTheMainWindowWithinTheFirstScreen) {
    TestApp t;
    const int screen = FirstScreenWidth();
    ASSERT_GT(screen, 500);
    // The second position puts the main window's right edge near the end of the screen, with too
    // little room for a window 400 wide, which then has to be pushed back to the left over the
    // main window.
    for (int mainLeft : {0, screen - 300}) {
        t.main().move(mainLeft, 40);
        t.main().resize(200, 300);
        t.app->registry().show(ToolWindow::Kind);
        WindowKind* w = kindWindow(t);
        ASSERT_NE(w, nullptr);
        const int expected = std::min(t.main().Left() + t.main().Width(), screen - w->frameGeometry().width());
        EXPECT_EQ(w->frameGeometry().x(), expected) << mainLeft;
        EXPECT_EQ(w->frameGeometry().y(), t.main().Top()) << mainLeft;
        if (mainLeft > 0) {
            // QRect::right() is the last pixel inside, left + width - 1, hence the added 1.
            EXPECT_EQ(w->frameGeometry().right() + 1, screen);
        }
        // Closed so that the next pass opens a new window and places it afresh.
        t.app->registry().close(ToolWindow::Kind);
    }
}

// ---- Bond list and editor ----------------------------------------------------------

TEST(WindowBondGui, BondWithoutInstructionsLandsInTheEditorForTheFirstAndStoresIt) {
    SomeFakeWindows fakes{ToolWindow::Graph};
    TestApp t;
    test::SetUpAtoms(t.m(), 7);
    t.app->registry().show(ToolWindow::Graph);
    t.app->registry().show(ToolWindow::Kind);
    journal().clear();

    t.main().PushButtonBond->click();
    EXPECT_TRUE(t.m().WindowKindOpen);  // no instruction yet: nothing is closed
    WindowBond* list = bondWindow(t);
    WindowBondEdit* e = editor(t);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(list->windowTitle(), "Bond List");
    EXPECT_EQ(listRows(list), std::vector<std::string>{"Bond instructions:"});
    EXPECT_EQ(e->windowTitle(), "Add bond instruction 1");
    EXPECT_EQ(e->PushButton1->text(), "Add");
    // The command holds the number of the opened instruction as text. The editor shows the default
    // for 7 atoms, which lies beyond the count until it is stored, so the list has only its
    // heading and the count is still 0.
    EXPECT_EQ(t.m().CommandMode, "1");
    EXPECT_EQ(fieldTexts(e),
              (std::vector<std::string>{"      1", "      7", "      1", "      7", "2", "0.9", "0.04", "5"}));
    EXPECT_TRUE(e->Colours.RadioButton[1]->isChecked());
    EXPECT_FALSE(e->CheckBox1->isChecked());
    EXPECT_EQ(e->StaticText2->text(),
              "Use only the atom number to specify atoms (all symmetries will be used). There are 7 atoms.");
    EXPECT_EQ(t.m().BondInstrCount, 0);
    EXPECT_TRUE(journal().empty());

    e->TextField5->setText("1.8");
    e->Colours.RadioButton[3]->setChecked(true);
    e->PushButton1->click();
    EXPECT_EQ(t.m().BondInstrCount, 1);
    EXPECT_EQ(t.m().BondInstr(1, 5), 1.8f);
    EXPECT_EQ(t.m().BondInstr(1, 9), 3.0f);
    const std::vector<std::string> rows = listRows(list);
    ASSERT_EQ(rows.size(), 3u);
    // The list names the shorter limit first, while the row holds the maximum in column 5 and the
    // minimum in column 6. Numbers below 1 appear without their leading 0.
    EXPECT_EQ(rows[1], "1) From atoms 1 to 7 thru 1 to 7 within .9 thru 1.8\xC3\x85 (100 pm),");
    EXPECT_EQ(rows[2], "   connected with .04\xC3\x85 (100 pm) radius bond of 5 lines of color 3.");
    EXPECT_EQ(journal(), std::vector<std::string>{"repaint Graph"});
    // The editor stays as it was: open, same title and caption, fields as typed.
    EXPECT_EQ(editor(t), e);
    EXPECT_EQ(e->windowTitle(), "Add bond instruction 1");
    EXPECT_EQ(e->TextField5->text(), "1.8");
    // Row 1 is counted by now, so a second press stores into the same row and adds nothing.
    e->PushButton1->click();
    EXPECT_EQ(t.m().BondInstrCount, 1);
}

// Typed values that no bond instruction can have: the store button shows a
// message naming the field, keeps the typed text and changes nothing.
TEST(WindowBondGui, EditorRefusesValuesNoInstructionCanHave) {
    struct Case {
        const char* fieldName;
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {"TextField1", "-1", "The origin run's \"From atom\" takes an atom number from 0 to 400."},
        {"TextField2", "1e30", "The origin run's \"to atom\" takes at most atom number 400: \"1e30\" is too large."},
        {"TextField3", "abc", "The target run's \"From atom\" takes an atom number from 0 to 400."},
        {"TextField5", "-2", "The \"Maximum distance\" takes a number of \xC3\x85ngstroms from 0 to 100."},
        {"TextField6", "1e30", "The \"Minimum distance\" takes at most 100 \xC3\x85: \"1e30\" is too large."},
        {"TextField7", "-0.04", "The \"Bond radius\" takes a number of \xC3\x85ngstroms from 0 to 1."},
        {"TextField7", "1e30", "The \"Bond radius\" takes at most 1 \xC3\x85: \"1e30\" is too large."},
        {"TextField8", "five", "The \"Number of lines\" takes a number."},
    };
    for (const Case& c : cases) {
        TestApp t;
        const RetypedEditor r = retypeFirstInstruction(t, c.fieldName, c.typed);
        ASSERT_NE(r.field, nullptr);
        WindowBond* list = r.list;
        WindowBondEdit* e = r.editor;
        QLineEdit* field = r.field;
        // Taken after the retyping, so that the comparison below covers the press of the store
        // button alone.
        const std::vector<std::string> rowsBefore = listRows(list);
        const std::vector<float> rowBefore = test::InstructionRow(t.m(), 1);
        QTest::mouseClick(e->findChild<QPushButton*>(QStringLiteral("PushButton1")), Qt::LeftButton);

        ASSERT_EQ(t.messages.shown.size(), 1u) << c.typed;
        EXPECT_EQ(t.messages.shown[0].message, c.message);
        EXPECT_EQ(field->text(), QString::fromUtf8(c.typed));
        EXPECT_EQ(editor(t), e);
        EXPECT_EQ(test::InstructionRow(t.m(), 1), rowBefore) << c.typed;
        EXPECT_EQ(t.m().BondInstrCount, 1);
        EXPECT_EQ(listRows(list), rowsBefore) << c.typed;
    }
}

// What the store bounds or converts is shown as stored: the fields hold the
// row's values after the store, as the next opening would show them.
TEST(WindowBondGui, EditorShowsBoundedValuesAsStored) {
    struct Case {
        const char* fieldName;
        const char* typed;
        int column;
        float stored;
        const char* shown;
    };
    // A second press would read the shown text again, so the field has to name the stored value:
    // 99 lines show as 6, while 2.5 stays 2.5. Atom fields get their six blanks back, and a typed
    // 1.80 loses its outer blanks and its last zero.
    const Case cases[] = {
        {"TextField8", "99", 8, 6.0f, "6"},         {"TextField8", "-2", 8, 1.0f, "1"},
        {"TextField8", "2.5", 8, 2.5f, "2.5"},      {"TextField1", "1256504", 1, 12.0f, "      12"},
        {"TextField4", "2.9", 4, 2.0f, "      2"},  {"TextField5", " 1.80 ", 5, 1.8f, "1.8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fieldName) + " " + c.typed);
        TestApp t;
        const RetypedEditor r = retypeFirstInstruction(t, c.fieldName, c.typed);
        ASSERT_NE(r.field, nullptr);
        WindowBondEdit* e = r.editor;
        QLineEdit* field = r.field;
        QTest::keyClick(field, Qt::Key_Return);  // the store button is the default button

        EXPECT_TRUE(t.messages.shown.empty());
        EXPECT_EQ(t.m().BondInstr(1, c.column), c.stored);
        EXPECT_EQ(field->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(editor(t), e);
    }
}

TEST(WindowBondGui, RowsNameTheirInstructionAndMissingChoicesAreRefused) {
    TestApp t;
    test::SetUpAtoms(t.m(), 9);
    withInstructions(t, 3);
    t.main().PushButtonBond->click();
    WindowBond* w = bondWindow(t);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(listRows(w).size(), 7u);

    // Refusals: no row, or the heading.
    for (int row : {-1, 0}) {
        selectRow(w, row);
        w->PushButton4->click();
        w->PushButton3->click();
    }
    std::vector<std::string> shown;
    for (const auto& s : t.messages.shown) shown.push_back(s.message);
    // Each of the two passes presses Modify and then Delete, so four messages come, in this order.
    EXPECT_EQ(shown, (std::vector<std::string>{"Click on line then click on modify.", "Click on line then click on delete.",
                                               "Click on line then click on modify.", "Click on line then click on delete."}));
    EXPECT_FALSE(t.m().WindowBondEditOpen);
    EXPECT_EQ(t.m().BondInstrCount, 3);
    EXPECT_EQ(bondWindow(t), w);

    // Either row of an instruction opens it.
    for (const auto& [row, k] : {std::pair{3, 2}, std::pair{4, 2}, std::pair{5, 3}, std::pair{2, 1}}) {
        selectRow(w, row);
        w->PushButton4->click();
        WindowBondEdit* e = editor(t);
        ASSERT_NE(e, nullptr) << row;
        EXPECT_EQ(e->windowTitle().toStdString(), "Edit bond instruction " + std::to_string(k));
        EXPECT_EQ(e->PushButton1->text(), "Modify");
        // SetInstruction starts the first range of instruction k at atom k, so this field shows
        // that the values, and not just the title, belong to the chosen row.
        EXPECT_EQ(e->TextField1->text().toStdString(), "      " + std::to_string(k));
    }
    EXPECT_EQ(t.m().BondInstrCount, 3);
    EXPECT_EQ(listRows(w).size(), 7u);
}

TEST(WindowBondGui, ModifyStoredUntouchedLeavesTheRowBitForBit) {
    TestApp t;
    test::SetUpAtoms(t.m(), 4);
    withInstructions(t, 1);
    // 4.99999952 is the float just below 5, and 12 is solid colour 2, a code that opening and
    // storing give back unchanged.
    const float row[9] = {1, 4, 2, 3, 1.23456776f, 0.912345678f, 0.0412345678f, 4.99999952f, 12};
    for (int c = 1; c <= 9; ++c) t.m().BondInstr(1, c) = row[c - 1];
    t.main().PushButtonBond->click();
    WindowBond* w = bondWindow(t);
    ASSERT_NE(w, nullptr);
    selectRow(w, 1);
    w->PushButton4->click();
    WindowBondEdit* e = editor(t);
    ASSERT_NE(e, nullptr);
    // Eight digits are needed here: "1.234568" would read as a different float, and pressing
    // Modify without an edit would then alter the row.
    EXPECT_EQ(e->TextField5->text(), "1.2345678");
    e->PushButton1->click();
    for (int c = 1; c <= 9; ++c)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(t.m().BondInstr(1, c)), std::bit_cast<std::uint32_t>(row[c - 1]))
            << "column " << c;
}

TEST(WindowBondGui, ModifyTakesTheOnlyInstructionWithoutASelectionButDeleteDoesNot) {
    TestApp t;
    test::SetUpAtoms(t.m(), 4);
    withInstructions(t, 1);
    t.main().PushButtonBond->click();
    WindowBond* w = bondWindow(t);
    ASSERT_NE(w, nullptr);
    // -1 is no selection and 0 is the heading. With a single instruction Modify can mean no other,
    // but Delete still asks for a selected line.
    for (int row : {-1, 0}) {
        t.messages.shown.clear();
        selectRow(w, row);
        w->PushButton3->click();
        ASSERT_EQ(t.messages.shown.size(), 1u);
        EXPECT_EQ(t.messages.shown[0].message, "Click on line then click on delete.");
        w->PushButton4->click();
        EXPECT_EQ(t.messages.shown.size(), 1u);
        ASSERT_NE(editor(t), nullptr);
        EXPECT_EQ(editor(t)->windowTitle(), "Edit bond instruction 1");
    }
}

TEST(WindowBondGui, DeleteReopensTheListAtItsDesignedPlaceAndSize) {
    TestApp t;
    test::SetUpAtoms(t.m(), 9);
    withInstructions(t, 3);
    t.main().PushButtonBond->click();
    WindowBond* w = bondWindow(t);
    ASSERT_NE(w, nullptr);
    // Kept before the window is moved, for comparison with the reopened one.
    const QPoint designedPlace = w->pos();

    // Resizing keeps the list's width and the buttons' distances to the
    // bottom right corner.
    w->resize(600, 400);
    // Lets pending resize and layout events run before the geometry is read.
    QCoreApplication::processEvents();
    // The width stays 460 and the height is 400 - 95 = 305. The button below keeps 600 - 511 - 69
    // = 20 to the right edge and 400 - 368 - 20 = 12 to the bottom.
    EXPECT_EQ(w->ListBox1->geometry(), QRect(20, 26, 460, 305));
    EXPECT_EQ(w->PushButton1->geometry(), QRect(511, 368, 69, 20));
    EXPECT_EQ(w->StaticText2->geometry().right(), 600 - 21);
    w->move(designedPlace + QPoint(37, 41));

    selectRow(w, 2);
    w->PushButton4->click();  // an editor open on instruction 1
    ASSERT_TRUE(t.m().WindowBondEditOpen);
    selectRow(w, 1);
    // Deleting closes the editor as well: it is tied to an instruction's number, and the later
    // instructions now get new ones. The list is replaced by a new window, so after this press `w`
    // serves only for comparing the pointer.
    w->PushButton3->click();
    EXPECT_FALSE(t.m().WindowBondEditOpen);
    WindowBond* reopened = bondWindow(t);
    ASSERT_NE(reopened, nullptr);
    EXPECT_NE(reopened, w);
    EXPECT_TRUE(t.m().WindowBondOpen);
    EXPECT_EQ(reopened->size(), QSize(500, 300));
    EXPECT_EQ(reopened->pos(), designedPlace);
    EXPECT_EQ(reopened->ListBox1->height(), 205);
    EXPECT_EQ(reopened->selectedRow(), -1);
    EXPECT_EQ(t.m().BondInstrCount, 2);
    const std::vector<std::string> rows = listRows(reopened);
    ASSERT_EQ(rows.size(), 5u);
    // The number is the new place and the atoms show the origin: the former instruction 2 had
    // atoms 2 to 3 and is now 1.
    EXPECT_EQ(rows[1].substr(0, 24), "1) From atoms 2 to 3 thr");
    EXPECT_EQ(rows[3].substr(0, 24), "2) From atoms 3 to 4 thr");

    // Deleting the last one leaves only the heading.
    for (int left = 2; left >= 1; --left) {
        // Each deletion replaces the window, so it is looked up again on each pass.
        WindowBond* now = bondWindow(t);
        selectRow(now, 1);
        now->PushButton3->click();
    }
    EXPECT_EQ(t.m().BondInstrCount, 0);
    EXPECT_EQ(listRows(bondWindow(t)), std::vector<std::string>{"Bond instructions:"});
    EXPECT_TRUE(t.messages.shown.empty());
}

TEST(WindowBondGui, AddTwiceDropsTheFirstEditorAndAFullTableIsRefused) {
    TestApp t;
    test::SetUpAtoms(t.m(), 3);
    withInstructions(t, 2);
    t.main().PushButtonBond->click();
    WindowBond* w = bondWindow(t);
    ASSERT_NE(w, nullptr);
    w->PushButton2->click();
    WindowBondEdit* first = editor(t);
    ASSERT_NE(first, nullptr);
    // Typed but not stored: the second editor starts from the default maximum of 2, and again for
    // instruction 3, as the count has not risen.
    first->TextField5->setText("9");
    w->PushButton2->click();
    WindowBondEdit* second = editor(t);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->windowTitle(), "Add bond instruction 3");
    EXPECT_EQ(second->TextField5->text(), "2");
    EXPECT_EQ(t.m().BondInstrCount, 2);
    // Closing without storing leaves the count as it was.
    second->findChild<QPushButton*>("PushButton2")->click();
    EXPECT_FALSE(t.m().WindowBondEditOpen);
    EXPECT_EQ(t.m().BondInstrCount, 2);

    // With every row of the table in use there is nothing to add.
    withInstructions(t, MaxBondInstr);
    // A recognisable command: opening an editor writes the instruction's number here, so a refused
    // Add has to leave the 7.
    t.m().CommandMode = "7";
    w->PushButton2->click();
    ASSERT_EQ(t.messages.shown.size(), 1u);
    EXPECT_EQ(t.messages.shown[0].message, "Maximum number of bond instructions exceeded.");
    EXPECT_FALSE(t.m().WindowBondEditOpen);
    EXPECT_EQ(t.m().CommandMode, "7");
    EXPECT_EQ(t.m().BondInstrCount, MaxBondInstr);
}

TEST(WindowBondGui, EveryWayOfClosingTheListClosesTheEditor) {
    SomeFakeWindows fakes{ToolWindow::Graph};
    const std::vector<std::pair<const char*, std::function<void(TestApp&)>>> roads = {
        {"Close", [](TestApp& t) { bondWindow(t)->PushButton1->click(); }},
        {"Enter", [](TestApp& t) { QTest::keyClick(bondWindow(t), Qt::Key_Return); }},
        {"close box", [](TestApp& t) { bondWindow(t)->close(); }},
        {"secondary windows", [](TestApp& t) { t.app->CloseSecondaryWindows(); }},
        {"Atom Styles", [](TestApp& t) { t.app->registry().show(ToolWindow::Kind); }},
    };
    for (const auto& [name, road] : roads) {
        TestApp t;
        test::SetUpAtoms(t.m(), 3);
        // Without instructions one press opens both the list and the editor, which is the state
        // each road starts from. The default is shown but not stored, so closing has to leave the
        // count at 0.
        t.main().PushButtonBond->click();
        ASSERT_TRUE(t.m().WindowBondEditOpen) << name;
        road(t);
        EXPECT_FALSE(t.m().WindowBondOpen) << name;
        EXPECT_FALSE(t.m().WindowBondEditOpen) << name;
        EXPECT_EQ(t.m().BondInstrCount, 0) << name;
    }
}

TEST(WindowBondGui, EditorStoresTheInstructionItWasOpenedOnAndStandsBelowTheList) {
    TestApp t;
    test::SetUpAtoms(t.m(), 3);
    withInstructions(t, 2);
    t.main().PushButtonBond->click();
    WindowBond* w = bondWindow(t);
    ASSERT_NE(w, nullptr);
    // Row 3 is the first row of instruction 2, since (3 + 1) / 2 = 2.
    selectRow(w, 3);
    w->PushButton4->click();
    WindowBondEdit* e = editor(t);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->size(), QSize(425, 450));
    EXPECT_EQ(e->frameGeometry().y(), t.main().Top() + 315);
    EXPECT_EQ(e->frameGeometry().x(),
              std::min(t.main().Left() + t.main().Width(), FirstScreenWidth() - e->frameGeometry().width()));

    // A selection dialog beside the editor renames the command meanwhile.
    t.m().CommandMode = "Choose";
    e->TextField8->setText("7");
    e->CheckBox1->setChecked(true);
    e->PushButton1->click();
    // 7 lines are cut to 6; colour 2 from SetInstruction plus 10 for solid gives the 12 checked
    // next.
    EXPECT_EQ(t.m().BondInstr(2, 8), 6.0f);
    EXPECT_EQ(t.m().BondInstr(2, 9), 12.0f);
    // Row 0 is where a store would land if it took its number from a text without one, read as 0.
    EXPECT_EQ(t.m().BondInstr(0, 8), 0.0f);
    EXPECT_EQ(t.m().BondInstrCount, 2);
    // Index 4 is the second row of instruction 2; the store has refilled the list window that was
    // already open.
    EXPECT_EQ(listRows(w)[4], "   connected with .05\xC3\x85 (100 pm) radius bond of 6 lines of color 12.");
}
