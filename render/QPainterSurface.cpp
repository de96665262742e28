#include "render/QPainterSurface.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QRect>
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
// Text widths kept at most, per font.
constexpr std::size_t MaxKeptWidths = 4096;

// Squared distance of e from the line 0 - d (d of squared length len2),
// clamped to its ends; from its point for a line of no length (a length
// that is not a number counts as a line). This rounding decides which
// points are kept; the quick test below only ever agrees with it.
double SegmentDistance2(double ex, double ey, double dx, double dy, double len2) {
    if (!(len2 <= 0.0)) {
        const double t = std::clamp((ex * dx + ey * dy) / len2, 0.0, 1.0);
        ex -= dx * t;
        ey -= dy * t;
    }
    return ex * ex + ey * ey;
}

// Offsets and lengths up to this size leave SegmentDistance2 within far
// less than Margin of the true distance (its rounding errors stay below
// 1e-8 square units), so outside the band Tolerance^2 +- Margin the quick,
// division-free test decides as SegmentDistance2 would.
constexpr double QuickMaxOffset = 1.0e6;
constexpr double QuickMinLength2 = 1.0e-8;
constexpr double Margin = 1.0e-6;

// Whether points lie within Tolerance of the line 0 - d, as
// SegmentDistance2 decides it; what depends on the line alone is worked
// out once.
class ToleranceTest {
public:
    ToleranceTest(double dx, double dy) : dx_(dx), dy_(dy), len2_(dx * dx + dy * dy) {
        quickLine_ = std::abs(dx) <= QuickMaxOffset && std::abs(dy) <= QuickMaxOffset && len2_ >= QuickMinLength2;
        crossIn_ = (Tol2 - Margin) * len2_;
        crossOut_ = (Tol2 + Margin) * len2_;
    }

    bool within(double ex, double ey) const {
        if (quickLine_ && std::abs(ex) <= QuickMaxOffset && std::abs(ey) <= QuickMaxOffset) {
            const double dot = ex * dx_ + ey * dy_;
            if (dot <= 0.0) {
                const double d2 = ex * ex + ey * ey;
                if (d2 <= Tol2 - Margin) return true;
                if (d2 >= Tol2 + Margin) return false;
            } else if (dot >= len2_) {
                const double fx = ex - dx_, fy = ey - dy_;
                const double d2 = fx * fx + fy * fy;
                if (d2 <= Tol2 - Margin) return true;
                if (d2 >= Tol2 + Margin) return false;
            } else {
                // Distance from the line through the ends: cross^2 / len2.
                const double cross = ex * dy_ - ey * dx_;
                const double c2 = cross * cross;
                if (c2 <= crossIn_) return true;
                if (c2 >= crossOut_) return false;
            }
        }
        return SegmentDistance2(ex, ey, dx_, dy_, len2_) <= Tol2;
    }

private:
    static constexpr double Tol2 = Tolerance * Tolerance;
    double dx_, dy_, len2_;
    bool quickLine_;
    double crossIn_, crossOut_;
};

}  // namespace

void KeepVisiblePoints(const QPointF* p, qsizetype n, std::vector<QPointF>& kept) {
    kept.clear();
    if (n <= 0) return;
    kept.push_back(p[0]);
    if (n == 1) return;
    qsizetype anchor = 0;
    for (qsizetype i = 1; i + 1 < n; ++i) {
        const double ax = p[anchor].x(), ay = p[anchor].y();
        const ToleranceTest test(p[i + 1].x() - ax, p[i + 1].y() - ay);
        bool fits = i - anchor <= MaxLeftOut;
        for (qsizetype k = anchor + 1; k <= i && fits; ++k) fits = test.within(p[k].x() - ax, p[k].y() - ay);
        if (!fits) {
            kept.push_back(p[i]);
            anchor = i;
        }
    }
    kept.push_back(p[n - 1]);
}

