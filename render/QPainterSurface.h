// The plot engine's drawing surface on a QPainter, so one drawing routine
// paints a widget, a QImage or a QPrinter page. Units are the device's
// pixels (or dots); fonts are sized in those pixels.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QLineF>
#include <QPoint>
#include <QRect>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "plot/DrawingSurface.h"

namespace ovalyx {

// The points of the polyline p[0..n) worth drawing: both ends, and every
// point without which some point since the last one kept would stray more
// than a tenth of a unit from the line drawn instead (at most 64 points are
// left out in a row). Small ellipses are drawn with many sub-pixel
// segments, which cost time but show nothing.
void KeepVisiblePoints(const QPointF* p, qsizetype n, std::vector<QPointF>& kept);

class QPainterSurface final : public DrawingSurface {
public:
    // A surface of the painter's device size. The painter must be active.
    // With `antialias` lines, fills and text are drawn antialiased. A
    // painter on a picture without a clip is clipped to its whole device
    // while the surface lives (it then draws thin lines faster).
    explicit QPainterSurface(QPainter& painter, bool antialias = true);
    // A surface of the given size (for a device whose drawable part is
    // smaller than the device, or a part of one).
    QPainterSurface(QPainter& painter, double width, double height, bool antialias = true);
    // Draws the lines still held back (see flush) and takes off the clip
    // the surface set.
    ~QPainterSurface() override;

    QPainterSurface(const QPainterSurface&) = delete;
    QPainterSurface& operator=(const QPainterSurface&) = delete;

    // Lines in a row with the same colour and pen are held back and lines
    // that continue one another are drawn as one polyline, leaving out the
    // points that lie within a tenth of a unit of it; lines in a row that
    // continue nothing are drawn together. Any other operation draws them
    // first, so the order of drawing is kept. Call flush before using the
    // painter directly while the surface lives: it also gives the painter
    // back the surface's pen and no brush.
    void flush();

    double width() const override { return width_; }
    double height() const override { return height_; }
    void setColor(Rgb color) override;
    void setPenSize(double size) override;
    double penSize() const override { return pen_.widthF(); }
    void fillRect(double x, double y, double w, double h) override;
    void drawLine(double x1, double y1, double x2, double y2) override;
    void drawPolyline(std::span<const SurfaceLinePoint> points) override;
    void fillPolygon(std::span<const SurfacePoint> points) override;
    void setFont(const std::string& families, double size) override;
    double textWidth(const std::string& text) const override;
    double textHeight() const override;
    void drawText(const std::string& text, double x, double y) override;

private:
    void drawHeldLines();
    // Gives the painter the surface's pen if it has another one.
    void usePen();
    // Clips the painter to its whole device where that speeds up its lines
    // without changing them, and takes the clip off where it would.
    void useClip();
    // Metrics of the painter's current font, measured again only when it
    // changes.
    const QFontMetricsF& metrics() const;

    QPainter& painter_;
    double width_;
    double height_;
    // The painter's clip is the surface's own, the whole device, while
    // clipped_; taken off again at the end.
    bool canClip_ = false;
    bool clipped_ = false;
    QRect deviceRect_;
    // The painter's pen, brush and font change only when they must: a fill
    // sets no pen and its colour as brush, lines and text set the pen again.
    QPen pen_;
    enum class PainterPen { Surface, None, Other };  // pen_, Qt::NoPen, an older pen
    PainterPen painterPen_ = PainterPen::Surface;
    std::optional<QColor> brush_;  // the painter's brush while it is a fill's
    mutable QFont metricsFont_;
    mutable std::optional<QFontMetricsF> metrics_;
    mutable std::unordered_map<std::string, double> widths_;  // of texts in metricsFont_
    // Reused, so drawing allocates only when a drawing outgrows them.
    std::vector<QPoint> polygon_;
    std::vector<QPointF> points_;  // held-back lines as runs of connected points
    std::vector<std::size_t> runs_;  // points per run
    bool runOpen_ = false;           // a line may continue the last run
    std::vector<QPointF> kept_;    // the points of a run that are drawn
    std::vector<QLineF> lines_;    // runs of two points in a row
};

}  // namespace ovalyx
