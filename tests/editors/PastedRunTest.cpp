// Text the user pastes or types into the editors' text areas: a run of more
// than 1000 characters without a blank switches the area to wrapping
// anywhere (Qt lays such a run out at word boundaries in time that grows with
// its square: a pasted megabyte held the window for a minute), the text stays
// exactly as pasted, and Interpret reads it.
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextOption>
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "core/Cell.h"

using namespace ovalyx;
using test::EditorApp;

namespace {

QString Unbroken(QChar c, int length) { return QString(length, c); }

}  // namespace

TEST(PastedRun, WrapsAnywhereKeepsTheTextAndIsInterpreted) {
    EditorApp t;
    Model& m = t.m();
    m.CellParams(1) = m.CellParams(2) = m.CellParams(3) = 10.0f;
    m.CellParams(7) = m.CellParams(8) = m.CellParams(9) = 90.0f;
    ComputeCellMetric(m);
    m.AtomCount = 1;
    m.AtomName(1) = "C1";
    WindowParam* param = t.openParam();
    ASSERT_NE(param, nullptr);
    param->activateWindow();

    struct Case {
        const char* window;
        QPlainTextEdit* area;
        QString pasted;
        std::string message;  // its beginning
        QString good;         // put back for the next case
    };
    const std::vector<Case> cases = {
        {"WindowParam", param->TextField9, "x, y, z\n-x, y, " + Unbroken('a', 3000) + "\n",
         "The equivalent position \"-x, y, aaaaaaaa", "x, y, z"},
        {"WindowParam", param->TextField10, "C1 0.1 0.2 0.3\nX1 " + Unbroken('7', 3000) + " 0.5 0.5\n",
         "The atom line \"X1 77777777", "C1 0.1 0.2 0.3"},
        {"WindowThermal", nullptr, "C1 " + Unbroken('2', 3000) + " 0.02 0.02 0 0 0\n", "The thermal line \"C1 22222222",
         "C1 0.01 0.02 0.03 0 0 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        QPlainTextEdit* area = c.area;
        QWidget* window = param;
        if (!area) {
            WindowThermal* thermal = t.openThermal();
            ASSERT_NE(thermal, nullptr);
            thermal->activateWindow();
            area = thermal->TextField1;
            window = thermal;
        }
        t.messages.shown.clear();
        ASSERT_EQ(area->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
        test::PasteInto(area, c.pasted);
        EXPECT_EQ(area->wordWrapMode(), QTextOption::WrapAnywhere);
        EXPECT_TRUE(area->toPlainText() == c.pasted);  // without printing the run

        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("PushButton1")), Qt::LeftButton);
        ASSERT_EQ(t.messages.shown.size(), 1u) << c.window;
        EXPECT_EQ(t.messages.shown[0].message.rfind(c.message, 0), 0u) << t.messages.shown[0].message.substr(0, 80);
        EXPECT_TRUE(area->toPlainText() == c.pasted);
        test::PasteInto(area, c.good);
        EXPECT_EQ(area->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    }
}

// A long run made or ended by typing, or by undoing the paste that brought
// it, turns the cheap wrapping on and off again.
TEST(PastedRun, TypingOrUndoingMakesAndEndsTheLongRun) {
    EditorApp t;
    WindowParam* w = t.openParam();
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    QPlainTextEdit* area = w->TextField10;
    const QString halves = Unbroken('1', 600) + ' ' + Unbroken('2', 600);
    test::PasteInto(area, halves);
    ASSERT_EQ(area->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);

    // The cursor stands after the pasted text: go back over the second half
    // and take the blank out.
    for (int i = 0; i < 600; ++i) QTest::keyClick(area, Qt::Key_Left);
    QTest::keyClick(area, Qt::Key_Backspace);
    EXPECT_EQ(area->wordWrapMode(), QTextOption::WrapAnywhere);
    EXPECT_TRUE(area->toPlainText() == Unbroken('1', 600) + Unbroken('2', 600));
    QTest::keyClick(area, Qt::Key_Space);
    EXPECT_EQ(area->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    EXPECT_TRUE(area->toPlainText() == halves);

    QTest::keyClick(area, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(area, Qt::Key_Return);
    const QString run = Unbroken('3', 1500);
    QGuiApplication::clipboard()->setText(run);
    QTest::keyClick(area, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(area->wordWrapMode(), QTextOption::WrapAnywhere);
    EXPECT_TRUE(area->toPlainText() == halves + '\n' + run);
    QTest::keyClick(area, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(area->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    EXPECT_TRUE(area->toPlainText() == halves + '\n');
    QTest::keyClick(area, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(area->wordWrapMode(), QTextOption::WrapAnywhere);
    EXPECT_TRUE(area->toPlainText() == halves + '\n' + run);
}
