/*
 * Sends the user to one of three selection dialogs, with the model's CommandMode carrying the
 * command between them. Unless Grow is refused, a method button leads to atomNumbers, distances or
 * unitCell, which store the command, close selection dialogs left from an earlier choice and then
 * show the one wanted. The command has to be stored before the dialog opens, since the unit-cell
 * dialog copies it at opening. The open flags in the model tell which windows there are to close.
 */
#include "selection/WindowChoose.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "app/App.h"
#include "app/QtSeams.h"
#include "app/Window1.h"
#include "app/WindowRegistry.h"
#include "core/Listings.h"
#include "editors/CloseButton.h"
#include "views/ViewWindowForm.h"

namespace ovalyx {

using viewform::Make;

WindowChoose::WindowChoose(App& app) : ToolWindowBase(app, ToolWindow::Choose) {
    setObjectName(QStringLiteral("WindowChoose"));
    setWindowTitle(QStringLiteral("Choose"));
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    setFixedSize(DesignWidth, DesignHeight);

    auto button = [](QWidget* parent, const char* name, const char* caption, int l, int t, int w) {
        auto* b = Make<QPushButton>(parent, name, l, t, w, 24);
        b->setText(QString::fromLatin1(caption));
        return b;
    };
    auto group = [this](const char* name, const char* title, int l, int t, int w) {
        auto* g = Make<QGroupBox>(this, name, l, t, w, 56);
        g->setTitle(QString::fromLatin1(title));
        return g;
    };

    StaticText1 = Make<QLabel>(this, "StaticText1", 14, 8, 322, 34);
    StaticText1->setText(DisplayText("Which method to select atoms to be plotted?\r\n "));
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    GroupBox1 = group("GroupBox1", "Atom Numbers", 14, 40, 208);
    // Button positions are counted from the window's corner, like the group's own: 24, 64 is 10 to
    // the right of and 24 below the group's corner at 14, 40.
    PushButton3 = button(GroupBox1, "PushButton3", "Choose", 24, 64, 88);
    PushButton4 = button(GroupBox1, "PushButton4", "Remove", 122, 64, 88);
    PushButton3->setDefault(true);

    GroupBox2 = group("GroupBox2", "Distances", 14, 100, 306);
    PushButton5 = button(GroupBox2, "PushButton5", "Choose", 24, 124, 88);
    PushButton6 = button(GroupBox2, "PushButton6", "Remove", 122, 124, 88);
    PushButton7 = button(GroupBox2, "PushButton7", "Grow", 220, 124, 88);

    GroupBox5 = group("GroupBox5", "Unit Cell", 14, 160, 208);
    PushButton8 = button(GroupBox5, "PushButton8", "Choose", 24, 184, 88);
    PushButton9 = button(GroupBox5, "PushButton9", "Remove", 122, 184, 88);
    StaticText2 = Make<QLabel>(this, "StaticText2", 232, 172, 98, 36);
    StaticText2->setText(QStringLiteral("Save before trying Unit Cell "));
    StaticText2->setWordWrap(true);
    StaticText2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    PushButton1 = button(this, "PushButton1", "Clear All", 156, 238, 86);
    PushButton2 = button(this, "PushButton2", "Close", 250, 238, 86);
    viewform::FitAllLabels(this);

    connect(PushButton1, &QPushButton::clicked, this, &WindowChoose::PushButton1_Pressed);
    connect(PushButton3, &QPushButton::clicked, this, &WindowChoose::PushButton3_Pressed);
    connect(PushButton4, &QPushButton::clicked, this, &WindowChoose::PushButton4_Pressed);
    connect(PushButton5, &QPushButton::clicked, this, &WindowChoose::PushButton5_Pressed);
    connect(PushButton6, &QPushButton::clicked, this, &WindowChoose::PushButton6_Pressed);
    connect(PushButton7, &QPushButton::clicked, this, &WindowChoose::PushButton7_Pressed);
    connect(PushButton8, &QPushButton::clicked, this, &WindowChoose::PushButton8_Pressed);
    connect(PushButton9, &QPushButton::clicked, this, &WindowChoose::PushButton9_Pressed);
    ConnectCloseButton(PushButton2);

    QWidget* order[] = {PushButton3, PushButton4, PushButton5, PushButton6, PushButton7,
                        PushButton8, PushButton9, PushButton1, PushButton2};
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void WindowChoose::Event_Opening() {
    // This window's flag is still clear, so it is not among those closed.
    app().registry().CloseSecondaryWindows();
    setOpenFlag(true);
    setWindowTitle(ToQString(model().CommandMode));
    dockBesideMainWindow();
}

void WindowChoose::Event_Closing() {
    setOpenFlag(false);
    closeSelectionDialogs();
    // The help window is not in closeSelectionDialogs, so atomNumbers and distances leave it open,
    // while unitCell closes it with a test of its own.
    if (model().WindowHelpADCOpen) app().registry().close(ToolWindow::HelpADC);
}

void WindowChoose::closeSelectionDialogs() {
    Model& m = model();
    WindowRegistry& windows = app().registry();
    if (m.WindowORGOpen) windows.close(ToolWindow::ORG);
    if (m.WindowORGTAROpen) windows.close(ToolWindow::ORGTAR);
    if (m.WindowCellOpen) windows.close(ToolWindow::Cell);
}

// An atom-run dialog that is already open is closed and shown again, so a change from Choose to
// Remove opens it under the new command.
void WindowChoose::atomNumbers(const char* command) {
    model().CommandMode = command;
    closeSelectionDialogs();
    app().registry().show(ToolWindow::ORG);
}

// The x given by the docking is kept and only the height changes: with the main window's top at 50
// the dialog lands at 350. A null from show skips the move.
void WindowChoose::distances(const char* command) {
    model().CommandMode = command;
    closeSelectionDialogs();
    // Its own opening docks it at the main window's top; it belongs below this dialog.
    if (ToolWindowBase* run = app().registry().show(ToolWindow::ORGTAR))
        run->move(run->x(), app().mainWindow().Top() + RunDialogOffset);
}

// A cell dialog left open for the other command is closed first: its title, button caption and
// stored command are set in its opening, so it has to open again to take the new ones.
void WindowChoose::unitCell(const char* command, bool offerOrigin) {
    Model& m = model();
    m.CommandMode = command;
    WindowRegistry& windows = app().registry();
    if (m.WindowORGOpen) windows.close(ToolWindow::ORG);
    if (m.WindowORGTAROpen) windows.close(ToolWindow::ORGTAR);
    if (m.WindowHelpADCOpen) windows.close(ToolWindow::HelpADC);
    if (m.WindowCellOpen) windows.close(ToolWindow::Cell);
    // The hidden option is still read when the dialog's button is pressed, so it is passed on with
    // whatever state it holds.
    if (!offerOrigin) {
        // Reaching the option opens the dialog first, under the new command.
        if (ToolWindowBase* cell = windows.reach(ToolWindow::Cell))
            if (auto* option = cell->findChild<QRadioButton*>(QStringLiteral("RadioButton1"))) option->setVisible(false);
    }
    windows.show(ToolWindow::Cell);
}

void WindowChoose::PushButton1_Pressed() {
    Model& m = model();
    // The list is emptied by its count alone, and this comes before the listing so that the
    // listing sees the empty list.
    m.ListCount = 0;
    ReportSink& report = m.report();
    report.clear();
    ListSelectedAtoms(m, report);
}

// Atom numbers and distances share the command words Choose and Remove; the dialog shown tells the
// two methods apart.
void WindowChoose::PushButton3_Pressed() { atomNumbers("Choose"); }
void WindowChoose::PushButton4_Pressed() { atomNumbers("Remove"); }
void WindowChoose::PushButton5_Pressed() { distances("Choose"); }
void WindowChoose::PushButton6_Pressed() { distances("Remove"); }

void WindowChoose::PushButton7_Pressed() {
    Model& m = model();
    // Set before the check, so a refused Grow still leaves its name in CommandMode. Selection
    // dialogs that are open then stay open, because distances, which would close them, is not
    // reached.
    m.CommandMode = "Grow";
    if (m.ListCount == 0) {
        m.messages().showMessage(GrowWithoutSelectionMessage);
        return;
    }
    distances("Grow");
}

void WindowChoose::PushButton8_Pressed() { unitCell("Choose Unit Cell", true); }
void WindowChoose::PushButton9_Pressed() { unitCell("Remove Unit Cell", false); }

OVALYX_REGISTER_TOOL_WINDOW(ToolWindow::Choose, WindowChoose)

}  // namespace ovalyx
