#include <algorithm>

#include <QAction>
#include <QLabel>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <QMenuBar>
#include <QPushButton>
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/Menu.h"

using namespace ovalyx;
using test::FakeToolWindow;
using test::FakeWindows;
using test::TestApp;

namespace {
struct ButtonSpec {
    const char* name;
    const char* caption;
    int left, top;
    bool visibleAtStart;
};
const ButtonSpec Buttons[] = {
    {"PushButtonParameters", "Parameters", 6, 3, true}, {"PushButtonLoad", "Load", 6, 32, true},
    {"PushButtonInventory", "Inventory", 112, 3, false}, {"PushButtonSave", "Save", 112, 32, false},
    {"PushButtonDistances", "Distances", 218, 3, false}, {"PushButtonAngles", "Angles", 218, 32, false},
    {"PushButtonChoose", "Choose", 342, 3, false},       {"PushButtonKind", "Kind", 342, 32, false},
    {"PushButtonBond", "Bond", 448, 3, false},           {"PushButtonOrient", "Orient", 448, 32, false},
    {"PushButtonGraph", "Graph", 554, 3, false},         {"PushButtonPrint", "Print Text", 554, 32, false},
    {"PushButtonQuick", "Quick Start", 680, 3, false},   {"PushButtonKey", "Key", 680, 32, false},
};

const std::vector<std::string> IntroRows = {
    "To plot a crystal structure you need to enter parameter values for",
    "-the unit cell dimensions (axes in \xC3\x85ngstroms, angles in degrees),",
    "-the space group symmetry equivalent positions and centering,",
    "-a unique name and fractional coordinates for each atom,",
    "-thermal parameters for each atom.",
    "",
    "Click on Parameters to begin or import a CIF file.",
    "Click on Load to recall previous saved work.",
};

QPushButton* button(Window1& w, const char* name) { return w.findChild<QPushButton*>(name); }
}  // namespace

TEST(MainWindow, ButtonsHintAndIntroductoryRowsAtStart) {
    TestApp t;
    Window1& w = t.main();
    EXPECT_EQ(w.windowTitle(), "Ovalyx");
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.content()->size(), QSize(800, 600));
    for (const auto& b : Buttons) {
        QPushButton* pb = button(w, b.name);
        ASSERT_NE(pb, nullptr) << b.name;
        EXPECT_EQ(pb->text(), b.caption);
        EXPECT_EQ(pb->geometry(), QRect(b.left, b.top, 100, 20)) << b.name;
        EXPECT_EQ(!pb->isHidden(), b.visibleAtStart) << b.name;
        EXPECT_FALSE(pb->isDefault());
    }
    EXPECT_FALSE(w.Label1->isHidden());
    EXPECT_EQ(w.Label1->text(), "Use tab key to select buttons and spacebar to press selected button.");
    EXPECT_EQ(w.Label1->pos(), QPoint(123, 21));
    // At least the designed 398 x 15, and wide enough for the whole hint.
    EXPECT_GE(w.Label1->width(), std::max(398, w.Label1->sizeHint().width()));
    EXPECT_GE(w.Label1->height(), 15);
    EXPECT_EQ(w.ListBox1->geometry(), QRect(20, 64, 770, 520));
    EXPECT_TRUE(QFontInfo(w.ListBox1->font()).fixedPitch());
    EXPECT_TRUE(w.TextField1->isHidden());
    EXPECT_EQ(w.TextField1->toPlainText(), "Used by printer for styled text");
    EXPECT_EQ(test::Rows(w.report()), IntroRows);
}

TEST(MainWindow, ShowStructureButtonsOnlyWithAtomsAndNeverHidesAgain) {
    TestApp t;
    Window1& w = t.main();
    w.ShowStructureButtons();  // no atoms: nothing
    for (const auto& b : Buttons) EXPECT_EQ(!button(w, b.name)->isHidden(), b.visibleAtStart) << b.name;
    EXPECT_FALSE(w.Label1->isHidden());

    t.m().AtomCount = 1;
    w.ShowStructureButtons();
    for (const auto& b : Buttons) EXPECT_FALSE(button(w, b.name)->isHidden()) << b.name;
    EXPECT_TRUE(w.Label1->isHidden());

    t.m().AtomCount = 0;  // a later New keeps them
    w.ShowStructureButtons();
    for (const auto& b : Buttons) EXPECT_FALSE(button(w, b.name)->isHidden()) << b.name;
}

