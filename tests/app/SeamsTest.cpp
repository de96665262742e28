/*
 * Exercises the message boxes of AskThreeButtons and QtUserMessages with simulated clicks and
 * keys. AskThreeButtons returns once its box is closed, so a test queues its action with
 * whenBoxOpens beforehand and the box's event loop runs it. Answers are 1 for the action button, 2
 * for the alternate, 3 for cancel and 0 for a box closed without a button. The painting test uses
 * a repeating timer instead, because its messages appear later, when events are processed again.
 */
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/QtSeams.h"

using namespace ovalyx;

namespace {
// Runs `act` on the message box once it is open.
void whenBoxOpens(std::function<void(QMessageBox*)> act) {
    // The zero timer fires once an event loop runs, here the box's own, so this has to be called
    // before the blocking call. The action is captured by copy because this function has returned
    // by then.
    QTimer::singleShot(0, [act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A failed assertion leaves just this lambda, so the action never runs on a null box.
        ASSERT_NE(box, nullptr);
        act(box);
    });
}

// Compares the whole caption and gives null when no button carries it.
QAbstractButton* buttonCaptioned(QMessageBox* box, const QString& caption) {
    for (QAbstractButton* b : box->buttons())
        if (b->text() == caption) return b;
    return nullptr;
}
}  // namespace

TEST(AskThreeButtons, ButtonsShownByCaptionAndTheirAnswers) {
    test::qtApp();
    struct Case {
        const char* alternate;
        const char* cancel;
        const char* press;  // a caption, or "Enter" / "Escape"
        int visibleButtons;
        // The answer follows the button's role, not its position: with two buttons showing, OK
        // still answers 3 and Maybe answers 2.
        std::int64_t answer;
    } cases[] = {
        {"", "OK", "Cancel", 2, 1},     // Quick Start's question, declined
        {"", "OK", "OK", 2, 3},         // accepted
        {"", "OK", "Enter", 2, 1},      // Enter presses the action button
        {"", "OK", "Escape", 2, 3},     // Escape presses the cancel button
        {"", "", "Cancel", 1, 1},       // the action button alone
        {"Maybe", "OK", "Maybe", 3, 2},
        {"Maybe", "", "Maybe", 2, 2},
    };
    for (const auto& c : cases) {
        // No box can have -1 buttons, so a box that never opened fails the count check below.
        int visible = -1;
        QString message, explanation;
        // Capturing the locals by reference works because AskThreeButtons does not return before
        // the box is done with them.
        whenBoxOpens([&](QMessageBox* box) {
            visible = static_cast<int>(box->buttons().size());
            message = box->text();
            explanation = box->informativeText();
            const QString press = c.press;
            // Keys go to the box rather than to a button, so its own choice of default and escape
            // button is what gets tested.
            if (press == "Enter")
                QTest::keyClick(box, Qt::Key_Return);
            else if (press == "Escape")
                QTest::keyClick(box, Qt::Key_Escape);
            else
                buttonCaptioned(box, press)->click();
        });
        const std::int64_t answer = AskThreeButtons("Reset all Choose, Orient, and Bond commands?",
                                                    "Quickstart selects default settings for these commands.",
                                                    "Cancel", c.alternate, c.cancel);
        EXPECT_EQ(answer, c.answer) << c.alternate << "|" << c.cancel << "|" << c.press;
        EXPECT_EQ(visible, c.visibleButtons) << c.press;
        EXPECT_EQ(message, "Reset all Choose, Orient, and Bond commands?");
        EXPECT_EQ(explanation, "Quickstart selects default settings for these commands.");
    }
}

TEST(AskThreeButtons, ClosedWithoutAButtonAnswersZeroAndEscapeStandsOnlyForCancel) {
    test::qtApp();
    struct Case {
        const char* alternate;
        const char* cancel;
        bool escapeFirst;  // Escape, then the close box
        bool openAfterEscape;
        std::int64_t answer;
    } cases[] = {
        {"", "OK", false, false, 0},  // close box: not Quick Start's "OK"
        {"", "", false, false, 0},
        {"", "", true, true, 0},      // Escape does not press the lone action button
        {"", "OK", true, false, 3},   // Escape presses the cancel button, before the close box
    };
    for (const auto& c : cases) {
        bool openAfterEscape = false;
        whenBoxOpens([&](QMessageBox* box) {
            if (c.escapeFirst) {
                QTest::keyClick(box, Qt::Key_Escape);
                // Noted before the close below, which would hide the box in either case.
                openAfterEscape = box->isVisible();
            }
            // Where Escape has pressed cancel the box is already hidden and the answer 3 stands;
            // otherwise closing it gives 0.
            if (box->isVisible()) box->close();
        });
        EXPECT_EQ(AskThreeButtons("Question", "", "Cancel", c.alternate, c.cancel), c.answer)
            << c.cancel << " " << c.escapeFirst;
        EXPECT_EQ(openAfterEscape, c.openAfterEscape) << c.cancel << " " << c.escapeFirst;
    }
}

TEST(AskThreeButtons, AnEmptyActionCaptionStillShowsTheButton) {
    test::qtApp();
    int visible = 0;
    whenBoxOpens([&](QMessageBox* box) {
        visible = static_cast<int>(box->buttons().size());
        buttonCaptioned(box, "")->click();
    });
    EXPECT_EQ(AskThreeButtons("Question", "", "", "", ""), 1);
    EXPECT_EQ(visible, 1);
}

TEST(UserMessages, AMessageAskedForWhilePaintingIsShownAfterwards) {
    test::qtApp();
    QtUserMessages messages;
    std::vector<QString> seen;
    // Closes every message box that opens, noting its texts.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A tick between two boxes finds nothing to close and waits for the next one.
        if (!box || !box->isVisible()) return;
        seen.push_back(box->text() + "|" + box->informativeText());
        box->button(QMessageBox::Ok)->click();
    });
    {
        // The enclosing braces end the painting state before the event loop runs again.
        PaintingScope painting;
        messages.showMessage("Unable to determine a best plane", "");
        messages.showMessage("first line\r\nsecond line", "why");
        EXPECT_TRUE(seen.empty());
        // A question cannot be put off like a message, since its caller needs an answer now; it
        // gets 0, the same as a closed box.
        EXPECT_EQ(messages.askThreeButtons("q", "", "a", "", "c"), 0);  // no question while painting
    }
    // Leaving the scope shows nothing by itself; the held messages appear while qWait processes
    // events.
    EXPECT_TRUE(seen.empty());
    closer.start(10);
    QTest::qWait(300);
    closer.stop();
    // Both messages come in the order asked, and the CR LF inside the second has become a single
    // line feed.
    EXPECT_EQ(seen, (std::vector<QString>{"Unable to determine a best plane|", "first line\nsecond line|why"}));
}
