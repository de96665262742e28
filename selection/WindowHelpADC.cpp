/*
 * Shows a fixed help text with an OK button set into the text's own area. The constructor does all
 * the work: it fills the label, measures the last three lines in the label's font and places the
 * button to the right of them as far as the window allows. The button is wired to the shared close
 * handler.
 */
#include "selection/WindowHelpADC.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <algorithm>

#include "app/QtSeams.h"
#include "app/WindowRegistry.h"
#include "editors/CloseButton.h"
#include "styles/StyleControls.h"

namespace ovalyx {

// The constructor finds the three long example rows by position, so they have to stay at the end;
// a line added after them would shift which lines are measured.
const char* const WindowHelpADC::HelpText =
    "Individual atoms are referred to by a seven digit ATOM DESIGNATOR CODE:\r\n"
    "- The first digit(s) refer to the atoms in the order entered.\r\n"
    "- The last two digits refer to the symmetry equivalent positions in the order entered.\r\n"
    "- The middle three digits refer to translations along the abc directions, each digit referring to one axis "
    "direction. \r\n"
    "   555 is no movement, \r\n"
    "   655 is one unit cell translation along a, \r\n"
    "   554 is minus one unit cell translation along c, and \r\n"
    "   656 is one unit cell translation along both a and c.\r\n"
    "Thus 1256504 (think of this as 12 565 04) is the twelfth atom in the original atom list moved by the fourth "
    "symmetry element in the equivalent positions list, followed by translation of one unit cell along b.\r\n"
    "\r\n"
    "Sets of atoms are described by atom RUNS.\r\n"
    "For example, from 1 to 3 indicates 155501, 255501, 355501.\r\n"
    "For example, from 154501 to 365503 indicates\r\n"
    " 154501, 254501, 354501, 155501, 255501, 355501, 165501, 265501, 365501, \r\n"
    " 154502, 254502, 354502, 155502, 255502, 355502, 165502, 265502, 365502, \r\n"
    " 154503, 254503, 354503, 155503, 255503, 355503, 165503, 265503, 365503.";

WindowHelpADC::WindowHelpADC(App& app) : ToolWindowBase(app, ToolWindow::HelpADC) {
    setObjectName(QStringLiteral("WindowHelpADC"));
    setWindowTitle(QStringLiteral("Atom Designator Codes and Runs"));
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    setFixedSize(DesignWidth, DesignHeight);

    StaticText1 = new QLabel(DisplayText(HelpText), this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setTextFormat(Qt::PlainText);
    StaticText1->setTextInteractionFlags(Qt::NoTextInteraction);
    StaticText1->setWordWrap(true);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    StaticText1->setGeometry(25, 14, 555, 349);

    // Within the label's area, beside the short lines that introduce runs.
    // A font wider than the designed one would run the three example lines
    // under the button; it then moves right just past them, inside the window.
    int left = DesignButtonLeft;
    const QFontMetrics metrics(StaticText1->font());
    const QStringList lines = StaticText1->text().split(QLatin1Char('\n'));
    for (qsizetype i = lines.size() - 3; i >= 0 && i < lines.size(); ++i)
        left = std::max(left, StaticText1->x() + metrics.horizontalAdvance(lines[i]) + 4);
    // The 69 is the button's width and the 4 a margin. This limit comes last, so staying inside
    // the window wins over clearing the text.
    left = std::min(left, DesignWidth - 69 - 4);
    PushButton1 = makeButton(this, "PushButton1", "OK", QRect(left, 232, 69, 20));
    QFont big = PushButton1->font();
    big.setPointSize(12);
    PushButton1->setFont(big);
    PushButton1->setDefault(true);
    // The label covers this spot, and the button has to be above it to be seen and clicked.
    PushButton1->raise();
    ConnectCloseButton(PushButton1);
}

OVALYX_REGISTER_TOOL_WINDOW(ToolWindow::HelpADC, WindowHelpADC)

}  // namespace ovalyx
