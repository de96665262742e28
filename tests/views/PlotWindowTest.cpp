/*
 * Drives the graph window through its real widgets and checks toolbar layout, plot options,
 * repainting, mouse rotation, printing and picture export. Tests that need the application build
 * their own PlotApp, open the window through the registry with OpenGraph, then set model fields or
 * click buttons and read back geometry, pixels, messages or files. Dialog outcomes are queued in
 * ScriptedDialogs before the click that uses them, and its journal tells which dialogs came up and
 * in what order. Painting is deferred, so pending paints are run before a counter is attached and
 * again before its count is read.
 */
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "PlotWindowSupport.h"
#include "app/Menu.h"
#include "app/Pictures.h"
#include "app/Window1.h"
#include "plot/DrawingModel.h"
#include "views/DragRotation.h"
#include "views/WindowGraph.h"

using namespace ovalyx;
using test::PlotApp;
using test::ScriptedDialogs;

namespace {

// The cast gives null both when the registry returns nothing and when it returns another kind of
// window, so callers assert the result before touching a widget.
WindowGraph* OpenGraph(PlotApp& p) { return dynamic_cast<WindowGraph*>(p.app().registry().show(ToolWindow::Graph)); }

// The toolbar as the layout rule places it.
void ExpectToolbar(WindowGraph* w, bool oneRow, const std::string& when) {
    // Buttons keep their distance from the right edge of an 800-wide design. PushButton1 was
    // designed at 728, 72 from that edge, so at width 1300 it sits at 1228 and at width 64 at -8,
    // partly outside the window.
    const int width = w->width();
    // The canvas takes all the room under the toolbar. A 640x480 window has two rows, so its
    // canvas starts at 64 and is 640x416.
    const int canvasTop = oneRow ? 39 : 64;
    const int buttonTop = oneRow ? 2 : 23;
    EXPECT_EQ(w->Canvas1->geometry(), QRect(0, canvasTop, width, w->height() - canvasTop)) << when;
    const struct {
        QPushButton* button;
        int designedLeft;
    } buttons[] = {{w->PushButton5, 334}, {w->PushButton4, 435}, {w->PushButton3, 542},
                   {w->PushButton2, 661}, {w->PushButton1, 728}};
    for (const auto& b : buttons)
        EXPECT_EQ(b.button->pos(), QPoint(width - (800 - b.designedLeft), buttonTop))
            << when << " " << b.button->objectName().toStdString();
    // The hint text drops by 25 between the layouts, the same as the canvas top, while the buttons
    // drop by 21.
    EXPECT_EQ(w->StaticText1->pos(), QPoint(91, oneRow ? 20 : 45)) << when;
    // The check boxes never move.
    EXPECT_EQ(w->CheckBox1->pos(), QPoint(6, 0)) << when;
    EXPECT_EQ(w->CheckBox4->pos(), QPoint(6, 18)) << when;
    EXPECT_EQ(w->CheckBox2->pos(), QPoint(89, 0)) << when;
    EXPECT_EQ(w->CheckBox3->pos(), QPoint(204, 0)) << when;
    EXPECT_EQ(w->CheckBox5->pos(), QPoint(300, 0)) << when;
}

int NonWhitePixels(const QImage& image) {
    // The mask drops the alpha byte, so only colour counts. A pixel that is even slightly off
    // white, such as a smoothed line edge, is counted.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) != 0xffffff) ++n;
    return n;
}

TEST(PlotWindow, ControlsAsDesigned) {
    PlotApp p;
    WindowGraph* w = OpenGraph(p);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Graph");
    EXPECT_EQ(w->minimumSize(), QSize(64, 64));
    const struct {
        const char* name;
        const char* caption;
    } boxes[] = {{"CheckBox1", "Name"}, {"CheckBox4", "Code"}, {"CheckBox2", "Perspective"},
                 {"CheckBox3", "Stereo pair"}, {"CheckBox5", ""}};
    // Widgets are looked up by object name and not through the members, because the registry's
    // button presses and other tests find them by these names too.
    for (const auto& b : boxes) {
        auto* box = w->findChild<QCheckBox*>(b.name);
        ASSERT_NE(box, nullptr) << b.name;
        EXPECT_EQ(box->text(), b.caption);
        EXPECT_FALSE(box->isChecked()) << b.name;
    }
    const struct {
        const char* name;
        const char* caption;
    } buttons[] = {{"PushButton1", "Graph"}, {"PushButton2", "Close"}, {"PushButton3", "Export Picture"},
                   {"PushButton4", "Print Picture"}, {"PushButton5", "Adjust Scale"}};
    for (const auto& b : buttons) {
        auto* button = w->findChild<QPushButton*>(b.name);
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), b.caption);
        // Exactly one of the five buttons may be the default one.
        EXPECT_EQ(button->isDefault(), std::string(b.name) == "PushButton1") << b.name;
    }
    EXPECT_EQ(w->StaticText1->text(), "Drag or shift-drag or Orient to rotate.");
    EXPECT_EQ(w->Canvas1->objectName(), "Canvas1");
    // Without focus the canvas cannot take the keyboard from the toolbar when the user clicks it
    // to drag.
    EXPECT_EQ(w->Canvas1->focusPolicy(), Qt::NoFocus);
}

