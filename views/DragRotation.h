// Turning the structure by dragging on a drawing canvas (the plot, the key
// and the orientation preview). Nothing moves while the button is down: the
// press is remembered in the model (DragStartX, DragStartY, DragShiftKey),
// and the release turns Orientation once and asks every open drawing to
// repaint, plot first, then key, then preview.
//
// A canvas of width W and height H turns a drag across its whole width or
// height into a quarter turn. Coordinates are canvas points, x to the right
// and y downward from the canvas's top left corner; a release outside the
// canvas counts with the coordinates it has there.
#pragma once

#include <QImage>
#include <QObject>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

#include "core/Model.h"

class QPainter;

namespace ovalyx {

// One turn about a view axis (1 screen x, 2 screen y, 3 viewing axis), in
// radians, as RotateOrientation takes it.
struct DragTurn {
    std::int64_t axis = 0;
    float angle = 0.0f;
    friend bool operator==(const DragTurn&, const DragTurn&) = default;
};

// The turns of one release, in the order they are made.
struct DragTurns {
    std::int64_t count = 0;
    std::array<DragTurn, 2> turn{};
};

// Remembers a press at (x, y), with or without Shift.
void DragRotationPress(Model& m, std::int64_t x, std::int64_t y, bool shift);

// The turns of a release at (x, y) on a canvas of width x height points,
// from the press remembered in m. Each angle is difference / size x pi / 2
// in double precision, handed over as float.
// Without Shift: about axis 2 by the horizontal drag, then about axis 1 by
// the vertical drag (upward positive); a component that did not move gives
// no turn. With Shift: two turns about axis 3, each signed by the half of
// the canvas the drag lies in, so a drag clockwise about the centre turns
// one way; both are made even when an angle is 0.
// A canvas without width or height turns nothing (a quotient by zero would
// fill Orientation with infinities).
DragTurns DragRotationTurns(const Model& m, std::int64_t x, std::int64_t y, double width, double height);

// A release: makes the turns of DragRotationTurns. Does not repaint.
void DragRotationRelease(Model& m, std::int64_t x, std::int64_t y, double width, double height);

// Makes a canvas widget turn the view by dragging: a left-button press
// (a double click counts as a press) is remembered with the Shift state of
// that moment; the release, which Qt delivers to the same canvas, turns the
// view with the canvas's own size and then asks the open drawings to
// repaint through m.repaint(), also when nothing turned. Owned by the
// canvas; the model must outlive it.
class DragRotation final : public QObject {
public:
    DragRotation(Model& m, QWidget* canvas);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Model& model_;
    QWidget* canvas_;
    bool pressed_ = false;
};

// A drawing canvas: paints through `paint` on top of an optional backdrop
// picture (shown at its top left corner beneath whatever is painted), turns
// the view by dragging, and takes no keyboard focus.
class DragCanvas final : public QWidget {
public:
    DragCanvas(Model& m, QWidget* parent);

    std::function<void(QPainter&)> paint;
    void setBackdrop(const QImage& picture) { backdrop_ = picture; }
    const QImage& backdrop() const { return backdrop_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage backdrop_;
};

}  // namespace ovalyx
