#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "GuiApplication.h"
#include "render/QPainterSurface.h"

namespace ovalyx {
namespace {

QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xffffff; }

TEST(QPainterSurface, SizeFillsLinesAndPolygons) {
    test::EnsureGuiApplication();
    QImage image(100, 80, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        QPainterSurface g(painter, false);
        EXPECT_EQ(g.width(), 100.0);
        EXPECT_EQ(g.height(), 80.0);
        g.setColor({255, 255, 255});
        g.fillRect(0, 0, 100, 80);
        g.setColor({0, 200, 0});
        const std::array<SurfacePoint, 4> square{{{10, 10}, {40, 10}, {40, 40}, {10, 40}}};
        g.fillPolygon(square);
        g.setColor({51, 51, 255});
        g.setPenSize(3);
        g.drawLine(60, 20, 90, 20);
        g.drawLine(90, 20, 90, 60);  // continues the line before
    }
    EXPECT_EQ(At(image, 25, 25), 0x00c800u);
    EXPECT_EQ(At(image, 5, 5), 0xffffffu);
    EXPECT_EQ(At(image, 75, 20), 0x3333ffu);
    EXPECT_EQ(At(image, 90, 40), 0x3333ffu);
    EXPECT_EQ(At(image, 75, 40), 0xffffffu);
}

TEST(QPainterSurface, HeldBackLinesKeepTheDrawingOrder) {
    // A line, then a fill over it: the fill must win; a fill, then a line
    // over it: the line must win.
    test::EnsureGuiApplication();
    QImage image(60, 20, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        QPainterSurface g(painter, false);
        g.setColor({255, 255, 255});
        g.fillRect(0, 0, 60, 20);
        g.setPenSize(3);
        g.setColor({0, 0, 0});
        g.drawLine(0, 10, 25, 10);
        g.setColor({255, 51, 51});
        const std::array<SurfacePoint, 4> left{{{5, 0}, {20, 0}, {20, 20}, {5, 20}}};
        g.fillPolygon(left);
        const std::array<SurfacePoint, 4> right{{{35, 0}, {55, 0}, {55, 20}, {35, 20}}};
        g.fillPolygon(right);
        g.setColor({0, 0, 0});
        g.drawLine(30, 10, 60, 10);
        // Drawn when the surface goes.
    }
    EXPECT_EQ(At(image, 12, 10), 0xff3333u);
    EXPECT_EQ(At(image, 45, 10), 0x000000u);
    EXPECT_EQ(At(image, 45, 3), 0xff3333u);
}

TEST(QPainterSurface, FontsInSurfacePixelsAndTextAtItsBaseline) {
    test::EnsureGuiApplication();
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QPainterSurface g(painter);
    g.setFont("Helvetica,Arial", 24.4);
    EXPECT_EQ(painter.font().pixelSize(), 24);
    EXPECT_EQ(painter.font().families(), (QStringList{"Helvetica", "Arial"}));
    // A font is found for the list (fontconfig maps both names).
    EXPECT_FALSE(QFontInfo(painter.font()).family().isEmpty());

    const QFontMetricsF fm(painter.font(), &image);
    EXPECT_DOUBLE_EQ(g.textHeight(), fm.height());
    EXPECT_DOUBLE_EQ(g.textWidth("Å1"), fm.horizontalAdvance(QString::fromUtf8("Å1")));
    EXPECT_GT(g.textWidth("WWW"), g.textWidth("W"));

    // Text sits on its baseline: ink above it, none far below.
    g.setColor({1, 1, 1});
    g.drawText("HH", 20, 60);
    g.flush();
    bool inkAbove = false, inkBelow = false;
    for (int x = 20; x < 60; ++x) {
        inkAbove |= At(image, x, 55) != 0xffffffu;
        inkBelow |= At(image, x, 64) != 0xffffffu;
    }
    EXPECT_TRUE(inkAbove);
    EXPECT_FALSE(inkBelow);

    // The painter's own font, set outside the surface, is measured too.
    painter.setFont(QFont("DejaVu Sans", 10));
    EXPECT_DOUBLE_EQ(g.textHeight(), QFontMetricsF(painter.font(), &image).height());
}

}  // namespace
}  // namespace ovalyx