namespace {

// Qt's solid fills run hand-vectorised AVX2 code (in the Qt 6 of Debian)
// that returns with the upper halves of the vector registers still in use.
// Until they are cleared, every SSE instruction of the plot engine that
// follows pays for it, and the engine runs up to half again slower. So the
// state is cleared after each call that may paint, on CPUs that have it at
// all; the instruction lives in a function of its own built for AVX, so
// the rest of the program keeps the build's instruction set.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
__attribute__((target("avx"), noinline)) void ZeroUpperHalves() { __builtin_ia32_vzeroupper(); }

void ClearUpperVectorState() {
    static const bool hasAvx = __builtin_cpu_supports("avx");
    if (hasAvx) ZeroUpperHalves();
}
#else
void ClearUpperVectorState() {}
#endif

// QPointF's own (fuzzy) comparison, answered quickly for the usual case of
// a line starting exactly where the one before ended (equal finite points
// are equal to it too; infinities are not).
bool SamePoint(QPointF a, QPointF b) {
    if (a.x() == b.x() && a.y() == b.y() && std::isfinite(a.x() + a.y())) return true;
    return a == b;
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
    pen_ = QPen(painter_.pen().color());
    pen_.setWidthF(painter_.pen().widthF());
    pen_.setCapStyle(Qt::RoundCap);
    pen_.setJoinStyle(Qt::RoundJoin);
    painter_.setPen(pen_);

    // A picture painter without a clip of its own draws thin lines pixel by
    // pixel through its general span filler; with a clip rectangle it writes
    // them straight into the picture, several times faster. The clip is the
    // whole device, so nothing drawn is cut off.
    const QPaintDevice* device = painter_.device();
    canClip_ = device && !painter_.hasClipping() && painter_.paintEngine() &&
               painter_.paintEngine()->type() == QPaintEngine::Raster && painter_.combinedTransform().isIdentity();
    if (canClip_) deviceRect_ = QRect(0, 0, device->width(), device->height());
    useClip();
    // The caller may have painted just before (a background, say).
    ClearUpperVectorState();
}

void QPainterSurface::useClip() {
    // Lines thinner than a pixel (but not the thinnest, 0) come out a shade
    // different on that direct path, so they keep the general one.
    const double w = pen_.widthF();
    const bool clip = canClip_ && (w == 0.0 || w >= 1.0);
    if (clip == clipped_) return;
    if (clip)
        painter_.setClipRect(deviceRect_);
    else
        painter_.setClipping(false);
    clipped_ = clip;
}

QPainterSurface::~QPainterSurface() {
    flush();
    if (clipped_) painter_.setClipping(false);
}

void QPainterSurface::flush() {
    drawHeldLines();
    usePen();
    if (brush_) {
        painter_.setBrush(Qt::NoBrush);
        brush_.reset();
    }
}

void QPainterSurface::usePen() {
    if (painterPen_ == PainterPen::Surface) return;
    painter_.setPen(pen_);
    painterPen_ = PainterPen::Surface;
}

void QPainterSurface::drawHeldLines() {
    if (points_.empty()) return;
    usePen();
    const bool thinPen = pen_.widthF() <= 1.0;
    const QPointF* p = points_.data();
    for (std::size_t r = 0; r < runs_.size();) {
        if (runs_[r] == 2 && thinPen) {
            // Thin lines in a row that continue nothing go in one call; each
            // is still drawn on its own. (A wider pen would draw them as one
            // outline, and their overlaps would look lighter.)
            lines_.clear();
            for (; r < runs_.size() && runs_[r] == 2; ++r, p += 2) lines_.emplace_back(p[0], p[1]);
            painter_.drawLines(lines_.data(), static_cast<int>(lines_.size()));
            ClearUpperVectorState();
        } else if (runs_[r] == 2) {
            painter_.drawLine(p[0], p[1]);
            ClearUpperVectorState();
            p += 2;
            ++r;
        } else {
            const auto n = static_cast<qsizetype>(runs_[r]);
            KeepVisiblePoints(p, n, kept_);
            painter_.drawPolyline(kept_.data(), static_cast<int>(kept_.size()));
            ClearUpperVectorState();
            p += n;
            ++r;
        }
    }
    points_.clear();  // all keep their capacity
    runs_.clear();
    runOpen_ = false;
}

void QPainterSurface::setColor(Rgb color) {
    const QColor c(color.r, color.g, color.b);
    runOpen_ = false;  // the next line starts a run of its own, as after any change
    if (c == pen_.color()) return;
    drawHeldLines();
    pen_.setColor(c);
    if (painterPen_ == PainterPen::Surface) painterPen_ = PainterPen::Other;
}

void QPainterSurface::setPenSize(double size) {
    size = std::isfinite(size) && size > 0.0 ? size : 0.0;  // 0: the thinnest line the device draws
    runOpen_ = false;
    if (size == pen_.widthF()) return;
    drawHeldLines();
    pen_.setWidthF(size);
    useClip();
    if (painterPen_ == PainterPen::Surface) painterPen_ = PainterPen::Other;
}

void QPainterSurface::fillRect(double x, double y, double w, double h) {
    drawHeldLines();
    painter_.fillRect(QRectF(x, y, w, h), pen_.color());
    ClearUpperVectorState();
}

void QPainterSurface::drawLine(double x1, double y1, double x2, double y2) {
    // A line that starts where the last one ended continues its run.
    if (runOpen_ && SamePoint(points_.back(), QPointF(x1, y1))) {
        points_.emplace_back(x2, y2);
        ++runs_.back();
        return;
    }
    points_.emplace_back(x1, y1);
    points_.emplace_back(x2, y2);
    runs_.push_back(2);
    runOpen_ = true;
}

void QPainterSurface::drawPolyline(std::span<const SurfaceLinePoint> points) {
    if (points.size() < 2) return;
    QPainterSurface::drawLine(points[0].x, points[0].y, points[1].x, points[1].y);
    for (std::size_t i = 2; i < points.size(); ++i) {
        const SurfaceLinePoint a = points[i - 1], b = points[i];
        // Each segment continues the run as drawLine would find: at once for
        // a finite point, else through drawLine's own comparison.
        if (std::isfinite(a.x + a.y)) {
            points_.emplace_back(b.x, b.y);
            ++runs_.back();
        } else {
            QPainterSurface::drawLine(a.x, a.y, b.x, b.y);
        }
    }
}

void QPainterSurface::fillPolygon(std::span<const SurfacePoint> points) {
    drawHeldLines();
    if (points.empty()) return;
    polygon_.clear();
    for (const SurfacePoint& sp : points) {
        const QPoint q(DeviceCoordinate(sp.x), DeviceCoordinate(sp.y));
        if (polygon_.empty() || polygon_.back() != q) polygon_.push_back(q);
    }
    if (painterPen_ != PainterPen::None) {
        painter_.setPen(Qt::NoPen);
        painterPen_ = PainterPen::None;
    }
    if (brush_ != pen_.color()) {
        brush_ = pen_.color();
        painter_.setBrush(*brush_);
    }
    painter_.drawPolygon(polygon_.data(), static_cast<int>(polygon_.size()), Qt::WindingFill);
    ClearUpperVectorState();
}

void QPainterSurface::setFont(const std::string& families, double size) {
    drawHeldLines();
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
        widths_.clear();
    }
    return *metrics_;
}

double QPainterSurface::textWidth(const std::string& text) const {
    // A plot measures the same few names over and over; laying a text out
    // costs far more than looking it up.
    const QFontMetricsF& fm = metrics();
    if (const auto found = widths_.find(text); found != widths_.end()) return found->second;
    const double width = fm.horizontalAdvance(QString::fromUtf8(text));
    if (widths_.size() >= MaxKeptWidths) widths_.clear();
    widths_.emplace(text, width);
    return width;
}

double QPainterSurface::textHeight() const { return metrics().height(); }

void QPainterSurface::drawText(const std::string& text, double x, double y) {
    drawHeldLines();
    usePen();
    painter_.drawText(QPointF(x, y), QString::fromUtf8(text));
    ClearUpperVectorState();
}

}  // namespace ovalyx
