/*
 * Collects two atom runs and a maximum distance and passes them to RunOriginTargetCommand.
 * Event_Opening loads the fields from SearchRange(1) to (4) and SearchMaxDistance, then calls
 * Event_Activated once. Event_Activated copies CommandMode into the title and the OK caption, and
 * changeEvent repeats that whenever the window gains activation. PushButton1_Pressed sends the
 * typed texts and, if the command was carried out, shows the runs that were stored.
 */
#include "selection/WindowORGTAR.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/HelpADCButton.h"
#include "app/QtSeams.h"
#include "app/WindowRegistry.h"
#include "core/NumberText.h"
#include "core/Text.h"
#include "editors/CloseButton.h"
#include "selection/RunDialogs.h"
#include "selection/logic/RunCommands.h"
#include "styles/StyleControls.h"

namespace ovalyx {

const char* const WindowORGTAR::DesignedInstruction =
    "Any atoms in the target-run that are within the given\r\n"
    "distance of any atoms in the origin-run will be used.\r\n"
    " ";
const char* const WindowORGTAR::DesignedCodeHint =
    "Use the full atom designator code to specify\r\n"
    "ORIGIN atoms (assumed to be 55501 if not given).";
const char* const WindowORGTAR::GrowInstruction =
    "Grow selects atoms within the specified distance of previously selected atoms.";
const char* const WindowORGTAR::GrowCodeHint =
    "Translations and symmetry are ignored for ORIGIN atoms so the selection can propagate.";

namespace {
bool IsCommand(const Model& m, const char* command) { return EqualsNoCase(m.CommandMode, command); }
}  // namespace

WindowORGTAR::WindowORGTAR(App& app) : ToolWindowBase(app, ToolWindow::ORGTAR) {
    setObjectName(QStringLiteral("WindowORGTAR"));
    setWindowTitle(QStringLiteral("Atom number run"));
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    setFixedSize(DesignWidth, DesignHeight);

    StaticText1 = MakeRunDialogLabel(this, "StaticText1", DesignedInstruction, QRect(14, 8, 402, 50), true);
    StaticText2 = MakeRunDialogLabel(this, "StaticText2", DesignedCodeHint, QRect(14, 58, 318, 34), true);
    PushButton3 = makeButton(this, "PushButton3", "Help", QRect(344, 64, 72, 22));
    StaticText3 = MakeRunDialogLabel(this, "StaticText3", "There are x atoms and x symmetry elements.",
                                     QRect(14, 98, 402, 18));

    StaticText4 = MakeRunDialogLabel(this, "StaticText4", "Which atoms belong to the ORIGIN-run?", QRect(14, 124, 402, 18));
    StaticText5 = MakeRunDialogLabel(this, "StaticText5", "From atom", QRect(30, 148, 72, 20));
    TextField1 = makeField(this, "TextField1", QRect(104, 146, 100, 24));
    StaticText6 = MakeRunDialogLabel(this, "StaticText6", "to atom", QRect(218, 148, 56, 20));
    TextField2 = makeField(this, "TextField2", QRect(276, 146, 100, 24));

    StaticText7 = MakeRunDialogLabel(this, "StaticText7", "Which atoms belong to the TARGET-run?", QRect(14, 180, 402, 18));
    StaticText8 = MakeRunDialogLabel(this, "StaticText8", "From atom", QRect(30, 204, 72, 20));
    TextField3 = makeField(this, "TextField3", QRect(104, 202, 100, 24));
    StaticText9 = MakeRunDialogLabel(this, "StaticText9", "to atom", QRect(218, 204, 56, 20));
    TextField4 = makeField(this, "TextField4", QRect(276, 202, 100, 24));

    StaticText10 = MakeRunDialogLabel(this, "StaticText10", "Maximum distance", QRect(14, 244, 124, 20));
    TextField5 = makeField(this, "TextField5", QRect(140, 242, 80, 24));
    // The two escapes are the UTF-8 bytes of the letter Å. A hex escape runs on as long as hex
    // digits follow; it ends here because "n" is not one.
    StaticText11 = MakeRunDialogLabel(this, "StaticText11", "\xC3\x85ngstroms (100 pm)", QRect(228, 244, 170, 20));

    Label1 = MakeRunDialogLabel(this, "Label1", "Use distances command first to decide maximum bond distance.",
                                QRect(14, 280, 230, 36), true);
    // A widget's font cannot be changed in place, so a copy is altered and set back.
    QFont hintFont = Label1->font();
    hintFont.setPointSize(10);
    Label1->setFont(hintFont);
    // Stays hidden until Event_Activated, which Event_Opening calls, decides by the command.
    Label1->setVisible(false);

    PushButton2 = makeButton(this, "PushButton2", "Close", QRect(256, 290, 76, 24));
    PushButton1 = makeButton(this, "PushButton1", "OK", QRect(340, 290, 76, 24));
    PushButton1->setDefault(true);

    connect(PushButton1, &QPushButton::clicked, this, &WindowORGTAR::PushButton1_Pressed);
    ConnectCloseButton(PushButton2);
    ConnectHelpADCButton(app, PushButton3);

    QWidget* order[] = {PushButton3, TextField1, TextField2, TextField3, TextField4, TextField5, PushButton2, PushButton1};
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void WindowORGTAR::Event_Opening() {
    Model& m = model();
    // Slots 1 and 2 hold the origin run, 3 and 4 the target run; RunOriginTargetCommand stores
    // them in the same order.
    ShowRunValue(TextField1, m.SearchRange(1));
    ShowRunValue(TextField2, m.SearchRange(2));
    ShowRunValue(TextField3, m.SearchRange(3));
    ShowRunValue(TextField4, m.SearchRange(4));
    TextField5->setText(ToQString(ExactNumberText(m.SearchMaxDistance)));  // OK reads it again
    StaticText3->setText(ToQString(AtomAndSymmetryCountLine(m.AtomCount, m.SymCount)));
    // Only Grow replaces the designed texts. Its origins are picked from listed atoms without
    // translation or symmetry, so the code hint changes and the Help button on codes goes away.
    if (IsCommand(m, "Grow")) {
        StaticText1->setText(DisplayText(GrowInstruction));
        StaticText2->setText(DisplayText(GrowCodeHint));
        PushButton3->setVisible(false);
    }
    setOpenFlag(true);
    dockBesideMainWindow();
    // The first activation follows the opening at once; a platform that
    // does not activate new windows still shows the command.
    Event_Activated();
    TextField1->setFocus();
}

// Reads CommandMode afresh each time because other code can change it while this window is open;
// RunAtomRunCommand does, for one. It only sets texts and visibility, so a second call right after
// opening changes nothing.
void WindowORGTAR::Event_Activated() {
    const QString command = ToQString(model().CommandMode);
    setWindowTitle(command);
    PushButton1->setText(command);
    // The hint tells the user to run Distances first, which is pointless when Distances is the
    // command.
    Label1->setVisible(!IsCommand(model(), "Distances"));
}

void WindowORGTAR::changeEvent(QEvent* event) {
    ToolWindowBase::changeEvent(event);
    // Qt sends ActivationChange both when a window gains and when it loses activation;
    // isActiveWindow keeps only the gain. The isClosing test leaves the captions alone while the
    // window is being closed.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !isClosing()) Event_Activated();
}

void WindowORGTAR::PushButton1_Pressed() {
    // The order is origin first, origin last, target first, target last, distance. The braced list
    // below passes them by position, so two swapped entries would still compile and mix up the
    // runs.
    const std::string texts[5] = {TypedRunText(TextField1), TypedRunText(TextField2), TypedRunText(TextField3),
                                  TypedRunText(TextField4), TypedRunText(TextField5)};
    // No command is passed, unlike in WindowORG: RunOriginTargetCommand reads CommandMode itself,
    // and the caption here is for display only.
    const RunDialogResult result = RunOriginTargetCommand(model(), {texts[0], texts[1], texts[2], texts[3], texts[4]});
    if (!result.done) return;  // refused with a message: the typed text stays
    // Only the four run fields are rewritten; TextField5 keeps the distance as typed.
    ShowRunValue(TextField1, result.origin.first);
    ShowRunValue(TextField2, result.origin.last);
    ShowRunValue(TextField3, result.target.first);
    ShowRunValue(TextField4, result.target.last);
}

OVALYX_REGISTER_TOOL_WINDOW(ToolWindow::ORGTAR, WindowORGTAR)

}  // namespace ovalyx
