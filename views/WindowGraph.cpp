/*
 * Builds the window's controls once and then works through Canvas1, whose paint callback draws the
 * model straight onto the screen. A command (a box, the Graph button, a repaint from outside) sets
 * reportDue_ and asks the canvas for an update; the paint that follows reads the boxes, draws, and
 * takes the flag back. Anything the plot has to tell is queued until the event loop runs again.
 * Resizing runs through one layout routine, which places the canvas, the hint and the five
 * buttons.
 */
#include "views/WindowGraph.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>

#include "app/App.h"
#include "app/Pictures.h"
#include "app/QtSeams.h"
#include "app/Window1.h"
#include "render/QPainterSurface.h"
#include "views/DragRotation.h"
#include "views/PlotPrinting.h"

namespace ovalyx {

namespace {

// Makes a box of fixed height 20, owned by its parent, so the caller keeps only a plain pointer.
QCheckBox* MakeBox(QWidget* parent, const char* name, const char* caption, int left, int top, int width) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(left, top, width, 20);
    return box;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, int left, int width) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left, 4, width, 20);
    return button;
}

// Right-anchored controls keep their designed distance from the right edge.
void KeepRightDistance(QWidget* control, int designedLeft, int windowWidth, int top) {
    // A button designed at 334 keeps 800 - 334 = 466 between its left side and the window's right
    // edge: in a window 900 wide it goes to 434, at 800 it stands at 334 again.
    control->move(windowWidth - (GraphDesignedWidth - designedLeft), top);
}

// The button is a pointer to member, so one constant table serves whichever window is being laid
// out; this->*button picks that window's own button.
struct ButtonPlace {
    int designedLeft;
    QPushButton* WindowGraph::*button;
};
// The left positions repeat those given to MakeButton in the constructor. Change them together, or
// a button jumps at the first layout.
constexpr ButtonPlace Buttons[] = {
    {334, &WindowGraph::PushButton5}, {435, &WindowGraph::PushButton4}, {542, &WindowGraph::PushButton3},
    {661, &WindowGraph::PushButton2}, {728, &WindowGraph::PushButton1},
};

}  // namespace

WindowGraph::WindowGraph(App& app) : ToolWindowBase(app, ToolWindow::Graph) {
    setObjectName(QStringLiteral("WindowGraph"));
    setWindowTitle(QStringLiteral("Graph"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setMinimumSize(64, 64);

    Canvas1 = new DragCanvas(model(), this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(0, 40, 800, 560);
    Canvas1->setBackdrop(VodOzudAlignmentImage());
    // The picture is drawn by this window, not by the canvas: each call comes back to
    // Canvas1_Paint with the painter the canvas supplies.
    Canvas1->paint = [this](QPainter& painter) { Canvas1_Paint(painter); };

    CheckBox1 = MakeBox(this, "CheckBox1", "Name", 6, 0, 79);
    CheckBox4 = MakeBox(this, "CheckBox4", "Code", 6, 18, 79);
    CheckBox2 = MakeBox(this, "CheckBox2", "Perspective", 89, 0, 108);
    CheckBox3 = MakeBox(this, "CheckBox3", "Stereo pair", 204, 0, 99);
    CheckBox5 = MakeBox(this, "CheckBox5", "", 300, 0, 19);

    StaticText1 = new QLabel(QStringLiteral("Drag or shift-drag or Orient to rotate."), this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setWordWrap(true);
    StaticText1->setGeometry(91, 20, 286, 20);
    // Works on a copy of the label's palette, so only this label gets black text in place of the
    // theme's colour.
    QPalette black = StaticText1->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    StaticText1->setPalette(black);

    PushButton5 = MakeButton(this, "PushButton5", "Adjust Scale", 334, 95);
    PushButton4 = MakeButton(this, "PushButton4", "Print Picture", 435, 101);
    PushButton3 = MakeButton(this, "PushButton3", "Export Picture", 542, 110);
    PushButton2 = MakeButton(this, "PushButton2", "Close", 661, 58);
    PushButton1 = MakeButton(this, "PushButton1", "Graph", 728, 65);
    PushButton1->setDefault(true);

    // Tab order follows this list, not the order of creation. The label is in the chain but takes
    // no focus by default, so Tab passes over it.
    QWidget* order[] = {CheckBox1,   CheckBox4,   CheckBox2,   StaticText1, CheckBox3, CheckBox5,
                        PushButton5, PushButton4, PushButton3, PushButton2, PushButton1};
    // Links neighbours: the 11 entries give 10 calls, and the bound i + 1 keeps order[i + 1]
    // inside the array.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);

    // toggled also fires when code changes a box, so a change made with setChecked redraws just as
    // a click does.
    for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5})
        connect(box, &QCheckBox::toggled, this, [this] { PushButton1_Pressed(); });
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Pressed(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Pressed(); });
    connect(PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Pressed(); });
    connect(PushButton4, &QPushButton::clicked, this, [this] { PushButton4_Pressed(); });
    connect(PushButton5, &QPushButton::clicked, this, [this] { PushButton5_Pressed(); });
    // Sized last: the layout of a resize needs the controls.
    resize(GraphDesignedWidth, GraphDesignedHeight);
}

