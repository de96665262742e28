// The whole program with a real structure: every item of the menu bar and
// every command button of the main window is used once, as the user uses
// it, and each must open its window or leave its result. Nothing may
// silently do nothing.
#include <QAction>
#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppTestSupport.h"
#include "app/Menu.h"
#include "app/PrintedPages.h"
#include "app/WindowIntro.h"
#include "editors/WindowParam.h"
#include "files/StructureFileTestSupport.h"
#include "files/StructureFileWriter.h"
#include "update/LocalHttpServer.h"
#include "update/UpdatePlatform.h"
#include "update/WindowDownload.h"
#include "views/PlotPrinting.h"

using namespace ovalyx;

namespace {
using test::PdfPage;
using test::PdfText;

// The folder and "/cif/" are joined by the preprocessor's literal concatenation, so
// OVALYX_TEST_DATA has to be a string literal and not a variable.
QString CifFile(const char* name) {
    return QStringLiteral(OVALYX_TEST_DATA "/cif/") + QString::fromLatin1(name);
}

// A file that can't be opened gives an empty array, the same as an empty file. A caller that needs
// to know the file was written therefore checks for emptiness before it compares contents.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Counts the pixels whose HSL lightness, the mean of the largest and the smallest colour
// component, is below 200. Pure red (255, 0, 0) has 127 and counts; a light grey of 220 doesn't,
// so pale backgrounds and faint edge smoothing are left out. A null image has no rows and gives 0.
int NonWhitePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, y)).lightness() < 200) ++count;
    return count;
}

// A started program whose main window is shown, as after the intro's OK.
void StartProgram(test::TestApp& t) {
    // The opening event creates the intro window, and its OK button brings up the main window, so
    // the order is fixed. The ASSERT lines return from this helper alone; a caller goes on even
    // when the start failed.
    t.app->Event_Opening();
    ASSERT_NE(t.app->introWindow(), nullptr);
    t.app->introWindow()->PushButton1->click();
    ASSERT_TRUE(t.main().isVisible());
}

// The structure every walk starts from, made once per process through the
// program's own road: a published CIF imported by Parameters > Import CIF,
// the Parameters window closed (which interprets it), Quick Start (which
// chooses the atoms, turns the view and makes a bond instruction) and Save.
const QString& WalkStructure() {
    // The folder is declared before the path because the lambda writes into it while the path is
    // being initialised. Both are static, so the file stays in place for the later walks and the
    // folder is removed when the process ends.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString saved = dir.filePath(QStringLiteral("walk.zel"));
        // This program is separate from the one of the walk that asks for the file. On the first
        // call both exist at once, and the messages shown here don't enter that walk's own list.
        test::TestApp t;
        StartProgram(t);
        t.openAnswers = {CifFile("paracetamol_monomethanolate.cif")};
        t.app->MenuInstance().item(QStringLiteral("ParametersImportCIF"))->trigger();
        auto* param = dynamic_cast<WindowParam*>(t.app->registry().instance(ToolWindow::Param));
        // EXPECT with a following test for null is used instead of ASSERT, because ASSERT returns
        // without a value and this lambda has to return a QString.
        EXPECT_NE(param, nullptr);
        if (param) param->PushButton2->click();  // Close interprets the form
        EXPECT_EQ(t.m().AtomCount, 23);
        // Queued before the click, which asks the question and needs the answer at once.
        t.messages.answers = {3};  // Quick Start's "OK"
        EXPECT_TRUE(t.main().PushButtonQuick->isVisible());
        t.main().PushButtonQuick->click();
        // Quick Start has selected all 23 atoms, which is the ListCount that the walks check again
        // after loading the saved file.
        EXPECT_EQ(t.m().ListCount, 23);
        t.saveAnswers = {saved};
        t.main().PushButtonSave->click();
        t.app->CloseSecondaryWindows();
        // Counted after the last window is closed, so a message from the import, the
        // interpretation of the form, the saving or the closing would also be noticed.
        EXPECT_EQ(t.messages.shown.size(), 1u) << "only Quick Start's question";
        return saved;
    }();
    return path;
}

// Used both to register the reply on the local server and to count the requests for it, so the two
// can't drift apart.
const QString VersionPath = QStringLiteral("/Ovalyx_version.txt");

// The program with the walk structure loaded by Load, its printer, picture
// save dialog and update server redirected into a temporary folder and a
// local server, and every file opening on the system recorded.
struct Walk {
    // Declared first and therefore destroyed last: the folder and the server go before the program
    // does, which is why the destructor closes the windows in its body, while all three still
    // exist.
    test::TestApp t;
    QTemporaryDir dir;
    test::LocalHttpServer server;
    // A copy taken when the member is initialised, before the constructor's body replaces the
    // functions. The destructor puts it back, so the order of the two matters.
    UpdatePlatform savedPlatform = UpdatePlatformHooks();
    int pageSetups = 0;
    std::vector<QString> pdfs;             // one per printer dialog confirmed
    std::vector<QString> pictureDefaults;  // default names offered by the picture save dialog
    QStringList systemOpened;

