/*
 * Turns the shared view by typed angle, best plane or vectors, and shows the result in a preview
 * drawn from the model. The commands that need an origin first read the origin field and stop
 * there if it is unusable, so a bad entry leaves the view as it was. Once the model is changed
 * they ask the canvas for an update, and the paint comes back to the window through a handler. Two
 * small widgets do the rest: a canvas that hands its painting on and an arrow that hands its
 * presses on. Opening this window closes the plot window, and closing it closes the vector window.
 */
#include "views/WindowOrient.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "app/App.h"
#include "app/QtSeams.h"
#include "app/Window1.h"
#include "app/WindowRegistry.h"
#include "core/NumberText.h"
#include "editors/CloseButton.h"
#include "plot/OrientPreview.h"
#include "plot/ViewRotation.h"
#include "render/QPainterSurface.h"
#include "views/DragRotation.h"
#include "views/ViewWindowForm.h"
#include "views/logic/BestPlane.h"
#include "views/logic/OrientCommands.h"

namespace ovalyx {

using viewform::Make;
using viewform::MakeField;

// Height of the band of controls above the preview.
constexpr int ControlBandHeight = 110;

// Clicking or dragging on the preview leaves the keyboard focus where it was, for instance in the
// degree field.
OrientPreviewCanvas::OrientPreviewCanvas(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

// The test matters because calling an empty std::function throws; without a handler only the
// widget's background shows.
void OrientPreviewCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (paintHandler) paintHandler(painter);
}

OrientSignArrow::OrientSignArrow(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

// Stores the direction only. The caller has to call update() to make the change visible.
void OrientSignArrow::setFacing(int facing) { facing_ = facing; }

// Scales with the widget. At 10 by 10 the upward triangle has its base at y 8 and its tip at (5,
// 2), since y grows downward. Every value of facing other than 0 draws the downward one.
void OrientSignArrow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::WindowText));
    const double w = width(), h = height();
    const QPointF up[3] = {{0.0, h * 0.8}, {w, h * 0.8}, {w * 0.5, h * 0.2}};
    const QPointF down[3] = {{0.0, h * 0.2}, {w, h * 0.2}, {w * 0.5, h * 0.8}};
    painter.drawPolygon(facing_ == 0 ? up : down, 3);
}

// An ignored press travels on to the parent widget, as Qt does with unclaimed mouse events. That
// happens without a handler or when the handler returns false.
void OrientSignArrow::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (mouseDownHandler && mouseDownHandler(p.x(), p.y()))
        event->accept();
    else
        event->ignore();
}

