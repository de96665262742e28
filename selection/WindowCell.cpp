/*
 * Asks for a cell centre and hands it, as typed, to the unit-cell command. Opening copies the
 * command from the model into command_, and that copy sets the title, the button caption and what
 * the default button later runs. Pressing that button closes the dialog only when the command
 * reports Done. The text is not parsed here; what counts as a centre is left to
 * RunUnitCellCommand.
 */
#include "selection/WindowCell.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/App.h"
#include "app/QtSeams.h"
#include "core/Text.h"
#include "editors/CloseButton.h"
#include "selection/logic/UnitCellCommand.h"
#include "views/ViewWindowForm.h"

namespace ovalyx {

using viewform::Make;

WindowCell::WindowCell(App& app) : ToolWindowBase(app, ToolWindow::Cell) {
    setObjectName(QStringLiteral("WindowCell"));
    setWindowTitle(QStringLiteral("Choose Unit Cell"));
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    setFixedSize(DesignWidth, DesignHeight);

    StaticText1 = Make<QLabel>(this, "StaticText1", 14, 8, 372, 20);
    StaticText1->setText(QStringLiteral("Fractional coordinates for center of cell?"));
    TextField1 = Make<QLineEdit>(this, "TextField1", 14, 32, 216, 24);
    RadioButton1 = Make<QRadioButton>(this, "RadioButton1", 14, 62, 372, 20);
    RadioButton1->setText(QStringLiteral("Add origin to atoms list and unit cell to bonds list"));
    PushButton2 = Make<QPushButton>(this, "PushButton2", 216, 92, 80, 24);
    PushButton2->setText(QStringLiteral("Cancel"));
    PushButton1 = Make<QPushButton>(this, "PushButton1", 306, 92, 80, 24);
    PushButton1->setText(QStringLiteral("Choose"));
    PushButton1->setDefault(true);
    viewform::FitAllLabels(this);

    connect(PushButton1, &QPushButton::clicked, this, &WindowCell::PushButton1_Pressed);
    ConnectCloseButton(PushButton2);
    // Each call links one pair, so it starts from the widget the call before ended with; Cancel
    // comes before Choose.
    setTabOrder(TextField1, RadioButton1);
    setTabOrder(RadioButton1, PushButton2);
    setTabOrder(PushButton2, PushButton1);
}

void WindowCell::Event_Opening() {
    const Model& m = model();
    // Half a cell along each axis, the middle of the cell.
    TextField1->setText(QStringLiteral("0.5,0.5,0.5"));
    setOpenFlag(true);
    // OK runs this command even when another window changes CommandMode
    // while the dialog is open (a refused Grow leaves "Grow" there).
    command_ = m.CommandMode;
    setWindowTitle(ToQString(command_));
    dockBesideMainWindow(TopOffset);
    // The match ignores case, but the words must stay those that WindowChoose puts in CommandMode.
    if (EqualsNoCase(command_, "Remove Unit Cell")) PushButton1->setText(QStringLiteral("Remove"));
}

void WindowCell::PushButton1_Pressed() {
    const UnitCellOutcome outcome =
        RunUnitCellCommand(model(), command_, ToUtf8(TextField1->text()), RadioButton1->isChecked());
    // A refusal keeps the dialog open with the typed centre.
    if (outcome != UnitCellOutcome::Done) return;
    closeWindow();
}

OVALYX_REGISTER_TOOL_WINDOW(ToolWindow::Cell, WindowCell)

}  // namespace ovalyx
