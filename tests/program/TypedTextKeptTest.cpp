// Text typed in the Parameters and Thermal Parameters windows is never
// thrown away without a word. Asking for a window that is open (its button,
// Parameters > Modify, Parameters > Thermal, a cancelled Import CIF) shows
// it as it stands. A command that closes it on its way applies what was
// typed as Close does, or, while the text cannot be read, keeps the window
// with the text, says why and does nothing else.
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

// A published structure imported, interpreted and chosen with Quick Start,
// so that every command of the main window can run.
void ImportAndChoose(test::TestApp& t) {
    test::ImportAndInterpret(t, test::TestCif("caffeine.cif"));
    test::QuickStart(t);
    // Import and Quick Start may leave tool windows open. They are closed here so that a caller
    // starts with none and opens the window it tests itself.
    t.app->CloseSecondaryWindows();
    // A failed ASSERT returns from this helper alone. The failure is recorded, but the calling
    // test carries on from its next line.
    ASSERT_GT(t.m().ListCount, 0);
    // The tests count messages exactly, so those from the import must not be left in the list.
    t.messages.shown.clear();
}

// One way of asking for the Parameters window while it is already open. The name goes into the
// failure trace.
struct Road {
    const char* name;
    std::function<void(test::TestApp&)> take;
};

// Lists the open windows by enum number in rising order, so two lists are equal exactly when the
// same windows are open. It relies on the ToolWindow values running from 0 to ToolWindowCount - 1;
// a value outside that range would go unnoticed.
std::vector<std::string> OpenToolWindows(test::TestApp& t) {
    std::vector<std::string> open;
    for (int k = 0; k < ToolWindowCount; ++k)
        if (t.m().windowOpen(static_cast<ToolWindow>(k))) open.push_back(std::to_string(k));
    return open;
}

}  // namespace

// Runs three roads on a new and on an imported structure, six runs in all, each with its own
// TestApp so that nothing typed in one reaches the next.
TEST(TypedTextKept, AskingForTheOpenParametersWindowShowsItAsItStands) {
    const Road roads[] = {
        {"Parameters button", [](test::TestApp& t) { Click(&t.main(), "PushButtonParameters"); }},
        {"Parameters > Modify", [](test::TestApp& t) { Choose(t, "ParametersModify"); }},
        {"Import CIF, cancelled", [](test::TestApp& t) {
             // With no file left to answer with, the import ends as cancelled at its file dialog.
             t.openAnswers.clear();
             Choose(t, "ParametersImportCIF");
         }},
    };
    for (const bool imported : {false, true}) {
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(road.name) + (imported ? ", imported structure" : ", new structure"));
            test::TestApp t;
            Start(t);
            if (imported) ImportAndChoose(t);
            Click(&t.main(), "PushButtonParameters");
            // QPointer turns null when the widget is deleted. Together with the later comparison
            // against Tool, this tells the same window kept open from one closed and built anew
            // with the same text.
            QPointer<QWidget> w = Tool(t, ToolWindow::Param);
            ASSERT_NE(w, nullptr);
            Retype(w, "TextField1", {QStringLiteral("Typed title")});
            Retype(w, "TextField3", {QStringLiteral("7.5")});
            // The first line can be read and the second has a word in place of its y coordinate,
            // so the refusal must name the second.
            Retype(w, "TextField10", {QStringLiteral("C1, 0.1, 0.2, 0.3"), QStringLiteral("C2, 0.1, abc, 0.3")});
            Click(w, "PushButton1");  // Interpret refuses the second line and keeps the text
            ASSERT_EQ(t.messages.shown.size(), 1u);
            // rfind with position 0 can match at the very start and nowhere else, so a result of 0
            // means the message begins with this text. The rest of the wording is left free.
            EXPECT_EQ(t.messages.shown[0].message.rfind("The atom line \"C2, 0.1, abc, 0.3\" takes", 0), 0u);
            t.messages.shown.clear();
            // Taken after the refused Interpret, so the comparison below shows what the road
            // changed, whatever Interpret itself had stored.
            const std::string title = t.m().StructureTitle;
            const std::int64_t atoms = t.m().AtomCount;
            // Without this, the check that the window is not minimized would hold even if the road
            // did nothing.
            w->showMinimized();  // as the user may have left it

            road.take(t);
            ASSERT_FALSE(w.isNull());
            EXPECT_EQ(Tool(t, ToolWindow::Param), w.data());
            EXPECT_TRUE(w->isVisible());
            EXPECT_FALSE(w->isMinimized());
            EXPECT_EQ(Shown(w, "TextField1"), "Typed title");
            EXPECT_EQ(Shown(w, "TextField3"), "7.5");
            EXPECT_EQ(Shown(w, "TextField10"), "C1, 0.1, 0.2, 0.3\nC2, 0.1, abc, 0.3");
            // The bad atom line is still there, so an empty list shows that the road did not try
            // to read the text again.
            EXPECT_TRUE(t.messages.shown.empty());
            EXPECT_EQ(t.m().StructureTitle, title);
            EXPECT_EQ(t.m().AtomCount, atoms);

            // Mended, the text is the structure.
            Retype(w, "TextField10", {QStringLiteral("C1, 0.1, 0.2, 0.3"), QStringLiteral("C2, 0.1, 0.25, 0.3")});
            // This button closes the window and applies the text, the cell length and title typed
            // before the refusal included.
            Click(w, "PushButton2");
            EXPECT_FALSE(t.m().WindowParamOpen);
            EXPECT_EQ(t.m().StructureTitle, "Typed title");
            EXPECT_EQ(t.m().CellParams(1), 7.5f);
            // Asserted, not just expected, because the next line reads the second atom.
            ASSERT_EQ(t.m().AtomCount, 2);
            EXPECT_EQ(t.m().AtomXYZ(2, 2), 0.25f);
            EXPECT_TRUE(t.messages.shown.empty());
        }
    }
}