TEST(PlotWindow, OpeningPlacesAndSizesFromThePreset) {
    const struct {
        std::int64_t preset;
        QSize size;
        bool oneRow;
    } cases[] = {
        {0, {640, 480}, false},   {1, {800, 600}, true},   {2, {1024, 768}, true},  {3, {1200, 800}, true},
        {4, {1440, 900}, true},   {5, {1280, 720}, true},  {6, {1920, 1080}, true}, {7, {1200, 600}, true},
        {8, {800, 600}, true},  // not a preset: the designed size stays
        {-1, {800, 600}, true},
    };
    // A fresh application for each preset, so that the size under test comes from opening the
    // window and not from resizing one left by an earlier case.
    for (const auto& c : cases) {
        PlotApp p;
        // The main window is moved to a known place because the graph window opens relative to it:
        // (100, 50) plus (10, 80) gives (110, 130).
        p.t.main().move(100, 50);
        // The preset has to be in the model before the window opens, since opening is what reads
        // it here.
        p.m().GraphSizePreset = c.preset;
        WindowGraph* w = OpenGraph(p);
        ASSERT_NE(w, nullptr);
        const std::string when = "preset " + std::to_string(c.preset);
        EXPECT_TRUE(p.m().WindowGraphOpen) << when;
        EXPECT_EQ(w->pos(), QPoint(110, 130)) << when;
        EXPECT_EQ(w->size(), c.size) << when;
        ExpectToolbar(w, c.oneRow, when);
    }
}

TEST(PlotWindow, ToolbarFollowsEveryResize) {
    PlotApp p;
    WindowGraph* w = OpenGraph(p);
    ASSERT_NE(w, nullptr);
    // The widths 750 and 749 pin the switch between one row and two. The size 64x64 is the
    // window's minimum, and the order of the cases crosses the switch in both directions.
    const struct {
        int width, height;
        bool oneRow;
    } cases[] = {{750, 500, true}, {749, 500, false}, {64, 64, false}, {1300, 700, true}, {700, 400, false}};
    for (const auto& c : cases) {
        w->resize(c.width, c.height);
        QCoreApplication::processEvents();
        // If the platform did not grant the requested size, the toolbar positions would be judged
        // against the wrong row rule, so the test stops here.
        ASSERT_EQ(w->size(), QSize(c.width, c.height));
        ExpectToolbar(w, c.oneRow, std::to_string(c.width) + "x" + std::to_string(c.height));
    }
}

TEST(PlotWindow, SizePresetAppliedWhileOpen) {
    PlotApp p;
    WindowGraph* w = OpenGraph(p);
    ASSERT_NE(w, nullptr);
    // The two presets take an open window to two rows and then back to one, so the toolbar must be
    // laid out again each time and not only at opening.
    p.m().GraphSizePreset = 0;
    ApplyGraphWindowSize(p.app());
    EXPECT_EQ(w->size(), QSize(640, 480));
    ExpectToolbar(w, false, "preset 0");
    p.m().GraphSizePreset = 6;
    ApplyGraphWindowSize(p.app());
    EXPECT_EQ(w->size(), QSize(1920, 1080));
    ExpectToolbar(w, true, "preset 6");
}

TEST(PlotWindow, CloseClearsTheFlagAndReopeningUnticksTheBoxes) {
    PlotApp p;
    WindowGraph* w = OpenGraph(p);
    ASSERT_NE(w, nullptr);
    // All five boxes are ticked first. Otherwise the check after reopening would pass even if the
    // ticks were carried over.
    for (QCheckBox* box : {w->CheckBox1, w->CheckBox2, w->CheckBox3, w->CheckBox4, w->CheckBox5}) box->setChecked(true);
    w->PushButton2->click();
    EXPECT_FALSE(p.m().WindowGraphOpen);
    // The registry no longer holds a graph window after the click, so the old pointer is replaced
    // by reopening before any widget is used again.
    EXPECT_EQ(p.app().registry().instance(ToolWindow::Graph), nullptr);
    w = OpenGraph(p);
    ASSERT_NE(w, nullptr);
    for (QCheckBox* box : {w->CheckBox1, w->CheckBox2, w->CheckBox3, w->CheckBox4, w->CheckBox5})
        EXPECT_FALSE(box->isChecked());
}

TEST(PlotWindow, OptionBoxesFeedThePlot) {
    PlotApp p;
    WindowGraph* w = OpenGraph(p);
    ASSERT_NE(w, nullptr);
    // Pointers to members pair each box with its option, so that one loop can check the whole
    // table. CheckBox5 is absent because it chooses what the canvas shows and feeds none of these
    // four options.
    const struct {
        QCheckBox* box;
        bool StructurePlotOptions::*option;
    } cases[] = {{w->CheckBox1, &StructurePlotOptions::names},
                 {w->CheckBox2, &StructurePlotOptions::perspective},
                 {w->CheckBox3, &StructurePlotOptions::stereoPair},
                 {w->CheckBox4, &StructurePlotOptions::codes}};
    for (const auto& c : cases) {
        // One box is ticked at a time and unticked before the next. With CheckBox3 ticked,
        // stereoPair must be true and the other three false, which catches swapped boxes as well
        // as dead ones.
        c.box->setChecked(true);
        const StructurePlotOptions o = w->plotOptions();
        for (const auto& other : cases)
            EXPECT_EQ(o.*other.option, other.box == c.box) << c.box->objectName().toStdString();
        c.box->setChecked(false);
    }
}

