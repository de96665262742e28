// A structure that replaces the one held (a file loaded, a file handed to
// the running program, a CIF imported, New) is afterwards exactly what it
// gives: the text of a Parameters, Thermal Parameters or Adjust Scale window
// that was open for the structure before, untouched or typed into, never
// reaches it. A file that Load refuses leaves the windows and their text as
// they were.
#include <QFileOpenEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppTestSupport.h"
#include "app/Window1.h"
#include "program/ProgramDriving.h"

using namespace ovalyx;

using test::Choose;
using test::Click;
using test::Retype;
using test::Shown;
using test::Start;
using test::Tool;

namespace {

// A published structure with anisotropic values.
QString Published() { return test::TestCif("thpp.cif"); }

// The published structure imported with its anisotropic values, as the
// user takes them: "Include anisotropic Uij", then Close.
void ImportWithThermalValues(test::TestApp& t, const QString& cif) {
    test::ImportCif(t, cif);
    Click(Tool(t, ToolWindow::Param), "PushButton3");
    ASSERT_NE(Tool(t, ToolWindow::Thermal), nullptr);
    Click(Tool(t, ToolWindow::Thermal), "PushButton2");
    ASSERT_EQ(Tool(t, ToolWindow::Thermal), nullptr);
}

// The program holding the published structure, chosen with Quick Start,
// saved as file.zel (returned with its bytes) and loaded from it, then
// changed in the windows: another title and cell, other thermal lines for
// F1 and C1, another ellipsoid scale. So the structure shown differs from
// the file in each of these, and the windows show it, not the imported rows.
struct Saved {
    QString path;
    std::string bytes;
};
Saved LoadedThenChanged(test::TestApp& t, const QTemporaryDir& dir) {
    Start(t);
    ImportWithThermalValues(t, Published());
    test::QuickStart(t);
    t.app->CloseSecondaryWindows();
    Saved saved{dir.filePath(QStringLiteral("file.zel")), test::Save(t, dir, "file.zel")};
    t.openAnswers = {saved.path};
    Click(&t.main(), "PushButtonLoad");

    Click(&t.main(), "PushButtonParameters");
    Retype(Tool(t, ToolWindow::Param), "TextField1", {QStringLiteral("Shown before")});
    Retype(Tool(t, ToolWindow::Param), "TextField3", {QStringLiteral("9.5")});
    Click(Tool(t, ToolWindow::Param), "PushButton2");
    Choose(t, "ParametersThermal");
    Retype(Tool(t, ToolWindow::Thermal), "TextField1",
           {QStringLiteral("F1 0.031 0.032 0.033 0 0 0 9"), QStringLiteral("C1 0.031 0.032 0.033 0 0 0 9")});
    Click(Tool(t, ToolWindow::Thermal), "PushButton2");
    Choose(t, "DrawAdjust");
    Retype(Tool(t, ToolWindow::Adjust), "TextField1", {QStringLiteral("1.2")});
    Click(Tool(t, ToolWindow::Adjust), "PushButton3");  // Close stores it
    EXPECT_EQ(t.m().ProbabilityScale, 1.2f);
    EXPECT_EQ(t.m().AtomName(1), "F1");
    EXPECT_EQ(t.m().AtomThermal(2, 1), 0.032f);
    EXPECT_NE(test::Save(t, dir, "shown.zel"), saved.bytes);
    t.messages.shown.clear();
    return saved;
}

// What is typed into the open window before the structure is replaced.
struct Typing {
    const char* name;
    const char* control;  // null: the window is left untouched
    std::function<QString(const Model&)> text;
};

struct EditedWindow {
    const char* name;
    ToolWindow id;
    std::function<void(test::TestApp&)> open;
    const char* close;  // its Close button
    std::vector<Typing> typings;
};

const std::vector<EditedWindow>& EditedWindows() {
    static const std::vector<EditedWindow> windows = {
        {"Parameters",
         ToolWindow::Param,
         [](test::TestApp& t) { Click(&t.main(), "PushButtonParameters"); },
         "PushButton2",
         {{"untouched", nullptr, {}},
          {"readable title", "TextField1", [](const Model&) { return QStringLiteral("Typed title"); }},
          {"readable cell", "TextField3", [](const Model&) { return QStringLiteral("7.5"); }},
          {"unreadable cell", "TextField3", [](const Model&) { return QStringLiteral("5,5"); }}}},
        {"Thermal Parameters",
         ToolWindow::Thermal,
         [](test::TestApp& t) { Choose(t, "ParametersThermal"); },
         "PushButton2",
         {{"untouched", nullptr, {}},
          {"readable line", "TextField1", [](const Model&) { return QStringLiteral("F1 0.041 0.042 0.043 0 0 0 9"); }},
          {"unreadable line", "TextField1",
           [](const Model&) { return QStringLiteral("F1 0.041 abc 0.043 0 0 0 9"); }}}},
        {"Adjust Scale",
         ToolWindow::Adjust,
         [](test::TestApp& t) { Choose(t, "DrawAdjust"); },
         "PushButton3",
         {{"untouched", nullptr, {}},
          {"readable scale", "TextField1", [](const Model&) { return QStringLiteral("2.5"); }},
          {"unreadable scale", "TextField1", [](const Model&) { return QStringLiteral("2,5"); }}}},
    };
    return windows;
}

// The window opened and typed into; the text it shows.
std::string OpenAndType(test::TestApp& t, const EditedWindow& window, const Typing& typing) {
    window.open(t);
    QWidget* w = Tool(t, window.id);
    EXPECT_NE(w, nullptr);
    if (!w) return {};
    if (typing.control) Retype(w, typing.control, {typing.text(t.m())});
    return Shown(w, typing.control ? typing.control : "TextField1");
}

// The roads by which a structure file reaches the running program.
struct LoadRoad {
    const char* name;
    std::function<void(test::TestApp&, const QString&)> load;
};

const LoadRoad LoadRoads[] = {
    {"Load button",
     [](test::TestApp& t, const QString& file) {
         t.openAnswers = {file};
         Click(&t.main(), "PushButtonLoad");
     }},
    {"File > Load",
     [](test::TestApp& t, const QString& file) {
         t.openAnswers = {file};
         Choose(t, "FileLoad");
     }},
    {"handed over by the system",
     [](test::TestApp&, const QString& file) {
         QFileOpenEvent opened(file);
         QCoreApplication::sendEvent(qApp, &opened);
         QCoreApplication::processEvents();
     }},
};

}  // namespace

