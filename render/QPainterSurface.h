// The plot engine's drawing surface on a QPainter, so one drawing routine
// paints a widget, a QImage or a QPrinter page. Units are the device's
// pixels (or dots); fonts are sized in those pixels.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QPolygon>

#include "plot/DrawingSurface.h"

namespace ovalyx {

class QPainterSurface final : public DrawingSurface {
public:
    // A surface of the painter's device size. The painter must be active.
    // With `antialias` lines, fills and text are drawn antialiased.
    explicit QPainterSurface(QPainter& painter, bool antialias = true);
    // A surface of the given size (for a device whose drawable part is
    // smaller than the device, or a part of one).
    QPainterSurface(QPainter& painter, double width, double height, bool antialias = true);

    double width() const override { return width_; }
    double height() const override { return height_; }
    void setColor(Rgb color) override;
    void setPenSize(double size) override;
    void fillRect(double x, double y, double w, double h) override;
    void drawLine(double x1, double y1, double x2, double y2) override;
    void fillPolygon(std::span<const SurfacePoint> points) override;
    void setFont(const std::string& families, double size) override;
    double textWidth(const std::string& text) const override;
    double textHeight() const override;
    void drawText(const std::string& text, double x, double y) override;

private:
    void applyPen();

    QPainter& painter_;
    double width_;
    double height_;
    QColor color_{Qt::black};
    double penSize_ = 1.0;
    QPolygon polygon_;  // reused, so filling allocates only when a polygon outgrows it
};

}  // namespace ovalyx
