#include "render/QPainterSurface.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPaintDevice>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ovalyx {

namespace {

// A polyline point is left out when it lies this close (in surface units)
// to the line drawn instead; far below what a pixel or a printer dot shows.
constexpr double Tolerance = 0.1;
// Points left out in a row at most, which bounds the work per point.
constexpr qsizetype MaxLeftOut = 64;

double SquaredDistanceToSegment(QPointF q, QPointF a, QPointF b) {
    const QPointF d = b - a, e = q - a;
    const double len2 = QPointF::dotProduct(d, d);
    if (len2 <= 0.0) return QPointF::dotProduct(e, e);
    const double t = std::clamp(QPointF::dotProduct(e, d) / len2, 0.0, 1.0);
    const QPointF f = e - d * t;
    return QPointF::dotProduct(f, f);
}

// The points of a polyline p[0..n) worth drawing: both ends, and every
// point without which some point since the last one kept would stray more
// than Tolerance from the line. Small ellipses are drawn with many
// sub-pixel segments, which cost time but show nothing.
void KeepVisiblePoints(const QPointF* p, qsizetype n, QList<QPointF>& kept) {
    kept.clear();
    kept.append(p[0]);
    qsizetype anchor = 0;
    for (qsizetype i = 1; i + 1 < n; ++i) {
        bool fits = i - anchor <= MaxLeftOut;
        for (qsizetype k = anchor + 1; k <= i && fits; ++k)
            fits = SquaredDistanceToSegment(p[k], p[anchor], p[i + 1]) <= Tolerance * Tolerance;
        if (!fits) {
            kept.append(p[i]);
            anchor = i;
        }
    }
    kept.append(p[n - 1]);
}

int DeviceCoordinate(std::int64_t v) {
    constexpr std::int64_t lo = std::numeric_limits<int>::min();
    constexpr std::int64_t hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(v, lo, hi));
}

QStringList FamilyList(const std::string& families) {
    QStringList out;
    for (const QString& f : QString::fromUtf8(families).split(u',', Qt::SkipEmptyParts)) {
        const QString name = f.trimmed();
        if (!name.isEmpty()) out << name;
    }
    return out;
}

}  // namespace

QPainterSurface::QPainterSurface(QPainter& painter, bool antialias)
    : QPainterSurface(painter, painter.device() ? painter.device()->width() : 0.0,
                      painter.device() ? painter.device()->height() : 0.0, antialias) {}

QPainterSurface::QPainterSurface(QPainter& painter, double width, double height, bool antialias)
    : painter_(painter), width_(width), height_(height) {
    painter_.setRenderHint(QPainter::Antialiasing, antialias);
    painter_.setRenderHint(QPainter::TextAntialiasing, antialias);
    painter_.setBrush(Qt::NoBrush);
    penSize_ = painter_.pen().widthF();
    color_ = painter_.pen().color();
    applyPen();
}

QPainterSurface::~QPainterSurface() { flush(); }

void QPainterSurface::flush() {
    if (points_.isEmpty()) return;
    const QPointF* p = points_.constData();
    for (qsizetype n : runs_) {
        if (n == 2) {
            painter_.drawLine(p[0], p[1]);
        } else {
            KeepVisiblePoints(p, n, kept_);
            painter_.drawPolyline(kept_.constData(), static_cast<int>(kept_.size()));
        }
        p += n;
    }
    points_.clear();  // both keep their capacity
    runs_.clear();
}

void QPainterSurface::applyPen() {
    flush();
    QPen pen(color_);
    pen.setWidthF(penSize_);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter_.setPen(pen);
}

void QPainterSurface::setColor(Rgb color) {
    color_ = QColor(color.r, color.g, color.b);
    applyPen();
}

void QPainterSurface::setPenSize(double size) {
    penSize_ = std::isfinite(size) && size > 0.0 ? size : 0.0;  // 0: the thinnest line the device draws
    applyPen();
}

void QPainterSurface::fillRect(double x, double y, double w, double h) {
    flush();
    painter_.fillRect(QRectF(x, y, w, h), color_);
}

void QPainterSurface::drawLine(double x1, double y1, double x2, double y2) {
    // A line that starts where the last one ended continues its run.
    if (!runs_.isEmpty() && points_.last() == QPointF(x1, y1)) {
        points_.append(QPointF(x2, y2));
        ++runs_.last();
        return;
    }
    points_.append(QPointF(x1, y1));
    points_.append(QPointF(x2, y2));
    runs_.append(2);
}

void QPainterSurface::fillPolygon(std::span<const SurfacePoint> points) {
    flush();
    if (points.empty()) return;
    polygon_.resize(static_cast<qsizetype>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i)
        polygon_[static_cast<qsizetype>(i)] = QPoint(DeviceCoordinate(points[i].x), DeviceCoordinate(points[i].y));
    painter_.save();
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(color_);
    painter_.drawPolygon(polygon_, Qt::WindingFill);
    painter_.restore();
}

void QPainterSurface::setFont(const std::string& families, double size) {
    flush();
    QFont font = painter_.font();
    const QStringList list = FamilyList(families);
    if (!list.isEmpty()) font.setFamilies(list);
    const double px = std::isfinite(size) ? std::round(size) : 1.0;
    font.setPixelSize(static_cast<int>(std::clamp(px, 1.0, 100000.0)));
    painter_.setFont(font);
}

const QFontMetricsF& QPainterSurface::metrics() const {
    // The caller may also have set the painter's font directly.
    if (!metrics_ || metricsFont_ != painter_.font()) {
        metricsFont_ = painter_.font();
        metrics_.emplace(metricsFont_, painter_.device());
    }
    return *metrics_;
}

double QPainterSurface::textWidth(const std::string& text) const {
    return metrics().horizontalAdvance(QString::fromUtf8(text));
}

double QPainterSurface::textHeight() const { return metrics().height(); }

void QPainterSurface::drawText(const std::string& text, double x, double y) {
    flush();
    painter_.drawText(QPointF(x, y), QString::fromUtf8(text));
}

}  // namespace ovalyx