WindowOrient::WindowOrient(App& app) : ToolWindowBase(app, ToolWindow::Orient) {
    setObjectName(QStringLiteral("WindowOrient"));
    setWindowTitle(QStringLiteral("Orient"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setMinimumSize(64, 64);
    resize(800, 600);

    // Makes the small 10 point notes beside and below the group boxes; the size is set after the
    // text.
    auto hint = [](QWidget* parent, const char* name, const char* text, int l, int t, int w, int h) {
        auto* label = Make<QLabel>(parent, name, l, t, w, h);
        label->setText(QString::fromUtf8(text));
        viewform::SetPointSize(label, 10);
        return label;
    };

    PushButton3 = Make<QPushButton>(this, "PushButton3", 16, 5, 86, 20);
    PushButton3->setText(QStringLiteral("Best Plane"));
    PushButton4 = Make<QPushButton>(this, "PushButton4", 117, 5, 80, 20);
    PushButton4->setText(QStringLiteral("Vectors"));
    CheckBox2 = Make<QCheckBox>(this, "CheckBox2", 208, 6, 112, 20);
    CheckBox2->setText(QStringLiteral("Label atoms"));
    CheckBox2->setChecked(true);
    CheckBox1 = Make<QCheckBox>(this, "CheckBox1", 325, 6, 280, 20);
    CheckBox1->setText(QStringLiteral("Show unit cell vectors a, b, c at origin."));
    CheckBox1->setChecked(true);
    CheckBox3 = Make<QCheckBox>(this, "CheckBox3", 610, 6, 101, 20);
    CheckBox3->setText(QStringLiteral("Autoscale"));
    CheckBox3->setChecked(true);
    StaticText1 = Make<QLabel>(this, "StaticText1", 14, 33, 700, 19);
    StaticText1->setText(QStringLiteral(
        "You are looking down the screen z-axis, with the screen x-axis horizontal and the screen y-axis vertical."));

    GroupBox3 = Make<QGroupBox>(this, "GroupBox3", 14, 53, 119, 42);
    GroupBox3->setTitle(QStringLiteral("Origin Atom"));
    // Controls inside a group box are still given in window coordinates: 20, 70 lies within the
    // box that starts at 14, 53 and is 119 by 42. Move a box and its contents need the same shift.
    TextField2 = MakeField(GroupBox3, "TextField2", QStringLiteral("0"), 20, 70, 108, 20);
    StaticText3 = hint(this, "StaticText3", "(0 for center of gravity.)", 15, 94, 123, 17);

    GroupBox2 = Make<QGroupBox>(this, "GroupBox2", 155, 53, 289, 42);
    GroupBox2->setTitle(QStringLiteral("Rotation Axis"));
    RadioButton3 = Make<QRadioButton>(GroupBox2, "RadioButton3", 160, 70, 93, 20);
    RadioButton3->setText(QStringLiteral("x-rotation"));
    RadioButton4 = Make<QRadioButton>(GroupBox2, "RadioButton4", 255, 70, 91, 20);
    RadioButton4->setText(QStringLiteral("y-rotation"));
    RadioButton5 = Make<QRadioButton>(GroupBox2, "RadioButton5", 347, 70, 93, 20);
    RadioButton5->setText(QStringLiteral("z-rotation"));
    RadioButton3->setChecked(true);
    // The group keeps exactly one of the three chosen. Its ids match the axis numbers that
    // PushButton1_Pressed works out, though that method asks the buttons themselves.
    auto* axes = new QButtonGroup(this);
    axes->addButton(RadioButton3, 1);
    axes->addButton(RadioButton4, 2);
    axes->addButton(RadioButton5, 3);
    StaticText5 = hint(this, "StaticText5", "(You can also drag or shift-drag to rotate.)", 162, 94, 274, 17);

    GroupBox1 = Make<QGroupBox>(this, "GroupBox1", 455, 53, 87, 42);
    GroupBox1->setTitle(QStringLiteral("Degrees"));
    TextField1 = MakeField(GroupBox1, "TextField1", QStringLiteral("0"), 458, 70, 79, 20);
    StaticText4 = hint(this, "StaticText4", "(Try 5 or 10 and hold down return key to spin.)", 458, 94, 256, 17);
    PopupArrow1 = Make<OrientSignArrow>(this, "PopupArrow1", 549, 75, 10, 10);

    PushButton1 = Make<QPushButton>(this, "PushButton1", 568, 68, 69, 20);
    PushButton1->setText(QStringLiteral("Rotate"));
    PushButton1->setDefault(true);
    PushButton2 = Make<QPushButton>(this, "PushButton2", 716, 68, 69, 20);
    PushButton2->setText(QStringLiteral("Close"));

    // The preview fills what the control band leaves: 600 - 110 = 490 at the starting size.
    Canvas1 = Make<OrientPreviewCanvas>(this, "Canvas1", 0, ControlBandHeight, 800, 490);
    Canvas1->paintHandler = [this](QPainter& g) { Canvas1_Paint(g); };
    new DragRotation(model(), Canvas1);

    viewform::FitAllLabels(this);

    // Connected only now, so the setChecked calls above run no handler while the window is still
    // being built.
    connect(PushButton1, &QPushButton::clicked, this, &WindowOrient::PushButton1_Pressed);
    ConnectCloseButton(PushButton2);
    connect(PushButton3, &QPushButton::clicked, this, &WindowOrient::PushButton3_Pressed);
    connect(PushButton4, &QPushButton::clicked, this, &WindowOrient::PushButton4_Pressed);
    connect(CheckBox1, &QCheckBox::toggled, this, &WindowOrient::CheckBox_ValueChanged);
    connect(CheckBox2, &QCheckBox::toggled, this, &WindowOrient::CheckBox_ValueChanged);
    connect(CheckBox3, &QCheckBox::toggled, this, &WindowOrient::CheckBox3_ValueChanged);
    PopupArrow1->mouseDownHandler = [this](int x, int y) { return PopupArrow1_MouseDown(x, y); };
}

// The plot window is closed only if the model says it is open. Placement uses the same offset from
// the main window as the plot window.
void WindowOrient::Event_Opening() {
    setOpenFlag(true);
    if (model().WindowGraphOpen) app().registry().close(ToolWindow::Graph);
    const Window1& main = app().mainWindow();
    move(main.Left() + 10, main.Top() + 80);
}

// The vector window works on behalf of this one and repaints its preview, so it goes first; the
// open flag is cleared last.
void WindowOrient::Event_Closing() {
    if (model().WindowVectorOpen) app().registry().close(ToolWindow::Vector);
    setOpenFlag(false);
}

// Canvas1 starts as a null pointer in the class for the sake of this test. A height of 600 gives
// the preview 490; a height of 64 would give -46 and is held at 0.
void WindowOrient::Event_Resized() {
    if (!Canvas1) return;  // a resize while the form is being built
    // A window lower than the control band leaves no room for the preview.
    Canvas1->setGeometry(0, ControlBandHeight, width(), std::max(height() - ControlBandHeight, 0));
    Canvas1->update();
}

void WindowOrient::resizeEvent(QResizeEvent* event) {
    ToolWindowBase::resizeEvent(event);
    Event_Resized();
}

// Also the way in for the vector window, which calls it after changing the view.
void WindowOrient::repaintDrawing() { Canvas1->update(); }

// Reads the field afresh for each command. An empty result and 0 mean different things: 0 is a
// valid entry for the centre, so callers must test the optional and not the number in it.
std::optional<std::int64_t> WindowOrient::originCode() {
    return ReadOriginAtomField(model(), viewform::FieldText(TextField2));
}

// Both fields are read before anything is changed, so a bad angle leaves the origin untouched as
// well. The order then is origin first, turn second, repaint last.
void WindowOrient::PushButton1_Pressed() {
    Model& m = model();
    const std::optional<std::int64_t> origin = originCode();
    if (!origin) return;
    const std::optional<float> radians = ReadDegreesField(m, viewform::FieldText(TextField1));
    if (!radians) return;
    SetViewOrigin(m, *origin);
    // Axis 1, 2 or 3 stands for x, y or z. The exclusive group starts with x chosen, so 0 is only
    // a guard.
    std::int64_t axis = 0;
    if (RadioButton3->isChecked())
        axis = 1;
    else if (RadioButton4->isChecked())
        axis = 2;
    else if (RadioButton5->isChecked())
        axis = 3;
    if (axis == 0) return;
    RotateOrientation(m, axis, *radians);
    Canvas1->update();
}

// Without an origin BestPlane is not called, and the preview is repainted only when it returns
// true. The origin is handed over as an argument here instead of through SetViewOrigin.
void WindowOrient::PushButton3_Pressed() {
    const std::optional<std::int64_t> origin = originCode();
    if (origin && BestPlane(model(), *origin)) Canvas1->update();
}

// Sets the origin before the vector window opens, so that window needs no origin field. The
// preview is repainted later, when its OK succeeds.
void WindowOrient::PushButton4_Pressed() {
    const std::optional<std::int64_t> origin = originCode();
    if (!origin) return;
    SetViewOrigin(model(), *origin);
    app().registry().show(ToolWindow::Vector);
}

void WindowOrient::CheckBox_ValueChanged() {
    // The option changes the picture either way; an unusable origin field
    // has said so and keeps the origin.
    if (const std::optional<std::int64_t> origin = originCode()) SetViewOrigin(model(), *origin);
    Canvas1->update();
}

// AutoScale is written as 0 or 1 whichever way the box went. Only switching it on asks for a
// repaint; switching it off leaves the picture on screen until something else redraws it.
void WindowOrient::CheckBox3_ValueChanged() {
    Model& m = model();
    m.AutoScale = 0;
    if (CheckBox3->isChecked()) {
        m.AutoScale = 1;
        Canvas1->update();
    }
}

// Turns the arrow and changes the sign of the typed angle in one step, but does not rotate: the
// new sign counts at the next Rotate. Returning false leaves the press unclaimed, so it passes on
// to the window.
bool WindowOrient::PopupArrow1_MouseDown(int, int) {
    PopupArrow1->setFacing(PopupArrow1->facing() == 0 ? 1 : 0);
    update();
    PopupArrow1->update();
    TextField1->setText(ToQString(NegatedNumberText(viewform::FieldText(TextField1))));
    return false;
}

// Both boxes are read at each paint, so their handler only needs to ask for an update. Autoscale
// is not among the options, as it travels in the model.
void WindowOrient::Canvas1_Paint(QPainter& g) {
    PaintingScope scope;
    QPainterSurface surface(g);
    OrientPreviewOptions options;
    options.cellVectors = CheckBox1->isChecked();
    options.labels = CheckBox2->isChecked();
    DrawOrientPreview(model(), surface, options);
}

OVALYX_REGISTER_TOOL_WINDOW(ToolWindow::Orient, WindowOrient)

}  // namespace ovalyx