    Walk() {
        // The program must be up before Load is clicked. WalkStructure() is evaluated while the
        // answer is being queued, so the first walk of the process makes the structure file at
        // this point.
        StartProgram(t);
        t.openAnswers = {WalkStructure()};
        t.main().PushButtonLoad->click();

        // The comma expression counts the call and returns true, which stands for a confirmed
        // dialog.
        t.app->printDialogs.pageSetup = [this](QPrinter&) { return ++pageSetups, true; };
        t.app->printDialogs.printer = [this](QPrinter& printer) {
            // The number is taken from the size before the new entry is added, so the first file
            // is print1.pdf, the second print2.pdf. The length of the list thus tells how often
            // the printer dialog was confirmed.
            pdfs.push_back(dir.filePath(QStringLiteral("print%1.pdf").arg(pdfs.size() + 1)));
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdfs.back());
            return true;
        };
        // The hook is reached through a function and not held by the program object, and this
        // lambda refers to the walk. It must be reset before the walk is gone, or a later picture
        // export would call into a dead object.
        PictureSaveDialogHook() = [this](const QString& defaultName) {
            pictureDefaults.push_back(defaultName);
            return dir.filePath(QStringLiteral("picture.png"));
        };
        server.route(VersionPath, {200, VersionTextDefault});
        // A reference, so the assignments below change the hooks in place. Three of them are
        // replaced, and what else the platform holds stays as it was.
        UpdatePlatform& platform = UpdatePlatformHooks();
        platform.hasNetworkConnection = [] { return true; };
        platform.desktopFolder = [this] { return dir.path(); };
        platform.openWithDefaultApplication = [this](const QString& file) { systemOpened << file; };
    }
    ~Walk() {
        // The update window is asked for through its own instance(), so it is closed here in
        // addition to the secondary windows. The hooks that refer to this walk are taken away
        // after the closing.
        if (WindowDownload* update = WindowDownload::instance()) update->close();
        t.app->CloseSecondaryWindows();
        ResetPictureSaveDialog();
        UpdatePlatformHooks() = savedPlatform;
        // Deletions put off with deleteLater normally wait for an event loop. They are carried out
        // here, while the program, the server and the folder still exist, so that no widget of
        // this walk reaches into the next one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    Model& m() { return t.m(); }
    Window1& main() { return t.main(); }
    // The result is null for a window that is not open, so callers test it before use.
    ToolWindowBase* window(ToolWindow id) { return t.app->registry().instance(id); }
    // Goes through the tool windows by number, takes the open one whose object name matches and
    // looks for the control below it. The result is null when the window is not open, the name is
    // not found or the control is not of the type W, so one null check covers these cases.
    template <class W>
    W* find(const char* windowName, const char* controlName) {
        ToolWindowBase* w = nullptr;
        for (int i = 0; i < ToolWindowCount && !w; ++i) {
            ToolWindowBase* candidate = window(static_cast<ToolWindow>(i));
            if (candidate && candidate->objectName() == QLatin1String(windowName)) w = candidate;
        }
        return w ? w->findChild<W*>(QString::fromLatin1(controlName)) : nullptr;
    }
    std::vector<std::string> rows() { return test::Rows(main().report()); }
    // The texts in the order shown since the walk was constructed. A message from loading the
    // structure would be among them, which makes an empty list a statement about the load as well.
    std::vector<std::string> messages() {
        std::vector<std::string> texts;
        for (const auto& s : t.messages.shown) texts.push_back(s.message);
        return texts;
    }

    // Uses a control as the user does: a main-window button is clicked, a
    // menu item is chosen after its menu has been about to show (which runs
    // the enabling). The control must be there, shown and enabled.
    void use(const std::string& control) {
        const QString name = QString::fromStdString(control);
        // The name alone decides the way: what begins with "PushButton" is looked up in the main
        // window, anything else, such as "DrawKey", in the menu bar. A button of a tool window
        // needs find() instead.
        if (control.rfind("PushButton", 0) == 0) {
            auto* button = main().findChild<QPushButton*>(name);
            ASSERT_NE(button, nullptr) << control;
            ASSERT_TRUE(button->isVisible()) << control;
            ASSERT_TRUE(button->isEnabled()) << control;
            // A mouse click is sent to the widget, so it takes the path of the user's input and is
            // subject to the widget's enabled state, hence the checks before it.
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            Menu& bar = t.app->MenuInstance();
            QAction* item = bar.item(name);
            ASSERT_NE(item, nullptr) << control;
            QMenu* menu = nullptr;
            // The bar gives an item by name but not the menu it sits in, so the menus are searched
            // for the one that has the item among its actions. That menu is needed to send its
            // signal.
            for (const QString& menuName : bar.menuNames())
                if (bar.menu(menuName)->actions().contains(item)) menu = bar.menu(menuName);
            ASSERT_NE(menu, nullptr) << control;
            emit menu->aboutToShow();
            // Checked after the signal and not before, since the state from before the menu is
            // shown may be out of date. Triggering a disabled action does nothing, and the check
            // tells that apart from a command without effect.
            ASSERT_TRUE(item->isEnabled()) << control;
            item->trigger();
        }
        // Lets work that the command has queued run before the caller looks at the result.
        QCoreApplication::processEvents();
    }
};

// A tool window that must be open afterwards: its class, its title, its flag.
struct Opens {
    ToolWindow id;
    // Written without the namespace: ExpectOpen compares it as it stands with the object name and
    // puts "ovalyx::" before it for the class test.
    const char* className;
    const char* title;
};

// Compares three sources that must agree: the registry holds the window, the widget is visible
// with the right class and title, and the model's flag says it is open. A missing window ends the
// helper, because the later lines use the pointer.
void ExpectOpen(Walk& w, const Opens& o, const std::string& what) {
    ToolWindowBase* window = w.window(o.id);
    ASSERT_NE(window, nullptr) << what << ": " << o.className << " is not open";
    // inherits() asks the meta-object, where a class in a namespace has its qualified name. For
    // "WindowKind" the question is whether the widget is an "ovalyx::WindowKind".
    EXPECT_TRUE(window->inherits((std::string("ovalyx::") + o.className).c_str()))
        << what << ": " << window->metaObject()->className() << " instead of " << o.className;
    EXPECT_EQ(window->objectName().toStdString(), o.className) << what;
    EXPECT_EQ(window->windowTitle().toStdString(), o.title) << what;
    EXPECT_TRUE(window->isVisible()) << what << ": " << o.className;
    EXPECT_TRUE(w.m().windowOpen(o.id)) << what << ": " << o.className;
}

using Step = std::function<void(Walk&)>;

