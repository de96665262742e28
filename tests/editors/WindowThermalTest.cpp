/*
 * Drives the thermal parameter window through a test application and checks both what the window
 * shows and what it leaves in the model. Each test builds its own EditorApp, so no model, window
 * or recorded message carries over. Atoms have to be in the model before openThermal, because
 * opening turns them, or imported rows if there are any, into text and interprets that text at
 * once. PushButton1 interprets the text and keeps the window open, while PushButton2 interprets it
 * and closes. Results are read back from AtomThermal, AnisoOrder, the rows of ListBox2 and the
 * recorded messages.
 */
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "core/Cell.h"
#include "editors/CloseButton.h"

using namespace ovalyx;
using test::EditorApp;
using test::Rows;
using test::Text;

namespace {

// Two atoms in a 10 Å cube, C1 anisotropic (type 9) and O1 isotropic (type 6).
void TwoAtoms(Model& m) {
    // Entries 1 to 3 are the axis lengths and 7 to 9 the angles. They are set before the
    // ComputeCellMetric call so that it sees the finished cell.
    m.CellParams(1) = m.CellParams(2) = m.CellParams(3) = 10.0f;
    m.CellParams(7) = m.CellParams(8) = m.CellParams(9) = 90.0f;
    ComputeCellMetric(m);
    m.AtomCount = 2;
    m.AtomName(1) = "C1";
    m.AtomName(2) = "O1";
    const float c1[7] = {0.01f, 0.02f, 0.03f, 0, 0, 0, 9};
    const float o1[7] = {0.05f, 0, 0, 0, 0, 0, 6};
    // The model's accessors count from 1 and the arrays from 0, hence k - 1. Entry 7 is the type,
    // so c1[6] = 9 lands in AtomThermal(7, 1).
    for (int k = 1; k <= 7; ++k) {
        m.AtomThermal(k, 1) = c1[k - 1];
        m.AtomThermal(k, 2) = o1[k - 1];
    }
}

}  // namespace

TEST(WindowThermal, OpensFromTheModelAndInterpretsItsText) {
    EditorApp t;
    TwoAtoms(t.m());
    // With no order stored, the first button is selected and the opening itself must write the
    // order.
    t.m().AnisoOrder = "";
    WindowThermal* w = t.openThermal();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Thermal Parameters");
    EXPECT_TRUE(t.m().WindowThermalOpen);
    EXPECT_EQ(w->GroupBox2->title(), "Anisotropic Thermal Parameters");
    EXPECT_EQ(Text(w->TextField1),
              "    C1,  0.01000,  0.02000,  0.03000,  0.00000,  0.00000,  0.00000, 9\n"
              "    O1,  0.05000,  0.00000,  0.00000,  0.00000,  0.00000,  0.00000, 6\n");
    EXPECT_TRUE(w->RadioButton1->isChecked());
    EXPECT_EQ(t.m().AnisoOrder, "11 22 33 12 13 23 ");  // set by the opening's interpretation
    // The axis lengths of the interpretation: sqrt(U) along the cube's axes.
    EXPECT_EQ(Rows(w->ListBox2),
              (std::vector<std::string>{"    C1  0.10000  0.14142  0.17321", "    O1  0.22361  0.22361  0.22361"}));
    EXPECT_EQ(w->ListBox1->count(), 16);
    EXPECT_EQ(w->ListBox1->item(6)->text(), "    type 9 when C = 1 and D = 2*pi^2 (most common).");
    EXPECT_EQ(w->ListBox1->item(9)->text(), "");
    EXPECT_EQ(Text(w->TextField2), "9");
    EXPECT_TRUE(w->PushButton2->isDefault());
}

// The two orders differ only in that 12 and 23 trade places. Opening writes the selected button's
// order back, so if the stored text did not select the second button first, it would be
// overwritten with the other order.
TEST(WindowThermal, StoredSwappedOrderSelectsTheSecondButton) {
    EditorApp t;
    TwoAtoms(t.m());
    t.m().AnisoOrder = "11 22 33 23 13 12 ";
    WindowThermal* w = t.openThermal();
    EXPECT_TRUE(w->RadioButton2->isChecked());
    EXPECT_FALSE(w->RadioButton1->isChecked());
    EXPECT_EQ(t.m().AnisoOrder, "11 22 33 23 13 12 ");
}

