// The plot window "Graph": the thermal-ellipsoid plot of the selected atoms
// on Canvas1, the four options the plot reads at every drawing (names,
// codes, perspective, stereo pair), a box that shows the stereo alignment
// picture instead, and buttons to repaint, print, export and rescale.
//
// Everything shown is recomputed from the model at each paint. The window's
// width and height (its content, toolbar included) are what the picture
// export multiplies and what the size presets set.
#pragma once

#include "app/ToolWindowBase.h"
#include "plot/StructurePlot.h"

class QCheckBox;
class QLabel;
class QPainter;
class QPushButton;

namespace ovalyx {

class DragCanvas;

class WindowGraph final : public ToolWindowBase {
    Q_OBJECT
public:
    explicit WindowGraph(App& app);

    DragCanvas* Canvas1;
    QCheckBox* CheckBox1;  // "Name"
    QCheckBox* CheckBox4;  // "Code"
    QCheckBox* CheckBox2;  // "Perspective"
    QCheckBox* CheckBox3;  // "Stereo pair"
    QCheckBox* CheckBox5;  // alignment picture instead of the plot
    QLabel* StaticText1;
    QPushButton* PushButton5;  // "Adjust Scale"
    QPushButton* PushButton4;  // "Print Picture"
    QPushButton* PushButton3;  // "Export Picture"
    QPushButton* PushButton2;  // "Close"
    QPushButton* PushButton1;  // "Graph", the default button

    // Sets the open flag, places the window 10 right of and 80 below the
    // main window's top left corner and gives it its preset size.
    void Event_Opening() override;
    void repaintDrawing() override;

    // What a drawing has to tell ("Maximum number of bonds exceeded.") is
    // told once per command that draws: the opening, Graph and the boxes,
    // and a repaint asked for by a command report after their first paint,
    // once painting is over; a repaint of the system's own (exposure,
    // resizing by hand) tells nothing. A command whose printed or exported
    // drawing has told it already calls this, so the screen says it no
    // second time.
    void skipDrawingReport() { reportDue_ = false; }

    // The toolbar for the current size: one row above the canvas when the
    // window is wider than 749, else the buttons in a second row.
    void Event_Resized();

    // The options the plot reads from the four boxes.
    StructurePlotOptions plotOptions() const;

    void Canvas1_Paint(QPainter& painter);
    void PushButton1_Pressed();  // also every box's change
    void PushButton3_Pressed();
    void PushButton4_Pressed();
    void PushButton5_Pressed();
    void PushButton2_Pressed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // A command asks for a drawing: the next paint reports.
    void drawForCommand();

    bool reportDue_ = false;
};

// Designed size of the plot window, in points.
inline constexpr int GraphDesignedWidth = 800;
inline constexpr int GraphDesignedHeight = 600;

}  // namespace ovalyx