TEST(PlotWindow, CanvasShowsThePlotOrTheAlignmentPicture) {
    PlotApp p;
    const QImage& alignment = VodOzudAlignmentImage();
    // A null picture would make the comparison below run over no pixels and pass without testing
    // anything.
    ASSERT_FALSE(alignment.isNull());
    WindowGraph* w = OpenGraph(p);
    ASSERT_NE(w, nullptr);

    const QImage plot = w->Canvas1->grab().toImage();
    EXPECT_EQ(plot.pixel(0, 0) & 0xffffff, 0xffffffu) << "the plot paints a white background";
    EXPECT_GT(NonWhitePixels(plot), 100) << "the two atoms are drawn";

    w->CheckBox5->setChecked(true);
    // Both images are brought to the same format, so that a difference in pixel layout or alpha
    // does not count as a difference in the picture.
    const QImage shown = w->Canvas1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage picture = alignment.convertToFormat(QImage::Format_RGB32);
    // Canvas and picture may differ in size. Only the part they share, measured from the top left
    // corner, is compared.
    const int wMax = std::min(shown.width(), picture.width()), hMax = std::min(shown.height(), picture.height());
    int differing = 0;
    // Steps of 7 both ways sample about one pixel in 49, enough to tell the picture from the plot.
    for (int y = 0; y < hMax; y += 7)
        for (int x = 0; x < wMax; x += 7)
            if (shown.pixel(x, y) != picture.pixel(x, y)) ++differing;
    EXPECT_EQ(differing, 0) << "the alignment picture shows instead of the plot";

    w->CheckBox5->setChecked(false);
    EXPECT_EQ(w->Canvas1->grab().toImage(), plot) << "unticking shows the plot again";
}

TEST(PlotWindow, BoxesAndGraphRepaintOnlyThePlot) {
    PlotApp p;
    WindowGraph* w = OpenGraph(p);
    ASSERT_NE(w, nullptr);
    // Paints left over from opening are run before the counter is attached. They would otherwise
    // be credited to the first box.
    test::RunPendingPaints();
    test::PaintCounter counter(w->Canvas1);
    for (QCheckBox* box : {w->CheckBox1, w->CheckBox4, w->CheckBox2, w->CheckBox3, w->CheckBox5}) {
        // The count is compared with its value just before the click, and only for growth, because
        // one click may lead to more than one paint.
        const int before = counter.paints;
        box->click();
        test::RunPendingPaints();
        EXPECT_GT(counter.paints, before) << box->objectName().toStdString();
    }
    const int before = counter.paints;
    w->PushButton1->click();
    test::RunPendingPaints();
    EXPECT_GT(counter.paints, before);
    // PlotApp puts a counter in place of the real repaint of the open drawings, so zero requests
    // means that the window updated its own canvas directly.
    EXPECT_EQ(p.repaints.requests, 0) << "no other drawing is asked to repaint";
}

TEST(PlotWindow, DragOnTheCanvasTurnsTheViewAndRepaintsTheOpenDrawings) {
    PlotApp p;
    WindowGraph* w = OpenGraph(p);
    ASSERT_NE(w, nullptr);
    const Matrix3 before = p.m().Orientation;
    // The drag covers half the canvas width, starting at x = 10 and staying at y = 100, so the
    // motion is purely horizontal.
    const int cw = w->Canvas1->width();
    QTest::mousePress(w->Canvas1, Qt::LeftButton, Qt::NoModifier, QPoint(10, 100));
    QTest::mouseRelease(w->Canvas1, Qt::LeftButton, Qt::NoModifier, QPoint(10 + cw / 2, 100));
    EXPECT_EQ(p.repaints.requests, 1);
    // The same press and release are replayed on a separate model that starts from the same
    // orientation. Since both run the same arithmetic on the same numbers, the nine elements can
    // be compared exactly.
    Model expected;
    expected.Orientation = before;
    DragRotationPress(expected, 10, 100, false);
    DragRotationRelease(expected, 10 + cw / 2, 100, cw, w->Canvas1->height());
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(p.m().Orientation(i, j), expected.Orientation(i, j));
    // Without this check the test would also pass if neither the window nor the replay had turned
    // anything.
    EXPECT_NE(p.m().Orientation(1, 1), before(1, 1));
}

// Fifty atoms within 0.25 Å, all bonded: more bonds than the plot takes.
void CrowdTheBondList(Model& m) {
    // The existing atoms and the selection are dropped first, so that the plot is made of these
    // spheres alone. Their x runs from 0.5 to 0.5245 in steps of 0.0005, and fifty atoms make 50 *
    // 49 / 2 = 1225 pairs.
    m.AtomCount = 0;
    m.ListCount = 0;
    for (int i = 0; i < 50; ++i)
        test::AddSphere(m, "C" + std::to_string(i + 1), 0.5f + 0.0005f * static_cast<float>(i), 0.5f, 0.5f, 0.1f, 14.0f);
    // The count is cleared before instruction 1 is set, so that no earlier bond instruction takes
    // part.
    m.BondInstrCount = 0;
    test::SetBondInstruction(m, 1, 1.7f, 0.0f, 0.04f, 1.0f, 1.0f);
}

