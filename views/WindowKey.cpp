/*
 * Builds the key window from a single button table that also drives its layout, and draws the key
 * from the model at every paint. Painting here returns nothing to report, so there is no flag to
 * carry from a command to the next paint. The Key and Print Key buttons ask the model's repaint
 * service to refresh the open drawings instead of updating only this canvas. The final resize in
 * the constructor needs every control to exist, because the layout moves them all.
 */
#include "views/WindowKey.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <algorithm>

#include "app/App.h"
#include "app/QtSeams.h"
#include "app/Window1.h"
#include "plot/KeyPlot.h"
#include "render/QPainterSurface.h"
#include "views/DragRotation.h"
#include "views/PlotPrinting.h"

namespace ovalyx {

namespace {

// One row both creates a button in the constructor and places it again in Event_Resized, so
// position and size are written once. A new row still needs its own connect call and its place in
// the tab order.
struct ButtonPlace {
    QPushButton* WindowKey::*button;
    const char* name;
    const char* caption;
    int left, top, width;
};
// Two rows of buttons, at 6 and at 35. Positions are those for the designed width of 256.
constexpr ButtonPlace Buttons[] = {
    {&WindowKey::PushButton5, "PushButton5", "Adjust Scale", 9, 6, 95},
    {&WindowKey::PushButton2, "PushButton2", "Close", 115, 6, 58},
    {&WindowKey::PushButton1, "PushButton1", "Key", 183, 6, 65},
    {&WindowKey::PushButton4, "PushButton4", "Print Key", 9, 35, 101},
    {&WindowKey::PushButton3, "PushButton3", "Export Key", 138, 35, 110},
};

// Leaves room for what stands above the canvas: the second button row ends at 35 + 20 = 55 and the
// hint, in its low position, at 62 + 20 = 82.
constexpr int CanvasTop = 85;

}  // namespace

WindowKey::WindowKey(App& app) : ToolWindowBase(app, ToolWindow::Key) {
    setObjectName(QStringLiteral("WindowKey"));
    setWindowTitle(QStringLiteral("Key"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    // The minimum width equals the designed width, so the right-anchored buttons never move left
    // of their table positions.
    setMinimumSize(256, 64);
    setMaximumSize(32000, 32000);

    for (const ButtonPlace& place : Buttons) {
        auto* button = new QPushButton(QString::fromUtf8(place.caption), this);
        button->setObjectName(QString::fromLatin1(place.name));
        button->setGeometry(place.left, place.top, place.width, 20);
        // Fills the member named by the row. The lines after the loop use all five pointers, so
        // each button needs its row in the table.
        this->*place.button = button;
    }
    PushButton1->setDefault(true);

    StaticText1 = new QLabel(QStringLiteral("Drag or shift-drag or Orient to rotate."), this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setWordWrap(true);
    StaticText1->setGeometry(5, 62, 247, 20);
    QPalette black = StaticText1->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    StaticText1->setPalette(black);

    Canvas1 = new DragCanvas(model(), this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    // A starting size only; the layout at the designed height makes the canvas 600 - 85 = 515
    // high.
    Canvas1->setGeometry(0, CanvasTop, 256, 532);
    Canvas1->paint = [this](QPainter& painter) { Canvas1_Paint(painter); };

    setTabOrder(PushButton5, PushButton2);
    setTabOrder(PushButton2, PushButton1);
    setTabOrder(PushButton1, PushButton4);
    setTabOrder(PushButton4, PushButton3);

    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Pressed(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Pressed(); });
    connect(PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Pressed(); });
    connect(PushButton4, &QPushButton::clicked, this, [this] { PushButton4_Pressed(); });
    connect(PushButton5, &QPushButton::clicked, this, [this] { PushButton5_Pressed(); });
    // Sized last: the layout of a resize needs the controls.
    resize(KeyDesignedWidth, KeyDesignedHeight);
}

// The smaller of two left edges wins. With a screen 1920 wide and this window at 256 the limit is
// 1664: a main window at 100 and 800 wide puts the key at 900, one at 1000 would give 1800 and so
// gets 1664.
void WindowKey::Event_Opening() {
    setOpenFlag(true);
    const Window1& main = app().mainWindow();
    move(std::min(main.Left() + main.Width(), FirstScreenWidth() - width()), main.Top());
}

void WindowKey::repaintDrawing() { Canvas1->update(); }

void WindowKey::resizeEvent(QResizeEvent* event) {
    ToolWindowBase::resizeEvent(event);
    Event_Resized();
}

// Runs at every resize and derives each position from the table and the current width, never from
// where a control stands now, so repeated resizing adds up no drift. PushButton5 sits at 9 when
// the window is 256 wide and at 500 - 247 = 253 when it is 500 wide.
void WindowKey::Event_Resized() {
    const int w = width();
    Canvas1->setGeometry(0, CanvasTop, w, height() - CanvasTop);
    // Buttons are anchored right: they keep their designed distance from the right edge.
    for (const ButtonPlace& place : Buttons)
        (this->*place.button)->move(w - (KeyDesignedWidth - place.left), place.top);
    // The hint spans 5 to 252. At a width of 501 the leftmost buttons start at 254, so it fits
    // beside them; in a narrower window it goes below both rows.
    StaticText1->move(StaticText1->x(), w < 501 ? 62 : 6);
}

// The pen width is read from the model at each paint and must be set before the drawing starts, so
// a changed line width shows at the next repaint.
void WindowKey::Canvas1_Paint(QPainter& painter) {
    PaintingScope painting;
    QPainterSurface g(painter);
    g.setPenSize(model().LineWidth);
    DrawKeyPlot(model(), g);
}

void WindowKey::PushButton1_Pressed() { model().repaint().repaintOpenDrawings(); }

// Repaints the open drawings after PrintPlot returns, whatever came of the printing.
void WindowKey::PushButton4_Pressed() {
    PrintPlot(app(), KeyDrawingKind);
    model().repaint().repaintOpenDrawings();
}

void WindowKey::PushButton3_Pressed() { SavePlotPNG(app(), KeyDrawingKind); }

void WindowKey::PushButton5_Pressed() { app().registry().show(ToolWindow::Adjust); }

void WindowKey::PushButton2_Pressed() { closeWindow(); }

OVALYX_REGISTER_TOOL_WINDOW(ToolWindow::Key, WindowKey)

}  // namespace ovalyx