// One row of the main table. The test runs arrange, uses the control, then checks opens, mode,
// effect and messages in that order. The windows in opens must be open, but others may be open too
// unless effect rules them out.
struct Case {
    const char* control;        // a menu item's name or a main-window button's name
    std::vector<Opens> opens;   // tool windows open afterwards
    // Compared exactly, with upper and lower case distinguished: the Graph button leaves "Graph",
    // Quick Start leaves "graph".
    const char* mode;           // CommandMode afterwards ("before": unchanged)
    Step arrange;               // answers and state the command needs, or none
    Step effect;                // what it must have done besides, or none
    // Rows that leave this out state that no message box was shown, since the whole list is
    // compared and not just searched.
    std::vector<std::string> messages = {};  // message boxes shown
};

// Windows whose title is the same in all the rows that use them are constants. Those that several
// commands share under different titles are functions of the title further down.
const Opens Param{ToolWindow::Param, "WindowParam", "Parameters"};
const Opens Thermal{ToolWindow::Thermal, "WindowThermal", "Thermal Parameters"};
const Opens Graph{ToolWindow::Graph, "WindowGraph", "Graph"};
const Opens Key{ToolWindow::Key, "WindowKey", "Key"};
const Opens Orient{ToolWindow::Orient, "WindowOrient", "Orient"};
const Opens Adjust{ToolWindow::Adjust, "WindowAdjust", "Adjust"};
const Opens Kind{ToolWindow::Kind, "WindowKind", "Atom Styles"};
const Opens Bond{ToolWindow::Bond, "WindowBond", "Bond List"};
const Opens Dihedral{ToolWindow::Dihedral, "WindowDihedral", "Dihedral Angle"};
const Opens HelpADC{ToolWindow::HelpADC, "WindowHelpADC", "Atom Designator Codes and Runs"};
const Opens Vector{ToolWindow::Vector, "WindowVector", "Orient by Vectors"};
// The same window serves Distances, Angles and several methods of the Choose dialog. The title is
// what tells in the tables which command it was opened for.
Opens ORGTAR(const char* title) { return {ToolWindow::ORGTAR, "WindowORGTAR", title}; }
Opens ORG(const char* title) { return {ToolWindow::ORG, "WindowORG", title}; }
Opens Choose(const char* title) { return {ToolWindow::Choose, "WindowChoose", title}; }
Opens Cell(const char* title) { return {ToolWindow::Cell, "WindowCell", title}; }
// The title contains the number of the bond instruction, so it also checks which instruction is
// being edited or added.
Opens BondEdit(const char* title) { return {ToolWindow::BondEdit, "WindowBondEdit", title}; }


// ---- Effects shared by several controls ------------------------------------------------

void ClearReport(Walk& w) { w.main().report().clear(); }

// Expects the inventory to begin in the first row, so a report that may hold earlier text has to
// be cleared before the command. Both headings are compared as whole rows.
void ListsTheInventory(Walk& w) {
    const auto rows = w.rows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], "Cell parameters:");
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Atoms:"), rows.end());
}

