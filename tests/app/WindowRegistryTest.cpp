/*
 * Drives the tool-window registry through a TestApp: opening, closing, button presses, docking and
 * repaint order. With FakeWindows in place, the tool windows write lines such as "open Cell" or
 * "close Cell" to one shared journal, and the tests compare it with an exact sequence. Most tests
 * therefore clear the journal after their setup, so that only the step under test is left in it.
 * The model's open flags are checked beside the registry's pointers, since both must agree after
 * an open or a close.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/QtSeams.h"

using namespace ovalyx;
using test::FakeToolWindow;
using test::FakeWindows;
using test::TestApp;

namespace {
std::vector<std::string>& journal() { return FakeToolWindow::journal(); }

// Casting every index below ToolWindowCount needs enumerators that run from 0 without gaps.
// Clearing the journal at the end leaves callers only what happens after the opening.
void openAll(TestApp& t) {
    for (int i = 0; i < ToolWindowCount; ++i) t.app->registry().show(static_cast<ToolWindow>(i));
    journal().clear();
}
}  // namespace

// No FakeWindows here: the test needs Graph to have no registered class, so show gives null, the
// open flag stays false and pressButton reports failure.
TEST(WindowRegistry, NothingHappensForAWindowClassNotYetRegistered) {
    TestApp t;
    EXPECT_FALSE(ToolWindowRegistered(ToolWindow::Graph));
    EXPECT_EQ(t.app->registry().show(ToolWindow::Graph), nullptr);
    EXPECT_FALSE(t.m().WindowGraphOpen);
    EXPECT_FALSE(t.app->registry().pressButton(ToolWindow::Graph, "PushButton1"));
    t.m().ListCount = 1;
    t.main().PushButtonGraph->click();  // sets the mode, opens nothing
    EXPECT_EQ(t.m().CommandMode, "Graph");
}

TEST(WindowRegistry, OneInstanceOpenedOnFirstUseAndAFreshOneAfterAClose) {
    FakeWindows fakes;
    TestApp t;
    WindowRegistry& r = t.app->registry();
    ToolWindowBase* first = r.show(ToolWindow::Cell);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(t.m().WindowCellOpen);
    // A second show and a reach both give the existing window, and the journal's single "open
    // Cell" proves that neither opened it again.
    EXPECT_EQ(r.show(ToolWindow::Cell), first);
    EXPECT_EQ(r.reach(ToolWindow::Cell), first);
    EXPECT_EQ(journal(), (std::vector<std::string>{"open Cell"}));

    // Every road of closing runs the closing handler once and counts as gone
    // at once, before Qt deletes the window.
    const std::vector<std::pair<const char*, std::function<void(ToolWindowBase*)>>> roads = {
        {"registry", [&r](ToolWindowBase*) { r.close(ToolWindow::Cell); }},
        {"close box", [](ToolWindowBase* w) { w->close(); }},
        {"accept", [](ToolWindowBase* w) { w->accept(); }},
        {"closed twice", [](ToolWindowBase* w) { w->close(); w->close(); }},
    };
    // Each round closes the window that the round before opened, so the four roads run on four
    // different instances.
    ToolWindowBase* current = first;
    for (const auto& [road, close] : roads) {
        journal().clear();
        // A QPointer turns null when its object is destroyed, which a raw pointer could not tell.
        QPointer<ToolWindowBase> old = current;
        close(current);
        EXPECT_EQ(journal(), (std::vector<std::string>{"close Cell"})) << road;
        EXPECT_FALSE(t.m().WindowCellOpen) << road;
        EXPECT_EQ(r.instance(ToolWindow::Cell), nullptr) << road;
        EXPECT_FALSE(old.isNull()) << road;  // not yet deleted...
        current = r.show(ToolWindow::Cell);   // ...but a fresh one comes all the same
        // The old window still exists here, so its address cannot have been reused and unequal
        // pointers do mean a new instance.
        EXPECT_NE(current, old.data()) << road;
        EXPECT_TRUE(t.m().WindowCellOpen) << road;
        // No event loop is running to carry out the deferred deletion, so it is forced here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(old.isNull()) << road;
    }
}

TEST(WindowRegistry, CloseSecondaryWindowsInTheFixedOrder) {
    FakeWindows fakes;
    TestApp t;
    openAll(t);
    t.app->CloseSecondaryWindows();
    std::vector<std::string> expected;
    // The whole journal is compared with this list, so a window left out, closed twice or closed
    // out of turn fails the test.
    for (const char* n : {"Choose", "Kind", "Bond", "BondEdit", "ORG", "ORGTAR", "Cell", "Orient", "Graph", "Adjust",
                          "Key", "Dihedral", "HelpADC", "Vector", "Thermal", "Param"})
        expected.push_back(std::string("close ") + n);
    EXPECT_EQ(journal(), expected);
    for (int i = 0; i < ToolWindowCount; ++i) {
        EXPECT_FALSE(t.m().windowOpen(static_cast<ToolWindow>(i))) << i;
        EXPECT_EQ(t.app->registry().instance(static_cast<ToolWindow>(i)), nullptr) << i;
    }
    // The main window and the intro are never touched.
    t.app->Event_Opening();
    t.app->CloseSecondaryWindows();
    EXPECT_NE(t.app->introWindow(), nullptr);
}

// Closing Choose here also closes ORG and HelpADC, so both come right after it and are not closed
// again at their own turns. Likewise Vector goes with Orient, ahead of Key, though its own turn
// comes after Key's. ORGTAR and Cell were never opened and leave no line.
TEST(WindowRegistry, AFlagIsReadOnlyWhenItsTurnComes) {
    FakeWindows fakes;
    FakeToolWindow::closesOnClosing(ToolWindow::Choose) = {ToolWindow::ORG, ToolWindow::ORGTAR, ToolWindow::Cell,
                                                           ToolWindow::HelpADC};
    FakeToolWindow::closesOnClosing(ToolWindow::Bond) = {ToolWindow::BondEdit};
    FakeToolWindow::closesOnClosing(ToolWindow::Orient) = {ToolWindow::Vector};
    TestApp t;
    WindowRegistry& r = t.app->registry();
    for (ToolWindow w : {ToolWindow::ORG, ToolWindow::Choose, ToolWindow::HelpADC, ToolWindow::BondEdit, ToolWindow::Bond,
                         ToolWindow::Vector, ToolWindow::Orient, ToolWindow::Key})
        r.show(w);
    journal().clear();
    t.app->CloseSecondaryWindows();
    EXPECT_EQ(journal(), (std::vector<std::string>{"close Choose", "close ORG", "close HelpADC", "close Bond",
                                                   "close BondEdit", "close Orient", "close Vector", "close Key"}));
}

TEST(WindowRegistry, AFlagWithoutAWindowIsCleared) {
    FakeWindows fakes;
    TestApp t;
    t.m().WindowThermalOpen = true;  // set by hand, no window behind it
    t.app->CloseSecondaryWindows();
    EXPECT_FALSE(t.m().WindowThermalOpen);
    // An empty journal shows that no window was created merely to be closed.
    EXPECT_TRUE(journal().empty());
}

TEST(WindowRegistry, EnterPressesOnlyTheDefaultButtonAndEscapeDoesNothing) {
    FakeWindows fakes;
    TestApp t;
    ToolWindowBase* w = t.app->registry().show(ToolWindow::Kind);
    auto* two = w->findChild<QPushButton*>("PushButton2");
    // In a Qt dialog a focused auto-default button takes over the Enter key; with the focus on
    // PushButton2, the test shows that PushButton1 is pressed even so.
    two->setFocus();
    journal().clear();
    QTest::keyClick(w, Qt::Key_Return);
    // Key_Return is the main key and Key_Enter the one on the keypad; both must press the button,
    // hence two lines.
    QTest::keyClick(w, Qt::Key_Enter);
    EXPECT_EQ(journal(), (std::vector<std::string>{"press Kind.1", "press Kind.1"}));
    journal().clear();
    // A plain QDialog rejects and hides itself on Escape, so the flag and the visibility are
    // checked as well as the journal.
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_TRUE(journal().empty());
    EXPECT_TRUE(t.m().WindowKindOpen);
    EXPECT_TRUE(w->isVisible());
}

TEST(WindowRegistry, PressingAButtonOfAClosedWindowOpensItFirst) {
    FakeWindows fakes;
    TestApp t;
    EXPECT_TRUE(t.app->registry().pressButton(ToolWindow::Key, "PushButton1"));
    // Key is already open by now; an unknown button name gives false and adds no line to the
    // journal.
    EXPECT_FALSE(t.app->registry().pressButton(ToolWindow::Key, "PushButton9"));
    EXPECT_EQ(journal(), (std::vector<std::string>{"open Key", "press Key.1"}));
}

TEST(WindowRegistry, ToolWindowsDockBesideTheMainWindow) {
    FakeWindows fakes;
    TestApp t;
    // A position away from the origin makes Left and Top count in the sums checked below.
    t.main().move(10, 20);
    ToolWindowBase* w = t.app->registry().show(ToolWindow::Kind);
    for (int offset : {0, 300}) {
        w->dockBesideMainWindow(offset);
        // The window starts at the main window's right edge, or further left if it would run off
        // the first screen. With a main window from 10, 600 wide, a tool window 300 wide and a
        // screen of 800, x is min(610, 500) = 500. The offset moves y alone.
        EXPECT_EQ(w->frameGeometry().x(),
                  std::min(t.main().Left() + t.main().Width(), FirstScreenWidth() - w->frameGeometry().width()));
        EXPECT_EQ(w->frameGeometry().y(), t.main().Top() + offset);
    }
}

// The first full case opens Orient, Key and Graph but expects Graph, Key, Orient, so the order of
// opening plays no part. Kind and Param are open in other cases and must add no repaint line.
TEST(RepaintRequests, OpenDrawingsInTheOrderPlotKeyPreview) {
    FakeWindows fakes;
    struct Case {
        std::vector<ToolWindow> open;
        std::vector<std::string> repaints;
    } cases[] = {
        {{}, {}},
        {{ToolWindow::Orient, ToolWindow::Key, ToolWindow::Graph}, {"repaint Graph", "repaint Key", "repaint Orient"}},
        {{ToolWindow::Orient, ToolWindow::Kind}, {"repaint Orient"}},
        {{ToolWindow::Key, ToolWindow::Param}, {"repaint Key"}},
    };
    for (const auto& c : cases) {
        // A new application for each case keeps windows opened in one case out of the next.
        TestApp t;
        for (ToolWindow w : c.open) t.app->registry().show(w);
        journal().clear();
        t.m().repaint().repaintOpenDrawings();
        EXPECT_EQ(journal(), c.repaints);
    }
}