TEST(ReplacedStructure, AFileThatLoadsIsTheStructureWhateverTheOpenWindowHeld) {
    for (const LoadRoad& road : LoadRoads) {
        for (const EditedWindow& window : EditedWindows()) {
            for (const Typing& typing : window.typings) {
                SCOPED_TRACE(std::string(road.name) + ", " + window.name + " " + typing.name);
                QTemporaryDir dir;
                test::TestApp t;
                const Saved file = LoadedThenChanged(t, dir);
                OpenAndType(t, window, typing);
                t.messages.shown.clear();

                road.load(t, file.path);
                EXPECT_EQ(Tool(t, window.id), nullptr);
                // A window left open would be closed next, with its Close.
                if (QWidget* left = Tool(t, window.id)) Click(left, window.close);
                EXPECT_TRUE(t.messages.shown.empty()) << t.messages.shown.front().message;
                EXPECT_NE(t.m().StructureTitle, "Shown before");
                EXPECT_NE(t.m().StructureTitle, "Typed title");
                EXPECT_NE(t.m().AtomThermal(2, 1), 0.032f);
                EXPECT_NE(t.m().AtomThermal(2, 1), 0.042f);
                EXPECT_NE(t.m().ProbabilityScale, 1.2f);
                EXPECT_NE(t.m().ProbabilityScale, 2.5f);
                // Value for value: Save writes the file's bytes back.
                EXPECT_EQ(test::Save(t, dir, "again.zel"), file.bytes);
            }
        }
    }
}

TEST(ReplacedStructure, AFileThatLoadRefusesLeavesTheOpenWindowAndItsText) {
    QTemporaryDir dir;
    const QString empty = test::WriteFile(dir, "empty.zel", "");
    const QString foreign = test::WriteFile(dir, "foreign.zel", "Title\r\nNo cell here\r\n");
    for (const LoadRoad& road : LoadRoads) {
        for (const QString& refused : {empty, foreign}) {
            for (const EditedWindow& window : EditedWindows()) {
                for (const Typing& typing : window.typings) {
                    SCOPED_TRACE(std::string(road.name) + ", " + refused.toStdString() + ", " + window.name + " " +
                                 typing.name);
                    test::TestApp t;
                    LoadedThenChanged(t, dir);
                    const std::string shown = OpenAndType(t, window, typing);
                    const std::string held = test::Save(t, dir, "held.zel");
                    QPointer<QWidget> w = Tool(t, window.id);
                    t.messages.shown.clear();

                    road.load(t, refused);
                    ASSERT_FALSE(w.isNull());
                    EXPECT_EQ(Tool(t, window.id), w.data());
                    EXPECT_EQ(Shown(w, typing.control ? typing.control : "TextField1"), shown);
                    EXPECT_EQ(t.messages.shown.size(), 1u);  // the refusal alone
                    EXPECT_EQ(test::Save(t, dir, "after.zel"), held);
                    t.app->CloseSecondaryWindows();
                }
            }
        }
    }
}