void LoadsTheExample(Walk& w) {
    const QString path = w.dir.filePath(QStringLiteral("example.zel"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(test::ExampleText()));
    // Closed before the program reads it, so that the buffered text is really in the file. The
    // answer for the open dialog is queued afterwards.
    file.close();
    w.t.openAnswers = {path};
    ClearReport(w);
}

void ReadTheExample(Walk& w) {
    // The dialog takes its answer out of the queue, so an empty queue shows that the command did
    // ask for a file.
    EXPECT_TRUE(w.t.openAnswers.empty()) << "the open dialog was not asked";
    // The walk structure has 23 atoms and the example 2, so the count shows that the old structure
    // was replaced and not added to.
    EXPECT_EQ(w.m().AtomCount, 2);
    EXPECT_EQ(w.m().CurrentFileName, "example.zel");
    ListsTheInventory(w);
}

void SavesToAFile(Walk& w) { w.t.saveAnswers = {w.dir.filePath(QStringLiteral("saved.zel"))}; }

void WroteTheStructure(Walk& w) {
    EXPECT_TRUE(w.t.saveAnswers.empty()) << "the save dialog was not asked";
    const QByteArray written = ReadFile(w.dir.filePath(QStringLiteral("saved.zel")));
    ASSERT_FALSE(written.isEmpty());
    // Two comparisons with different aims: this one shows that the file holds what the model
    // composes now, the next one that loading and saving returns the same bytes as the file the
    // walk started from.
    EXPECT_EQ(written.toStdString(), ComposeStructureFile(w.m()));
    EXPECT_EQ(written, ReadFile(WalkStructure())) << "what was loaded is saved unchanged";
}

void PrintedTheReport(Walk& w) {
    // One entry means that the printer dialog was confirmed once. The text is then read back out
    // of the PDF, so a page with the report drawn elsewhere or left out would fail.
    ASSERT_EQ(w.pdfs.size(), 1u);
    EXPECT_GT(QFileInfo(w.pdfs[0]).size(), 0);
    const QString text = PdfText(w.pdfs[0]);
    EXPECT_TRUE(text.contains(QStringLiteral("Cell parameters:"))) << text.toStdString();
}

void PrintedThePlot(Walk& w) {
    // Unlike the printing of the report, printing the plot is expected to go through the page
    // setup dialog, once.
    EXPECT_EQ(w.pageSetups, 1);
    ASSERT_EQ(w.pdfs.size(), 1u);
    EXPECT_GT(QFileInfo(w.pdfs[0]).size(), 0);
    const QImage page = PdfPage(w.pdfs[0]);
    // The page is rendered to an image first. A null image would count 0 dark pixels and look like
    // a blank page, so it is told apart here.
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(NonWhitePixels(page), 20) << "a blank page";
}

// The window's canvas shows a drawing, not an empty white area.
void Draws(Walk& w, ToolWindow id) {
    ToolWindowBase* window = w.window(id);
    ASSERT_NE(window, nullptr);
    // The drawing windows share this object name for their drawing area, which lets one helper
    // serve the plot, the key and the preview.
    auto* canvas = window->findChild<QWidget*>(QStringLiteral("Canvas1"));
    ASSERT_NE(canvas, nullptr);
    // grab() renders the widget into a pixmap, so the test doesn't depend on what is on the
    // screen. More than 20 dark pixels are asked for, so a few stray ones don't pass for a
    // drawing.
    EXPECT_GT(NonWhitePixels(canvas->grab().toImage()), 20) << window->objectName().toStdString() << " draws nothing";
}
// An effect in the table receives nothing but the walk, so these three functions each fix the
// window that Draws looks at.
void DrawsThePlot(Walk& w) { Draws(w, ToolWindow::Graph); }
void DrawsTheKey(Walk& w) { Draws(w, ToolWindow::Key); }
void DrawsThePreview(Walk& w) { Draws(w, ToolWindow::Orient); }

void ExportedThePlot(Walk& w) {
    // Comparing the whole list checks the offered name and also that the dialog was asked once.
    EXPECT_EQ(w.pictureDefaults, std::vector<QString>{QStringLiteral("Zeltaimage.png")});
    const QImage picture(w.dir.filePath(QStringLiteral("picture.png")));
    // QImage is null when the file is missing or can't be decoded, so this shows that a readable
    // picture was written.
    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(NonWhitePixels(picture), 20) << "a blank picture";
}

// Looks at the model's flags and skips the one window without testing it. Whether that one is open
// has to be checked separately, as the table does through its opens column.
void OnlyTheOneWindowIsOpen(Walk& w, ToolWindow only) {
    for (int i = 0; i < ToolWindowCount; ++i) {
        const auto id = static_cast<ToolWindow>(i);
        if (id != only) {
            EXPECT_FALSE(w.m().windowOpen(id)) << "window " << i << " stayed open";
        }
    }
}

void AnswerQuickStart(Walk& w) {
    w.t.messages.answers = {3};
    // The walk structure already has one bond instruction. Set to 0 here, a count of 1 afterwards
    // shows that Quick Start made it.
    w.m().BondInstrCount = 0;
    ClearReport(w);
}

void RanQuickStart(Walk& w) {
    EXPECT_EQ(w.m().BondInstrCount, 1);
    const auto rows = w.rows();
    ASSERT_FALSE(rows.empty());
    // The first row is the right place for this heading because AnswerQuickStart cleared the
    // report before the command ran.
    EXPECT_EQ(rows[0], "Selected atoms:");
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Bond instructions:"), rows.end());
    // The flags of the other windows must be off after Quick Start, which the opens column alone
    // would not show.
    OnlyTheOneWindowIsOpen(w, ToolWindow::Graph);
    DrawsThePlot(w);
}

void ChooseDefaults(Walk& w, bool chooseIsDefault) {
    auto* choose = w.find<QPushButton>("WindowChoose", "PushButton3");
    auto* remove = w.find<QPushButton>("WindowChoose", "PushButton4");
    ASSERT_NE(choose, nullptr);
    ASSERT_NE(remove, nullptr);
    // Choose and Remove open the same dialog and differ in the button that Return presses. Exactly
    // one of the two must be the default, so both are checked.
    EXPECT_EQ(choose->isDefault(), chooseIsDefault);
    EXPECT_EQ(remove->isDefault(), !chooseIsDefault);
}

void FormShowsTheStructure(Walk& w) {
    auto* a = w.find<QLineEdit>("WindowParam", "TextField3");
    auto* atoms = w.find<QPlainTextEdit>("WindowParam", "TextField10");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(atoms, nullptr);
    // Only the beginning is compared, so the number of decimals the form shows may change without
    // touching this test.
    EXPECT_TRUE(a->text().startsWith(QStringLiteral("4.50"))) << a->text().toStdString();
    // The form has one line for each atom. Empty lines are skipped, so a line break after the last
    // atom doesn't add to the 23.
    EXPECT_EQ(atoms->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 23)
        << atoms->toPlainText().toStdString();
    EXPECT_EQ(w.m().AtomCount, 23);
}

// Every case starts from the walk structure loaded, with CommandMode "before".
std::vector<Case> Cases() {
    // A row may appear more than once for a control: PushButtonBond is walked with the one bond
    // instruction of the walk structure and again with none. The steps are stored as functions and
    // get their walk when they run, so building the table starts no program.
    return {
        // ---- The fourteen command buttons ----
        {"PushButtonParameters", {Param}, "before", nullptr, FormShowsTheStructure},
        {"PushButtonLoad", {}, "before", LoadsTheExample, ReadTheExample},
        {"PushButtonInventory", {}, "before", ClearReport, ListsTheInventory},
        {"PushButtonSave", {}, "before", SavesToAFile, WroteTheStructure},
        {"PushButtonDistances", {ORGTAR("Distances")}, "Distances", nullptr, nullptr},
        {"PushButtonAngles", {ORGTAR("Angles")}, "Angles", nullptr, nullptr},
        {"PushButtonChoose", {Choose("Choose")}, "Choose", nullptr, [](Walk& w) { ChooseDefaults(w, true); }},
        {"PushButtonKind", {Kind}, "before", nullptr, nullptr},
        {"PushButtonBond", {Bond}, "before", nullptr, [](Walk& w) { EXPECT_FALSE(w.m().WindowBondEditOpen); }},
        // With no bond instruction yet, Bond goes straight to a new one.
        {"PushButtonBond", {Bond, BondEdit("Add bond instruction 1")}, "1",
         [](Walk& w) { w.m().BondInstrCount = 0; }, nullptr},
        {"PushButtonOrient", {Orient}, "Orient", [](Walk& w) { w.m().AutoScale = 0; },
         [](Walk& w) {
             // arrange had set this to 0, so the 1 comes from the Orient command.
             EXPECT_EQ(w.m().AutoScale, 1);
             DrawsThePreview(w);
         }},
        {"PushButtonGraph", {Graph}, "Graph", nullptr, DrawsThePlot},
        {"PushButtonPrint", {}, "before", nullptr, PrintedTheReport},
        {"PushButtonQuick", {Graph}, "graph", AnswerQuickStart, RanQuickStart, {QuickStartQuestion}},
        {"PushButtonKey", {Key}, "before", nullptr, DrawsTheKey},

        // ---- File ----
        {"FileLoad", {}, "before", LoadsTheExample, ReadTheExample},
        {"FileSave", {}, "before", SavesToAFile, WroteTheStructure},
        {"FileQuit", {}, "before", nullptr,
         [](Walk& w) {
             // The test program counts the request to quit instead of ending the process, so the
             // walk can still be examined and cleaned up.
             EXPECT_EQ(w.t.quits, 1);
             EXPECT_TRUE(w.t.app->quitRequested());
         }},
        {"FileAbout", {}, "before", nullptr,
         [](Walk& w) {
             // About brings back the intro window that was clicked away at the start, and the main
             // window must stay visible with it.
             WindowIntro* intro = w.t.app->introWindow();
             ASSERT_NE(intro, nullptr);
             EXPECT_TRUE(intro->isVisible());
             EXPECT_EQ(intro->windowTitle(), QStringLiteral("Zelta"));
             EXPECT_TRUE(intro->Label2->text().startsWith(QStringLiteral("To plot a crystal structure, enter values for")));
             EXPECT_TRUE(w.main().isVisible());
         }},
        {"FileCheck", {}, "before", [](Walk& w) { w.m().UpdateBaseURL = w.server.base(); },
         [](Walk& w) {
             WindowDownload* update = WindowDownload::instance();
             ASSERT_NE(update, nullptr);
             EXPECT_TRUE(update->isVisible());
             EXPECT_EQ(update->objectName(), QStringLiteral("WindowDownload"));
             EXPECT_EQ(update->windowTitle(), QStringLiteral("Update"));
             // One request and no more. The effect runs directly after use(), so the reply from
             // the local server must have been taken in and shown by then.
             EXPECT_EQ(w.server.requests(VersionPath), 1);
             EXPECT_TRUE(update->StaticText1->text().contains(QStringLiteral("is up to date")))
                 << update->StaticText1->text().toStdString();
             EXPECT_TRUE(w.systemOpened.isEmpty()) << "nothing is downloaded or opened unasked";
         }},

        // ---- Parameters ----
        {"ParametersNew", {Param}, "before", nullptr,
         [](Walk& w) {
             // The model is emptied as soon as the command runs, not when the form is closed, and
             // the form must agree with it.
             EXPECT_EQ(w.m().AtomCount, 0);
             auto* atoms = w.find<QPlainTextEdit>("WindowParam", "TextField10");
             ASSERT_NE(atoms, nullptr);
             EXPECT_TRUE(atoms->toPlainText().isEmpty());
         }},
        {"ParametersImportCIF", {Param}, "before", [](Walk& w) { w.t.openAnswers = {CifFile("caffeine.cif")}; },
         [](Walk& w) {
             // The new structure is in the model while the form is still open. The expected
             // message names five atoms and counts the rest: 5 + 19 = 24, the atom count below.
             EXPECT_TRUE(w.t.openAnswers.empty()) << "the open dialog was not asked";
             EXPECT_EQ(w.m().CurrentFileName, "caffeine.cif");
             EXPECT_EQ(w.m().AtomCount, 24);
             auto* a = w.find<QLineEdit>("WindowParam", "TextField3");
             ASSERT_NE(a, nullptr);
             EXPECT_TRUE(a->text().startsWith(QStringLiteral("14.93"))) << a->text().toStdString();
         },
         // Its U values are all 0.
         {"The file caffeine.cif gives no displacement value above 0 for 24 atoms: C5, C4, N3, C2, O11 and 19 "
          "more."}},
        {"ParametersModify", {Param}, "before", nullptr, FormShowsTheStructure},
        {"ParametersThermal", {Thermal}, "before", nullptr, nullptr},
        {"ParametersInventory", {}, "before", ClearReport, ListsTheInventory},
        {"ParametersPrint", {}, "before", nullptr, PrintedTheReport},

        // ---- Calculate ----
        {"CalculateDistances", {ORGTAR("Distances")}, "Distances", nullptr, nullptr},
        {"CalculateAngles", {ORGTAR("Angles")}, "Angles", nullptr, nullptr},
        {"CalculatePlane", {ORG("Plane")}, "Plane", nullptr, nullptr},
        {"CalculateDihedral", {Dihedral}, "before", nullptr, nullptr},

        // ---- Select ----
        {"SelectChoose", {Choose("Choose")}, "Choose", nullptr, [](Walk& w) { ChooseDefaults(w, true); }},
        {"SelectRemove", {Choose("Remove")}, "Remove", nullptr, [](Walk& w) { ChooseDefaults(w, false); }},
        {"SelectKind", {Kind}, "before", nullptr, nullptr},
        {"SelectBond", {Bond}, "before", nullptr, nullptr},
        {"SelectOrient", {Orient}, "Orient", nullptr, DrawsThePreview},

        // ---- Draw ----
        {"DrawGraph", {Graph}, "Graph", nullptr, DrawsThePlot},
        {"DrawAdjust", {Adjust}, "before", nullptr, nullptr},
        {"DrawPrint", {Graph}, "before", nullptr, PrintedThePlot},
        {"DrawExport", {Graph}, "before", nullptr, ExportedThePlot},
        {"DrawKey", {Key}, "before", nullptr, DrawsTheKey},
        {"DrawQuickStart", {Graph}, "graph", AnswerQuickStart, RanQuickStart, {QuickStartQuestion}},
    };
}

// The Edit items have no handler: with a structure loaded they stay disabled.
const char* const EditItems[] = {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear"};

}  // namespace

TEST(EveryCommand, EachMenuItemAndEachButtonOpensItsWindowOrLeavesItsResult) {
    const std::vector<Case> cases = Cases();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        // A new program for each row, so that no window, selection or message of one command can
        // help or disturb the next.
        Walk w;
        // The starting state is asserted because the rows rely on these numbers, for example the
        // single bond instruction when the titles of the bond editor are compared.
        ASSERT_EQ(w.m().AtomCount, 23);
        ASSERT_EQ(w.m().ListCount, 23);
        ASSERT_EQ(w.m().BondInstrCount, 1);
        // A value set by hand after loading, so that a command which leaves the mode alone can be
        // told from one that sets it. It comes before arrange, which may change the state further.
        w.m().CommandMode = "before";
        if (c.arrange) c.arrange(w);
        w.use(c.control);
        for (const Opens& o : c.opens) ExpectOpen(w, o, c.control);
        EXPECT_EQ(w.m().CommandMode, c.mode);
        // Runs after the window checks, but also when they failed: an ASSERT inside ExpectOpen
        // leaves that function and not this loop.
        if (c.effect) c.effect(w);
        EXPECT_EQ(w.messages(), c.messages);
    }
}