TEST(WindowThermal, ImportedRowsAreShownAndAppliedAtEveryOpening) {
    EditorApp t;
    TwoAtoms(t.m());
    t.m().CifAnisoText = "C1 0.011 0.022 0.033 0.001 0.002 0.003\r\n";
    t.m().AnisoOrder = "11 22 33 23 13 12 ";
    WindowThermal* w = t.openThermal();
    // With imported rows the title quotes the order they were reported in, and the text is the
    // rows themselves instead of lines made from the atoms. The line end \r\n arrives as a plain
    // \n.
    EXPECT_EQ(w->GroupBox2->title(), "Anisotropic thermal parameters reported as 11 22 33 23 13 12 ");
    EXPECT_EQ(Text(w->TextField1), "C1 0.011 0.022 0.033 0.001 0.002 0.003\n");
    EXPECT_TRUE(w->RadioButton2->isChecked());
    EXPECT_FLOAT_EQ(t.m().AtomThermal(1, 1), 0.011f);
    EXPECT_FLOAT_EQ(t.m().AtomThermal(7, 1), 9.0f);  // the default type

    // An edit interpreted and closed is replaced by the imported rows again at the next opening.
    w->TextField1->setPlainText("C1 0.5 0.5 0.5 0 0 0 8");
    w->PushButton2->click();
    EXPECT_FLOAT_EQ(t.m().AtomThermal(1, 1), 0.5f);
    EXPECT_FALSE(t.m().WindowThermalOpen);
    // The value goes from 0.5 back to 0.011, which shows that closing does not use up or rewrite
    // the imported text.
    t.openThermal();
    EXPECT_FLOAT_EQ(t.m().AtomThermal(1, 1), 0.011f);
}

TEST(WindowThermal, ClosingInterpretsTheEditsAndShowsTheStructureButtons) {
    EditorApp t;
    TwoAtoms(t.m());
    WindowThermal* w = t.openThermal();
    w->TextField2->setText("8.7");
    w->RadioButton2->setChecked(true);
    // The first line leaves out the type and so takes the default, 8.7 cut to 8; the second gives
    // its own, 4.5. The lines also show that names match without regard to case, that commas or
    // blanks may separate the values, and that the order of the atoms is free.
    w->TextField1->setPlainText("o1, 0.04, 0.04, 0.04, 0, 0, 0\nC1 0.01 0.01 0.01 0 0 0 4.5");
    t.app->CloseSecondaryWindows();
    Model& m = t.m();
    EXPECT_FALSE(m.WindowThermalOpen);
    // The window is gone from here on, so the remaining checks go through the model and the main
    // window.
    EXPECT_EQ(t.thermal(), nullptr);
    EXPECT_FLOAT_EQ(m.AtomThermal(1, 2), 0.04f);
    EXPECT_FLOAT_EQ(m.AtomThermal(7, 2), 8.0f);  // default type cut to a whole number
    EXPECT_FLOAT_EQ(m.AtomThermal(7, 1), 4.5f);  // a type on the line is kept as typed
    EXPECT_EQ(m.AnisoOrder, "11 22 33 23 13 12 ");
    EXPECT_FALSE(t.main().PushButtonGraph->isHidden());
}

TEST(WindowThermal, AnUnknownNameStopsTheInterpretationWithAMessage) {
    EditorApp t;
    TwoAtoms(t.m());
    WindowThermal* w = t.openThermal();
    const std::vector<std::string> rowsBefore = Rows(w->ListBox2);
    w->TextField1->setPlainText("C1 0.07 0.07 0.07 0 0 0\nXx9 0.1 0.1 0.1 0 0 0\nO1 0.09 0.09 0.09 0 0 0");
    w->PushButton1->click();
    ASSERT_EQ(t.messages.shown.size(), 1u);
    EXPECT_EQ(t.messages.shown[0].message, "Atom name Xx9 does not match previous names. Please check values.");
    EXPECT_FLOAT_EQ(t.m().AtomThermal(1, 1), 0.07f);  // the line before stays applied
    EXPECT_FLOAT_EQ(t.m().AtomThermal(1, 2), 0.05f);  // the line after does not
    // Lines are stored one by one as they are read, but the list is refilled only when the whole
    // text has been interpreted. C1 therefore has its new value while its row still shows the old
    // one.
    EXPECT_EQ(Rows(w->ListBox2), rowsBefore);
    EXPECT_TRUE(t.m().WindowThermalOpen);

    // On closing the same message comes again and the window still closes.
    w->PushButton2->click();
    EXPECT_EQ(t.messages.shown.size(), 2u);
    EXPECT_FALSE(t.m().WindowThermalOpen);
}

