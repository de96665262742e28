/*
 * Tests the key window inside the running program: its controls, placement, layout, drawing,
 * buttons and mouse rotation. PlotApp supplies the program and its model and counts repaint
 * requests in place of repainting, until a test puts the real repainter back. ScriptedDialogs
 * answers the dialogs and keeps a journal of them, so printing and exporting run unattended.
 * Windows are opened through the registry, whose instance and the model's open flags must agree
 * after opening and closing.
 */
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "PlotWindowSupport.h"
#include "views/DragRotation.h"
#include "views/WindowGraph.h"
#include "views/WindowKey.h"

using namespace ovalyx;
using test::PlotApp;
using test::ScriptedDialogs;

namespace {

// Null if the registry shows nothing or a window of another type, so callers assert the result
// before using it.
WindowKey* OpenKey(PlotApp& p) { return dynamic_cast<WindowKey*>(p.app().registry().show(ToolWindow::Key)); }

struct ButtonSpec {
    const char* name;
    const char* caption;
    int left, top;
};
// Positions at the designed width of 256. The layout test derives the positions at other widths
// from the same table.
const ButtonSpec Buttons[] = {{"PushButton5", "Adjust Scale", 9, 6},
                              {"PushButton2", "Close", 115, 6},
                              {"PushButton1", "Key", 183, 6},
                              {"PushButton4", "Print Key", 9, 35},
                              {"PushButton3", "Export Key", 138, 35}};

TEST(KeyWindow, ControlsAsDesigned) {
    PlotApp p;
    WindowKey* w = OpenKey(p);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(p.m().WindowKeyOpen);
    EXPECT_EQ(w->windowTitle(), "Key");
    EXPECT_EQ(w->size(), QSize(256, 600));
    EXPECT_EQ(w->minimumSize(), QSize(256, 64));
    EXPECT_EQ(w->maximumSize(), QSize(32000, 32000));
    for (const ButtonSpec& b : Buttons) {
        auto* button = w->findChild<QPushButton*>(b.name);
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), b.caption);
        EXPECT_EQ(button->pos(), QPoint(b.left, b.top)) << b.name;
        EXPECT_EQ(button->isDefault(), std::string(b.name) == "PushButton1") << b.name;
    }
    EXPECT_EQ(w->StaticText1->text(), "Drag or shift-drag or Orient to rotate.");
    EXPECT_EQ(w->Canvas1->focusPolicy(), Qt::NoFocus);
    // Closing has to clear both the model's flag and the registry's instance; both are read right
    // after the click.
    w->PushButton2->click();
    EXPECT_FALSE(p.m().WindowKeyOpen);
    EXPECT_EQ(p.app().registry().instance(ToolWindow::Key), nullptr);
}

TEST(KeyWindow, OpensBesideTheMainWindowWithinTheScreen) {
    test::qtApp();
    const int screen = FirstScreenWidth();
    // The first case needs 310 + 256 = 566 pixels, and the last places the main window at screen -
    // 556, which has to stay on the screen.
    ASSERT_GT(screen, 600);
    // The key's left edge is the main window's right edge, but at most screen - 256, its own width
    // before the screen's end. In the second case the right edge is at screen - 200, where the key
    // would pass the screen by 56.
    const struct {
        int mainLeft, mainWidth;
        int left;
    } cases[] = {
        {10, 300, 310},                            // room beside the main window
        {screen - 500, 300, screen - 256},         // would pass the edge: pulled left
        {screen - 556, 300, screen - 256},         // ends exactly on the edge
    };
    for (const auto& c : cases) {
        PlotApp p;
        p.t.main().move(c.mainLeft, 40);
        p.t.main().resize(c.mainWidth, 500);
        // Confirms that the move was carried out as asked, since the expected positions are
        // calculated from it.
        ASSERT_EQ(p.t.main().Left(), c.mainLeft);
        ASSERT_EQ(p.t.main().Width(), c.mainWidth);
        const int top = p.t.main().Top();  // frame margins may appear once a child window exists
        WindowKey* w = OpenKey(p);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->pos(), QPoint(c.left, top)) << c.mainLeft << "+" << c.mainWidth;
    }
}

TEST(KeyWindow, LayoutFollowsEveryResize) {
    PlotApp p;
    WindowKey* w = OpenKey(p);
    ASSERT_NE(w, nullptr);
    const struct {
        int width, height;
        int hintTop;
    } cases[] = {{500, 600, 62}, {501, 600, 6}, {256, 64, 62}, {900, 300, 6}, {256, 600, 62}};
    for (const auto& c : cases) {
        w->resize(c.width, c.height);
        QCoreApplication::processEvents();
        const std::string when = std::to_string(c.width) + "x" + std::to_string(c.height);
        ASSERT_EQ(w->size(), QSize(c.width, c.height)) << when;
        EXPECT_EQ(w->Canvas1->geometry(), QRect(0, 85, c.width, c.height - 85)) << when;
        EXPECT_EQ(w->StaticText1->pos(), QPoint(5, c.hintTop)) << when;
        // Buttons keep their distance from the right edge: at a width of 500, "Adjust Scale" moves
        // from 9 to 500 - (256 - 9) = 253, while its top stays at 6.
        for (const ButtonSpec& b : Buttons)
            EXPECT_EQ(w->findChild<QPushButton*>(b.name)->pos(), QPoint(c.width - (256 - b.left), b.top))
                << when << " " << b.name;
    }
}