// Guards the table above: a new menu item or button without a row makes this test fail. Names are
// collected in a set, so the two rows of PushButtonBond count as one control.
TEST(EveryCommand, TheTableCoversEveryItemOfTheBarAndEveryButtonOfTheMainWindow) {
    test::TestApp t;
    std::set<std::string> walked;
    for (const Case& c : Cases()) walked.insert(c.control);

    for (const QString& name : t.app->MenuInstance().itemNames()) {
        // True for the five Edit items, which have a test of their own and are excused from the
        // table.
        const bool edit = std::find_if(std::begin(EditItems), std::end(EditItems), [&name](const char* e) {
                              return name == QLatin1String(e);
                          }) != std::end(EditItems);
        EXPECT_TRUE(edit || walked.count(name.toStdString())) << name.toStdString() << " is not walked";
    }
    int buttons = 0;
    for (QPushButton* button : t.main().findChildren<QPushButton*>()) {
        ++buttons;
        EXPECT_TRUE(walked.count(button->objectName().toStdString())) << button->objectName().toStdString();
    }
    // The totals keep the loops honest, since a loop over an empty list would pass. The 31 items
    // are 5 in File, 6 in Parameters, 4 in Calculate, 5 in Select, 6 in Draw and the 5 of Edit.
    EXPECT_EQ(buttons, 14);
    EXPECT_EQ(t.app->MenuInstance().itemNames().size(), 31);
}

