// What the Parameters window's Interpret makes of typed input that used to
// be taken silently: blank-separated atom lines, fewer atoms under a
// selected list, and cell angles that cannot form a cell.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "support/FixtureStructure.h"

using namespace ovalyx;
using test::EditorApp;
using test::Rows;
using test::Text;

namespace {

void TypeInto(QWidget* control, const std::vector<QString>& lines) {
    control->setFocus();
    QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) QTest::keyClick(control, Qt::Key_Return);
        QTest::keyClicks(control, lines[i]);
    }
}

void PressInterpret(WindowParam* w) {
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("PushButton1")), Qt::LeftButton);
}

}  // namespace

TEST(WindowParamInput, FewerTypedAtomsLeaveTheListWithTheirImagesOnly) {
    EditorApp t;
    Model& m = t.m();
    test::BuildFixtureStructure(m);
    ASSERT_EQ(m.ListCount, test::FixtureAtoms);
    WindowParam* w = t.openParam();
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    ASSERT_EQ(m.AtomCount, test::FixtureAtoms);

    auto* atoms = w->findChild<QPlainTextEdit*>(QStringLiteral("TextField10"));
    ASSERT_NE(atoms, nullptr);
    TypeInto(atoms, {QStringLiteral("C1 0.1 0.2 0.3"), QStringLiteral("C2 0.5 0.25 -0.125")});
    PressInterpret(w);

    ASSERT_EQ(m.AtomCount, 2);
    EXPECT_EQ(Rows(w->ListBox2), (std::vector<std::string>{"  1)     C1  0.10000  0.20000  0.30000   aniso ",
                                                           "  2)     C2  0.50000  0.25000 -0.12500   aniso "}));
    EXPECT_EQ(m.AtomXYZ(3, 1), 0.3f);
    EXPECT_EQ(m.AtomXYZ(3, 2), -0.125f);
    ASSERT_EQ(m.ListCount, 2);
    EXPECT_EQ(m.ListADC(1), 155501);
    EXPECT_EQ(m.ListADC(2), 255501);
    EXPECT_TRUE(t.messages.shown.empty());
}

TEST(WindowParamInput, AnglesThatFormNoCellAreKeptAndReported) {
    EditorApp t;
    Model& m = t.m();
    WindowParam* w = t.openParam();
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    const char* names[] = {"TextField3", "TextField4", "TextField5", "TextField6", "TextField7", "TextField8"};
    const char* typed[] = {"8.2", "8.2", "8.2", "120", "120", "120"};
    for (int k = 0; k < 6; ++k) {
        auto* field = w->findChild<QLineEdit*>(QString::fromLatin1(names[k]));
        ASSERT_NE(field, nullptr);
        TypeInto(field, {QString::fromLatin1(typed[k])});
    }
    TypeInto(w->findChild<QPlainTextEdit*>(QStringLiteral("TextField10")),
             {QStringLiteral("Fe1, 0, 0, 0"), QStringLiteral("N1, 0.2, 0.1, 0.05")});
    PressInterpret(w);

    ASSERT_EQ(t.messages.shown.size(), 1u);
    EXPECT_EQ(t.messages.shown[0].message, "The cell angles \xCE\xB1, \xCE\xB2 and \xCE\xB3 do not form a cell.");
    EXPECT_EQ(Text(w->TextField6), "120");
    EXPECT_EQ(Text(w->TextField8), "120");
    EXPECT_EQ(m.CellParams(8), 120.0f);
    EXPECT_EQ(m.AtomCount, 2);

    // Corrected, the same form interprets without a word.
    TypeInto(w->TextField8, {QStringLiteral("100")});
    PressInterpret(w);
    EXPECT_EQ(t.messages.shown.size(), 1u);
    EXPECT_EQ(m.CellParams(9), 100.0f);
}
