/*
 * Builds the form for the shared scale, line and size settings and carries values between its
 * controls and the model. Opening copies the model into the controls while their change signals
 * are held back. After that the typed scales reach the model on a press of Adjust or Close,
 * whereas the radio sets and the size list write as soon as their choice changes. Handlers that
 * change a scale or the line width then ask the open drawings to repaint. Button ids and list rows
 * double as indexes into the choice tables, so both must keep the same order.
 */
#include "views/WindowAdjust.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "app/App.h"
#include "app/Placement.h"
#include "app/QtSeams.h"
#include "app/Window1.h"
#include "app/WindowRegistry.h"
#include "views/PlotPrinting.h"
#include "views/ViewWindowForm.h"
#include "core/NumberText.h"
#include "views/logic/ScaleAdjust.h"

namespace ovalyx {

using viewform::Make;
using viewform::MakeField;

// The choices checked while building are only a starting state; Event_Opening later sets the
// controls from the model. The model is not written here, because the handlers are connected after
// the last control has its starting value.
WindowAdjust::WindowAdjust(App& app) : ToolWindowBase(app, ToolWindow::Adjust) {
    setObjectName(QStringLiteral("WindowAdjust"));
    setWindowTitle(QStringLiteral("Adjust"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setMinimumSize(64, 64);
    resize(400, 550);

    // Takes the parent as an argument because the "default" marks sit inside group boxes; the bold
    // and small variants below put their labels directly on the window.
    auto label = [](QWidget* parent, const char* name, const QString& text, int l, int t, int w, int h) {
        auto* control = Make<QLabel>(parent, name, l, t, w, h);
        control->setText(text);
        return control;
    };
    auto bold = [&](const char* name, const char* text, int l, int t, int w, int h) {
        auto* control = label(this, name, QString::fromUtf8(text), l, t, w, h);
        viewform::SetBold(control);
        return control;
    };
    auto small = [&](const char* name, const char* text, int l, int t, int w, int h) {
        auto* control = label(this, name, QString::fromUtf8(text), l, t, w, h);
        viewform::SetPointSize(control, 10);
        return control;
    };
    // Members of the bold group boxes keep the plain font.
    QFont plain = font();
    // Looks redundant but is needed: a Qt widget inherits from its parent each font attribute that
    // was not set explicitly. Setting the weight here marks it as set, so a radio button or mark
    // given this font stays plain inside a bold group box.
    plain.setBold(false);
    auto button = [this](const char* name, const char* caption, int l, int t) {
        auto* control = Make<QPushButton>(this, name, l, t, 69, 20);
        control->setText(QString::fromLatin1(caption));
        return control;
    };
    // The "default" marks under a choice: greyed, centred, in the plain font.
    auto defaultMark = [&](QWidget* parent, const char* name, int l, int t) {
        auto* control = label(parent, name, QStringLiteral("default"), l, t, 59, 20);
        control->setFont(plain);
        control->setAlignment(Qt::AlignCenter);
        control->setEnabled(false);
        return control;
    };

    StaticText5 = bold("StaticText5", "Ellipsoid scale factor", 19, 10, 147, 20);
    TextField1 = MakeField(this, "TextField1", QString(), 170, 10, 100, 22);
    PushButton1 = button("PushButton1", "Adjust", 311, 27);
    StaticText2 = label(this, "StaticText2", DisplayText(ProbabilityTableText()), 19, 34, 279, 162);
    StaticText2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PushButton2 = button("PushButton2", "Default", 311, 67);
    // Fixed text, not read from the model: if the defaults stored by DefaultScales change, these
    // four lines must be changed by hand.
    StaticText1 = small("StaticText1", "1.5382\n0.85\n1.0\n1", 319, 91, 50, 62);
    StaticText1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    PushButton3 = button("PushButton3", "Close", 310, 169);
    PushButton3->setDefault(true);
    TextField2 = MakeField(this, "TextField2", QString(), 170, 196, 100, 22);
    StaticText6 = bold("StaticText6", "Overall scale factor", 19, 198, 135, 20);
    StaticText3 = small("StaticText3", "1.0 scales atom centers to page edges so 0.85 is usually a good choice.", 19, 220,
                        373, 20);
    TextField4 = MakeField(this, "TextField4", QString(), 170, 245, 100, 22);
    StaticText8 = bold("StaticText8", "Hydrogen scale factor", 19, 247, 152, 20);
    StaticText9 = small("StaticText9",
                        "Option to display atoms whose names start with H using an additional multiplicative scale "
                        "factor, e.g., use 0.5 to draw small hydrogen atoms.",
                        19, 270, 373, 29);
    StaticText9->setWordWrap(true);
    StaticText11 = bold("StaticText11", "Stereo rotation (±degrees)", 20, 305, 189, 20);
    TextField5 = MakeField(this, "TextField5", QString(), 212, 305, 60, 22);
    StaticText12 = small("StaticText12", "Larger values will make the stereo view more pronounced.", 20, 330, 360, 14);

    GroupBox1 = Make<QGroupBox>(this, "GroupBox1", 9, 354, 257, 64);
    GroupBox1->setTitle(QStringLiteral("Line thickness"));
    viewform::SetBold(GroupBox1);
    lineGroup_ = new QButtonGroup(this);
    const int lineLefts[5] = {15, 73, 118, 176, 220};
    const int lineWidths[5] = {48, 35, 48, 35, 35};
    for (int i = 0; i < 5; ++i) {
        // The positions are window coordinates and Place subtracts the box's own, so the box must
        // be placed first. The first button, at (15, 378) in a box at (9, 354), lands at (6, 24)
        // inside it.
        RadioButton1[static_cast<std::size_t>(i)] = Make<QRadioButton>(GroupBox1, "RadioButton1", lineLefts[i], 378, lineWidths[i], 20);
        QRadioButton* member = RadioButton1[static_cast<std::size_t>(i)];
        member->setText(QString::fromLatin1(LineWidthCaptions[static_cast<std::size_t>(i)]));
        member->setFont(plain);
        // The id equals the array index; RadioButton1_ValueChanged uses it to look up
        // LineWidthChoices.
        lineGroup_->addButton(member, i);
    }
    RadioButton1[1]->setChecked(true);
    Label1 = defaultMark(GroupBox1, "Label1", 53, 398);
    StaticText10 = small("StaticText10", "Increase value if lines appear too thin.", 20, 419, 360, 14);

    PopupMenu1 = Make<QComboBox>(this, "PopupMenu1", 162, 444, 150, 20);
    // The row number is stored as GraphSizePreset, so the rows must follow the order of
    // GraphSizePresets: row 3 has to be the caption of 1200 x 800.
    for (const char* row : GraphSizeRows) PopupMenu1->addItem(QString::fromLatin1(row));
    PopupMenu1->setCurrentIndex(1);
    Label2 = bold("Label2", "Graph window size", 21, 445, 142, 20);
    Label2->setEnabled(false);

    GroupBox4 = Make<QGroupBox>(this, "GroupBox4", 9, 476, 257, 64);
    GroupBox4->setTitle(QStringLiteral("Saving size times window size"));
    viewform::SetBold(GroupBox4);
    savingGroup_ = new QButtonGroup(this);
    const int savingLefts[6] = {15, 60, 100, 140, 180, 220};
    for (int i = 0; i < 6; ++i) {
        RadioButton4[static_cast<std::size_t>(i)] = Make<QRadioButton>(GroupBox4, "RadioButton4", savingLefts[i], 500, 43, 20);
        QRadioButton* member = RadioButton4[static_cast<std::size_t>(i)];
        member->setText(QString::fromLatin1(PrintScaleCaptions[static_cast<std::size_t>(i)]));
        member->setFont(plain);
        savingGroup_->addButton(member, i);
    }
    RadioButton4[4]->setChecked(true);
    Label8 = defaultMark(GroupBox4, "Label8", 159, 520);

    viewform::FitAllLabels(this);

    // Connected last on purpose: the setChecked and setCurrentIndex calls above would otherwise
    // run the handlers and overwrite the model's settings with the starting choices.
    connect(PushButton1, &QPushButton::clicked, this, &WindowAdjust::PushButton1_Pressed);
    connect(PushButton2, &QPushButton::clicked, this, &WindowAdjust::PushButton2_Pressed);
    connect(PushButton3, &QPushButton::clicked, this, &WindowAdjust::PushButton3_Pressed);
    // Only the member that became selected reports: a deselection would
    // otherwise store the value of the button just left.
    connect(lineGroup_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked) RadioButton1_ValueChanged(id);
    });
    connect(savingGroup_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked) RadioButton4_ValueChanged(id);
    });
    // This signal also fires when code changes the row, not just the user, which is why
    // Event_Opening blocks it.
    connect(PopupMenu1, &QComboBox::currentIndexChanged, this, &WindowAdjust::PopupMenu1_SelectionChanged);
}