TEST(EveryCommand, TheEditItemsStayDisabledWithAStructureLoaded) {
    Walk w;
    Menu& bar = w.t.app->MenuInstance();
    // The signal runs the enabling as if the user had opened the menu, so a disabled item
    // afterwards is the result of that step and not just a starting value.
    emit bar.menu(QStringLiteral("EditMenu"))->aboutToShow();
    for (const char* name : EditItems) {
        QAction* item = bar.item(QString::fromLatin1(name));
        ASSERT_NE(item, nullptr) << name;
        EXPECT_FALSE(item->isEnabled()) << name;
    }
    // Every other item is enabled while the structure has atoms.
    for (const QString& name : bar.itemNames())
        if (!name.startsWith(QLatin1String("Edit"))) {
            // The signals of the other menus are not sent here, so this is the state left by the
            // start, the load and the enabling run for the Edit menu.
            EXPECT_TRUE(bar.item(name)->isEnabled()) << name.toStdString();
        }
}

// The buttons of the tool windows that open a further window.
TEST(EveryCommand, ToolWindowButtonsThatOpenAnotherWindowOpenIt) {
    // Hides the Case of the main table inside this test. A first window that doesn't stay is left
    // out of opens, as WindowParam is when it leads to the thermal window; that it has closed is
    // not checked here.
    struct Case {
        const char* opener;  // the main-window control that opens the first window
        const char* window;  // that window
        const char* button;
        std::vector<Opens> opens;  // open afterwards, the first window among them where it stays
    } cases[] = {
        // The one Help handler of the four windows that take atom codes.
        {"PushButtonDistances", "WindowORGTAR", "PushButton3", {ORGTAR("Distances"), HelpADC}},
        {"CalculatePlane", "WindowORG", "PushButton3", {ORG("Plane"), HelpADC}},
        {"CalculateDihedral", "WindowDihedral", "PushButton3", {Dihedral, HelpADC}},
        {"PushButtonOrient", "WindowOrient", "PushButton4", {Orient, Vector}},
        // The Choose dialog's methods.
        {"PushButtonChoose", "WindowChoose", "PushButton3", {Choose("Choose"), ORG("Choose")}},
        {"PushButtonChoose", "WindowChoose", "PushButton4", {Choose("Choose"), ORG("Remove")}},
        {"PushButtonChoose", "WindowChoose", "PushButton5", {Choose("Choose"), ORGTAR("Choose")}},
        {"PushButtonChoose", "WindowChoose", "PushButton6", {Choose("Choose"), ORGTAR("Remove")}},
        {"PushButtonChoose", "WindowChoose", "PushButton7", {Choose("Choose"), ORGTAR("Grow")}},
        {"PushButtonChoose", "WindowChoose", "PushButton8", {Choose("Choose"), Cell("Choose Unit Cell")}},
        {"PushButtonChoose", "WindowChoose", "PushButton9", {Choose("Choose"), Cell("Remove Unit Cell")}},
        // "Adjust Scale" of the plot and key windows, "Include anisotropic Uij".
        {"PushButtonGraph", "WindowGraph", "PushButton5", {Graph, Adjust}},
        {"PushButtonKey", "WindowKey", "PushButton5", {Key, Adjust}},
        {"PushButtonParameters", "WindowParam", "PushButton3", {Thermal}},
        // The bond list's Add and Modify.
        {"PushButtonBond", "WindowBond", "PushButton2", {Bond, BondEdit("Add bond instruction 2")}},
        {"PushButtonBond", "WindowBond", "PushButton4", {Bond, BondEdit("Edit bond instruction 1")}},
    };
    // The walk structure has one bond instruction, so in the last two rows Add must offer number 2
    // and Modify must open number 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + "." + c.button);
        Walk w;
        w.use(c.opener);
        // The button is looked for in the window that the opener has just opened, so null here can
        // also mean that this window is missing.
        auto* button = w.find<QPushButton>(c.window, c.button);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
        for (const Opens& o : c.opens) ExpectOpen(w, o, std::string(c.window) + "." + c.button);
        EXPECT_TRUE(w.messages().empty());
    }

    // Orient by vectors has the same Help.
    Walk w;
    // Written out because it goes one window deeper than a row of the table can say: main window,
    // Orient, Vector, Help.
    w.use("PushButtonOrient");
    auto* vectors = w.find<QPushButton>("WindowOrient", "PushButton4");
    ASSERT_NE(vectors, nullptr);
    QTest::mouseClick(vectors, Qt::LeftButton);
    // No events are processed since the click before, so the vector window must exist as soon as
    // that click returns.
    auto* help = w.find<QPushButton>("WindowVector", "PushButton3");
    ASSERT_NE(help, nullptr);
    QTest::mouseClick(help, Qt::LeftButton);
    QCoreApplication::processEvents();
    ExpectOpen(w, Vector, "WindowVector.PushButton3");
    ExpectOpen(w, HelpADC, "WindowVector.PushButton3");
}