// The full bond list is told once per command that draws, however many
// panels and paints the command takes; a paint of the system's own tells
// nothing.
TEST(PlotWindow, FullBondListIsToldOncePerCommand) {
    PlotApp p;
    p.m().Repaint = p.realRepaint;
    CrowdTheBondList(p.m());
    ScriptedDialogs dialogs(p.app());
    dialogs.pdfFile = p.path("crowded.pdf");
    // Runs the waiting paints first, because the message may come up while painting. It then
    // counts the matching messages, checks that there is no other kind, and clears the list so
    // that the next call sees just its own command.
    auto told = [&p] {
        test::RunPendingPaints();
        const auto n = std::count_if(p.t.messages.shown.begin(), p.t.messages.shown.end(), [](const auto& s) {
            return s.message == "Maximum number of bonds exceeded.";
        });
        EXPECT_EQ(static_cast<std::size_t>(n), p.t.messages.shown.size()) << "no other message";
        p.t.messages.shown.clear();
        return n;
    };

    QTest::mouseClick(p.t.main().PushButtonGraph, Qt::LeftButton);
    // The window is fetched with instance and not with OpenGraph, which would show it a second
    // time and could add a message to the count.
    WindowGraph* w = dynamic_cast<WindowGraph*>(p.app().registry().instance(ToolWindow::Graph));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(told(), 1) << "the Graph command";
    QTest::mouseClick(w->CheckBox3, Qt::LeftButton);
    ASSERT_TRUE(w->CheckBox3->isChecked());
    EXPECT_EQ(told(), 1) << "Stereo pair: two panels";
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);
    EXPECT_EQ(told(), 1) << "Graph with the stereo pair";
    w->resize(w->width() - 40, w->height() - 30);
    // This paints at once and outside any command, so together with the resize it stands for
    // paints that the window system asks for.
    w->Canvas1->repaint();
    EXPECT_EQ(told(), 0) << "a resize and a repaint of the system's own";
    p.m().repaint().repaintOpenDrawings();
    EXPECT_EQ(told(), 1) << "a repaint a command asks for";
    dialogs.pageSetupAnswers = {true};
    dialogs.printerAnswers = {true};
    QTest::mouseClick(w->PushButton4, Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(dialogs.pdfFile));
    // The stereo pair is drawn on paper and the canvas is painted again afterwards, yet the whole
    // command may report the full list just once.
    EXPECT_EQ(told(), 1) << "Print Picture: the printed pair, and the screen again";

    // The menu's Print Picture and Export Picture open the closed window first.
    dialogs.pageSetupAnswers = {true};
    dialogs.printerAnswers = {true};
    // One set of answers serves both passes below: DrawPrint uses the page set-up and printer
    // answers, DrawExport the file name.
    dialogs.saveAnswers = {p.path("crowded.png")};
    for (const char* item : {"DrawPrint", "DrawExport"}) {
        // The window is looked up again on each pass because every menu command opens a new one
        // after the Close button has removed the last.
        QTest::mouseClick(p.app().registry().instance(ToolWindow::Graph)->findChild<QPushButton*>("PushButton2"),
                          Qt::LeftButton);
        ASSERT_FALSE(p.m().WindowGraphOpen);
        p.t.main().Event_MenuBarSelected();  // the menu bar opens: its items are enabled
        p.app().MenuInstance().item(QString::fromLatin1(item))->trigger();
        EXPECT_TRUE(p.m().WindowGraphOpen) << item;
        EXPECT_EQ(told(), 1) << item;
    }
    EXPECT_TRUE(QFile::exists(p.path("crowded.png")));
}

// ---- Print Picture -------------------------------------------------------------

std::string PdfInfo(const QString& file) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {file});
    // A missing program or one that runs longer than 20 seconds gives an empty string. The callers
    // then fail on their text search and do not hang.
    if (!info.waitForFinished(20000)) return {};
    return info.readAllStandardOutput().toStdString();
}

TEST(PlotPrinting, PageSetupCancelledPrintsNothingAndStillRepaints) {
    PlotApp p;
    ScriptedDialogs dialogs(p.app());
    dialogs.pdfFile = p.path("page.pdf");
    WindowGraph* w = OpenGraph(p);
    ASSERT_NE(w, nullptr);
    test::RunPendingPaints();
    test::PaintCounter counter(w->Canvas1);
    p.m().PrinterSettings = "";
    // No page set-up answer is queued, which counts as a cancelled dialog. The journal must then
    // hold that one dialog, with the printer dialog never reached.
    w->PushButton4->click();
    EXPECT_EQ(dialogs.journal, (std::vector<std::string>{"page setup"}));
    EXPECT_EQ(p.m().PrinterSettings, "");
    EXPECT_FALSE(QFile::exists(dialogs.pdfFile));
    test::RunPendingPaints();
    EXPECT_GT(counter.paints, 0) << "the canvas repaints whether or not anything was printed";
}

