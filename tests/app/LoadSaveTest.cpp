/*
 * Drives loading and saving of structure files through the application object, from the command
 * line, the Load and Save buttons, the menu and a document handed over while running. TestApp
 * supplies the answers of the file dialogs and records proposed names and messages, so no real
 * dialog is needed. Event_Opening brings the model to its start-up state and comes before a load
 * in these tests, except where start() is itself under test. Results are judged by the model, by
 * the report rows and by the text that ComposeStructureFile makes from the model.
 */
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/Menu.h"
#include "app/WindowIntro.h"
#include "files/StructureFileTestSupport.h"
#include "files/StructureFileWriter.h"

using namespace ovalyx;
using test::FakeWindows;
using test::TestApp;

namespace {
// Opened without text mode, so the bytes and line ends reach the disk as given. The file closes
// when the function returns, before anything loads it. A failed open is reported with EXPECT
// because ASSERT cannot be used in a function that returns a value.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const std::string& text) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), static_cast<qint64>(text.size()));
    return path;
}

// A file that cannot be opened reads as empty, so a comparison with the expected text fails
// instead of stopping the test.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Object names of the buttons that stay hidden until there is a structure. Parameters and Load are
// left out because they show from the start.
const char* const StructureButtons[] = {"PushButtonInventory", "PushButtonSave", "PushButtonDistances",
                                        "PushButtonAngles",    "PushButtonChoose", "PushButtonKind",
                                        "PushButtonBond",      "PushButtonGraph",  "PushButtonOrient",
                                        "PushButtonPrint",     "PushButtonQuick",  "PushButtonKey"};

// Uses isHidden(), which reports the widget's own state, so the check also works while the main
// window itself has not been shown.
void ExpectStructureShown(TestApp& t, const char* when) {
    for (const char* name : StructureButtons)
        EXPECT_FALSE(t.main().findChild<QPushButton*>(name)->isHidden()) << name << " " << when;
    EXPECT_TRUE(t.main().Label1->isHidden()) << when;
}
}  // namespace

TEST(LoadSave, AFileNamedAtStartIsLoadedIntoTheHiddenMainWindowWithItsInventory) {
    QTemporaryDir dir;
    const QString path = WriteFile(dir, "example.txt", test::ExampleText());
    TestApp t;
    int dialogs = 0;
    // Counts calls and answers with an empty name. The count must stay 0, since a file named at
    // start needs no dialog.
    t.app->chooseOpenFile = [&dialogs] { return ++dialogs, QString(); };
    t.m().AtomCount = 7;  // the opening's resets must come first
    t.app->start({path});  // as main() does with the command line
    EXPECT_NE(t.m().AtomCount, 2);  // nothing before the event loop runs
    QCoreApplication::processEvents();

    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(t.main().isVisible());
    EXPECT_NE(t.app->introWindow(), nullptr);
    EXPECT_EQ(t.m().AtomCount, 2);
    EXPECT_EQ(t.m().CurrentFileName, "example.txt");
    ExpectStructureShown(t, "after the start-up load");
    // Stops here if the list is short, because rows[8] is read below.
    const auto rows = test::Rows(t.main().report());
    ASSERT_GE(rows.size(), 10u);
    EXPECT_EQ(rows[0], "Cell parameters:");
    EXPECT_EQ(rows[1], "10, 10, 10, 90, 90, 90");
    EXPECT_EQ(rows[8], "Symmetry matrices for space group P 1");
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Atoms:"), rows.end());
    EXPECT_EQ(rows.back(), "1.538, .850, 1.000, 4.0, 1.0, 1");
    EXPECT_TRUE(t.messages.shown.empty());

    // OK then shows it as loaded.
    t.app->introWindow()->PushButton1->click();
    EXPECT_TRUE(t.main().isVisible());
    EXPECT_EQ(t.m().AtomCount, 2);
}

TEST(LoadSave, LoadButtonClosesTheToolWindowsAndReadsTheChosenFile) {
    // Declared before TestApp and therefore destroyed after it, so the fakes outlast the
    // application that uses them.
    FakeWindows fakes;
    QTemporaryDir dir;
    TestApp t;
    t.app->Event_Opening();
    t.app->registry().show(ToolWindow::Key);
    t.app->registry().show(ToolWindow::Choose);
    // Load closes the tool windows but must leave the command mode as it was.
    t.m().CommandMode = "Angles";
    t.openAnswers = {WriteFile(dir, "example.zel", test::ExampleText())};
    t.app->MenuInstance().item("FileLoad")->trigger();  // File > Load presses Load
    EXPECT_FALSE(t.m().WindowKeyOpen);
    EXPECT_FALSE(t.m().WindowChooseOpen);
    EXPECT_EQ(t.m().AtomCount, 2);
    EXPECT_EQ(t.m().CommandMode, "Angles");
    ExpectStructureShown(t, "after Load");
    EXPECT_EQ(test::Rows(t.main().report()).front(), "Cell parameters:");
}