// Replaces whatever was typed with the model's values. Adjust and Close parse these texts back, so
// a rounded text would alter a scale the user never touched.
void WindowAdjust::fillFields() {
    const Model& m = model();
    TextField1->setText(ToQString(ExactNumberText(m.ProbabilityScale)));
    TextField2->setText(ToQString(ExactNumberText(m.ScaleFill)));
    TextField4->setText(ToQString(ExactNumberText(m.HydrogenScale)));
    TextField5->setText(ToQString(ExactNumberText(m.StereoAngle)));
}

void WindowAdjust::Event_Opening() {
    Model& m = model();
    fillFields();
    setOpenFlag(true);

    // Beside the plot window, else the key window (at the main window's
    // top), else the main window; never beyond the first screen's right edge.
    WindowRegistry& registry = app().registry();
    const QWidget* beside = &app().mainWindow();
    int top = app().mainWindow().Top();
    // The flag alone is not enough, since the instance is dereferenced in the branch.
    if (m.WindowGraphOpen && registry.instance(ToolWindow::Graph)) {
        beside = registry.instance(ToolWindow::Graph);
        top = beside->frameGeometry().y();
    } else if (m.WindowKeyOpen && registry.instance(ToolWindow::Key)) {
        beside = registry.instance(ToolWindow::Key);
    }
    // Frame geometry, title bar and borders included, because move() positions a window by its
    // frame.
    const QRect frame = beside->frameGeometry();
    move(DockedLeft(frame.x(), frame.width(), FirstScreenWidth(), frameGeometry().width()), top);

    for (ToolWindow other : {ToolWindow::Choose, ToolWindow::Kind, ToolWindow::Bond, ToolWindow::Dihedral,
                             ToolWindow::ORGTAR, ToolWindow::ORG})
        if (m.windowOpen(other)) registry.close(other);

    // Showing the settings stores none of them and resizes nothing.
    const QSignalBlocker blockPopup(PopupMenu1);
    // Blocking the groups is sufficient, as the handlers listen to the groups' idToggled; the
    // buttons still uncheck one another. The blocks end with this function.
    const QSignalBlocker blockLines(lineGroup_);
    const QSignalBlocker blockSaving(savingGroup_);
    PopupMenu1->setCurrentIndex(static_cast<int>(m.GraphSizePreset));
    // A negative index means the width is none of the offered ones; the set then keeps the button
    // it had.
    if (const int line = LineWidthChoiceIndex(m.LineWidth); line >= 0)
        RadioButton1[static_cast<std::size_t>(line)]->setChecked(true);
    if (const int saving = PrintScaleChoiceIndex(m.PrintScale); saving >= 0)
        RadioButton4[static_cast<std::size_t>(saving)]->setChecked(true);
}