TEST(MainWindow, ResizingMovesTheListAndTheHintButNotTheButtons) {
    TestApp t;
    Window1& w = t.main();
    w.show();
    w.resize(1000, 700 + w.menuBar()->height());
    QCoreApplication::processEvents();
    ASSERT_EQ(w.content()->size(), QSize(1000, 700));
    EXPECT_EQ(w.ListBox1->geometry(), QRect(20, 64, 970, 620));
    EXPECT_EQ(w.Label1->pos(), QPoint(323, 121));
    for (const auto& b : Buttons) EXPECT_EQ(button(w, b.name)->pos(), QPoint(b.left, b.top)) << b.name;
}

TEST(MainWindow, ReportListKeepsBlanksAndShowsLineEndsAsBreaks) {
    TestApp t;
    ReportSink& list = t.main().report();
    list.clear();
    EXPECT_EQ(list.rowCount(), 0u);
    list.addRow("  two  blanks  ");
    list.addRow("first\r\nsecond");
    list.addRow("");
    list.addRow("\xC3\x85 (100 pm)");
    ASSERT_EQ(list.rowCount(), 4u);
    EXPECT_EQ(list.row(0), "  two  blanks  ");
    EXPECT_EQ(list.row(1), "first\r\nsecond");  // stored as added
    QCoreApplication::processEvents();  // the rows reach the view
    EXPECT_EQ(t.main().ListBox1->model()->index(1, 0).data().toString(), "first\nsecond");
    EXPECT_EQ(list.row(2), "");
    EXPECT_EQ(list.row(3), "\xC3\x85 (100 pm)");
    EXPECT_EQ(list.row(4), "");  // past the end
}

// Long reports are kept in blocks of about a megabyte: rows on either side
// of a block's edge, rows longer than a block and empty rows where a block
// starts all read back exactly, through the sink and in the list.
TEST(MainWindow, ReportListReadsBackRowsAcrossItsBlocks) {
    const std::vector<std::string> rows = {
        std::string(700000, 'a') + "|", std::string(400000, 'b') + "|",  // the second starts a block
        "",                                                             // first in no block of its own
        std::string(2500000, 'c') + "\xC3\x85",                          // longer than a block
        "", "short", std::string(1048576 - 5, 'd'), "e", "f",
    };
    TestApp t;
    ReportSink& list = t.main().report();
    list.clear();
    for (const std::string& row : rows) list.addRow(row);
    EXPECT_EQ(test::Rows(list), rows);
    EXPECT_EQ(list.row(rows.size()), "");
    QCoreApplication::processEvents();  // the rows reach the view
    const QAbstractItemModel* shown = t.main().ListBox1->model();
    ASSERT_EQ(shown->rowCount(), static_cast<int>(rows.size()));
    for (int row = 0; row < shown->rowCount(); ++row)
        EXPECT_EQ(shown->index(row, 0).data().toString(), ToQString(rows[static_cast<std::size_t>(row)])) << row;
}