// One command after another: each reopens its window for the new command,
// and the window of the command before is gone.
TEST(EveryCommand, ACommandAfterAnotherReopensItsWindowForTheNewOne) {
    // The window in opens may be the same one that the first control opened. For Distances
    // followed by Angles the title has to change to "Angles", which an old window left as it was
    // would fail.
    struct Case {
        std::vector<const char*> controls;  // used in this order
        std::vector<Opens> opens;           // open at the end
        std::vector<ToolWindow> closed;     // closed at the end
    } cases[] = {
        {{"PushButtonDistances", "CalculateAngles"}, {ORGTAR("Angles")}, {}},
        {{"CalculateAngles", "PushButtonDistances"}, {ORGTAR("Distances")}, {}},
        {{"SelectChoose", "SelectRemove"}, {Choose("Remove")}, {}},
        {{"SelectRemove", "PushButtonChoose"}, {Choose("Choose")}, {}},
        {{"CalculatePlane", "SelectRemove"}, {Choose("Remove")}, {ToolWindow::ORG}},
        {{"PushButtonGraph", "PushButtonKey", "DrawAdjust"}, {Graph, Key, Adjust}, {}},
        {{"PushButtonKey", "PushButtonOrient"}, {Orient}, {ToolWindow::Key}},
        {{"PushButtonOrient", "DrawExport"}, {Orient, Graph}, {}},
        {{"ParametersThermal", "CalculateDihedral"}, {Dihedral}, {ToolWindow::Thermal}},
        {{"PushButtonKind", "ParametersModify"}, {Param}, {ToolWindow::Kind}},
    };
    for (const Case& c : cases) {
        std::string what;
        // Builds the name shown with a failure, for example "PushButtonDistances then
        // CalculateAngles".
        for (const char* control : c.controls) what += std::string(what.empty() ? "" : " then ") + control;
        SCOPED_TRACE(what);
        Walk w;
        // Nothing is closed between the controls, so it is up to the later command to deal with
        // the windows of the earlier one.
        for (const char* control : c.controls) w.use(control);
        for (const Opens& o : c.opens) ExpectOpen(w, o, what);
        for (ToolWindow id : c.closed) {
            // Both are checked because they are kept apart: the flag lives in the model and the
            // window in the registry, and closing has to clear the two.
            EXPECT_FALSE(w.m().windowOpen(id)) << what;
            EXPECT_EQ(w.window(id), nullptr) << what;
        }
        EXPECT_TRUE(w.messages().empty());
    }
}