// Sets reportDue_ directly instead of calling drawForCommand, since showing the window brings a
// paint of its own.
void WindowGraph::Event_Opening() {
    setOpenFlag(true);
    const Window1& main = app().mainWindow();
    move(main.Left() + 10, main.Top() + 80);
    ApplyGraphWindowSize(model(), *this);
    reportDue_ = true;
}

// update() only schedules a paint, and Qt merges requests that come close together. The flag must
// therefore outlast this call; several commands before one paint give one report.
void WindowGraph::drawForCommand() {
    reportDue_ = true;
    Canvas1->update();
}

void WindowGraph::repaintDrawing() { drawForCommand(); }

// Called by Qt after the size has changed, so the layout reads the new width() and height().
void WindowGraph::resizeEvent(QResizeEvent* event) {
    ToolWindowBase::resizeEvent(event);
    Event_Resized();
}

// Lays out by width alone. At 800 by 600 the canvas starts at 39 and is 561 high, with the buttons
// at 2; at 749 wide it starts at 64, with the buttons at 23 and the hint at 45. The minimum window
// height of 64 equals the larger canvas top, so the canvas height never falls below 0.
void WindowGraph::Event_Resized() {
    const int w = width();
    const int h = height();
    const bool oneRow = w > 749;
    const int canvasTop = oneRow ? 39 : 64;
    const int buttonTop = oneRow ? 2 : 23;
    Canvas1->setGeometry(0, canvasTop, w, h - canvasTop);
    for (const ButtonPlace& place : Buttons) KeepRightDistance(this->*place.button, place.designedLeft, w, buttonTop);
    StaticText1->move(StaticText1->x(), oneRow ? 20 : 45);
}

// CheckBox5 has no option here, because Canvas1_Paint returns on it before any plot is drawn.
StructurePlotOptions WindowGraph::plotOptions() const {
    StructurePlotOptions options;
    options.names = CheckBox1->isChecked();
    options.perspective = CheckBox2->isChecked();
    options.stereoPair = CheckBox3->isChecked();
    options.codes = CheckBox4->isChecked();
    return options;
}

void WindowGraph::Canvas1_Paint(QPainter& painter) {
    PaintingScope painting;
    // The flag is taken and cleared before the early return below, so a paint that shows only the
    // alignment picture uses up the report too, and a later system repaint stays silent.
    const bool report = reportDue_;
    reportDue_ = false;
    if (CheckBox5->isChecked()) return;  // the backdrop shows the alignment picture
    Model& m = model();
    // Declared outside the inner block because it outlives the surface. The queued call below
    // takes its own copy, and with this window as its context Qt drops the call if the window is
    // destroyed first.
    StructurePlotOutcome outcome;
    {
        // The surface wraps the painter only for this block and is gone before a message is
        // queued.
        QPainterSurface g(painter);
        g.setPenSize(m.LineWidth);
        outcome = DrawStructurePlot(m, g, plotOptions());
    }
    // No message box inside a paint: told once painting is over.
    if (report && outcome.bondListFullPanels > 0)
        QMetaObject::invokeMethod(
            this, [this, outcome] { ShowStructurePlotMessages(model(), outcome); }, Qt::QueuedConnection);
}

void WindowGraph::PushButton1_Pressed() { drawForCommand(); }

void WindowGraph::PushButton3_Pressed() { SavePlotPNG(app(), PlotDrawingKind); }

// Uses a plain update() rather than drawForCommand, so the repaint after printing does not itself
// ask for a report.
void WindowGraph::PushButton4_Pressed() {
    PrintPlot(app(), PlotDrawingKind);
    Canvas1->update();
}

void WindowGraph::PushButton5_Pressed() { app().registry().show(ToolWindow::Adjust); }

void WindowGraph::PushButton2_Pressed() { closeWindow(); }

OVALYX_REGISTER_TOOL_WINDOW(ToolWindow::Graph, WindowGraph)

}  // namespace ovalyx