TEST(LoadSave, SaveThenLoadGivesBackTheSameStructure) {
    QTemporaryDir dir;
    TestApp t;
    t.app->Event_Opening();
    t.app->Event_DocumentOpened(WriteFile(dir, "example.txt", test::ExampleText()));
    ASSERT_EQ(t.m().AtomCount, 2);
    // The composed text serves as the reference twice: the saved file must match it byte for byte,
    // and so must the model read back from that file.
    const std::string before = ComposeStructureFile(t.m());
    const auto reportBefore = test::Rows(t.main().report());

    const QString saved = dir.filePath("saved.zel");
    t.saveAnswers = {saved};
    t.main().PushButtonSave->click();
    ASSERT_EQ(t.proposedNames.size(), 1u);
    // The proposal keeps the base name of the loaded file and changes its ending, here example.txt
    // to example.zel.
    EXPECT_EQ(t.proposedNames[0], "example.zel");
    EXPECT_EQ(t.m().CurrentFileName, "saved.zel");
    EXPECT_EQ(ReadFile(saved).toStdString(), before);
    EXPECT_EQ(test::Rows(t.main().report()), reportBefore);  // Save leaves the list alone

    // Without this reset the old structure would still be in memory, and the comparisons below
    // would pass even if Load did nothing.
    t.app->Event_Opening();  // back to the start-up state
    ASSERT_EQ(t.m().AtomCount, 0);
    t.openAnswers = {saved};
    t.main().PushButtonLoad->click();
    EXPECT_EQ(ComposeStructureFile(t.m()), before);
    EXPECT_EQ(test::Rows(t.main().report()), reportBefore);
}

