// The key window "Key": the key picture (one labelled sample ellipsoid for
// each atom style and colour in use) on Canvas1, drawn afresh from the model
// at each paint, with buttons to repaint every open drawing, print, export
// and rescale.
#pragma once

#include "app/ToolWindowBase.h"

class QLabel;
class QPainter;
class QPushButton;

namespace ovalyx {

class DragCanvas;

class WindowKey final : public ToolWindowBase {
    Q_OBJECT
public:
    explicit WindowKey(App& app);

    QPushButton* PushButton5;  // "Adjust Scale"
    QPushButton* PushButton2;  // "Close"
    QPushButton* PushButton1;  // "Key", the default button
    QPushButton* PushButton4;  // "Print Key"
    QPushButton* PushButton3;  // "Export Key"
    QLabel* StaticText1;
    DragCanvas* Canvas1;

    // Sets the open flag and places the window against the main window's
    // right edge (never past the first screen's right edge), at its top.
    void Event_Opening() override;
    void repaintDrawing() override;

    // The canvas fills the window below 85; the hint moves up into the
    // button row once the window is 501 or wider.
    void Event_Resized();

    void Canvas1_Paint(QPainter& painter);
    void PushButton1_Pressed();
    void PushButton4_Pressed();
    void PushButton3_Pressed();
    void PushButton5_Pressed();
    void PushButton2_Pressed();

protected:
    void resizeEvent(QResizeEvent* event) override;
};

inline constexpr int KeyDesignedWidth = 256;
inline constexpr int KeyDesignedHeight = 600;

}  // namespace ovalyx