// Every row is shown at one size; sideways scrolling must still reach the
// end of the longest row wherever it stands, and a row of several lines
// shows them all.
TEST(MainWindow, ReportListScrollsToTheEndOfTheLongestRowAndShowsEveryLine) {
    const std::string longRow = "C1     C2     O3   (  155501) (  165501) (  154501)  112.34\xC2\xB0 " + std::string(80, 'x') + "END";
    const std::string shortRow = "  1.234\xC3\x85 (100 pm)";
    struct Case {
        const char* name;
        std::vector<std::string> before;  // added before the list is first shown
        std::vector<std::string> after;   // added while it shows
    } cases[] = {
        {"longest first", {longRow, shortRow, shortRow, shortRow}, {}},
        {"longest in the middle", {shortRow, longRow, shortRow}, {shortRow}},
        {"longest added while shown", {shortRow, shortRow}, {shortRow, longRow, shortRow}},
        {"longest as the second line of a row", {shortRow, shortRow + "\r\n" + longRow + "\r\n" + shortRow, shortRow}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestApp t;
        Window1& w = t.main();
        ReportSink& list = w.report();
        list.clear();
        for (const std::string& row : c.before) list.addRow(row);
        w.show();
        QCoreApplication::processEvents();
        for (const std::string& row : c.after) list.addRow(row);
        QCoreApplication::processEvents();

        const QFontMetrics metrics(w.ListBox1->font());
        const int longest = metrics.horizontalAdvance(ToQString(longRow));
        const QScrollBar* bar = w.ListBox1->horizontalScrollBar();
        EXPECT_GE(bar->maximum() + w.ListBox1->viewport()->width(), longest);
        for (int row = 0; row < static_cast<int>(list.rowCount()); ++row) {
            const int lines = static_cast<int>(DisplayText(list.row(static_cast<std::size_t>(row))).count(QLatin1Char('\n'))) + 1;
            EXPECT_GE(w.ListBox1->visualRect(w.ListBox1->model()->index(row, 0)).height(), lines * metrics.height())
                << row;
        }
    }
}

namespace {
// Complaints of Qt's model checker about the report list, which it watches
// from construction: a view must never find rows it was not told of, nor
// miss rows it was told of.
struct CheckedReportModel {
    QAbstractItemModelTester tester;
    static std::vector<std::string>& complaints() {
        static std::vector<std::string> c;
        return c;
    }
    QtMessageHandler previous;
    explicit CheckedReportModel(QAbstractItemModel* model)
        : tester(model, QAbstractItemModelTester::FailureReportingMode::Warning) {
        complaints().clear();
        previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
            if (context.category && std::string(context.category) == "qt.modeltest")
                complaints().push_back(text.toStdString());
        });
    }
    ~CheckedReportModel() { qInstallMessageHandler(previous); }
};
}  // namespace

// A report added row by row, as the searches write it, is read back exactly
// at every moment, and reaches the view in one insertion once control
// returns to the event loop: every row shows, and sideways scrolling reaches
// the end of the longest row added meanwhile.
TEST(MainWindow, ReportListShowsRowsAddedOneByOneOnceTheEventLoopRuns) {
    constexpr int Rows = 3000;
    const std::string longRow = "    C1     O1     C2   (  155501) (  165501)  109.47\xC2\xB0 " + std::string(120, 'x') + "END";
    TestApp t;
    Window1& w = t.main();
    ReportSink& list = w.report();
    CheckedReportModel checked(w.ListBox1->model());
    w.show();
    QCoreApplication::processEvents();
    list.clear();
    QCoreApplication::processEvents();
    QSignalSpy inserted(w.ListBox1->model(), &QAbstractItemModel::rowsInserted);

    std::vector<std::string> rows;
    for (int i = 0; i < Rows; ++i) {
        rows.push_back(i == Rows / 2 ? longRow : "    C" + std::to_string(i % 400 + 1) + "     O1   (  155501)  1.234");
        list.addRow(rows.back());
        ASSERT_EQ(list.rowCount(), rows.size());
        ASSERT_EQ(list.row(rows.size() - 1), rows.back());
    }
    QCoreApplication::processEvents();

    // One insertion of every row, before anything asked the model.
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 0);
    EXPECT_EQ(inserted[0][2].toInt(), Rows - 1);
    const QFontMetrics metrics(w.ListBox1->font());
    const QScrollBar* across = w.ListBox1->horizontalScrollBar();
    EXPECT_GE(across->maximum() + w.ListBox1->viewport()->width(), metrics.horizontalAdvance(ToQString(longRow)));
    EXPECT_GE(w.ListBox1->verticalScrollBar()->maximum(), Rows - w.ListBox1->viewport()->height() / metrics.height());

    // The user goes to the last row: it is there and shows its text.
    w.ListBox1->setFocus();
    QTest::keyClick(w.ListBox1, Qt::Key_End, Qt::ControlModifier);
    const QModelIndex last = w.ListBox1->currentIndex();
    EXPECT_EQ(last.row(), Rows - 1);
    EXPECT_EQ(last.data().toString(), ToQString(rows.back()));
    EXPECT_TRUE(w.ListBox1->viewport()->rect().intersects(w.ListBox1->visualRect(last)));
    EXPECT_EQ(test::Rows(list), rows);
    EXPECT_EQ(checked.complaints(), std::vector<std::string>());
}