TEST(KeyWindow, CanvasShowsTheKey) {
    PlotApp p;
    WindowKey* w = OpenKey(p);
    ASSERT_NE(w, nullptr);
    // grab() renders the canvas at once, without waiting for a paint event.
    const QImage key = w->Canvas1->grab().toImage();
    // Counts the pixels that are not white; the mask leaves the alpha byte out of the comparison.
    int marked = 0;
    for (int y = 0; y < key.height(); ++y)
        for (int x = 0; x < key.width(); ++x)
            if ((key.pixel(x, y) & 0xffffff) != 0xffffff) ++marked;
    EXPECT_GT(marked, 100) << "two samples with their labels";
    EXPECT_EQ(p.m().AutoScale, 1);
}

TEST(KeyWindow, KeyAndPrintKeyAskEveryOpenDrawingToRepaintExportDoesNot) {
    PlotApp p;
    ScriptedDialogs dialogs(p.app());
    WindowKey* w = OpenKey(p);
    ASSERT_NE(w, nullptr);
    w->PushButton1->click();
    EXPECT_EQ(p.repaints.requests, 1);
    w->PushButton4->click();  // page set-up cancelled
    EXPECT_EQ(dialogs.journal, (std::vector<std::string>{"page setup"}));
    EXPECT_EQ(p.repaints.requests, 2) << "also when nothing was printed";
    // The export gets a file name and so runs to its end, which shows that the unchanged count is
    // not due to a cancelled dialog.
    dialogs.saveAnswers = {p.path("key.png")};
    w->PushButton3->click();
    EXPECT_EQ(p.repaints.requests, 2);
}

TEST(KeyWindow, KeyButtonRepaintsPlotKeyAndPreviewInThatOrder) {
    PlotApp p;
    // Replaces the counting repainter by the real one, so that the button leads to paint events on
    // the canvases.
    p.m().Repaint = p.realRepaint;
    WindowKey* key = OpenKey(p);
    WindowGraph* graph = dynamic_cast<WindowGraph*>(p.app().registry().show(ToolWindow::Graph));
    ASSERT_NE(key, nullptr);
    ASSERT_NE(graph, nullptr);
    // Delivers the paints left over from opening the windows before the counters exist, so that
    // what they count comes from the button.
    test::RunPendingPaints();
    test::PaintCounter graphPaints(graph->Canvas1), keyPaints(key->Canvas1);
    key->PushButton1->click();
    test::RunPendingPaints();
    EXPECT_GT(graphPaints.paints, 0);
    EXPECT_GT(keyPaints.paints, 0);

    // With the plot window closed only the key repaints.
    graph->PushButton2->click();
    // The counter keeps its total from the first press, so the second press is measured against
    // this value.
    const int before = keyPaints.paints;
    key->PushButton1->click();
    test::RunPendingPaints();
    EXPECT_GT(keyPaints.paints, before);
    EXPECT_FALSE(p.m().WindowGraphOpen) << "the key's repaints open no window";
}

TEST(KeyWindow, ExportKeyOpensThePlotWindowForItsSize) {
    PlotApp p;
    ScriptedDialogs dialogs(p.app());
    p.t.main().move(30, 20);
    p.m().GraphSizePreset = 1;
    p.m().PrintScale = 4.0f;
    WindowKey* w = OpenKey(p);
    ASSERT_NE(w, nullptr);
    // Makes sure that the plot window found open below was opened by the export.
    ASSERT_FALSE(p.m().WindowGraphOpen);
    dialogs.saveAnswers = {p.path("key.png")};
    w->PushButton3->click();
    EXPECT_EQ(dialogs.journal, (std::vector<std::string>{"save Zeltakey.png"}));
    EXPECT_TRUE(p.m().WindowGraphOpen) << "it stays open";
    auto* graph = p.app().registry().instance(ToolWindow::Graph);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->pos(), QPoint(p.t.main().Left() + 10, p.t.main().Top() + 80));
    const QImage picture(p.path("key.png"));
    // The size follows the plot's settings and not the key's 256 by 600 window: divided by the
    // PrintScale of 4 it is 800 by 600.
    EXPECT_EQ(picture.size(), QSize(3200, 2400));
    EXPECT_EQ(p.repaints.requests, 0);
}

TEST(KeyWindow, DragOnTheKeyTurnsTheStructure) {
    PlotApp p;
    WindowKey* w = OpenKey(p);
    ASSERT_NE(w, nullptr);
    // The program's orientation need not be the identity, so the expected matrix starts from a
    // copy of it.
    const Matrix3 before = p.m().Orientation;
    const int ch = w->Canvas1->height();
    // y = ch lies one past the last row, which makes the distance to y = 0 the full height and the
    // share exactly 1.
    QTest::mousePress(w->Canvas1, Qt::LeftButton, Qt::NoModifier, QPoint(100, ch));
    QTest::mouseRelease(w->Canvas1, Qt::LeftButton, Qt::NoModifier, QPoint(100, 0));
    EXPECT_EQ(p.repaints.requests, 1);
    Model expected;
    expected.Orientation = before;
    DragRotationPress(expected, 100, ch, false);
    DragRotationRelease(expected, 100, 0, w->Canvas1->width(), ch);  // a quarter turn about axis 1
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(p.m().Orientation(i, j), expected.Orientation(i, j));
}

}  // namespace
