/*
 * Compares the application's menu bar with a fixed table of expected items, then triggers items by
 * menu and by key and watches the effect on the main window, the model and the tool windows. The
 * Items table drives both the structure test and the enabling test. The later tests work on state
 * set by hand: they write AtomCount, call refreshMenuEnabling(), trigger an item and read
 * CommandMode, the open windows or the journal of the fake tool windows. That journal outlives a
 * single TestApp, so it has to be cleared before each measured command.
 */
#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/Menu.h"

using namespace ovalyx;
using test::TestApp;

namespace {
// One expected menu item. The menu and name fields are the lookup keys passed to menu() and
// item(), while caption is the text the user reads.
struct Item {
    const char* menu;
    const char* name;
    const char* caption;
    // Compared in Qt's portable text form, which does not change with platform or language. An
    // empty string means the item has no shortcut.
    const char* shortcut;
    // The expected result of Menu::autoEnabled(). It is not the same as being enabled at every
    // atom count: FileLoad has false here and still belongs to the always enabled items further
    // down.
    bool autoEnable;
};
// The rows must stand in menu order, because their names are compared as one flat list with
// itemNames(). A new menu item needs a row here, and the enabling test then expects it to follow
// the atom count unless it is added to one of the two exception lists there.
const Item Items[] = {
    {"FileMenu", "FileLoad", "Load", "Ctrl+L", false},
    {"FileMenu", "FileSave", "Save", "Ctrl+S", false},
    {"FileMenu", "FileQuit", "Quit", "Ctrl+Q", true},
    {"FileMenu", "FileAbout", "About this program", "", true},
    {"FileMenu", "FileCheck", "Check for updates...", "", true},
    {"EditMenu", "EditUndo", "Undo", "Ctrl+Z", false},
    {"EditMenu", "EditCut", "Cut", "Ctrl+X", false},
    {"EditMenu", "EditCopy", "Copy", "Ctrl+C", false},
    {"EditMenu", "EditPaste", "Paste", "Ctrl+V", false},
    {"EditMenu", "EditClear", "Clear", "", false},
    {"ParametersMenu", "ParametersNew", "New", "Ctrl+N", true},
    {"ParametersMenu", "ParametersImportCIF", "Import CIF", "", true},
    {"ParametersMenu", "ParametersModify", "Modify", "Ctrl+M", true},
    {"ParametersMenu", "ParametersThermal", "Thermal", "Ctrl+T", false},
    {"ParametersMenu", "ParametersInventory", "Inventory", "Ctrl+I", false},
    {"ParametersMenu", "ParametersPrint", "Print Text", "Ctrl+P", false},
    {"CalculateMenu", "CalculateDistances", "Distances", "Ctrl+D", false},
    {"CalculateMenu", "CalculateAngles", "Angles", "Ctrl+A", false},
    {"CalculateMenu", "CalculatePlane", "Out-of-plane distances", "", false},
    {"CalculateMenu", "CalculateDihedral", "Dihedral Angle", "", false},
    {"SelectMenu", "SelectChoose", "Choose", "Ctrl+U", false},
    {"SelectMenu", "SelectRemove", "Remove", "Ctrl+R", false},
    {"SelectMenu", "SelectKind", "Kind", "Ctrl+K", false},
    {"SelectMenu", "SelectBond", "Bond", "Ctrl+B", false},
    {"SelectMenu", "SelectOrient", "Orient", "Ctrl+O", false},
    {"DrawMenu", "DrawGraph", "Graph", "Ctrl+G", false},
    {"DrawMenu", "DrawAdjust", "Adjust Scale", "", false},
    {"DrawMenu", "DrawPrint", "Print Picture", "", false},
    {"DrawMenu", "DrawExport", "Export Picture", "", false},
    {"DrawMenu", "DrawKey", "Key", "", false},
    {"DrawMenu", "DrawQuickStart", "Quick Start", "", false},
};
}  // namespace

