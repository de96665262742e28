/*
 * Works out one angle from atom codes typed into a form whose fields change with the kind of
 * angle. Choosing a radio button calls showLayout, which only shows, hides and relabels widgets,
 * so text typed for one kind is kept when another is chosen. Pressing the Angle button gathers the
 * text of all seven code fields, visible or not, and passes it with the current mode to
 * RunAngleCommand. The text that comes back, or nothing, goes into the result field.
 */
#include "selection/WindowDihedral.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/App.h"
#include "app/HelpADCButton.h"
#include "app/QtSeams.h"
#include "app/WindowRegistry.h"
#include "core/NumberText.h"
#include "editors/CloseButton.h"
#include "views/ViewWindowForm.h"

namespace ovalyx {

using viewform::Make;

WindowDihedral::WindowDihedral(App& app) : ToolWindowBase(app, ToolWindow::Dihedral) {
    setObjectName(QStringLiteral("WindowDihedral"));
    setWindowTitle(QStringLiteral("Dihedral Angle"));
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    setFixedSize(DesignWidth, DesignHeight);

    auto label = [this](const char* name, const char* text, int l, int t, int w, int h) {
        auto* made = Make<QLabel>(this, name, l, t, w, h);
        made->setText(DisplayText(text));
        made->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return made;
    };
    auto radio = [this](const char* name, const char* caption, int l) {
        auto* made = Make<QRadioButton>(this, name, l, 62, 150, 20);
        made->setText(QString::fromLatin1(caption));
        return made;
    };
    auto field = [this](const char* name, int l, int t) { return Make<QLineEdit>(this, name, l, t, 112, 24); };
    auto button = [this](const char* name, const char* caption, int l, int t) {
        auto* made = Make<QPushButton>(this, name, l, t, 80, 24);
        made->setText(QString::fromLatin1(caption));
        return made;
    };

    StaticText1 = label("StaticText1",
                        "Choose three atoms in each of two planes to find the dihedral angle \r\n"
                        "between the planes or choose four atoms in a chain to find the torsion \r\n"
                        "angle or choose two vectors to find the angle between the vectors.",
                        14, 6, 492, 52);
    RadioButton1 = radio("RadioButton1", "Dihedral Angle", 14);
    RadioButton2 = radio("RadioButton2", "Torsion Angle", 184);
    RadioButton3 = radio("RadioButton3", "Two vectors", 354);
    // Checked before the signals are connected, so showLayout does not run here. The constructor
    // itself has to build the dihedral layout: the plane labels below and a hidden TextField5.
    RadioButton1->setChecked(true);

    StaticText2 = label("StaticText2", "Atoms in plane 1", 14, 96, 120, 20);
    TextField2 = field("TextField2", 142, 92);
    TextField3 = field("TextField3", 264, 92);
    TextField4 = field("TextField4", 386, 92);
    StaticText3 = label("StaticText3", "Atoms in plane 2", 14, 128, 120, 20);
    // Lies over StaticText3, from x 20 to 132 on the same row, so the two must not be visible
    // together; showLayout swaps them.
    TextField5 = field("TextField5", 20, 124);
    TextField5->setVisible(false);
    TextField6 = field("TextField6", 142, 124);
    TextField7 = field("TextField7", 264, 124);
    TextField8 = field("TextField8", 386, 124);

    StaticText4 = label("StaticText4",
                        "Use the full atom designator code to specify\r\n"
                        "atoms (assumed to be 55501 if not given).",
                        14, 160, 360, 36);
    PushButton3 = button("PushButton3", "Help", 418, 164);

    StaticText5 = label("StaticText5", "The angle is", 14, 216, 90, 20);
    TextField1 = Make<QLineEdit>(this, "TextField1", 108, 212, 100, 24);
    PushButton2 = button("PushButton2", "Close", 326, 212);
    PushButton1 = button("PushButton1", "Angle", 418, 212);
    PushButton1->setDefault(true);
    viewform::FitAllLabels(this);

    // toggled is sent both by the button going on and by the one going off. The isChecked test in
    // each handler lets just the newly chosen button set the layout.
    connect(RadioButton1, &QRadioButton::toggled, this, &WindowDihedral::RadioButton1_ValueChanged);
    connect(RadioButton2, &QRadioButton::toggled, this, &WindowDihedral::RadioButton2_ValueChanged);
    connect(RadioButton3, &QRadioButton::toggled, this, &WindowDihedral::RadioButton3_ValueChanged);
    connect(PushButton1, &QPushButton::clicked, this, &WindowDihedral::PushButton1_Pressed);
    connect(PushButton3, &QPushButton::clicked, this, &WindowDihedral::PushButton3_Pressed);
    ConnectCloseButton(PushButton2);

    QWidget* order[] = {RadioButton1, RadioButton2, RadioButton3, TextField2, TextField3,  TextField4,
                        TextField5,   TextField6,   TextField7,   TextField8, PushButton3, TextField1,
                        PushButton2,  PushButton1};
    // Fourteen widgets make thirteen pairs. Qt passes over hidden widgets when tabbing, so
    // TextField5 can keep its place in the chain in all modes.
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void WindowDihedral::Event_Opening() {
    setOpenFlag(true);
    Model& m = model();
    WindowRegistry& windows = app().registry();
    // This dialog has a test of its own, so it goes even when the Choose dialog is not open. Each
    // flag is read just before its window is closed, because closing one window may close others.
    if (m.WindowORGTAROpen) windows.close(ToolWindow::ORGTAR);
    if (m.WindowChooseOpen) windows.close(ToolWindow::Choose);  // takes the dialogs it governs along
    if (m.WindowKindOpen) windows.close(ToolWindow::Kind);
    if (m.WindowBondOpen) windows.close(ToolWindow::Bond);
    dockBesideMainWindow();
}

AngleMode WindowDihedral::mode() const {
    if (RadioButton1->isChecked()) return AngleMode::Dihedral;
    if (RadioButton2->isChecked()) return AngleMode::Torsion;
    return AngleMode::TwoVectors;
}

// Dihedral shows fields 2, 3, 4 and 6, 7, 8 for six atoms; torsion shows 5, 6, 7, 8 for four in
// one row; two vectors show 2, 3 and 6, 7, two atoms each. Fields 6 and 7 serve all three and are
// not touched.
void WindowDihedral::showLayout(AngleMode mode) {
    const bool planes = mode == AngleMode::Dihedral, chain = mode == AngleMode::Torsion;
    TextField2->setVisible(!chain);
    TextField3->setVisible(!chain);
    TextField4->setVisible(planes);
    TextField5->setVisible(chain);
    TextField8->setVisible(!(mode == AngleMode::TwoVectors));
    StaticText2->setText(planes ? QStringLiteral("Atoms in plane 1")
                                : chain ? QStringLiteral("Atoms in chain") : QStringLiteral("Vector 1"));
    // A chain has no second label, so its text is left as it was; it is set again before the label
    // is next shown.
    if (!chain) StaticText3->setText(planes ? QStringLiteral("Atoms in plane 2") : QStringLiteral("Vector 2"));
    StaticText3->setVisible(!chain);
}

void WindowDihedral::RadioButton1_ValueChanged() {
    if (RadioButton1->isChecked()) showLayout(AngleMode::Dihedral);
}

void WindowDihedral::RadioButton2_ValueChanged() {
    if (RadioButton2->isChecked()) showLayout(AngleMode::Torsion);
}

void WindowDihedral::RadioButton3_ValueChanged() {
    if (RadioButton3->isChecked()) showLayout(AngleMode::TwoVectors);
}

void WindowDihedral::PushButton1_Pressed() {
    const QLineEdit* fields[] = {TextField2, TextField3, TextField4, TextField5, TextField6, TextField7, TextField8};
    std::array<std::string, 9> texts{};
    // Slot n holds the text of the field numbered n: k = 3 is TextField5 and goes to texts[5].
    // Slots 0 and 1 stay empty, as TextField1 is the result.
    for (std::size_t k = 0; k < std::size(fields); ++k) texts[k + 2] = ToUtf8(fields[k]->text());
    // No angle: an empty result rather than the angle of the codes typed
    // before; the message has said why.
    const std::optional<std::string> text = RunAngleCommand(model(), mode(), texts);
    TextField1->setText(text ? ToQString(*text) : QString());
}

void WindowDihedral::PushButton3_Pressed() { HelpADCButton_Pressed(app()); }

OVALYX_REGISTER_TOOL_WINDOW(ToolWindow::Dihedral, WindowDihedral)

}  // namespace ovalyx