void WindowAdjust::repaintOpenDrawings() { model().repaint().repaintOpenDrawings(); }

void WindowAdjust::PushButton1_Pressed() {
    // On refusal the fields keep the typed text, and nothing is repainted.
    if (!AdjustScales(model(), viewform::FieldText(TextField1), viewform::FieldText(TextField2),
                      viewform::FieldText(TextField4), viewform::FieldText(TextField5)))
        return;
    // A hydrogen or stereo value of 0 was stored as 1: the fields show what
    // the drawings now use.
    fillFields();
    repaintOpenDrawings();
}

// Ignores the typed texts. Only the fields and the line thickness are shown afresh, so a default
// added for the saving size or window size would need its control updated here too.
void WindowAdjust::PushButton2_Pressed() {
    DefaultScales(model());
    fillFields();
    {
        // The thickness shown follows the default line width.
        const QSignalBlocker block(lineGroup_);
        // Unblocked, this would store the same width again and repaint twice. The index is used
        // untested, so the default width must be one of LineWidthChoices.
        RadioButton1[static_cast<std::size_t>(LineWidthChoiceIndex(model().LineWidth))]->setChecked(true);
    }
    repaintOpenDrawings();
}

// The stereo field is not passed on, so an angle typed here takes effect only through Adjust.
void WindowAdjust::PushButton3_Pressed() {
    // A refused scale keeps the window open with the text as typed.
    if (!StoreScalesOnClose(model(), viewform::FieldText(TextField1), viewform::FieldText(TextField2),
                            viewform::FieldText(TextField4)))
        return;
    repaintOpenDrawings();
    closeWindow();
}

void WindowAdjust::RadioButton1_ValueChanged(int index) {
    if (index < 0 || index >= static_cast<int>(LineWidthChoices.size())) return;
    model().LineWidth = LineWidthChoices[static_cast<std::size_t>(index)];
    repaintOpenDrawings();
}

void WindowAdjust::PopupMenu1_SelectionChanged() {
    Model& m = model();
    const int row = PopupMenu1->currentIndex();
    if (row < 0) return;
    m.GraphSizePreset = row;
    // The call would open a closed plot window, hence the test; with the window closed, the preset
    // is just stored.
    if (m.WindowGraphOpen) ApplyGraphWindowSize(app());
}

// No repaint follows, because PrintScale takes effect when a page or picture is made: at 2, an 800
// x 600 plot window gives a 1600 x 1200 picture drawn with twice the LineWidth.
void WindowAdjust::RadioButton4_ValueChanged(int index) {
    if (index < 0 || index >= static_cast<int>(PrintScaleChoices.size())) return;
    model().PrintScale = PrintScaleChoices[static_cast<std::size_t>(index)];
}

OVALYX_REGISTER_TOOL_WINDOW(ToolWindow::Adjust, WindowAdjust)

}  // namespace ovalyx