// Short names are padded to six columns, as in "    C1". Carbon12 has eight letters, and cut to
// six it would match no atom when the opening reads its own text back, giving a message.
TEST(WindowThermal, LongNamesAreWrittenWholeSoTheOpeningFindsThem) {
    EditorApp t;
    TwoAtoms(t.m());
    t.m().AtomName(1) = "Carbon12";
    WindowThermal* w = t.openThermal();
    EXPECT_TRUE(t.messages.shown.empty());
    EXPECT_EQ(Text(w->TextField1).substr(0, 18), "Carbon12,  0.01000");
}

TEST(WindowThermal, NoAtomsNoRows) {
    EditorApp t;
    WindowThermal* w = t.openThermal();
    EXPECT_EQ(Text(w->TextField1), "");
    EXPECT_EQ(w->ListBox2->count(), 0);
    w->PushButton2->click();
    EXPECT_EQ(t.m().AtomCount, 0);
    EXPECT_TRUE(t.main().PushButtonGraph->isHidden());  // nothing to show
}

TEST(WindowThermal, ResizingFollowsTheRules) {
    EditorApp t;
    WindowThermal* w = t.openThermal();
    const struct {
        int w, h;
        QRect text, list;
    } cases[] = {
        {500, 400, {15, 190, 308, 210}, {328, 190, 151, 210}},
        {900, 600, {15, 190, 576, 410}, {596, 190, 283, 410}},
        {200, 150, {15, 190, 107, 0}, {127, 190, 52, 0}},
    };
    // Worked for 500 x 400: the text ends at 15 + 308 = 323, a gap of 5 puts the list at 328, and
    // its width of 151 leaves 21 at the right. Both heights are 400 - 190 = 210. At a height of
    // 150 the difference is negative and becomes 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        w->resize(c.w + 1, c.h);  // a real change even when the size is the design one
        w->resize(c.w, c.h);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->size() == QSize(c.w, c.h); }, 2000));
        QCoreApplication::processEvents();
        EXPECT_EQ(w->TextField1->geometry(), c.text);
        EXPECT_EQ(w->ListBox2->geometry(), c.list);
        EXPECT_EQ(w->StaticText1->geometry(), QRect(c.list.x(), 137, c.list.width(), 54));
        // The button keeps its place at every size, even where the window is narrower than 678.
        EXPECT_EQ(w->PushButton1->pos(), QPoint(678, 60));
    }
}

TEST(CloseButton, ClosesTheWindowThatOwnsTheButtonThroughItsClosingHandler) {
    EditorApp t;
    TwoAtoms(t.m());
    WindowThermal* thermal = t.openThermal();
    WindowParam* param = t.openParam();
    // A button deep inside the window closes its own window only.
    CloseButton_Pressed(thermal->PushButton1);
    EXPECT_FALSE(t.m().WindowThermalOpen);
    EXPECT_TRUE(t.m().WindowParamOpen);
    EXPECT_EQ(t.param(), param);

    // Connected to any button.
    QPushButton extra(QStringLiteral("Done"), param);
    // A parent widget deletes its children, so this button on the stack must be destroyed before
    // its window is.
    ConnectCloseButton(&extra);
    extra.click();
    EXPECT_FALSE(t.m().WindowParamOpen);
    EXPECT_EQ(t.param(), nullptr);
    CloseButton_Pressed(nullptr);  // nothing to close
}