TEST(TypedTextKept, AskingForTheOpenThermalWindowShowsItAsItStands) {
    test::TestApp t;
    Start(t);
    ImportAndChoose(t);
    Choose(t, "ParametersThermal");
    QPointer<QWidget> w = Tool(t, ToolWindow::Thermal);
    ASSERT_NE(w, nullptr);
    // This text is not a number. Had the second request read the fields, a message would appear,
    // and had it rebuilt the window, the text would be gone.
    Retype(w, "TextField2", {QStringLiteral("abc")});
    w->showMinimized();
    Choose(t, "ParametersThermal");
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(Tool(t, ToolWindow::Thermal), w.data());
    EXPECT_FALSE(w->isMinimized());
    EXPECT_EQ(Shown(w, "TextField2"), "abc");
    EXPECT_TRUE(t.messages.shown.empty());
}

// Each command that closes the tool windows on its way, with the window
// it opens when it runs.
struct Command {
    const char* name;
    std::function<void(test::TestApp&)> run;
    // Read by the test with readable text alone. Where commands are refused, no window opens and
    // the value has no effect.
    ToolWindow opens;
};

// Shared by both tests below, which run each entry against each edited window. An entry must
// therefore open its window once the typed text is applied.
const Command Commands[] = {
    {"Distances", [](test::TestApp& t) { Click(&t.main(), "PushButtonDistances"); }, ToolWindow::ORGTAR},
    {"Angles", [](test::TestApp& t) { Click(&t.main(), "PushButtonAngles"); }, ToolWindow::ORGTAR},
    {"Choose", [](test::TestApp& t) { Click(&t.main(), "PushButtonChoose"); }, ToolWindow::Choose},
    {"Kind", [](test::TestApp& t) { Click(&t.main(), "PushButtonKind"); }, ToolWindow::Kind},
    {"Bond", [](test::TestApp& t) { Click(&t.main(), "PushButtonBond"); }, ToolWindow::Bond},
    {"Orient", [](test::TestApp& t) { Click(&t.main(), "PushButtonOrient"); }, ToolWindow::Orient},
    {"Graph", [](test::TestApp& t) { Click(&t.main(), "PushButtonGraph"); }, ToolWindow::Graph},
    {"Quick Start",
     [](test::TestApp& t) {
         // Any answer still waiting is dropped, so that a Quick Start stopped by unreadable text
         // leaves none for a later question.
         test::QuickStart(t);
         t.messages.answers.clear();
     },
     ToolWindow::Graph},
    {"Select > Remove", [](test::TestApp& t) { Choose(t, "SelectRemove"); }, ToolWindow::Choose},
    {"Calculate > Dihedral Angle", [](test::TestApp& t) { Choose(t, "CalculateDihedral"); }, ToolWindow::Dihedral},
    {"Calculate > Out-of-plane distances", [](test::TestApp& t) { Choose(t, "CalculatePlane"); }, ToolWindow::ORG},
};