TEST(PlotPrinting, ConfirmedPageSettingsAreKeptAndGivenToTheNextPrint) {
    PlotApp p;
    ScriptedDialogs dialogs(p.app());
    dialogs.pdfFile = p.path("page.pdf");
    // The hook changes the printer while the page set-up is up, as a user would who picks
    // landscape there.
    dialogs.onPageSetup = [](QPrinter& printer) { printer.setPageOrientation(QPageLayout::Landscape); };
    WindowGraph* w = OpenGraph(p);
    ASSERT_NE(w, nullptr);

    // Page set-up confirmed, printer dialog cancelled: the settings stay.
    dialogs.pageSetupAnswers = {true};
    dialogs.printerAnswers = {false};
    w->PushButton4->click();
    EXPECT_EQ(dialogs.journal, (std::vector<std::string>{"page setup", "printer"}));
    EXPECT_FALSE(p.m().PrinterSettings.empty());
    EXPECT_FALSE(QFile::exists(dialogs.pdfFile));
    // The text is kept so that the cancelled page set-up that follows can be shown to leave it
    // exactly as it was.
    const std::string kept = p.m().PrinterSettings;

    // The next print starts from them; cancelling its page set-up keeps them.
    dialogs.onPageSetup = nullptr;
    // The hook has been removed, so a landscape orientation at this second dialog can only come
    // from the stored settings.
    dialogs.pageSetupAnswers = {false};
    w->PushButton4->click();
    // The orientation is noted as each page set-up begins, before the hook acts. That is why the
    // first entry is portrait although the hook turned that same page to landscape.
    ASSERT_EQ(dialogs.orientationsAtPageSetup.size(), 2u);
    EXPECT_EQ(dialogs.orientationsAtPageSetup[0], QPageLayout::Portrait) << "the platform's defaults first";
    EXPECT_EQ(dialogs.orientationsAtPageSetup[1], QPageLayout::Landscape);
    EXPECT_EQ(p.m().PrinterSettings, kept);

    // Both confirmed: one landscape page.
    dialogs.pageSetupAnswers = {true};
    dialogs.printerAnswers = {true};
    w->PushButton4->click();
    ASSERT_TRUE(QFile::exists(dialogs.pdfFile));
    const std::string info = PdfInfo(dialogs.pdfFile);
    EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
    const auto sizeAt = info.find("Page size:");
    ASSERT_NE(sizeAt, std::string::npos) << info;
    double pw = 0, ph = 0;
    // The blank in the format matches any run of spaces, so the padding of the pdfinfo output does
    // not matter. Both numbers must be read before width and height are compared.
    ASSERT_EQ(std::sscanf(info.c_str() + sizeAt, "Page size: %lf x %lf", &pw, &ph), 2) << info;
    EXPECT_GT(pw, ph) << "landscape";
}

TEST(PlotPrinting, PrintedPageShowsThePlot) {
    PlotApp p;
    ScriptedDialogs dialogs(p.app());
    dialogs.pdfFile = p.path("page.pdf");
    dialogs.pageSetupAnswers = {true};
    dialogs.printerAnswers = {true};
    WindowGraph* w = OpenGraph(p);
    ASSERT_NE(w, nullptr);
    w->CheckBox5->setChecked(true);  // the alignment box does not matter on paper
    w->PushButton4->click();
    ASSERT_TRUE(QFile::exists(dialogs.pdfFile));
    QProcess render;
    // With -singlefile the tool adds only the extension and no page number, so the result is
    // page.png. At 20 dots per inch an A4 page is about 165 by 234 pixels, hence the low threshold
    // below.
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-png"),
                                              QStringLiteral("-singlefile"), dialogs.pdfFile, p.path("page")});
    ASSERT_TRUE(render.waitForFinished(30000));
    const QImage page(p.path("page.png"));
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(NonWhitePixels(page), 20);
}

// A printer that cannot start its page (here a PDF printer whose file
// cannot be made) says so once; nothing is printed.
TEST(PlotPrinting, PrinterThatCannotStartSaysSo) {
    PlotApp p;
    ScriptedDialogs dialogs(p.app());
    dialogs.pdfFile = p.path("missing/page.pdf");
    ASSERT_NE(OpenGraph(p), nullptr);
    // The print button has the same object name in both windows, so one loop covers the plot and
    // the key. Only the graph window was opened beforehand.
    for (const auto& [window, what] :
         {std::pair{ToolWindow::Graph, "Print Picture"}, std::pair{ToolWindow::Key, "Print Key"}}) {
        SCOPED_TRACE(what);
        p.t.messages.shown.clear();
        // Answers are used up by a print, so they are queued again for each window.
        dialogs.pageSetupAnswers = {true};
        dialogs.printerAnswers = {true};
        ASSERT_TRUE(p.app().registry().pressButton(window, QStringLiteral("PushButton4")));
        ASSERT_EQ(p.t.messages.shown.size(), 1u);
        EXPECT_EQ(p.t.messages.shown[0].message, "The picture was not printed.");
        // A failed print must not create the missing folder either.
        EXPECT_FALSE(QFile::exists(p.path("missing")));
    }
}

