/*
 * Builds the thermal-parameter editor and carries its contents between the controls and the model.
 * Handlers take a plain copy with form(), let a logic function work on it together with the model,
 * and put the result back with setForm(). Opening, closing and the Interpret button all go through
 * PushButton1, so they share one interpretation path. A user's close is first put to
 * Event_MayClose, which can refuse it; Event_Closing tests the text again because a close from
 * code skips that question.
 */
#include "editors/WindowThermal.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <algorithm>

#include "app/App.h"
#include "app/QtSeams.h"
#include "app/WindowRegistry.h"
#include "editors/CloseButton.h"
#include "editors/EditorControls.h"
#include "editors/logic/ThermalOpening.h"

namespace ovalyx {

namespace {
const char* const HelpRows[] = {
    "The coefficients Uij of the anisotropic expression",
    "exp(-D (U11 a* a* h h + U22 b* b* k k + U33 c* c* l l",
    "    +C (U12 a* b* h k + U13 a* c* h l + U23 b* c* k l)))",
    "are type 4 when C = 2 and D = 0.25,",
    "    type 5 when C = 1 and D = 0.25,",
    "    type 8 when C = 2 and D = 2*pi^2,",
    "    type 9 when C = 1 and D = 2*pi^2 (most common).",
    "For type 6, the first number is the isotropic factor, Uiso or B.",
    "For type 7, the first number is the radius in Angstroms.",
    "",
    "The coefficients bij of the anisotropic expression",
    "base^-(b11 h h + b22 k k + b33 l l + C (b12 h k + b13 h l + b23 k l))",
    "are type 0 when base = e and C = 2,",
    "    type 1 when base = e and C = 1,",
    "    type 2 when base = 2 and C = 2,",
    "    type 3 when base = 2 and C = 1.",
};
}  // namespace

WindowThermal::WindowThermal(App& app) : ToolWindowBase(app, ToolWindow::Thermal) {
    setObjectName(QStringLiteral("WindowThermal"));
    setWindowTitle(QStringLiteral("Thermal Parameters"));
    setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
    resize(DesignWidth, DesignHeight);
    // At 64 pixels high the window ends above the text area's top edge at 190, which is why
    // Event_Resized has to cope with negative sizes.
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    const QFont courier = CourierFont();

    ListBox1 = MakeList(this, "ListBox1", {15, 3, 560, 131}, courier, Qt::ScrollBarAlwaysOn);
    for (const char* row : HelpRows) ListBox1->addItem(QString::fromUtf8(row));
    PushButton2 = MakeButton(this, "PushButton2", "Close", {678, 28, 78, 20});
    PushButton2->setDefault(true);
    PushButton1 = MakeButton(this, "PushButton1", "Interpret", {678, 60, 78, 20});
    StaticText2 = MakeLabel(this, "StaticText2", "Default type if not specified", {645, 92, 101, 42});
    StaticText2->setWordWrap(true);
    // The starting 9 is the type the help rows call most common. Opening can replace it, since the
    // whole form passes through FillThermalFormForOpening.
    TextField2 = MakeLineEdit(this, "TextField2", "9", {755, 98, 25, 20});

    // Must be created before the radio buttons: they are its siblings, not its children, and Qt
    // stacks later siblings on top, so a box made after them would cover them.
    GroupBox2 = new QGroupBox(QString::fromUtf8(ThermalGroupCaption), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(16, 140, 508, 46);
    // The radio buttons lie over the group box in window coordinates; one
    // button group makes them exclusive.
    RadioButton1 = new QRadioButton(QStringLiteral("name, 11, 22, 33, 12, 13, 23, type"), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setGeometry(20, 160, 247, 20);
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("name, 11, 22, 33, 23, 13, 12, type"), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setGeometry(270, 160, 250, 20);
    auto* order = new QButtonGroup(this);
    order->addButton(RadioButton1);
    order->addButton(RadioButton2);

    StaticText1 = MakeLabel(this, "StaticText1",
                            "Interpreted root mean square \ndeviations along crystal axes for all \natoms. "
                            "(All values must be positive!)",
                            {598, 137, 251, 54}, Qt::AlignCenter);
    QFont italic = StaticText1->font();
    italic.setItalic(true);
    StaticText1->setFont(italic);
    TextField1 = MakeTextArea(this, "TextField1", "", {15, 190, 560, 397}, courier, true);
    ListBox2 = MakeList(this, "ListBox2", {574, 190, 310, 397}, courier, Qt::ScrollBarAlwaysOn);

    connect(PushButton1, &QPushButton::clicked, this, &WindowThermal::PushButton1_Pressed);
    connect(PushButton2, &QPushButton::clicked, this, &WindowThermal::PushButton2_Pressed);

    // Each call links one neighbouring pair, so the pairs must be made in sequence: eight controls
    // give seven calls, each starting where the last one ended.
    QWidget* focusOrder[] = {ListBox1, PushButton2, PushButton1, TextField2, RadioButton1, RadioButton2,
                             TextField1, ListBox2};
    for (std::size_t i = 1; i < std::size(focusOrder); ++i) setTabOrder(focusOrder[i - 1], focusOrder[i]);
}

ThermalForm WindowThermal::form() const {
    ThermalForm f;
    f.TextField1 = TextAreaText(TextField1, model().LineTerminator);
    f.TextField2 = ToUtf8(TextField2->text());
    // One flag carries the whole choice: false means the order of RadioButton2.
    f.RadioButton1 = RadioButton1->isChecked();
    f.ListBox2 = ListRows(ListBox2);
    return f;
}

// Only the chosen radio button is switched on, and the exclusive group clears the other.
// Unchecking the old one would not work, because Qt keeps one button of an exclusive group
// checked.
void WindowThermal::setForm(const ThermalForm& f) {
    SetTextAreaText(TextField1, f.TextField1);
    SetLineText(TextField2, f.TextField2);
    (f.RadioButton1 ? RadioButton1 : RadioButton2)->setChecked(true);
    SetListRows(ListBox2, f.ListBox2);
}

void WindowThermal::Event_Opening() {
    ThermalForm f = form();
    // The call also fills f, so it has to come before setForm; the caption it returns goes
    // straight to the group box.
    GroupBox2->setTitle(ToQString(FillThermalFormForOpening(model(), f)));
    setForm(f);
    // click() runs the handler before it returns, and the handler reads the controls afresh, so
    // the filled form must already be in them.
    PushButton1->click();
    setOpenFlag(true);  // still false while the opening's interpretation runs
}

void WindowThermal::Event_Closing() {
    // Cleared before the interpretation below, so the window counts as closed while that runs,
    // just as it does during opening.
    setOpenFlag(false);
    // A close from code leaves text that cannot be read alone, without a
    // word; the user's close was asked first (Event_MayClose). Text set
    // aside (a file loaded, a new or imported structure) names atoms of a
    // structure that is gone.
    if (!textSetAside() && ThermalFormReadable(model(), form())) PushButton1->click();
    app().ShowStructureButtons();
}

void WindowThermal::resizeEvent(QResizeEvent* event) {
    ToolWindowBase::resizeEvent(event);
    Event_Resized();
}

void WindowThermal::Event_Resized() {
    // The left and top edges of TextField1 stay fixed. ListBox2 and its caption StaticText1 take
    // the same left edge and width, so the caption stays over its column.
    const ThermalBoxLayout box = ThermalLayoutForSize(width(), height());
    // Sizes below zero (a window narrower than 40 or lower than 190 pixels)
    // are held at zero.
    TextField1->resize(std::max(0, box.TextField1Width), std::max(0, box.TextField1Height));
    ListBox2->setGeometry(box.ListBox2Left, ListBox2->y(), std::max(0, box.ListBox2Width),
                          std::max(0, box.ListBox2Height));
    StaticText1->setGeometry(box.ListBox2Left, StaticText1->y(), std::max(0, box.ListBox2Width),
                             StaticText1->height());
}

void WindowThermal::PushButton1_Pressed() {
    // The logic changes this copy, and the controls show the outcome only once setForm writes it
    // back.
    ThermalForm f = form();
    InterpretThermalForm(model(), f);
    setForm(f);
}

// Closing interprets the form: the user's close keeps the window, and what
// was typed, while a value cannot be read.
bool WindowThermal::Event_MayClose() { return ThermalFormUsable(model(), form()); }

void WindowThermal::PushButton2_Pressed() { CloseButton_Pressed(PushButton2); }

// Uses the same identifier the constructor hands to ToolWindowBase, so the two have to change
// together.
OVALYX_REGISTER_TOOL_WINDOW(ToolWindow::Thermal, WindowThermal)

}  // namespace ovalyx