// Import CIF and New replace the structure held from the Parameters window,
// while the Thermal Parameters window may stay open beside it.
TEST(ReplacedStructure, AnImportedOrNewStructureTakesNoThermalLineOfTheOneBefore) {
    // Two atoms named as two of the published structure's.
    const std::vector<QString> atoms = {QStringLiteral("F1 0.1 0.2 0.3"), QStringLiteral("C1 0.2 0.3 0.4")};
    // A CIF whose first atom row cannot be read waits to be mended; mended
    // and interpreted, it replaces the structure held.
    QTemporaryDir dir;
    const QString mended = test::WriteFile(dir, "mended.cif",
                                           "data_x\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n"
                                           "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n"
                                           "_atom_site_fract_z\nF1 0.1 abc 0.3\nC1 0.2 0.3 0.4\n");
    struct Replacing {
        const char* name;
        std::function<void(test::TestApp&)> replace;  // from the open Parameters window, which stays
    };
    const Replacing roads[] = {
        {"the window's Import CIF file",
         [](test::TestApp& t) {
             t.openAnswers = {Published()};
             Click(Tool(t, ToolWindow::Param), "PushButton4");
         }},
        {"Parameters > Import CIF", [](test::TestApp& t) { test::ImportCif(t, Published()); }},
        {"Parameters > Import CIF of a file mended in the window",
         [&](test::TestApp& t) {
             test::ImportCif(t, mended);
             // Opened again, for the structure still held.
             if (t.m().AtomCount >= 1) Choose(t, "ParametersThermal");
             Retype(Tool(t, ToolWindow::Param), "TextField10", atoms);
             Click(Tool(t, ToolWindow::Param), "PushButton1");
         }},
        {"Parameters > Import CIF of a file mended in the window, then Move H to end",
         [&](test::TestApp& t) {
             test::ImportCif(t, mended);
             if (t.m().AtomCount >= 1) Choose(t, "ParametersThermal");
             Retype(Tool(t, ToolWindow::Param), "TextField10", atoms);
             Click(Tool(t, ToolWindow::Param), "PushButton5");  // interprets the form too
         }},
        {"the window's New",
         [&](test::TestApp& t) {
             Click(Tool(t, ToolWindow::Param), "PushButton6");
             Retype(Tool(t, ToolWindow::Param), "TextField10", atoms);
             Click(Tool(t, ToolWindow::Param), "PushButton1");
         }},
        {"Parameters > New",
         [&](test::TestApp& t) {
             Choose(t, "ParametersNew");
             Retype(Tool(t, ToolWindow::Param), "TextField10", atoms);
             Click(Tool(t, ToolWindow::Param), "PushButton1");
         }},
    };
    // Then on as the user goes: the thermal values, and Close.
    auto thermalValues = [](test::TestApp& t) {
        Click(Tool(t, ToolWindow::Param), "PushButton3");
        Click(Tool(t, ToolWindow::Thermal), "PushButton2");
    };
    const char* const typings[] = {nullptr, "F1 0.041 0.042 0.043 0 0 0 9"};
    for (const Replacing& road : roads) {
        // The same in a freshly started program.
        test::TestApp fresh;
        Start(fresh);
        Click(&fresh.main(), "PushButtonParameters");
        road.replace(fresh);
        thermalValues(fresh);
        ASSERT_GE(fresh.m().AtomCount, 2) << road.name;

        for (const char* typed : typings) {
            SCOPED_TRACE(std::string(road.name) + (typed ? ", typed line" : ", untouched"));
            QTemporaryDir files;
            test::TestApp t;
            LoadedThenChanged(t, files);  // its F1 and C1 with thermal lines of their own
            // Parameters and Thermal Parameters open side by side.
            Click(&t.main(), "PushButtonParameters");
            Choose(t, "ParametersThermal");
            ASSERT_NE(Tool(t, ToolWindow::Param), nullptr);
            ASSERT_NE(Tool(t, ToolWindow::Thermal), nullptr);
            if (typed) Retype(Tool(t, ToolWindow::Thermal), "TextField1", {QString::fromLatin1(typed)});

            road.replace(t);
            thermalValues(t);
            ASSERT_EQ(t.m().AtomCount, fresh.m().AtomCount);
            for (std::int64_t n = 1; n <= t.m().AtomCount; ++n)
                for (std::int64_t j = 1; j <= 7; ++j)
                    EXPECT_EQ(t.m().AtomThermal(j, n), fresh.m().AtomThermal(j, n)) << t.m().AtomName(n) << " " << j;
            EXPECT_EQ(t.m().AnisoOrder, fresh.m().AnisoOrder);
        }
    }
}