// ---- Pen and picture size --------------------------------------------------------

class PenRecorder final : public DrawingSurface {
public:
    // Pen sizes in the order they were set. The first entry is the pen that the output starts
    // with.
    std::vector<double> pens;
    // A fixed size of 400 by 300, and text of 10 by 10 below, give the drawing code usable numbers
    // for its layout while the drawing calls themselves do nothing.
    double width() const override { return 400; }
    double height() const override { return 300; }
    void setColor(Rgb) override {}
    void setPenSize(double size) override { pens.push_back(size); }
    void fillRect(double, double, double, double) override {}
    void drawLine(double, double, double, double) override {}
    void fillPolygon(std::span<const SurfacePoint>) override {}
    void setFont(const std::string&, double) override {}
    double textWidth(const std::string&) const override { return 10; }
    double textHeight() const override { return 10; }
    void drawText(const std::string&, double, double) override {}
};

TEST(PlotPrinting, PageAndPicturePenIsPrintScaleTimesLineWidth) {
    PlotApp p;
    const struct {
        // The expected pen is the product: 4.0 * 1.5 = 6.0. In the last case it is multiplied as
        // float, so that it carries the same rounding as the value it is compared with.
        float printScale, lineWidth;
        double pen;
    } cases[] = {{4.0f, 1.5f, 6.0}, {4.0f, 1.0f, 4.0}, {0.5f, 3.0f, 1.5}, {3.3f, 0.7f, double(3.3f * 0.7f)}};
    for (const auto& c : cases) {
        p.m().PrintScale = c.printScale;
        p.m().LineWidth = c.lineWidth;
        EXPECT_EQ(OutputPenSize(p.m()), static_cast<float>(c.pen));
        for (std::int64_t kind : {PlotDrawingKind, KeyDrawingKind, std::int64_t{7}}) {
            PenRecorder g;
            DrawPlotOutput(p.app(), g, kind);
            // Reading the front of an empty vector is undefined, so the test stops here if no pen
            // was set. Later pens are left unchecked, since the drawing may change them.
            ASSERT_FALSE(g.pens.empty());
            EXPECT_EQ(g.pens.front(), static_cast<float>(c.pen)) << "kind " << kind;
        }
    }
}

TEST(PlotPrinting, PictureSizeIsWindowSizeTimesPrintScaleTruncated) {
    // Each side is multiplied and cut toward zero: 801 * 0.5 = 400.5 gives 400. A negative scale
    // keeps its sign in the result, and a side beyond int, as in 800 * 1e10, makes both sides 0.
    const struct {
        int w, h;
        float scale;
        PictureSize size;
    } cases[] = {
        {800, 600, 4.0f, {3200, 2400}},
        {801, 601, 0.5f, {400, 300}},
        {640, 480, 1.0f, {640, 480}},
        {799, 599, 0.1f, {79, 59}},  // 79.9... and 59.9... cut, not rounded
        {800, 600, 0.0f, {0, 0}},
        {800, 600, -1.0f, {-800, -600}},
        {800, 600, 1.0e10f, {0, 0}},  // no picture that large
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExportPictureSize(c.w, c.h, c.scale), c.size) << c.w << "x" << c.h << " * " << c.scale;
}

TEST(PlotPrinting, GraphSizePresetTable) {
    const struct {
        std::int64_t preset;
        int w, h;
        const char* caption;
    } cases[] = {{0, 640, 480, "640x480 (16:12)"},   {1, 800, 600, "800x600 (16:12)"},
                 {2, 1024, 768, "1024x768 (16:12)"}, {3, 1200, 800, "1200x800 (16:10)"},
                 {4, 1440, 900, "1440x900 (16:10)"}, {5, 1280, 720, "1280x720 (16:9)"},
                 {6, 1920, 1080, "1920x1080 (16:9)"}, {7, 1200, 600, "1200x600 (16:8)"}};
    for (const auto& c : cases) {
        const GraphSize* s = GraphSizeOfPreset(c.preset);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->width, c.w);
        EXPECT_EQ(s->height, c.h);
        EXPECT_STREQ(s->caption, c.caption);
    }
    // The values -1 and 8 lie just outside the table of 0 to 7. Null tells the caller that there
    // is no such size.
    for (std::int64_t other : {-1, 8, 100}) EXPECT_EQ(GraphSizeOfPreset(other), nullptr) << other;
}

// ---- Export Picture --------------------------------------------------------------