namespace ovalyx {
namespace {

TEST(QPainterSurface, RunsOfLinesKeepTheirCorners) {
    // A zig-zag of lines that continue one another, and a long run of tiny
    // steps along a straight edge: every corner must still be drawn.
    test::EnsureGuiApplication();
    QImage image(120, 60, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        QPainterSurface g(painter, false);
        g.setColor({255, 255, 255});
        g.fillRect(0, 0, 120, 60);
        g.setColor({0, 0, 0});
        g.setPenSize(3);
        g.drawLine(10, 10, 30, 50);
        g.drawLine(30, 50, 50, 10);
        g.drawLine(50, 10, 50.05, 30);  // a corner only slightly off the straight line
        for (int i = 0; i < 200; ++i) g.drawLine(60 + 0.25 * i, 30, 60 + 0.25 * (i + 1), 30);
        g.drawLine(110, 30, 110, 55);
    }
    EXPECT_EQ(At(image, 30, 48), 0x000000u);
    EXPECT_EQ(At(image, 50, 12), 0x000000u);
    EXPECT_EQ(At(image, 85, 30), 0x000000u);
    EXPECT_EQ(At(image, 110, 53), 0x000000u);
    EXPECT_EQ(At(image, 30, 20), 0xffffffu);
}

}  // namespace
}  // namespace ovalyx

namespace ovalyx {
namespace {

// Lines that continue nothing: crossing, overlapping, repeated, and two
// that would continue one another but for a colour set in between.
struct LooseLine {
    double x1, y1, x2, y2;
    bool setColorFirst;
};
constexpr LooseLine LooseLines[] = {
    {5.2, 5.7, 60.3, 33.1, false},  {5.2, 33.1, 60.3, 5.7, false},    {10.5, 20.25, 50.5, 20.75, false},
    {10.5, 20.25, 50.5, 20.75, false}, {10.501, 20.251, 50.501, 20.751, false}, {60.3, 33.1, 70.0, 38.0, true},
    {70.0, 38.0, 75.5, 10.0, true},  {30.0, 2.0, 30.4, 37.0, false},
};

TEST(QPainterSurface, LooseLinesLookAsIfEachWereDrawnOnItsOwn) {
    // The surface draws loose lines of a thin pen together, on a painter it
    // clips to the picture; every pixel must come out as when each line is
    // drawn by itself on the painter as it was, with or without
    // antialiasing, for the thinnest, sub-pixel, thin and wide pens.
    test::EnsureGuiApplication();
    for (const bool antialias : {true, false})
        for (const double width : {0.0, 0.25, 0.5, 1.0, 2.5}) {
            SCOPED_TRACE(testing::Message() << "antialias " << antialias << ", width " << width);
            QImage viaSurface(80, 40, QImage::Format_RGB32), direct(80, 40, QImage::Format_RGB32);
            viaSurface.fill(Qt::white);
            direct.fill(Qt::white);
            {
                QPainter painter(&viaSurface);
                QPainterSurface g(painter, antialias);
                g.setColor({0, 0, 200});
                g.setPenSize(width);
                for (const LooseLine& l : LooseLines) {
                    if (l.setColorFirst) g.setColor({0, 0, 200});
                    g.drawLine(l.x1, l.y1, l.x2, l.y2);
                }
            }
            {
                QPainter painter(&direct);
                painter.setRenderHint(QPainter::Antialiasing, antialias);
                QPen pen(QColor(0, 0, 200));
                pen.setWidthF(width);
                pen.setCapStyle(Qt::RoundCap);
                pen.setJoinStyle(Qt::RoundJoin);
                painter.setPen(pen);
                for (const LooseLine& l : LooseLines) painter.drawLine(QLineF(l.x1, l.y1, l.x2, l.y2));
            }
            EXPECT_EQ(viaSurface, direct);
        }
}

TEST(QPainterSurface, FillsHaveNoOutlineAndFlushRestoresThePainter) {
    test::EnsureGuiApplication();
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QPainterSurface g(painter, false);
    g.setPenSize(5);
    g.setColor({0, 0, 0});
    g.drawLine(2, 35, 58, 35);
    // A fill right after lines of another colour: no trace of their pen
    // around it, however the colour was reached.
    g.setColor({255, 51, 51});
    const std::array<SurfacePoint, 4> square{{{20, 5}, {40, 5}, {40, 25}, {20, 25}}};
    g.fillPolygon(square);
    g.setColor({0, 200, 0});
    g.setColor({255, 51, 51});
    const std::array<SurfacePoint, 7> again{{{45, 5}, {45, 5}, {55, 5}, {55, 5}, {55, 25}, {45, 25}, {45, 5}}};
    g.fillPolygon(again);
    g.flush();
    EXPECT_EQ(At(image, 30, 15), 0xff3333u);
    EXPECT_EQ(At(image, 50, 15), 0xff3333u);
    for (const auto& [x, y] : {std::pair{18, 15}, {30, 3}, {42, 15}, {30, 27}, {43, 15}, {57, 15}, {50, 27}})
        EXPECT_EQ(At(image, x, y), 0xffffffu) << x << ", " << y;
    EXPECT_EQ(At(image, 30, 35), 0x000000u);

    // After flush the painter holds the surface's pen and no brush, so
    // drawing on it directly outlines and does not fill.
    EXPECT_EQ(painter.pen().color(), QColor(255, 51, 51));
    EXPECT_EQ(painter.pen().widthF(), 5.0);
    EXPECT_EQ(painter.brush().style(), Qt::NoBrush);

    // Text after a fill is drawn in the surface's colour.
    g.setColor({0, 0, 255});
    g.setFont("Helvetica,Arial", 30);
    g.drawText("I", 2, 30);
    g.flush();
    bool blue = false;
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 30; ++y) blue |= At(image, x, y) == 0x0000ffu;
    EXPECT_TRUE(blue);
}

}  // namespace
}  // namespace ovalyx