TEST(WindowThermal, AMismatchWhileOpeningLeavesTheWindowOpenWithItsText) {
    // Records the open flag at the moment the message is shown.
    struct Peek final : test::RecordingMessages {
        Model* model = nullptr;
        std::vector<bool> openWhenShown;
        void showMessage(const std::string& message, const std::string& explanation) override {
            openWhenShown.push_back(model->WindowThermalOpen);
            RecordingMessages::showMessage(message, explanation);
        }
    };
    EditorApp t;
    TwoAtoms(t.m());
    Peek peek;
    peek.model = &t.m();
    // Set before the opening, since that is when the first message comes. The model pointer in
    // peek must be set by then too, because showMessage reads the flag through it.
    t.m().Messages = &peek;
    t.m().CifAnisoText = "N7 0.01 0.01 0.01 0 0 0\r\n";
    WindowThermal* w = t.openThermal();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(peek.openWhenShown, std::vector<bool>{false});  // the flag is set after the interpretation
    EXPECT_TRUE(t.m().WindowThermalOpen);
    EXPECT_EQ(Text(w->TextField1), "N7 0.01 0.01 0.01 0 0 0\n");
    EXPECT_EQ(w->ListBox2->count(), 0);
    w->PushButton2->click();
    // The second false shows that closing clears the flag before it interprets the text.
    EXPECT_EQ(peek.openWhenShown, (std::vector<bool>{false, false}));
    // Locals are destroyed in reverse order, so peek goes before the application. Without this
    // line the model would be left pointing at a destroyed object.
    t.m().Messages = &t.messages;
}

// A value typed that cannot be used is refused with a message naming the
// field or quoting the line; the texts stay as typed and nothing is stored.
TEST(WindowThermal, TypedValuesThatCannotBeReadAreRefusedAndKept) {
    EditorApp t;
    Model& m = t.m();
    TwoAtoms(m);
    WindowThermal* w = t.openThermal();
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    ASSERT_TRUE(t.messages.shown.empty());
    const std::vector<std::string> rowsBefore = Rows(w->ListBox2);

    struct Case {
        QPlainTextEdit* text;  // or else the default type
        QString typed;
        std::string message;
        bool decimalComma = false;
    };
    // The cases hold pointers to the window's own controls, so the window must stay open
    // throughout the loop. A null text means that the value goes into TextField2.
    const std::vector<Case> cases = {
        {nullptr, QStringLiteral("abc"), "Default type takes a thermal type code from 0 to 9, such as 9."},
        {nullptr, QStringLiteral("12"), "Default type takes less than 10: \"12\" is too large."},
        {w->TextField1, QStringLiteral("C1 0,02 0,02 0,02 0 0 0"), "The thermal line \"C1 0,02 0,02 0,02 0 0 0\" takes",
         true},
        // One decimal comma would otherwise end the name: "C1 0".
        {w->TextField1, QStringLiteral("C1 0,0195 0.0200 0.0200 0 0 0"),
         "The thermal line \"C1 0,0195 0.0200 0.0200 0 0 0\" takes", true},
        {w->TextField1, QStringLiteral("C1 0.02 0.02"), "The thermal line \"C1 0.02 0.02\" takes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Cleared for each case so that the count of one below covers this case alone.
        t.messages.shown.clear();
        QWidget* control = c.text ? static_cast<QWidget*>(c.text) : w->TextField2;
        control->setFocus();
        QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(control, Qt::Key_Delete);
        QTest::keyClicks(control, c.typed);
        QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        ASSERT_EQ(t.messages.shown.size(), 1u);
        // rfind from position 0 gives 0 only if the message begins with the expected text, so the
        // cases need not spell out the rest.
        EXPECT_EQ(t.messages.shown[0].message.rfind(c.message, 0), 0u) << t.messages.shown[0].message;
        // The advice to use a point must appear for the decimal comma cases and be absent for the
        // others, such as a line with too few values.
        EXPECT_EQ(t.messages.shown[0].explanation.find("Use a point") != std::string::npos, c.decimalComma);
        EXPECT_EQ(c.text ? Text(c.text) : Text(w->TextField2), c.typed.toStdString());
        EXPECT_EQ(m.AtomThermal(1, 1), 0.01f);
        EXPECT_EQ(m.AtomThermal(7, 1), 9.0f);
        EXPECT_EQ(Rows(w->ListBox2), rowsBefore);
        // Put right again for the next case.
        if (!c.text) {
            // Typing over the selection replaces the refused default type, which could otherwise
            // disturb the thermal line cases that follow. A refused line needs no such step, as
            // the next case clears the text before typing.
            QTest::keyClick(w->TextField2, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(w->TextField2, QStringLiteral("9"));
        }
    }
}