TEST(PlotExport, ExportPictureSavesTheWindowSizeTimesPrintScale) {
    PlotApp p;
    ScriptedDialogs dialogs(p.app());
    // Preset 1 opens the window at 800x600, which with a scale of 4 gives the 3200x2400 picture
    // expected below.
    p.m().GraphSizePreset = 1;
    p.m().PrintScale = 4.0f;
    WindowGraph* w = OpenGraph(p);
    ASSERT_NE(w, nullptr);
    w->CheckBox5->setChecked(true);  // the alignment box does not matter in pictures
    // Ticking the box asks for a paint. It is run before the counter is attached, so that the
    // final count of zero belongs to the exports alone.
    test::RunPendingPaints();
    test::PaintCounter counter(w->Canvas1);

    dialogs.saveAnswers = {p.path("plot.png")};
    w->PushButton3->click();
    EXPECT_EQ(dialogs.journal, (std::vector<std::string>{"save Zeltaimage.png"}));
    const QImage picture(p.path("plot.png"));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(3200, 2400));
    EXPECT_EQ(picture.pixel(0, 0) & 0xffffff, 0xffffffu);
    EXPECT_GT(NonWhitePixels(picture), 1000);

    // Cancelled: nothing written.
    w->PushButton3->click();
    // The single answer was used by the first click, so the second one is cancelled. The suggested
    // name is checked because a cancelled dialog must not fall back on it.
    EXPECT_FALSE(QFile::exists(p.path("Zeltaimage.png")));
    test::RunPendingPaints();
    EXPECT_EQ(counter.paints, 0) << "export repaints nothing";
    EXPECT_EQ(p.repaints.requests, 0);
}

// The names in a folder, to show that a failed save left nothing behind.
std::string FolderEntries(const QString& folder) {
    // Hidden entries are included so that a temporary file with a leading dot would show up.
    // Sorting by name makes the joined text comparable with a fixed string.
    const QDir::Filters all = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden;
    return QDir(folder).entryList(all, QDir::Name).join(' ').toStdString();
}

// The export buttons of the plot and the key window.
const struct {
    // The export button is PushButton3 in both windows, so the tests below need just the window to
    // press it.
    ToolWindow window;
    const char* what;
} ExportButtons[] = {{ToolWindow::Graph, "Export Picture"}, {ToolWindow::Key, "Export Key"}};

TEST(PlotExport, PictureThatCannotBeMadeIsNotOfferedAndSaysSo) {
    PlotApp p;
    ScriptedDialogs dialogs(p.app());
    ASSERT_NE(OpenGraph(p), nullptr);
    // 1e5 gives sides QImage refuses whatever the memory; 1e9 sides beyond
    // int. Only those are helped by a smaller saving size.
    const struct {
        // At 1e-5 even a side of 1920 comes to 0.0192 and is cut to 0, so the advice is a larger
        // size. At 1e9 a side of 640 would be 6.4e11, far beyond int.
        float scale;
        const char* explanation;
    } cases[] = {
        {0.0f, "A picture 0 times the size of the plot window cannot be made.\r\n"
               "The saving size under Adjust Scale is 0; it must be above 0."},
        {-2.0f, "A picture -2 times the size of the plot window cannot be made.\r\n"
                "The saving size under Adjust Scale is -2; it must be above 0."},
        {1.0e-5f, "A picture 1e-5 times the size of the plot window cannot be made.\r\n"
                  "Choose a larger saving size under Adjust Scale."},
        {1.0e5f, "A picture 100000 times the size of the plot window cannot be made.\r\n"
                 "Choose a smaller saving size under Adjust Scale."},
        {1.0e9f, "A picture 1e+9 times the size of the plot window cannot be made.\r\n"
                 "Choose a smaller saving size under Adjust Scale."},
    };
    for (const auto& b : ExportButtons)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(b.what) + " at " + std::to_string(c.scale));
            p.t.messages.shown.clear();
            p.m().PrintScale = c.scale;
            ASSERT_TRUE(p.app().registry().pressButton(b.window, QStringLiteral("PushButton3")));
            // No file name is queued and no dialog may appear: the size is judged before the user
            // is asked where to save.
            EXPECT_TRUE(dialogs.journal.empty());
            ASSERT_EQ(p.t.messages.shown.size(), 1u);
            EXPECT_EQ(p.t.messages.shown[0].message, "The picture was not saved.");
            EXPECT_EQ(p.t.messages.shown[0].explanation, c.explanation);
        }
}