// Nothing that asks the model, and no event sent to the list outside the
// event loop, changes the model under it: rows added meanwhile reach the
// views in one insertion when the event loop runs, while the sink holds
// every row all along.
TEST(MainWindow, ReportListChangesOnlyWhenTheEventLoopRuns) {
    TestApp t;
    Window1& w = t.main();
    ReportSink& list = w.report();
    QAbstractItemModel* shown = w.ListBox1->model();
    CheckedReportModel checked(shown);
    w.show();
    QCoreApplication::processEvents();
    list.clear();
    list.addRow("first");
    QCoreApplication::processEvents();
    ASSERT_EQ(shown->rowCount(), 1);
    QSignalSpy inserting(shown, &QAbstractItemModel::rowsAboutToBeInserted);

    list.addRow("second");
    list.addRow("third");
    EXPECT_EQ(shown->rowCount(), 1);
    EXPECT_FALSE(shown->index(2, 0).isValid());
    EXPECT_EQ(shown->index(0, 0).data().toString(), "first");
    w.ListBox1->setFocus();
    QTest::keyClick(w.ListBox1, Qt::Key_End, Qt::ControlModifier);
    w.ListBox1->viewport()->repaint();
    EXPECT_EQ(inserting.count(), 0);
    EXPECT_EQ(shown->rowCount(), 1);
    EXPECT_EQ(test::Rows(list), (std::vector<std::string>{"first", "second", "third"}));

    QCoreApplication::processEvents();
    ASSERT_EQ(inserting.count(), 1);
    EXPECT_EQ(inserting[0][1].toInt(), 1);
    EXPECT_EQ(inserting[0][2].toInt(), 2);
    ASSERT_EQ(shown->rowCount(), 3);
    EXPECT_EQ(shown->index(2, 0).data().toString(), "third");
    QTest::keyClick(w.ListBox1, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(w.ListBox1->currentIndex().row(), 2);
    EXPECT_EQ(checked.complaints(), std::vector<std::string>());
}

// Clearing while rows wait to be shown: the view starts afresh, with only
// what is added afterwards and no width left over from the cleared rows.
TEST(MainWindow, ReportListClearedWithRowsNotYetShown) {
    const std::string longRow = std::string(200, 'x') + "END";
    struct Case {
        const char* name;
        std::vector<std::string> pending;  // added, then cleared before the event loop runs
        std::vector<std::string> after;    // added after the clear
    } cases[] = {
        {"nothing after", {"a", longRow, "b"}, {}},
        {"short rows after", {longRow, "a"}, {"one", "two", "three"}},
        {"many rows before, one after", std::vector<std::string>(500, longRow), {"only"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestApp t;
        Window1& w = t.main();
        ReportSink& list = w.report();
        CheckedReportModel checked(w.ListBox1->model());
        w.show();
        QCoreApplication::processEvents();
        for (const std::string& row : c.pending) list.addRow(row);
        list.clear();
        EXPECT_EQ(list.rowCount(), 0u);
        for (const std::string& row : c.after) list.addRow(row);
        QCoreApplication::processEvents();

        EXPECT_EQ(test::Rows(list), c.after);
        QAbstractItemModel* shown = w.ListBox1->model();
        ASSERT_EQ(shown->rowCount(), static_cast<int>(c.after.size()));
        for (int row = 0; row < shown->rowCount(); ++row)
            EXPECT_EQ(shown->index(row, 0).data().toString(), ToQString(c.after[static_cast<std::size_t>(row)]));
        EXPECT_EQ(w.ListBox1->horizontalScrollBar()->maximum(), 0);
        EXPECT_EQ(checked.complaints(), std::vector<std::string>());
    }
}

// A report of many rows shows at once: the list does not measure each row.
// Its time against a plain list is bench_report_list's.
TEST(MainWindow, ReportListOfManyRowsShows) {
    constexpr int Rows = 200000;
    QStringList texts;
    std::vector<std::string> rows;
    for (int i = 0; i < Rows; ++i) {
        rows.push_back("    C" + std::to_string(i % 400 + 1) + "     O1     C3   (  155501) (  165501)  109.47\xC2\xB0");
        texts << ToQString(rows.back());
    }
    auto timeToShow = [](QListView& view) {
        QElapsedTimer clock;
        clock.start();
        view.show();
        view.doItemsLayout();
        QCoreApplication::processEvents();
        EXPECT_GT(view.verticalScrollBar()->maximum(), 0);
        return clock.elapsed();
    };

    TestApp t;
    Window1& w = t.main();
    w.report().clear();
    for (const std::string& row : rows) w.report().addRow(row);
    w.show();
    QCoreApplication::processEvents();
    w.ListBox1->hide();
    const qint64 list = timeToShow(*w.ListBox1);

    QStringListModel plainRows(texts);
    QListView plain;
    plain.setFont(w.ListBox1->font());
    plain.setUniformItemSizes(true);
    plain.setModel(&plainRows);
    plain.resize(w.ListBox1->size());
    const qint64 reference = timeToShow(plain);
    // A guard against a hang only, far above any honest run.
    EXPECT_LT(list, 30000) << list << " ms against " << reference << " ms";
}

// Without atoms (after New) choosing first would not help: the message
// says what is missing instead.
TEST(MainWindow, GraphAndOrientRefusedWithoutSelectedAtoms) {
    FakeWindows fakes;
    for (const std::int64_t atoms : {3, 0}) {
        for (const char* name : {"PushButtonGraph", "PushButtonOrient"}) {
            SCOPED_TRACE(std::to_string(atoms) + " atoms");
            TestApp t;
            t.m().AtomCount = atoms;
            t.app->registry().show(ToolWindow::Kind);
            t.m().CommandMode = "Angles";
            button(t.main(), name)->click();
            ASSERT_EQ(t.messages.shown.size(), 1u) << name;
            EXPECT_EQ(t.messages.shown[0].message,
                      atoms ? " No atoms selected.  Use CHOOSE command first." : "The structure has no atoms.");
            EXPECT_TRUE(t.m().WindowKindOpen) << name;
            EXPECT_EQ(t.m().CommandMode, "Angles");
            EXPECT_EQ(t.m().AutoScale, 0);
            EXPECT_FALSE(t.m().WindowGraphOpen);
            EXPECT_FALSE(t.m().WindowOrientOpen);
        }
    }
}

TEST(MainWindow, CommandsSetTheModeCloseTheToolWindowsAndOpenTheirWindow) {
    FakeWindows fakes;
    struct Case {
        const char* button;
        const char* mode;  // null: left unchanged
        ToolWindow opens;
        bool closesOthers;
    } cases[] = {
        {"PushButtonDistances", "Distances", ToolWindow::ORGTAR, true},
        {"PushButtonAngles", "Angles", ToolWindow::ORGTAR, true},
        {"PushButtonChoose", "Choose", ToolWindow::Choose, true},
        {"PushButtonKind", nullptr, ToolWindow::Kind, true},
        {"PushButtonParameters", nullptr, ToolWindow::Param, true},
        {"PushButtonGraph", "Graph", ToolWindow::Graph, true},
        {"PushButtonOrient", "Orient", ToolWindow::Orient, true},
        {"PushButtonKey", nullptr, ToolWindow::Key, false},
    };
    for (const auto& c : cases) {
        TestApp t;
        t.m().ListCount = 1;
        t.m().CommandMode = "before";
        t.app->registry().show(ToolWindow::Dihedral);
        button(t.main(), c.button)->click();
        EXPECT_EQ(t.m().CommandMode, c.mode ? c.mode : "before") << c.button;
        EXPECT_TRUE(t.m().windowOpen(c.opens)) << c.button;
        EXPECT_NE(t.app->registry().instance(c.opens), nullptr) << c.button;
        EXPECT_EQ(t.m().WindowDihedralOpen, !c.closesOthers) << c.button;
        EXPECT_TRUE(t.messages.shown.empty());
    }
    TestApp t;
    t.m().ListCount = 1;
    t.main().PushButtonOrient->click();
    EXPECT_EQ(t.m().AutoScale, 1);
}

TEST(MainWindow, ChooseAndRemoveSetTheChooseDialogsDefaultButton) {
    FakeWindows fakes;
    TestApp t;
    // The fake's PushButton3 and PushButton4 stand for the atom-number Choose and Remove.
    RegisterToolWindow(ToolWindow::Choose, [](App& app) {
        auto* w = new FakeToolWindow(app, ToolWindow::Choose);
        for (const char* name : {"PushButton3", "PushButton4"}) (new QPushButton(name, w))->setObjectName(name);
        return w;
    });
    auto defaults = [&t] {
        ToolWindowBase* w = t.app->registry().instance(ToolWindow::Choose);
        return std::pair{w->findChild<QPushButton*>("PushButton3")->isDefault(),
                         w->findChild<QPushButton*>("PushButton4")->isDefault()};
    };
    t.m().AtomCount = 1;
    t.main().refreshMenuEnabling();
    t.app->MenuInstance().item("SelectRemove")->trigger();
    EXPECT_EQ(t.m().CommandMode, "Remove");
    EXPECT_EQ(defaults(), (std::pair{false, true}));
    ToolWindowBase* first = t.app->registry().instance(ToolWindow::Choose);
    t.main().PushButtonChoose->click();
    EXPECT_EQ(t.m().CommandMode, "Choose");
    EXPECT_NE(t.app->registry().instance(ToolWindow::Choose), first);  // opened anew
    EXPECT_EQ(defaults(), (std::pair{true, false}));
}

TEST(MainWindow, BondStartsANewInstructionWithoutClosingWhenThereIsNone) {
    FakeWindows fakes;
    {
        TestApp t;
        t.app->registry().show(ToolWindow::Kind);
        FakeToolWindow::journal().clear();
        t.main().PushButtonBond->click();
        EXPECT_TRUE(t.m().WindowKindOpen);
        EXPECT_TRUE(t.m().WindowBondOpen);
        EXPECT_EQ(FakeToolWindow::journal(), (std::vector<std::string>{"open Bond", "press Bond.2"}));
    }
    {
        TestApp t;
        t.m().BondInstrCount = 1;
        t.app->registry().show(ToolWindow::Kind);
        FakeToolWindow::journal().clear();
        t.main().PushButtonBond->click();
        EXPECT_FALSE(t.m().WindowKindOpen);
        EXPECT_EQ(FakeToolWindow::journal(), (std::vector<std::string>{"close Kind", "open Bond"}));
    }
}

TEST(MainWindow, EscapePressesDistancesOnceItShows) {
    FakeWindows fakes;
    TestApp t;
    Window1& w = t.main();
    w.show();
    QApplication::setActiveWindow(&w);
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_EQ(t.m().CommandMode, "");  // hidden: nothing
    t.m().AtomCount = 1;
    w.ShowStructureButtons();
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_EQ(t.m().CommandMode, "Distances");
    EXPECT_TRUE(t.m().WindowORGTAROpen);

    // Also while the report list or another button has the focus.
    for (QWidget* focus : std::initializer_list<QWidget*>{w.ListBox1, w.PushButtonKind}) {
        t.app->CloseSecondaryWindows();
        t.m().CommandMode = "Angles";
        QApplication::setActiveWindow(&w);
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_EQ(t.m().CommandMode, "Distances") << focus->objectName().toStdString();
        EXPECT_TRUE(t.m().WindowORGTAROpen) << focus->objectName().toStdString();
    }
}

TEST(MainWindow, CancelledLoadClosesTheToolWindowsAndChangesNothingElse) {
    FakeWindows fakes;
    TestApp t;
    t.m().AtomCount = 2;
    t.m().CurrentFileName = "kept.zel";
    t.app->registry().show(ToolWindow::Kind);
    t.app->registry().show(ToolWindow::Graph);
    t.main().PushButtonLoad->click();  // the dialog answers nothing
    EXPECT_FALSE(t.m().WindowKindOpen);
    EXPECT_FALSE(t.m().WindowGraphOpen);
    EXPECT_EQ(t.m().AtomCount, 2);
    EXPECT_EQ(t.m().CurrentFileName, "kept.zel");
    EXPECT_EQ(test::Rows(t.main().report()), IntroRows);
    EXPECT_TRUE(t.messages.shown.empty());
}
