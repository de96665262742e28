/*
 * Builds the dialog that runs one command over a run of atom codes. Event_Opening fills the fields
 * from SearchRange(1) and (2) and copies CommandMode into the title and the OK caption.
 * PushButton1_Pressed hands that caption and the typed texts to RunAtomRunCommand, which checks,
 * stores and runs. The dialog judges no input itself; it only shows the resulting run once the
 * command reports done.
 */
#include "selection/WindowORG.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/HelpADCButton.h"
#include "app/QtSeams.h"
#include "app/WindowRegistry.h"
#include "core/Text.h"
#include "editors/CloseButton.h"
#include "selection/RunDialogs.h"
#include "selection/logic/RunCommands.h"
#include "styles/StyleControls.h"

namespace ovalyx {

// The qualified name is needed: a static member's initializer is looked up in class scope, so a
// bare PlaneHeader would be the member itself, set from its own null value.
const char* const WindowORG::PlaneHeader = ::ovalyx::PlaneHeader;

WindowORG::WindowORG(App& app) : ToolWindowBase(app, ToolWindow::ORG) {
    setObjectName(QStringLiteral("WindowORG"));
    setWindowTitle(QStringLiteral("Choose or Remove"));
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    // The children sit at absolute rectangles, so the size is fixed with them: PushButton1 ends at
    // 330 + 76 = 406, 14 pixels short of the right edge, like the labels' left margin.
    setFixedSize(DesignWidth, DesignHeight);

    StaticText1 = MakeRunDialogLabel(this, "StaticText1", "Any atoms in the run will be used.\r\n ",
                                     QRect(14, 8, 392, 34), true);
    StaticText2 = MakeRunDialogLabel(this, "StaticText2",
                                     "Use the full atom designator code to specify\r\n"
                                     "atoms (assumed to be 55501 if not given).",
                                     QRect(14, 40, 308, 34), true);
    PushButton3 = makeButton(this, "PushButton3", "Help", QRect(334, 46, 72, 22));
    StaticText3 = MakeRunDialogLabel(this, "StaticText3", "There are x atoms and x symmetry elements.",
                                     QRect(14, 80, 392, 18));
    StaticText4 = MakeRunDialogLabel(this, "StaticText4", "Which atoms should be added?", QRect(14, 104, 392, 18));
    StaticText5 = MakeRunDialogLabel(this, "StaticText5", "From atom", QRect(30, 130, 72, 20));
    TextField1 = makeField(this, "TextField1", QRect(104, 128, 100, 24));
    StaticText6 = MakeRunDialogLabel(this, "StaticText6", "to atom", QRect(216, 130, 56, 20));
    TextField2 = makeField(this, "TextField2", QRect(274, 128, 100, 24));
    StaticText7 = MakeRunDialogLabel(this, "StaticText7", "Use orient to select plane.", QRect(14, 168, 220, 20));
    StaticText7->setVisible(false);
    PushButton2 = makeButton(this, "PushButton2", "Close", QRect(246, 166, 76, 24));
    PushButton1 = makeButton(this, "PushButton1", "OK", QRect(330, 166, 76, 24));
    PushButton1->setDefault(true);

    connect(PushButton1, &QPushButton::clicked, this, &WindowORG::PushButton1_Pressed);
    ConnectCloseButton(PushButton2);
    ConnectHelpADCButton(app, PushButton3);

    QWidget* order[] = {PushButton3, TextField1, TextField2, PushButton2, PushButton1};
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void WindowORG::Event_Opening() {
    Model& m = model();
    ShowRunValue(TextField1, m.SearchRange(1));
    ShowRunValue(TextField2, m.SearchRange(2));
    StaticText3->setText(ToQString(AtomAndSymmetryCountLine(m.AtomCount, m.SymCount)));
    const QString command = ToQString(m.CommandMode);
    setWindowTitle(command);
    // The caption is data, not decoration: PushButton1_Pressed reads it back as the command, so a
    // reworded or translated caption would change what OK runs.
    PushButton1->setText(command);
    if (EqualsNoCase(m.CommandMode, "Remove")) StaticText4->setText(QStringLiteral("Which atoms should be removed?"));
    if (EqualsNoCase(m.CommandMode, "Plane")) {
        StaticText4->setText(QStringLiteral("Calculate out-of-plane distance for which atoms?"));
        StaticText7->setVisible(true);
    }
    setOpenFlag(true);
    // Both dialogs edit SearchRange(1) and (2), and this one's OK also sets CommandMode, which the
    // other follows.
    if (m.WindowORGTAROpen) app().registry().close(ToolWindow::ORGTAR);
    dockBesideMainWindow(TopOffset);
    TextField1->setFocus();
}

void WindowORG::PushButton1_Pressed() {
    // The command this dialog was opened for, whatever has set CommandMode since.
    const RunDialogResult result = RunAtomRunCommand(model(), ToUtf8(PushButton1->text()), TypedRunText(TextField1),
                                                     TypedRunText(TextField2));
    if (!result.done) return;  // refused with a message: the typed text stays
    // Shows the run as it was stored, which can differ from the typed text, for instance where a
    // field was left blank.
    ShowRunValue(TextField1, result.origin.first);
    ShowRunValue(TextField2, result.origin.last);
}

OVALYX_REGISTER_TOOL_WINDOW(ToolWindow::ORG, WindowORG)

}  // namespace ovalyx