// One window with one control to type in. The texts are functions of the model because a thermal
// line has to begin with the name of an atom in the loaded structure.
struct Edited {
    const char* name;
    ToolWindow window;
    std::function<void(test::TestApp&)> open;
    const char* control;
    std::function<QString(const Model&)> unreadable, readable;
    const char* refusal;  // the beginning of the message for the unreadable text
    // Must be false for the structure as imported. Otherwise the test of readable text would pass
    // with nothing applied, and the test of unreadable text would fail.
    std::function<bool(const Model&)> applied;
};

// The two texts of a window differ in one place: "5,5" against "5.5" for the cell length, and
// "abc" against 0.032 as the second thermal value, which is the one read back as AtomThermal(2,
// 1).
const Edited EditedWindows[] = {
    {"Parameters", ToolWindow::Param, [](test::TestApp& t) { Click(&t.main(), "PushButtonParameters"); },
     "TextField3", [](const Model&) { return QStringLiteral("5,5"); },
     [](const Model&) { return QStringLiteral("5.5"); }, "Cell length a takes",
     [](const Model& m) { return m.CellParams(1) == 5.5f; }},
    {"Thermal Parameters", ToolWindow::Thermal, [](test::TestApp& t) { Choose(t, "ParametersThermal"); },
     "TextField1",
     [](const Model& m) { return QString::fromStdString(m.AtomName(1)) + QStringLiteral(" 0.031 abc 0.033 0 0 0 9"); },
     [](const Model& m) { return QString::fromStdString(m.AtomName(1)) + QStringLiteral(" 0.031 0.032 0.033 0 0 0 9"); },
     "The thermal line", [](const Model& m) { return m.AtomThermal(2, 1) == 0.032f; }},
};

// The program with the published structure, the edited window open: that
// window, or null.
QPointer<QWidget> OpenEdited(test::TestApp& t, const Edited& edited) {
    // The window is opened last because ImportAndChoose closes the secondary windows.
    Start(t);
    ImportAndChoose(t);
    edited.open(t);
    return Tool(t, edited.window);
}

TEST(TypedTextKept, ACommandThatClosesTheWindowKeepsTextItCannotReadAndSaysWhy) {
    for (const Edited& edited : EditedWindows) {
        // A copy, since the commands added below open no new window and would fail the other test.
        // Parameters gets 12 commands and Thermal 15.
        std::vector<Command> commands(std::begin(Commands), std::end(Commands));
        commands.push_back({"Load, cancelled", [](test::TestApp& t) { Click(&t.main(), "PushButtonLoad"); },
                            ToolWindow::Param});
        if (edited.window == ToolWindow::Thermal) {
            // They keep the Parameters window but close this one.
            commands.push_back({"Parameters", [](test::TestApp& t) { Click(&t.main(), "PushButtonParameters"); },
                                ToolWindow::Param});
            commands.push_back({"Parameters > Modify", [](test::TestApp& t) { Choose(t, "ParametersModify"); },
                                ToolWindow::Param});
            commands.push_back({"Import CIF, cancelled", [](test::TestApp& t) { Choose(t, "ParametersImportCIF"); },
                                ToolWindow::Param});
        }
        for (const Command& command : commands) {
            SCOPED_TRACE(std::string(edited.name) + ", " + command.name);
            test::TestApp t;
            QPointer<QWidget> w = OpenEdited(t, edited);
            ASSERT_NE(w, nullptr);
            const QString typed = edited.unreadable(t.m());
            Retype(w, edited.control, {typed});
            const std::string mode = t.m().CommandMode;
            // Recorded with the edited window already open, so the later comparison fails if that
            // window closes as well as if another opens.
            const std::vector<std::string> open = OpenToolWindows(t);
            t.messages.shown.clear();
            w->showMinimized();

            command.run(t);
            ASSERT_FALSE(w.isNull());
            EXPECT_EQ(Tool(t, edited.window), w.data());
            EXPECT_FALSE(w->isMinimized());
            EXPECT_EQ(QString::fromStdString(Shown(w, edited.control)), typed);
            // Asserted before the first message is read. Exactly one means that the refusal is
            // given once and the command adds nothing of its own.
            ASSERT_EQ(t.messages.shown.size(), 1u);
            EXPECT_EQ(t.messages.shown[0].message.rfind(edited.refusal, 0), 0u) << t.messages.shown[0].message;
            // The command did nothing else.
            EXPECT_EQ(OpenToolWindows(t), open);
            EXPECT_EQ(t.m().CommandMode, mode);
            EXPECT_FALSE(edited.applied(t.m()));
            t.app->CloseSecondaryWindows();
        }
    }
}