namespace ovalyx {
namespace {

TEST(QPainterSurface, LeavesThePaintersClipAsItFoundIt) {
    test::EnsureGuiApplication();
    for (const bool callerClip : {false, true}) {
        SCOPED_TRACE(testing::Message() << "caller's clip " << callerClip);
        QImage image(100, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        if (callerClip) painter.setClipRect(0, 0, 40, 60);
        {
            // A surface smaller than the picture still draws beyond its size.
            QPainterSurface g(painter, 50.0, 30.0);
            g.setColor({0, 0, 0});
            g.setPenSize(1);
            g.drawLine(10, 45.5, 90, 45.5);
            g.setPenSize(0.5);
            g.drawLine(10, 5.5, 90, 5.5);
        }
        EXPECT_EQ(painter.hasClipping(), callerClip);
        if (callerClip) {
            EXPECT_EQ(painter.clipBoundingRect(), QRectF(0, 0, 40, 60));
        }
        painter.end();
        EXPECT_EQ(At(image, 20, 45), 0x000000u);
        EXPECT_NE(At(image, 20, 5), 0xffffffu);
        EXPECT_EQ(At(image, 80, 45), callerClip ? 0xffffffu : 0x000000u);
        EXPECT_EQ(At(image, 80, 5) == 0xffffffu, callerClip);
    }
}

}  // namespace
}  // namespace ovalyx

namespace ovalyx {
namespace {

// Strokes drawn in order: a polyline, or (loose) its segments as separate
// lines; a colour set first breaks any run.
struct Stroke {
    std::vector<SurfaceLinePoint> points;
    bool loose = false;
    bool setColorFirst = false;
};

std::vector<Stroke> PolylineStrokes() {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    std::vector<Stroke> s;
    // A small closed ellipse of 129 points, most of them left out when drawn.
    Stroke ellipse;
    for (int k = 0; k <= 128; ++k) {
        const double t = k * std::numbers::pi / 64.0;
        ellipse.points.push_back({20.3 + 6.0 * std::cos(t), 15.7 + 3.5 * std::sin(t + 0.4)});
    }
    s.push_back(ellipse);
    s.push_back({{{40, 5}, {50.25, 8}}, true});                   // a loose line ...
    s.push_back({{{50.25, 8}, {55, 20}, {45, 30}, {44.9, 31}}});  // ... continued by a polyline
    s.push_back({{{44.9, 31}, {70, 31.5}}, true});                // which a loose line continues
    s.push_back({{{70, 31.5}, {75, 5}, {60, 12}}, false, true});  // not after a colour change
    s.push_back({{{5, 35}, {15, 36}, {nan, 30}, {25, 37}, {35, 38}, {inf, 39}, {45, 38}}});
    s.push_back({{{5, 2}}});
    s.push_back({});
    s.push_back({{{60, 12}, {62, 38}, {62, 38}, {78, 38}}});  // a repeated point
    return s;
}

TEST(QPainterSurface, APolylinePaintsAsItsSegmentsDrawnOneByOne) {
    test::EnsureGuiApplication();
    const std::vector<Stroke> strokes = PolylineStrokes();
    for (const bool antialias : {true, false})
        for (const double width : {0.0, 0.5, 1.0, 2.5}) {
            SCOPED_TRACE(testing::Message() << "antialias " << antialias << ", width " << width);
            QImage viaPolyline(80, 40, QImage::Format_RGB32), viaLines(80, 40, QImage::Format_RGB32);
            for (QImage* image : {&viaPolyline, &viaLines}) {
                image->fill(Qt::white);
                QPainter painter(image);
                QPainterSurface g(painter, antialias);
                g.setColor({0, 0, 200});
                g.setPenSize(width);
                for (const Stroke& s : strokes) {
                    if (s.setColorFirst) g.setColor({0, 0, 200});
                    if (image == &viaPolyline && !s.loose) {
                        g.drawPolyline(s.points);
                        continue;
                    }
                    for (std::size_t i = 1; i < s.points.size(); ++i)
                        g.drawLine(s.points[i - 1].x, s.points[i - 1].y, s.points[i].x, s.points[i].y);
                }
            }
            EXPECT_EQ(viaPolyline, viaLines);
        }
}

}  // namespace
}  // namespace ovalyx

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <cpuid.h>

#include <functional>

namespace ovalyx {
namespace {

// Whether the CPU has AVX and tells which parts of the register state are
// in use (XGETBV with ECX = 1).
bool CanSeeVectorState() {
    if (!__builtin_cpu_supports("avx") || __get_cpuid_max(0, nullptr) < 0xd) return false;
    unsigned a = 0, b = 0, c = 0, d = 0;
    __cpuid_count(0xd, 1, a, b, c, d);
    return (a & (1u << 2)) != 0;
}

__attribute__((target("avx"), noinline)) void ZeroUpperHalves() { __builtin_ia32_vzeroupper(); }

// The upper halves of the AVX registers (state component 2) hold data.
bool UpperHalvesInUse() {
    unsigned lo = 0, hi = 0;
    asm volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(1));
    return (lo & (1u << 2)) != 0;
}

TEST(QPainterSurface, HandsControlBackWithTheUpperVectorHalvesClear) {
    // Qt's solid fills may return with the upper halves of the AVX
    // registers in use; every SSE instruction of the plot engine after them
    // then runs slower. Whatever the surface paints, it must clear them
    // before the engine goes on.
    if (!CanSeeVectorState()) GTEST_SKIP() << "the CPU does not tell its vector register state";
    ZeroUpperHalves();
    if (UpperHalvesInUse()) GTEST_SKIP() << "the CPU keeps the upper halves marked in use after clearing them";
    test::EnsureGuiApplication();

    const std::array<SurfacePoint, 4> square{{{10, 10}, {190, 12}, {180, 150}, {12, 140}}};
    const std::vector<SurfaceLinePoint> polyline{{5, 5}, {150, 40}, {20, 120}, {190, 150}};
    using Step = std::function<void(QPainterSurface&)>;
    struct Case {
        const char* what;
        double penSize;
        Step before;  // runs with the state left as it is
        Step paint;   // starts from a clear state
    };
    const auto nothing = [](QPainterSurface&) {};
    const Case cases[] = {
        {"fillRect", 1.0, nothing, [](QPainterSurface& g) { g.fillRect(0, 0, 200, 160); }},
        {"fillPolygon", 1.0, nothing, [&](QPainterSurface& g) { g.fillPolygon(square); }},
        {"a wide line drawn by setColor", 3.0, [](QPainterSurface& g) { g.drawLine(5, 5, 190, 150); },
         [](QPainterSurface& g) { g.setColor({200, 0, 0}); }},
        {"thin loose lines drawn by setPenSize", 1.0,
         [](QPainterSurface& g) {
             g.drawLine(5, 5, 190, 150);
             g.drawLine(5, 150, 190, 5);
         },
         [](QPainterSurface& g) { g.setPenSize(2.0); }},
        {"a polyline drawn by flush", 2.0, [&](QPainterSurface& g) { g.drawPolyline(polyline); },
         [](QPainterSurface& g) { g.flush(); }},
        {"a polyline drawn by fillRect", 2.0, [&](QPainterSurface& g) { g.drawPolyline(polyline); },
         [](QPainterSurface& g) { g.fillRect(50, 50, 100, 80); }},
        {"drawText", 1.0, [](QPainterSurface& g) { g.setFont("DejaVu Sans", 40); },
         [](QPainterSurface& g) { g.drawText("C12 Ow", 10, 100); }},
    };
    for (const bool antialias : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", antialias " << antialias);
            QImage image(200, 160, QImage::Format_RGB32);
            QPainter painter(&image);
            QPainterSurface g(painter, antialias);
            g.setColor({0, 0, 255});
            g.setPenSize(c.penSize);
            c.before(g);
            ZeroUpperHalves();
            c.paint(g);
            EXPECT_FALSE(UpperHalvesInUse());
        }

    // A caller that paints a background and then hands the painter to a
    // surface: the engine starts on a clear state too.
    for (const bool antialias : {true, false}) {
        SCOPED_TRACE(testing::Message() << "a surface made after the caller's fill, antialias " << antialias);
        QImage image(200, 160, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, antialias);
        ZeroUpperHalves();
        painter.fillRect(QRectF(0, 0, 200, 160), QColor(250, 250, 250));
        const QPainterSurface g(painter, antialias);
        EXPECT_FALSE(UpperHalvesInUse());
    }
}

}  // namespace
}  // namespace ovalyx
#endif