// A folder that does not exist, a "folder" that is a file (what a folder
// without write permission does, for a test that runs as root) and a name
// taken by a folder: one message each, and no file, partial or temporary.
TEST(PlotExport, PictureThatCannotBeWrittenSaysSoAndLeavesNoFile) {
    PlotApp p;
    ScriptedDialogs dialogs(p.app());
    ASSERT_NE(OpenGraph(p), nullptr);
    p.m().PrintScale = 1.0f;
    {
        // The inner block closes the file before the exports start, so that its content is on disk
        // and no handle stays open.
        QFile plain(p.path("plain"));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        plain.write("a file, not a folder");
    }
    // The folder holding the picture's name is not empty, so it could not be replaced without
    // losing what is inside. That is checked after the loop.
    ASSERT_TRUE(QDir(p.dir.path()).mkpath(QStringLiteral("taken.png/inside")));
    const QString targets[] = {p.path("missing/plot.png"), p.path("plain/plot.png"), p.path("taken.png")};
    const std::string before = FolderEntries(p.dir.path());
    // The starting list is pinned to exact names, because each failed save is compared with it.
    // The entry example.zel was there before this test added its own.
    ASSERT_EQ(before, "example.zel plain taken.png");
    for (const auto& b : ExportButtons)
        for (const QString& target : targets) {
            SCOPED_TRACE(std::string(b.what) + " to " + target.toStdString());
            p.t.messages.shown.clear();
            dialogs.saveAnswers = {target};
            ASSERT_TRUE(p.app().registry().pressButton(b.window, QStringLiteral("PushButton3")));
            ASSERT_EQ(p.t.messages.shown.size(), 1u);
            EXPECT_EQ(p.t.messages.shown[0].message, "The picture was not saved.");
            EXPECT_NE(p.t.messages.shown[0].explanation.find(target.toStdString()), std::string::npos);
            // Checked after each attempt and not once at the end, so that a leftover file is
            // blamed on the right window and target.
            EXPECT_EQ(FolderEntries(p.dir.path()), before);
        }
    EXPECT_TRUE(QFileInfo(p.path("taken.png/inside")).isDir());
    EXPECT_FALSE(QFile::exists(p.path("missing")));

    // An existing picture is replaced whole, with nothing left beside it.
    p.t.messages.shown.clear();
    {
        // The old content is no image, so a file that loads afterwards proves that the new picture
        // took its place.
        QFile old(p.path("old.png"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x'));
    }
    dialogs.saveAnswers = {p.path("old.png")};
    ASSERT_TRUE(p.app().registry().pressButton(ToolWindow::Graph, QStringLiteral("PushButton3")));
    EXPECT_TRUE(p.t.messages.shown.empty());
    EXPECT_FALSE(QImage(p.path("old.png")).isNull());
    EXPECT_EQ(FolderEntries(p.dir.path()), "example.zel old.png plain taken.png");
}

// A picture or key saved onto a symbolic link replaces the file the link
// leads to and leaves the link; a read-only picture is refused and kept; a
// failure says why in the system's words.
TEST(PlotExport, ExportOntoALinkAReadOnlyFileOrAMissingFolder) {
    PlotApp p;
    ScriptedDialogs dialogs(p.app());
    ASSERT_NE(OpenGraph(p), nullptr);
    p.m().PrintScale = 1.0f;
    ASSERT_TRUE(QDir(p.dir.path()).mkpath(QStringLiteral("real")));
    // The link's target is relative to the link's own folder and does not exist yet, so the first
    // export has to create the file behind a link that leads nowhere.
    ASSERT_TRUE(QFile::link(QStringLiteral("real/picture.png"), p.path("link.png")));
    {
        QFile old(p.path("kept.png"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old picture");
    }
    ASSERT_TRUE(QFile::setPermissions(p.path("kept.png"), QFileDevice::ReadOwner));
    for (const auto& b : ExportButtons) {
        SCOPED_TRACE(b.what);
        QWidget* window = p.app().registry().reach(b.window);
        ASSERT_NE(window, nullptr);
        auto* button = window->findChild<QPushButton*>(QStringLiteral("PushButton3"));
        ASSERT_NE(button, nullptr);
        // The picture from the previous window is removed. Otherwise its file would satisfy the
        // check below even if this export wrote nothing.
        QFile::remove(p.path("real/picture.png"));

        p.t.messages.shown.clear();
        dialogs.saveAnswers = {p.path("link.png")};
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(p.t.messages.shown.empty());
        EXPECT_TRUE(QFileInfo(p.path("link.png")).isSymLink());
        EXPECT_FALSE(QImage(p.path("real/picture.png")).isNull());
        // No temporary file may stay in the folder the link leads to, which the listing of the
        // outer folder would not show.
        EXPECT_EQ(FolderEntries(p.path("real")), "picture.png");

        const struct {
            const char* name;
            std::string reason;
        } refused[] = {{"kept.png", "The file is read-only."},
                       {"missing/picture.png", "The file could not be created: No such file or directory."}};
        for (const auto& r : refused) {
            p.t.messages.shown.clear();
            dialogs.saveAnswers = {p.path(r.name)};
            QTest::mouseClick(button, Qt::LeftButton);
            ASSERT_EQ(p.t.messages.shown.size(), 1u);
            EXPECT_EQ(p.t.messages.shown[0].message, "The picture was not saved.");
            // Only the first line is compared: the reason and its line break. For the read-only
            // text that is 22 + 2 = 24 characters, and what follows is left free.
            EXPECT_EQ(p.t.messages.shown[0].explanation.substr(0, r.reason.size() + 2), r.reason + "\r\n");
        }
        // The file is read back in each pass, since a refusal message alone would not show that
        // the old content survived.
        QFile kept(p.path("kept.png"));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("old picture"));
    }
    EXPECT_EQ(FolderEntries(p.dir.path()), "example.zel kept.png link.png real");
}

TEST(PlotExport, MenuPressesOpenTheWindowFirst) {
    PlotApp p;
    ScriptedDialogs dialogs(p.app());
    dialogs.saveAnswers = {p.path("menu.png")};
    p.m().GraphSizePreset = 0;
    p.m().PrintScale = 1.0f;
    // The window is still closed here, so the press has to open it, and the picture size must come
    // from that new window: 640x480 at scale 1.
    ASSERT_TRUE(p.app().registry().pressButton(ToolWindow::Graph, QStringLiteral("PushButton3")));
    EXPECT_TRUE(p.m().WindowGraphOpen);
    EXPECT_EQ(QImage(p.path("menu.png")).size(), QSize(640, 480));
}

}  // namespace