TEST(TypedTextKept, ACommandThatClosesTheWindowAppliesWhatWasTyped) {
    for (const Edited& edited : EditedWindows) {
        for (const Command& command : Commands) {
            SCOPED_TRACE(std::string(edited.name) + ", " + command.name);
            test::TestApp t;
            QPointer<QWidget> w = OpenEdited(t, edited);
            ASSERT_NE(w, nullptr);
            Retype(w, edited.control, {edited.readable(t.m())});
            t.messages.shown.clear();

            command.run(t);
            // Lets work that the command left to the event loop finish before the windows are
            // checked.
            QCoreApplication::processEvents();
            EXPECT_TRUE(edited.applied(t.m()));
            EXPECT_EQ(Tool(t, edited.window), nullptr);
            EXPECT_TRUE(t.m().windowOpen(command.opens));
            // Quick Start may ask its question; any other message, such as a refusal of the typed
            // text, fails here.
            for (const auto& shown : t.messages.shown) EXPECT_EQ(shown.message, QuickStartQuestion);
            t.app->CloseSecondaryWindows();
        }
    }
}

// Load replaces the structure and the typed text with it; a file it refuses
// replaces nothing, so the windows and what was typed stay as they were.
TEST(TypedTextKept, LoadOfARefusedFileKeepsTheTypedText) {
    QTemporaryDir dir;
    const QString empty = test::WriteFile(dir, "empty.zel", "");
    // The length is given because the bytes contain a zero, at which a plain C string would end
    // after two of the four.
    const QString binary = test::WriteFile(dir, "binary.zel", std::string("\x01\x02\0\x03", 4));
    for (const QString& file : {empty, binary}) {
        SCOPED_TRACE(file.toStdString());
        test::TestApp t;
        Start(t);
        ImportAndChoose(t);
        Click(&t.main(), "PushButtonParameters");
        QPointer<QWidget> w = Tool(t, ToolWindow::Param);
        ASSERT_NE(w, nullptr);
        // Unreadable on purpose: if Load tried to apply the text before it had read the file, a
        // second message would appear.
        Retype(w, "TextField3", {QStringLiteral("5,5")});
        const std::string title = t.m().StructureTitle;

        t.openAnswers = {file};
        Click(&t.main(), "PushButtonLoad");
        ASSERT_FALSE(w.isNull());
        EXPECT_EQ(Tool(t, ToolWindow::Param), w.data());
        EXPECT_EQ(Shown(w, "TextField3"), "5,5");
        EXPECT_EQ(t.m().StructureTitle, title);
        ASSERT_EQ(t.messages.shown.size(), 1u);  // the file's refusal alone
    }
    // A file that loads replaces both.
    test::TestApp t;
    Start(t);
    ImportAndChoose(t);
    const QString saved = dir.filePath(QStringLiteral("caffeine.zel"));
    t.saveAnswers = {saved};
    // Saved before anything is typed, so the file holds the structure without the edit.
    Click(&t.main(), "PushButtonSave");
    Click(&t.main(), "PushButtonParameters");
    Retype(Tool(t, ToolWindow::Param), "TextField3", {QStringLiteral("5,5")});
    // Drops whatever saving and opening the window reported, so the empty list below speaks for
    // Load alone.
    t.messages.shown.clear();
    t.openAnswers = {saved};
    Click(&t.main(), "PushButtonLoad");
    EXPECT_EQ(Tool(t, ToolWindow::Param), nullptr);
    EXPECT_TRUE(t.messages.shown.empty());
    // Would be equal if the typed text had been taken as 5.5 and applied over the loaded cell
    // length.
    EXPECT_NE(t.m().CellParams(1), 5.5f);
}