TEST(LoadSave, CancelledSaveWritesNothingButKeepsTheProposedName) {
    QTemporaryDir dir;
    TestApp t;
    t.app->Event_Opening();
    // click() also works on a hidden button, and Save is still hidden because nothing has been
    // loaded.
    t.main().PushButtonSave->click();  // the dialog answers nothing
    ASSERT_EQ(t.proposedNames.size(), 1u);
    EXPECT_EQ(t.proposedNames[0], "MyZelta");
    // The name is taken over before the dialog is answered, so cancelling does not bring back the
    // earlier one.
    EXPECT_EQ(t.m().CurrentFileName, "MyZelta");
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(LoadSave, AFileThatIsNotAStructureFileIsRefusedWithOneMessage) {
    QTemporaryDir dir;
    TestApp t;
    t.app->Event_Opening();
    t.app->Event_DocumentOpened(WriteFile(dir, "data.cif", "data_x\r\n_cell_length_a 10\r\n"));
    ASSERT_EQ(t.messages.shown.size(), 1u);
    EXPECT_EQ(t.messages.shown[0].message,
              "The file does not appear to be a suitable format.\r\nTry using the Parameters command instead.");
    // The refused file must leave the window in its start-up form, with the structure buttons
    // hidden and the hint showing.
    EXPECT_TRUE(t.main().PushButtonSave->isHidden());
    EXPECT_FALSE(t.main().Label1->isHidden());
}

// The damaged files a user may hold, each chosen with Load after a good
// structure: one whose sections are out of step is refused naming its line,
// and the structure, file name and list shown before stay; one with a
// damaged number in a sound line loads and names it.
TEST(LoadSave, ADamagedFileIsRefusedNamingItsLineOrLoadsNamingTheValue) {
    QTemporaryDir dir;
    TestApp t;
    t.app->Event_Opening();
    // The simulated mouse clicks below need a visible window, unlike click() in the other tests.
    t.app->introWindow()->PushButton1->click();  // the main window shows
    ASSERT_TRUE(t.main().isVisible());
    t.openAnswers = {WriteFile(dir, "good.zel", test::ExampleText())};
    QTest::mouseClick(t.main().PushButtonLoad, Qt::LeftButton);
    ASSERT_EQ(t.m().AtomCount, 2);
    const std::string structure = ComposeStructureFile(t.m());
    const auto report = test::Rows(t.main().report());

    // Applies one edit to a fresh copy of the example's lines and returns the file text, so no
    // case inherits another's damage.
    auto lines = [](auto edit) {
        auto l = test::ExampleLines();
        edit(l);
        return test::JoinLines(l);
    };
    const struct {
        const char* name;
        std::string text;
        int line;
    } refused[] = {
        {"name.zel", lines([](auto& l) {
             // A bare name without coordinates goes in between the two atoms.
             l.insert(l.begin() + 7, "    O1");
             l.insert(l.begin() + 11, l[10]);
         }),
         8},
        {"count.zel", lines([](auto& l) { l[16] = "-5 atoms selected"; }), 17},
        {"bonds.zel", lines([](auto& l) { l[20] = "1000000000 bond types"; }), 23},
        {"codes.zel", lines([](auto& l) { l[17] = "10, 10, 10, 90, 90, 90"; }), 18},
        {"emptied.zel", lines([](auto& l) { l[6] = ""; }), 7},
        {"header.zel", lines([](auto& l) { l[1] = "Cell"; }), 2},
    };
    // The good file is not loaded again between cases, so anything a refused file left behind
    // would also show in the cases after it.
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        t.messages.shown.clear();
        t.openAnswers = {WriteFile(dir, r.name, r.text)};
        QTest::mouseClick(t.main().PushButtonLoad, Qt::LeftButton);
        ASSERT_EQ(t.messages.shown.size(), 1u);
        EXPECT_EQ(t.messages.shown[0].message, "The file " + std::string(r.name) + " was not loaded: its line " +
                                                   std::to_string(r.line) + " does not fit its section.");
        EXPECT_EQ(t.m().CurrentFileName, "good.zel");
        EXPECT_EQ(ComposeStructureFile(t.m()), structure);
        EXPECT_EQ(test::Rows(t.main().report()), report);
    }

    t.messages.shown.clear();
    // The blank inside 0 .45300 spoils one number, but the line still has its name and three
    // values, so the file loads.
    t.openAnswers = {WriteFile(dir, "number.zel", lines([](auto& l) { l[7] = "   Cl1,  0 .45300,  0.5,  0.5"; }))};
    QTest::mouseClick(t.main().PushButtonLoad, Qt::LeftButton);
    ASSERT_EQ(t.messages.shown.size(), 1u);
    EXPECT_EQ(t.messages.shown[0].message,
              "The file number.zel gives values that cannot be used: atom Cl1 x = 0 .45300.");
    EXPECT_EQ(t.m().CurrentFileName, "number.zel");
    // The unusable x of the second atom becomes 0; it is neither guessed nor cut to a part of the
    // text.
    EXPECT_EQ(t.m().AtomXYZ(1, 2), 0.0f);
    EXPECT_EQ(test::Rows(t.main().report()).front(), "Cell parameters:");

    // Two atoms over one thermal line: the line is the first atom's, the
    // second is a sphere, and the message says so.
    t.messages.shown.clear();
    t.openAnswers = {WriteFile(dir, "thermal.zel", lines([](auto& l) {
                                   l[9] = " 0.05000,  0.05000,  0.05000,  0.00000,  0.00000,  0.00000, 9";
                                   // Removes the second atom's thermal line, leaving one line for
                                   // two atoms.
                                   l.erase(l.begin() + 10);
                               }))};
    QTest::mouseClick(t.main().PushButtonLoad, Qt::LeftButton);
    ASSERT_EQ(t.messages.shown.size(), 1u);
    EXPECT_EQ(t.messages.shown[0].message, "The file thermal.zel gives thermal lines for only 1 of its 2 atoms.");
    EXPECT_EQ(t.m().CurrentFileName, "thermal.zel");
    EXPECT_EQ(t.m().AtomThermal(1, 1), 0.05f);
    // The missing line leaves 0 here; the first atom's 0.05 is not carried over.
    EXPECT_EQ(t.m().AtomThermal(1, 2), 0.0f);

    // An orientation row where a thermal line belongs: the atom is a sphere,
    // and the line is named.
    t.messages.shown.clear();
    // l[13] holds three numbers of the orientation, which the message quotes without the leading
    // blank.
    t.openAnswers = {WriteFile(dir, "row.zel", lines([](auto& l) { l[10] = l[13]; }))};
    QTest::mouseClick(t.main().PushButtonLoad, Qt::LeftButton);
    ASSERT_EQ(t.messages.shown.size(), 1u);
    EXPECT_EQ(t.messages.shown[0].message,
              "The file row.zel gives values that cannot be used: atom Cl1 thermal values = 0.10000000,  "
              "0.00000000,  0.00000000.");
    EXPECT_EQ(t.m().CurrentFileName, "row.zel");
    // The misplaced row's 0.1 is not taken; the atom gets 0.2 with 7 in the seventh place instead.
    EXPECT_EQ(t.m().AtomThermal(1, 2), 0.2f);
    EXPECT_EQ(t.m().AtomThermal(7, 2), 7.0f);
}

TEST(LoadSave, AFileHandedOverWhileRunningLeavesTheOtherWindowsOpenAndRepaintsTheDrawings) {
    FakeWindows fakes;
    QTemporaryDir dir;
    TestApp t;
    t.app->Event_Opening();
    for (ToolWindow w : {ToolWindow::Orient, ToolWindow::Kind, ToolWindow::Graph}) t.app->registry().show(w);
    // Drops the entries made by opening the windows, so that what remains comes from the load.
    test::FakeToolWindow::journal().clear();
    t.app->Event_DocumentOpened(WriteFile(dir, "example.zel", test::ExampleText()));
    EXPECT_EQ(t.m().AtomCount, 2);
    EXPECT_TRUE(t.m().WindowOrientOpen);
    EXPECT_TRUE(t.m().WindowKindOpen);
    EXPECT_TRUE(t.m().WindowGraphOpen);
    // Graph is repainted before Orient although Orient was opened first, and Kind, which is open
    // too, gets no repaint.
    EXPECT_EQ(test::FakeToolWindow::journal(), (std::vector<std::string>{"repaint Graph", "repaint Orient"}));
    EXPECT_EQ(test::Rows(t.main().report()).front(), "Cell parameters:");
}
