// Closing the Parameters or Thermal Parameters window interprets what was
// typed. When a value cannot be read, the user's close (the Close button,
// the close box, the Parameters window's Thermal button) says why and keeps
// the window with the text as typed; once the text is mended it closes.
// A close from code still closes, leaving the structure as it was, without
// a word (a command's close asks first: tests/program/TypedTextKeptTest).
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "support/FixtureStructure.h"
#include "support/ModelComparison.h"

using namespace ovalyx;
using test::EditorApp;
using test::Text;

namespace {

void Retype(QWidget* control, const QString& text) {
    control->setFocus();
    QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(control, Qt::Key_Delete);
    QTest::keyClicks(control, text);
}

void Click(QWidget* window, const char* button) {
    QTest::mouseClick(window->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
}

struct UserClose {
    const char* name;
    std::function<void(QWidget*)> close;
};

const UserClose UserCloses[] = {
    {"Close button", [](QWidget* w) { Click(w, "PushButton2"); }},
    // The window system's close box: a spontaneous close event.
    {"close box", [](QWidget* w) { w->windowHandle()->close(); }},
};

}  // namespace

TEST(ClosingWithUnreadableText, TheParametersWindowStaysWithWhatWasTyped) {
    std::vector<UserClose> ways(std::begin(UserCloses), std::end(UserCloses));
    ways.push_back({"Thermal button", [](QWidget* w) { Click(w, "PushButton3"); }});
    for (const UserClose& how : ways) {
        SCOPED_TRACE(how.name);
        EditorApp t;
        Model& m = t.m();
        test::BuildFixtureStructure(m);
        const float a = m.CellParams(1);
        QPointer<WindowParam> w = t.openParam();
        ASSERT_NE(w, nullptr);
        w->activateWindow();
        auto* cellA = w->findChild<QLineEdit*>(QStringLiteral("TextField3"));
        Retype(cellA, QStringLiteral("5,5"));
        t.messages.shown.clear();

        how.close(w);
        ASSERT_FALSE(w.isNull());
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(m.WindowParamOpen);
        EXPECT_FALSE(m.WindowThermalOpen);
        EXPECT_EQ(Text(cellA), "5,5");
        EXPECT_EQ(m.CellParams(1), a);
        ASSERT_EQ(t.messages.shown.size(), 1u);
        EXPECT_NE(t.messages.shown[0].message.find("Cell length a"), std::string::npos)
            << t.messages.shown[0].message;

        Retype(cellA, QStringLiteral("5.5"));
        how.close(w);
        QCoreApplication::processEvents();
        EXPECT_FALSE(m.WindowParamOpen);
        EXPECT_EQ(m.CellParams(1), 5.5f);
        t.app->CloseSecondaryWindows();
    }
}

TEST(ClosingWithUnreadableText, TheThermalWindowStaysWithWhatWasTyped) {
    for (const UserClose& how : UserCloses) {
        SCOPED_TRACE(how.name);
        EditorApp t;
        Model& m = t.m();
        test::BuildFixtureStructure(m);
        const float u11 = m.AtomThermal(1, 1);
        QPointer<WindowThermal> w = t.openThermal();
        ASSERT_NE(w, nullptr);
        w->activateWindow();
        auto* type = w->findChild<QLineEdit*>(QStringLiteral("TextField2"));
        Retype(type, QStringLiteral("abc"));
        t.messages.shown.clear();

        how.close(w);
        ASSERT_FALSE(w.isNull());
        EXPECT_TRUE(m.WindowThermalOpen);
        EXPECT_EQ(Text(type), "abc");
        EXPECT_EQ(m.AtomThermal(1, 1), u11);
        ASSERT_EQ(t.messages.shown.size(), 1u);
        EXPECT_NE(t.messages.shown[0].message.find("Default type"), std::string::npos);

        Retype(type, QStringLiteral("9"));
        how.close(w);
        QCoreApplication::processEvents();
        EXPECT_FALSE(m.WindowThermalOpen);
    }
}

// Load, New or quitting: the text that cannot be read is not interpreted,
// and nothing is said about it.
TEST(ClosingWithUnreadableText, ACloseFromCodeStillClosesSaysNothingAndChangesNothing) {
    for (bool thermal : {false, true}) {
        SCOPED_TRACE(thermal ? "Thermal Parameters" : "Parameters");
        EditorApp t;
        Model& m = t.m();
        test::BuildFixtureStructure(m);
        QWidget* w = thermal ? static_cast<QWidget*>(t.openThermal()) : static_cast<QWidget*>(t.openParam());
        ASSERT_NE(w, nullptr);
        const Model before = m;
        Retype(w->findChild<QLineEdit*>(thermal ? QStringLiteral("TextField2") : QStringLiteral("TextField3")),
               QStringLiteral("abc"));
        t.messages.shown.clear();
        t.app->CloseSecondaryWindows();
        QCoreApplication::processEvents();
        EXPECT_FALSE(thermal ? m.WindowThermalOpen : m.WindowParamOpen);
        EXPECT_TRUE(t.messages.shown.empty());
        EXPECT_EQ(test::ModelDifferences(before, m), std::vector<std::string>{});
    }
}
