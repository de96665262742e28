// The orientation window "Orient": turns the view by a typed angle about a
// screen axis, by the best plane through the selected atoms or by two
// vectors, chooses the view origin, and shows the stick preview of the
// selected atoms on its canvas, which also turns the view by dragging.
// Every command acts at once on the shared view (Orientation, ViewOrigin,
// AutoScale) and repaints only the preview.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

#include "app/ToolWindowBase.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ovalyx {

// The preview canvas: paints through the window's paint handler; takes no
// focus.
class OrientPreviewCanvas final : public QWidget {
public:
    explicit OrientPreviewCanvas(QWidget* parent);
    std::function<void(QPainter&)> paintHandler;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The small arrow beside the degree field that shows the sign of the turn:
// facing 0 (design, pointing up) or 1 (pointing down). A press calls
// mouseDownHandler(x, y); the press is claimed only when it returns true.
class OrientSignArrow final : public QWidget {
public:
    explicit OrientSignArrow(QWidget* parent);
    int facing() const { return facing_; }
    void setFacing(int facing);
    std::function<bool(int, int)> mouseDownHandler;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int facing_ = 0;
};

class WindowOrient final : public ToolWindowBase {
    Q_OBJECT
public:
    explicit WindowOrient(App& app);

    QPushButton* PushButton3;  // "Best Plane"
    QPushButton* PushButton4;  // "Vectors"
    QCheckBox* CheckBox2;      // "Label atoms"
    QCheckBox* CheckBox1;      // "Show unit cell vectors a, b, c at origin."
    QCheckBox* CheckBox3;      // "Autoscale"
    QLabel* StaticText1;
    QGroupBox* GroupBox3;      // "Origin Atom"
    QLineEdit* TextField2;     // origin atom code; 0: centre of the selected atoms
    QLabel* StaticText3;
    QGroupBox* GroupBox2;      // "Rotation Axis"
    QRadioButton* RadioButton3;  // x-rotation
    QRadioButton* RadioButton4;  // y-rotation
    QRadioButton* RadioButton5;  // z-rotation
    QLabel* StaticText5;
    QGroupBox* GroupBox1;      // "Degrees"
    QLineEdit* TextField1;     // angle in degrees
    QLabel* StaticText4;
    OrientSignArrow* PopupArrow1;
    QPushButton* PushButton1;  // "Rotate", the default button
    QPushButton* PushButton2;  // "Close"
    OrientPreviewCanvas* Canvas1 = nullptr;

    void Event_Opening() override;
    void Event_Closing() override;
    void Event_Resized();
    void repaintDrawing() override;

    void PushButton1_Pressed();  // Rotate
    void PushButton3_Pressed();  // Best Plane
    void PushButton4_Pressed();  // Vectors
    void CheckBox_ValueChanged();  // "Label atoms" and the cell vectors box
    void CheckBox3_ValueChanged();
    bool PopupArrow1_MouseDown(int x, int y);
    void Canvas1_Paint(QPainter& g);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The origin-atom field's code, or nothing after a message.
    std::optional<std::int64_t> originCode();
};

}  // namespace ovalyx