TEST(MenuBar, SixMenusWithTheirItemsCaptionsAndShortcuts) {
    TestApp t;
    Menu& menu = t.app->MenuInstance();
    EXPECT_EQ(menu.menuNames(),
              (QStringList{"FileMenu", "EditMenu", "ParametersMenu", "CalculateMenu", "SelectMenu", "DrawMenu"}));
    const char* captions[] = {"File", "Edit", "Parameters", "Calculate", "Select", "Draw"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(menu.menu(menu.menuNames()[i])->title(), captions[i]);

    QStringList names;
    for (const Item& item : Items) names << item.name;
    EXPECT_EQ(menu.itemNames(), names);  // 31 items, Quit third in File
    for (const Item& item : Items) {
        QAction* a = menu.item(item.name);
        // A failed lookup has to stop the test here, since the following lines dereference the
        // action.
        ASSERT_NE(a, nullptr) << item.name;
        EXPECT_EQ(a->text(), item.caption) << item.name;
        EXPECT_EQ(a->shortcut().toString(QKeySequence::PortableText), item.shortcut) << item.name;
        EXPECT_EQ(Menu::autoEnabled(a), item.autoEnable) << item.name;
        // The flat name list cannot tell which menu holds an item, so an item placed in the wrong
        // menu is only caught here.
        EXPECT_EQ(menu.menu(item.menu)->actions().contains(a), true) << item.name;
        EXPECT_TRUE(a->isVisible());
    }
    // On macOS the role decides that Qt moves the action into the application menu.
    EXPECT_EQ(menu.item("FileQuit")->menuRole(), QAction::QuitRole);
}

TEST(MenuBar, OneSharedBarShownByTheMainWindow) {
    TestApp t;
    // The addresses are compared, so two equal but separate menus would fail.
    EXPECT_EQ(&t.app->MenuInstance(), &t.app->MenuInstance());
    EXPECT_EQ(t.main().menuBar(), t.app->MenuInstance().bar());
}

TEST(MenuBar, EnablingFollowsTheAtomCount) {
    TestApp t;
    const QStringList always = {"FileLoad", "FileQuit", "FileAbout", "FileCheck", "ParametersNew", "ParametersImportCIF",
                                "ParametersModify"};
    const QStringList never = {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear"};
    // 0 and 1 lie on either side of the limit, and 400 stands for a filled model.
    for (std::int64_t atoms : {0, 1, 400}) {
        t.m().AtomCount = atoms;
        // AtomCount is written directly, so the enabling is recomputed by hand before it is read.
        t.main().refreshMenuEnabling();
        for (const Item& item : Items) {
            const QString name = item.name;
            // FileSave is in neither list: with 0 atoms it is expected disabled, with 1 or 400
            // enabled. EditCut stays disabled even with 400, and FileLoad is enabled even with 0.
            const bool expected = always.contains(name) || (atoms >= 1 && !never.contains(name));
            EXPECT_EQ(t.app->MenuInstance().item(name)->isEnabled(), expected) << item.name << " atoms " << atoms;
        }
    }
}

TEST(MenuBar, ItemsPressTheMainWindowsButtons) {
    // Declared before the TestApp, so the fakes are still there while the application is being
    // destroyed.
    test::FakeWindows fakes;
    TestApp t;
    t.m().AtomCount = 1;
    t.main().refreshMenuEnabling();
    struct Case {
        const char* item;
        // An empty mode means that the command leaves CommandMode as the loop has reset it.
        const char* mode;
        ToolWindow opens;
    } cases[] = {
        {"CalculateDistances", "Distances", ToolWindow::ORGTAR},
        {"CalculateAngles", "Angles", ToolWindow::ORGTAR},
        {"CalculatePlane", "Plane", ToolWindow::ORG},
        {"SelectChoose", "Choose", ToolWindow::Choose},
        {"SelectRemove", "Remove", ToolWindow::Choose},
        {"ParametersModify", "", ToolWindow::Param},
        {"ParametersThermal", "", ToolWindow::Thermal},
        {"CalculateDihedral", "", ToolWindow::Dihedral},
        {"DrawAdjust", "", ToolWindow::Adjust},
    };
    for (const auto& c : cases) {
        t.m().CommandMode = "";
        // Distances and Angles open the same window. Without closing it in between, the second
        // case would find it open even if its item did nothing.
        t.app->CloseSecondaryWindows();
        t.app->MenuInstance().item(c.item)->trigger();
        EXPECT_EQ(t.m().CommandMode, c.mode) << c.item;
        EXPECT_TRUE(t.m().windowOpen(c.opens)) << c.item;
    }
}

TEST(MenuBar, ShortcutsRunTheirCommandWithTheEnablingOfThatMoment) {
    TestApp t;
    Window1& w = t.main();
    w.show();
    // Qt matches a window's shortcuts only while that window is active, and the key events need a
    // focused widget to go to.
    QApplication::setActiveWindow(&w);
    w.ListBox1->setFocus();
    const std::string firstIntroRow = "To plot a crystal structure you need to enter parameter values for";

    // No atoms: Ctrl+I (Inventory) is disabled and does nothing.
    t.m().AtomCount = 0;
    // The only explicit refresh in this test. The later changes of AtomCount are left to the
    // shortcut handling.
    w.refreshMenuEnabling();
    QTest::keyClick(w.ListBox1, Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(w.report().row(0), firstIntroRow);

    // An atom arrives without the bar being used: the shortcut itself
    // recomputes the enabling before it is matched.
    t.m().AtomCount = 1;
    QTest::keyClick(w.ListBox1, Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(w.report().row(0), "Cell parameters:");

    // And back: with the atoms gone the same key does nothing again.
    w.report().clear();
    // The report was emptied first, so a row count of zero proves that the command did not run.
    t.m().AtomCount = 0;
    QTest::keyClick(w.ListBox1, Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(w.report().rowCount(), 0u);

    // Ctrl+Q is always enabled.
    QTest::keyClick(w.ListBox1, Qt::Key_Q, Qt::ControlModifier);
    // AtomCount is still 0 here, so this also shows that quitting does not depend on atoms.
    EXPECT_EQ(t.quits, 1);
}

namespace {
// The fake of a tool window with further recording buttons PushButton3 and up.
void RegisterFakeWithButtons(ToolWindow id, std::initializer_list<int> numbers) {
    // An initializer_list does not own its elements, and the factory below can run after this call
    // has returned. It therefore captures a vector of its own.
    std::vector<int> list(numbers);
    RegisterToolWindow(id, [id, list](App& app) {
        auto* w = new test::FakeToolWindow(app, id);
        for (int n : list) {
            auto* b = new QPushButton(QString::number(n), w);
            b->setObjectName(QStringLiteral("PushButton%1").arg(n));
            // Passing w as the context ends the connection together with the window. A click on
            // button 3 of the Graph window adds "press Graph.3" to the journal.
            QObject::connect(b, &QPushButton::clicked, w, [id, n] {
                test::FakeToolWindow::journal().push_back("press " + test::FakeToolWindow::name(id) + "." +
                                                          std::to_string(n));
            });
        }
        return w;
    });
}
}  // namespace

TEST(MenuBar, CommandsOpenCloseAndPressAsEachItemSays) {
    test::FakeWindows fakes;
    RegisterFakeWithButtons(ToolWindow::Graph, {3, 4});
    RegisterFakeWithButtons(ToolWindow::Param, {4, 6});
    struct Case {
        const char* item;
        // The exact order of events matters: Kind must be closed before the new window opens, and
        // a button is pressed only after its window is open.
        std::vector<std::string> journal;  // with the atom styles window open before
        const char* mode;                  // CommandMode afterwards
    } cases[] = {
        {"DrawExport", {"open Graph", "press Graph.3"}, "before"},
        {"DrawPrint", {"open Graph", "press Graph.4"}, "before"},
        {"DrawKey", {"open Key", "press Key.1"}, "before"},
        {"DrawAdjust", {"open Adjust"}, "before"},
        {"ParametersThermal", {"open Thermal"}, "before"},
        {"ParametersNew", {"close Kind", "open Param", "press Param.6"}, "before"},
        {"ParametersImportCIF", {"close Kind", "open Param", "press Param.4"}, "before"},
        {"ParametersModify", {"close Kind", "open Param"}, "before"},
        {"CalculateDihedral", {"close Kind", "open Dihedral"}, "before"},
        {"CalculatePlane", {"close Kind", "open ORG"}, "Plane"},
        {"SelectRemove", {"close Kind", "open Choose"}, "Remove"},
        {"DrawGraph", {}, "before"},    // no atom selected: refused by the Graph button
        {"SelectOrient", {}, "before"},  // likewise
    };
    for (const Case& c : cases) {
        // A new application for each case, so that windows and messages of one command cannot
        // count for the next.
        TestApp t;
        t.m().AtomCount = 1;  // no atom selected
        t.main().refreshMenuEnabling();
        t.app->registry().show(ToolWindow::Kind);
        t.m().CommandMode = "before";
        // Cleared after Kind is shown, so that only the events of the triggered command remain.
        test::FakeToolWindow::journal().clear();
        t.app->MenuInstance().item(c.item)->trigger();
        EXPECT_EQ(test::FakeToolWindow::journal(), c.journal) << c.item;
        EXPECT_EQ(t.m().CommandMode, c.mode) << c.item;
        // An empty journal marks a refused command, which must show exactly one message. A command
        // that is carried out shows none.
        EXPECT_EQ(t.messages.shown.size(), c.journal.empty() ? 1u : 0u) << c.item;
    }
}

TEST(MenuBar, StructureItemsRunTheirButtonsWhileTheButtonsAreStillHidden) {
    // Atoms interpreted in the Parameters window: the menu already serves
    // the structure commands, the buttons are not shown yet.
    TestApp t;
    t.m().resetToStartup();
    t.m().AtomCount = 1;
    t.main().refreshMenuEnabling();
    // The precondition of the whole test: with visible buttons it would prove nothing about hidden
    // ones.
    ASSERT_TRUE(t.main().PushButtonInventory->isHidden());
    int pageSetups = 0;
    t.app->printDialogs.pageSetup = [&pageSetups](QPrinter&) {
        ++pageSetups;
        // Answers as a cancelled dialog, so printing ends here and the counter alone proves that
        // the command ran.
        return false;
    };
    Menu& menu = t.app->MenuInstance();

    menu.item("ParametersInventory")->trigger();
    EXPECT_EQ(t.main().report().row(0), "Cell parameters:");
    menu.item("ParametersPrint")->trigger();
    EXPECT_EQ(pageSetups, 1);
    menu.item("FileSave")->trigger();
    // One proposed file name means that the save dialog was asked once.
    EXPECT_EQ(t.proposedNames.size(), 1u);
    menu.item("FileLoad")->trigger();  // the open dialog answers nothing: nothing is read
    EXPECT_EQ(t.m().AtomCount, 1);
    menu.item("FileAbout")->trigger();
    EXPECT_NE(t.app->introWindow(), nullptr);
    EXPECT_TRUE(t.main().PushButtonInventory->isHidden());
}
