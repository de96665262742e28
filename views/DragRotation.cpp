/*
 * Turns a left-button drag on a canvas into rotations of the model's orientation. The press stores
 * its position and Shift state in the Model; moves in between are not handled, and the release
 * works out at most two turns, applies them in order and asks for a repaint. A release is
 * therefore meaningful only after a press. DragCanvas attaches such a filter to itself and draws
 * its backdrop beneath the paint callback.
 */
#include "views/DragRotation.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "plot/ViewRotation.h"

namespace ovalyx {

namespace {

// difference / size x pi / 2, in this order, in double precision.
float QuarterTurns(std::int64_t difference, double size) {
    // A drag across the whole size is a quarter turn; 100 pixels of 400 give 0.25 x pi / 2, about
    // 0.393 radians.
    return static_cast<float>(static_cast<double>(difference) / size * 3.141592653589793 * 0.5);
}

}  // namespace

void DragRotationPress(Model& m, std::int64_t x, std::int64_t y, bool shift) {
    m.DragStartX = x;
    m.DragStartY = y;
    m.DragShiftKey = shift;
}

DragTurns DragRotationTurns(const Model& m, std::int64_t x, std::int64_t y, double width, double height) {
    DragTurns out;
    // Prevents a division by zero; the negated form also catches NaN. No turns are returned.
    if (!(width > 0.0) || !(height > 0.0)) return out;
    const std::int64_t x0 = m.DragStartX;
    const std::int64_t y0 = m.DragStartY;
    auto add = [&out](std::int64_t axis, float angle) { out.turn[static_cast<std::size_t>(out.count++)] = {axis, angle}; };
    if (!m.DragShiftKey) {
        if (x != x0) add(2, QuarterTurns(x - x0, width));
        // Screen y grows downwards, so the difference is reversed to make an upward drag positive.
        if (y != y0) add(1, QuarterTurns(y0 - y, height));
        return out;
    }
    // About the canvas centre: sums compared with the size are twice the
    // drag's mean, so a mean on the middle line counts as lower or right.
    add(3, static_cast<double>(y + y0) < height ? QuarterTurns(x - x0, width) : QuarterTurns(x0 - x, width));
    // Example on 400 x 300, from (100, 50) to (200, 60): 110 < 300 is the upper half, giving
    // +0.393; 300 < 400 is the left half, giving -10 / 300 of a quarter turn, about -0.052.
    add(3, static_cast<double>(x + x0) < width ? QuarterTurns(y0 - y, height) : QuarterTurns(y - y0, height));
    return out;
}

void DragRotationRelease(Model& m, std::int64_t x, std::int64_t y, double width, double height) {
    const DragTurns turns = DragRotationTurns(m, x, y, width, height);
    for (std::int64_t i = 0; i < turns.count; ++i) {
        const DragTurn& t = turns.turn[static_cast<std::size_t>(i)];
        RotateOrientation(m, t.axis, t.angle);
    }
}

DragRotation::DragRotation(Model& m, QWidget* canvas) : QObject(canvas), model_(m), canvas_(canvas) {
    // The canvas is also the parent, so the filter lives exactly as long as the canvas needs it.
    canvas->installEventFilter(this);
}

bool DragRotation::eventFilter(QObject* watched, QEvent* event) {
    if (watched != canvas_) return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        // Qt sends a double-click event in place of the second press, so a drag begun that way
        // needs it as its start.
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) return false;
            const QPoint p = mouse->position().toPoint();
            DragRotationPress(model_, p.x(), p.y(), mouse->modifiers().testFlag(Qt::ShiftModifier));
            pressed_ = true;
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Without a press seen here, the stored start would belong to an earlier drag.
            if (mouse->button() != Qt::LeftButton || !pressed_) return false;
            pressed_ = false;
            const QPoint p = mouse->position().toPoint();
            DragRotationRelease(model_, p.x(), p.y(), canvas_->width(), canvas_->height());
            model_.repaint().repaintOpenDrawings();
            return true;
        }
        default:
            return false;
    }
}

DragCanvas::DragCanvas(Model& m, QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    new DragRotation(m, this);
}

void DragCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!backdrop_.isNull()) painter.drawImage(0, 0, backdrop_);
    if (paint) paint(painter);
}

}  // namespace ovalyx
