// The help on atom designator codes and the shared Help handler of the two
// run dialogs.
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "RunDialogTestSupport.h"
#include "app/HelpADCButton.h"

using namespace ovalyx;
using test::RunDialogApp;

namespace {
// The sixteen lines of help text, kept apart from WindowHelpADC::HelpText so that the tests
// compare two separate copies. The entries for the middle three digits and for the 1256504 example
// are each two adjacent literals that the compiler merges into one. The commas matter: one dropped
// between entries would merge two lines and leave the last pointer null, which Joined would then
// turn into a std::string.
const char* const HelpLines[16] = {
    "Individual atoms are referred to by a seven digit ATOM DESIGNATOR CODE:",
    "- The first digit(s) refer to the atoms in the order entered.",
    "- The last two digits refer to the symmetry equivalent positions in the order entered.",
    "- The middle three digits refer to translations along the abc directions, each digit referring to one axis "
    "direction. ",
    "   555 is no movement, ",
    "   655 is one unit cell translation along a, ",
    "   554 is minus one unit cell translation along c, and ",
    "   656 is one unit cell translation along both a and c.",
    "Thus 1256504 (think of this as 12 565 04) is the twelfth atom in the original atom list moved by the fourth "
    "symmetry element in the equivalent positions list, followed by translation of one unit cell along b.",
    "",
    "Sets of atoms are described by atom RUNS.",
    "For example, from 1 to 3 indicates 155501, 255501, 355501.",
    "For example, from 154501 to 365503 indicates",
    " 154501, 254501, 354501, 155501, 255501, 355501, 165501, 265501, 365501, ",
    " 154502, 254502, 354502, 155502, 255502, 355502, 165502, 265502, 365502, ",
    " 154503, 254503, 354503, 155503, 255503, 355503, 165503, 265503, 365503.",
};

// Puts the separator between lines only, so sixteen lines take fifteen separators and the text
// ends without one. The empty entry still counts as a line and yields two separators in a row.
std::string Joined(const char* separator) {
    std::string text;
    for (int i = 0; i < 16; ++i) text += (i ? separator : "") + std::string(HelpLines[i]);
    return text;
}
}  // namespace

TEST(WindowHelpADCGui, ShowsTheFixedTextAndAnOkButton) {
    RunDialogApp t;
    // The handler is called directly on the application here, with no run dialog opened first.
    HelpADCButton_Pressed(*t.app);
    WindowHelpADC* w = t.help();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(t.m().WindowHelpADCOpen);

    const std::string text = WindowHelpADC::HelpText;
    EXPECT_EQ(text, Joined("\r\n"));
    // The size includes fifteen two-character line ends, 30 of the 1113; the label's form with
    // single newlines is therefore 15 characters shorter, 1098.
    EXPECT_EQ(text.size(), 1113u);
    EXPECT_EQ(w->StaticText1->text().toStdString(), Joined("\n"));  // shown as sixteen lines
    EXPECT_TRUE(w->StaticText1->wordWrap());
    EXPECT_EQ(w->StaticText1->geometry(), QRect(25, 14, 555, 349));

    EXPECT_EQ(w->objectName(), "WindowHelpADC");
    EXPECT_EQ(w->windowTitle(), "Atom Designator Codes and Runs");
    EXPECT_EQ(w->size(), QSize(600, 375));
    EXPECT_EQ(w->PushButton1->objectName(), "PushButton1");
    EXPECT_EQ(w->PushButton1->text(), "OK");
    EXPECT_EQ(w->PushButton1->font().pointSize(), 12);
    // At its designed place, or right of the three example lines where the
    // font runs them that far, and within the window.
    const QRect ok = w->PushButton1->geometry();
    EXPECT_EQ(ok.size(), QSize(69, 20));
    EXPECT_EQ(ok.top(), 232);
    EXPECT_GE(ok.left(), 480);
    // QRect::right() is left + width - 1, so at width 69 this bound and the one above let the left
    // edge lie from 480 to 532.
    EXPECT_LE(ok.right(), 600);
    const QFontMetrics metrics(w->StaticText1->font());
    // Entries 13 to 15 are the three rows of example codes. The 25 is the label's left edge
    // checked above, so the sum is where each row ends in the window, measured in the font
    // actually in use.
    for (int i = 13; i < 16; ++i)
        EXPECT_GT(ok.left(), 25 + metrics.horizontalAdvance(QString::fromLatin1(HelpLines[i]))) << i;
    EXPECT_TRUE(w->PushButton1->isDefault());

    w->PushButton1->click();
    EXPECT_FALSE(t.m().WindowHelpADCOpen);
    EXPECT_EQ(t.help(), nullptr);
}

TEST(WindowHelpADCGui, EnterClosesIt) {
    RunDialogApp t;
    HelpADCButton_Pressed(*t.app);
    WindowHelpADC* w = t.help();
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    // The key goes to the window and not to PushButton1, so closing depends on how the window
    // itself handles Return.
    QTest::keyClick(w, Qt::Key_Return);
    EXPECT_FALSE(t.m().WindowHelpADCOpen);
}

// Help twice leaves one help window, where it was, and the dialog whose
// Help was pressed open and in its place; both run dialogs share it.
TEST(WindowHelpADCGui, HelpOfEitherRunDialogShowsTheOneHelpWindow) {
    RunDialogApp t;
    WindowORGTAR* orgtar = t.openORGTAR("Distances");
    ASSERT_NE(orgtar, nullptr);
    const QPoint dialogAt = orgtar->pos();
    orgtar->PushButton3->click();
    WindowHelpADC* help = t.help();
    ASSERT_NE(help, nullptr);
    // An arbitrary spot, so that a second press that placed the window afresh would show up in the
    // position check.
    help->move(123, 45);
    orgtar->PushButton3->click();
    EXPECT_EQ(t.help(), help);
    EXPECT_EQ(help->pos(), QPoint(123, 45));
    EXPECT_EQ(QApplication::topLevelWidgets().count(help), 1);
    // The count above can only find the same pointer again; a second help window would be another
    // object, so this loop counts by type. Windows already closing are left out, since they may
    // still be listed until they are deleted.
    int helpWindows = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* h = qobject_cast<WindowHelpADC*>(w); h && !h->isClosing()) ++helpWindows;
    EXPECT_EQ(helpWindows, 1);
    EXPECT_TRUE(t.m().WindowORGTAROpen);
    EXPECT_EQ(orgtar->pos(), dialogAt);

    // The atom-run dialog's opening closes the other dialog; the help stays.
    WindowORG* org = t.openORG("Choose");
    ASSERT_NE(org, nullptr);
    EXPECT_EQ(t.help(), help);
    org->PushButton3->click();
    EXPECT_EQ(t.help(), help);
    EXPECT_TRUE(t.m().WindowORGOpen);

    // Closed, it comes back as a new window.
    help->PushButton1->click();
    EXPECT_EQ(t.help(), nullptr);
    org->PushButton3->click();
    // Only non-null is checked: the old pointer is no use for comparison, as a new window could be
    // allocated at the same address.
    ASSERT_NE(t.help(), nullptr);
    EXPECT_TRUE(t.m().WindowHelpADCOpen);
    EXPECT_TRUE(t.m().WindowORGOpen);
}
