// Draws the three project pictures into a folder:
//   zelta.png                  the logo: a cut-away thermal ellipsoid
//   kindjpg.jpg                the four atom styles, 318 x 80: hollow,
//                              principal, quadrant, shaded
//   VodOzudAlignmentImage.png  the plot canvas's alignment backdrop, 800 x 560
// Usage: ovalyx_make_pictures <folder>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <array>
#include <cmath>
#include <cstdio>

namespace {

using Vec = std::array<double, 3>;

// An ellipsoid seen along -z: centre on the canvas, three principal axes
// (already turned and scaled, in pixels, y pointing down the canvas).
struct Ellipsoid {
    QPointF centre;
    std::array<Vec, 3> axes;

    QPointF at(const Vec& u) const {
        double x = 0, y = 0;
        for (int k = 0; k < 3; ++k) {
            x += u[k] * axes[k][0];
            y += u[k] * axes[k][1];
        }
        return centre + QPointF(x, y);
    }
    // Sign of axis k in the octant that faces the viewer.
    double sign(int k) const { return axes[k][2] >= 0 ? 1.0 : -1.0; }
    // Whether the surface point at u faces the viewer: its normal, not the
    // point itself, must point towards +z, so that a principal ellipse ends
    // exactly where it meets the outline. With orthogonal axes the normal's
    // z component is proportional to the sum of u(k) * axis(k).z / |axis(k)|^2.
    bool visible(const Vec& u) const {
        double nz = 0;
        for (int k = 0; k < 3; ++k) {
            const double len2 = axes[k][0] * axes[k][0] + axes[k][1] * axes[k][1] + axes[k][2] * axes[k][2];
            nz += u[k] * axes[k][2] / len2;
        }
        return nz >= -1e-12;
    }
};

Vec rotate(const Vec& v, double ax, double ay) {
    // About x, then about y.
    const double y1 = v[1] * std::cos(ax) - v[2] * std::sin(ax);
    const double z1 = v[1] * std::sin(ax) + v[2] * std::cos(ax);
    const double x2 = v[0] * std::cos(ay) + z1 * std::sin(ay);
    const double z2 = -v[0] * std::sin(ay) + z1 * std::cos(ay);
    return {x2, y1, z2};
}

Ellipsoid makeEllipsoid(QPointF centre, double a, double b, double c) {
    const double ax = -0.55, ay = 0.62;
    Ellipsoid e{centre, {rotate({a, 0, 0}, ax, ay), rotate({0, b, 0}, ax, ay), rotate({0, 0, c}, ax, ay)}};
    return e;
}

// The outline: the projection of the ellipsoid, sampled densely.
QPainterPath outline(const Ellipsoid& e) {
    // The outline is where the surface normal is perpendicular to the view;
    // sampling every direction and keeping the extreme points per angle works
    // for any turned ellipsoid.
    const int n = 360;
    std::array<double, n> reach{};
    const int steps = 240;
    for (int i = 0; i <= steps; ++i) {
        const double th = M_PI * i / steps;
        for (int j = 0; j < steps * 2; ++j) {
            const double ph = M_PI * j / steps;
            const Vec u{std::sin(th) * std::cos(ph), std::sin(th) * std::sin(ph), std::cos(th)};
            const QPointF p = e.at(u) - e.centre;
            const double r = std::hypot(p.x(), p.y());
            int k = static_cast<int>(std::lround((std::atan2(p.y(), p.x()) + M_PI) / (2 * M_PI) * n)) % n;
            reach[k] = std::max(reach[k], r);
        }
    }
    QPainterPath path;
    for (int k = 0; k < n; ++k) {
        const double ang = 2 * M_PI * k / n - M_PI;
        const QPointF p = e.centre + QPointF(reach[k] * std::cos(ang), reach[k] * std::sin(ang));
        if (k == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

// The principal ellipse in the plane of axes i and j; only the part facing
// the viewer (or all of it) is drawn, leaving out the cut-away octant.
void principalEllipse(QPainter& p, const Ellipsoid& e, int i, int j, bool skipOctant) {
    const int steps = 200;
    QPainterPath path;
    bool drawing = false;
    for (int s = 0; s <= steps; ++s) {
        const double t = 2 * M_PI * s / steps;
        Vec u{0, 0, 0};
        u[i] = std::cos(t);
        u[j] = std::sin(t);
        const bool front = e.visible(u);
        const bool cut = skipOctant && e.sign(i) * u[i] > 1e-9 && e.sign(j) * u[j] > 1e-9;
        if (front && !cut) {
            if (!drawing) path.moveTo(e.at(u));
            else path.lineTo(e.at(u));
            drawing = true;
        } else {
            drawing = false;
        }
    }
    p.drawPath(path);
}

// A face of the cut-away octant: the quarter ellipse in the plane of axes i, j.
QPainterPath octantFace(const Ellipsoid& e, int i, int j) {
    QPainterPath path(e.centre);
    for (int s = 0; s <= 60; ++s) {
        const double t = M_PI / 2 * s / 60;
        Vec u{0, 0, 0};
        u[i] = e.sign(i) * std::cos(t);
        u[j] = e.sign(j) * std::sin(t);
        path.lineTo(e.at(u));
    }
    path.closeSubpath();
    return path;
}

enum class Style { Hollow, Principal, Quadrant, Shaded };

void drawAtom(QPainter& p, const Ellipsoid& e, Style style, double pen, QColor fill) {
    const QPainterPath body = outline(e);
    if (fill.isValid()) {
        QRadialGradient g(e.centre - QPointF(e.axes[0][0] * 0.3, e.axes[1][1] * 0.3), body.boundingRect().width() * 0.7);
        g.setColorAt(0, fill.lighter(160));
        g.setColorAt(1, fill);
        p.fillPath(body, g);
    } else {
        p.fillPath(body, Qt::white);
    }
    p.setPen(QPen(Qt::black, pen));
    if (style == Style::Quadrant || style == Style::Shaded) {
        const QColor faces[3] = {QColor(70, 70, 70), QColor(120, 120, 120), QColor(170, 170, 170)};
        int f = 0;
        for (auto [i, j] : {std::pair{0, 1}, std::pair{1, 2}, std::pair{0, 2}}) {
            const QPainterPath face = octantFace(e, i, j);
            p.fillPath(face, style == Style::Shaded ? faces[f] : QColor(Qt::white));
            p.drawPath(face);
            ++f;
        }
    }
    if (style != Style::Hollow) {
        const bool cut = style == Style::Quadrant || style == Style::Shaded;
        principalEllipse(p, e, 0, 1, cut);
        principalEllipse(p, e, 1, 2, cut);
        principalEllipse(p, e, 0, 2, cut);
    }
    p.setBrush(Qt::NoBrush);
    p.drawPath(body);
}

bool save(const QImage& image, const QString& file, const char* format, int quality = -1) {
    if (!image.save(file, format, quality)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    bool ok = true;

    {  // Logo, 256 x 256, transparent around the ellipsoid.
        QImage logo(256, 256, QImage::Format_ARGB32);
        logo.fill(Qt::transparent);
        QPainter p(&logo);
        p.setRenderHint(QPainter::Antialiasing);
        drawAtom(p, makeEllipsoid({128, 128}, 112, 80, 64), Style::Shaded, 5, QColor(60, 110, 215));
        p.end();
        ok &= save(logo, folder.filePath(QStringLiteral("zelta.png")), "PNG");
    }
    {  // The four atom styles side by side.
        QImage kinds(318, 80, QImage::Format_RGB32);
        kinds.fill(Qt::white);
        QPainter p(&kinds);
        p.setRenderHint(QPainter::Antialiasing);
        const Style styles[4] = {Style::Hollow, Style::Principal, Style::Quadrant, Style::Shaded};
        for (int k = 0; k < 4; ++k)
            drawAtom(p, makeEllipsoid({40.0 + 79.3 * k, 40}, 33, 24, 19), styles[k], 1.4, QColor());
        p.end();
        ok &= save(kinds, folder.filePath(QStringLiteral("kindjpg.jpg")), "JPG", 95);
    }
    {  // Alignment backdrop: a light grid with centre lines and rings.
        const int w = 800, h = 560;
        QImage backdrop(w, h, QImage::Format_RGB32);
        backdrop.fill(QColor(250, 250, 250));
        QPainter p(&backdrop);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(225, 228, 235), 1));
        for (int x = w / 2 % 20; x < w; x += 20) p.drawLine(x, 0, x, h);
        for (int y = h / 2 % 20; y < h; y += 20) p.drawLine(0, y, w, y);
        p.setPen(QPen(QColor(190, 196, 210), 1));
        for (int x = w / 2 % 100; x < w; x += 100) p.drawLine(x, 0, x, h);
        for (int y = h / 2 % 100; y < h; y += 100) p.drawLine(0, y, w, y);
        p.setPen(QPen(QColor(150, 160, 185), 1.5));
        p.drawLine(w / 2, 0, w / 2, h);
        p.drawLine(0, h / 2, w, h / 2);
        p.setPen(QPen(QColor(170, 180, 205), 1.2, Qt::DashLine));
        for (int r : {60, 140, 220}) p.drawEllipse(QPointF(w / 2.0, h / 2.0), r, r);
        p.end();
        ok &= save(backdrop, folder.filePath(QStringLiteral("VodOzudAlignmentImage.png")), "PNG");
    }
    return ok ? 0 : 1;
}