TEST(EveryCommand, EscapeInTheMainWindowOpensTheDistancesDialog) {
    Walk w;
    w.main().show();
    // Qt runs a window's shortcut when that window is active, so without this the key could be
    // sent and nothing would answer it.
    QApplication::setActiveWindow(&w.main());
    QTest::keyClick(&w.main(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    ExpectOpen(w, ORGTAR("Distances"), "Escape");
    EXPECT_EQ(w.m().CommandMode, "Distances");
}

// Escape belongs to the window it is pressed in: in a tool window it does
// nothing, in particular it does not reach the main window's Distances.
TEST(EveryCommand, EscapeInAToolWindowLeavesItAndEverythingElseAsTheyWere) {
    // window and button are null where the opener leads straight to the window tried. Otherwise
    // the button is clicked in that first window to reach it, as for WindowCell through
    // WindowChoose.
    struct Case {
        std::vector<const char*> opener;  // main-window controls used in this order
        const char* window;
        const char* button;  // a button of that window that opens the one tried, or none
        const char* tried;   // the window Escape is pressed in
    } cases[] = {
        {{"PushButtonParameters"}, nullptr, nullptr, "WindowParam"},
        {{"ParametersThermal"}, nullptr, nullptr, "WindowThermal"},
        {{"PushButtonDistances"}, nullptr, nullptr, "WindowORGTAR"},
        {{"PushButtonDistances"}, "WindowORGTAR", "PushButton3", "WindowHelpADC"},
        {{"CalculatePlane"}, nullptr, nullptr, "WindowORG"},
        {{"PushButtonChoose"}, nullptr, nullptr, "WindowChoose"},
        {{"PushButtonChoose"}, "WindowChoose", "PushButton8", "WindowCell"},
        {{"CalculateDihedral"}, nullptr, nullptr, "WindowDihedral"},
        {{"PushButtonKind"}, nullptr, nullptr, "WindowKind"},
        {{"PushButtonBond"}, nullptr, nullptr, "WindowBond"},
        {{"PushButtonBond"}, "WindowBond", "PushButton4", "WindowBondEdit"},
        {{"PushButtonOrient"}, nullptr, nullptr, "WindowOrient"},
        {{"PushButtonOrient"}, "WindowOrient", "PushButton4", "WindowVector"},
        {{"PushButtonGraph"}, nullptr, nullptr, "WindowGraph"},
        {{"PushButtonKey"}, nullptr, nullptr, "WindowKey"},
        {{"PushButtonGraph", "DrawAdjust"}, nullptr, nullptr, "WindowAdjust"},
    };
    std::set<std::string> tried;
    // A lambda, so that a failed ASSERT ends one row and the loop goes on with the next. The name
    // is entered in the set first, so such a row still counts as tried.
    auto tryIn = [&tried](const Case& c) {
        SCOPED_TRACE(c.tried);
        tried.insert(c.tried);
        Walk w;
        w.main().show();
        for (const char* control : c.opener) w.use(control);
        if (c.button) {
            auto* button = w.find<QPushButton>(c.window, c.button);
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(button, Qt::LeftButton);
            QCoreApplication::processEvents();
        }
        ToolWindowBase* window = nullptr;
        for (int i = 0; i < ToolWindowCount && !window; ++i) {
            ToolWindowBase* candidate = w.window(static_cast<ToolWindow>(i));
            if (candidate && candidate->objectName() == QLatin1String(c.tried)) window = candidate;
        }
        ASSERT_NE(window, nullptr);
        const ToolWindow id = window->id();
        // The pointer turns null when the window is deleted, so after Escape the test can ask
        // whether it still exists without touching freed memory.
        const QPointer<ToolWindowBase> kept(window);

        // Half-typed text in the window's first field, or the window itself.
        QWidget* focus = window;
        // Takes the first line edit that a user could type in. Windows without one leave this
        // null, and the key then goes to the window itself.
        QPointer<QLineEdit> field;
        for (QLineEdit* f : window->findChildren<QLineEdit*>())
            if (f->isVisible() && f->isEnabled() && !f->isReadOnly()) {
                field = f;
                break;
            }
        QApplication::setActiveWindow(window);
        if (field) {
            field->setFocus();
            // With the old text selected, the typed character replaces it, so the field must hold
            // exactly "1" both before and after Escape.
            field->selectAll();
            QTest::keyClicks(field, "1");
            focus = field;
        }
        // Checked after the typing, since an inactive window would make the rest of the test pass
        // without showing anything about Escape.
        ASSERT_EQ(QApplication::activeWindow(), window);

        // The state is recorded after the typing and directly before the key, so differences found
        // later come from Escape and not from opening the window or filling the field.
        std::vector<bool> open;
        for (int i = 0; i < ToolWindowCount; ++i) open.push_back(w.m().windowOpen(static_cast<ToolWindow>(i)));
        const std::string mode = w.m().CommandMode;
        const float a = w.m().CellParams(1);
        const auto rows = w.rows();

        QTest::keyClick(focus, Qt::Key_Escape);
        QCoreApplication::processEvents();
        // A window closed by Escape might be waiting for a deferred deletion. Carrying it out now
        // makes the guarded pointer null, so the check below sees it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        for (int i = 0; i < ToolWindowCount; ++i)
            EXPECT_EQ(w.m().windowOpen(static_cast<ToolWindow>(i)), open[static_cast<std::size_t>(i)]) << "window " << i;
        ASSERT_FALSE(kept.isNull()) << "the window was closed";
        // The same object as before, which rules out that the window was closed and opened anew.
        EXPECT_EQ(w.window(id), kept.data());
        EXPECT_TRUE(kept->isVisible());
        if (field) {
            EXPECT_EQ(field->text(), QStringLiteral("1"));
        }
        EXPECT_EQ(w.m().CommandMode, mode);
        // The half-typed text must not have been taken over into the structure either; the first
        // cell parameter stands for it.
        EXPECT_EQ(w.m().CellParams(1), a);
        EXPECT_EQ(w.rows(), rows);
        EXPECT_TRUE(w.messages().empty());
    };
    for (const Case& c : cases) tryIn(c);
    // Ties the table to the number of tool windows, so adding a window without a row here fails.
    EXPECT_EQ(tried.size(), static_cast<std::size_t>(ToolWindowCount)) << "every tool window is tried";

    // The update window, a tool window of the main window too.
    Walk w;
    w.main().show();
    // Set before the command, so that the check for an update goes to the local server.
    w.m().UpdateBaseURL = w.server.base();
    // A second tool window is opened first, to show that Escape in the update window doesn't close
    // a neighbour.
    w.use("PushButtonKind");
    w.use("FileCheck");
    // This window isn't one of those counted by ToolWindowCount and is reached through its own
    // instance(), which is why the table above can't hold it.
    WindowDownload* update = WindowDownload::instance();
    ASSERT_NE(update, nullptr);
    QApplication::setActiveWindow(update);
    const std::string mode = w.m().CommandMode;
    QTest::keyClick(update, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(update->isVisible());
    EXPECT_TRUE(w.m().WindowKindOpen);
    // The flag of the dialog that Escape opens from the main window: it stays off when the key is
    // pressed here.
    EXPECT_FALSE(w.m().WindowORGTAROpen);
    EXPECT_EQ(w.m().CommandMode, mode);
}
