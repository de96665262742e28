// The drawings painted through the QPainter surface into pictures.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "GuiApplication.h"
#include "plot/DirectPanel.h"  // tests/plot
#include "plot/KeyPlot.h"
#include "plot/OrientPreview.h"
#include "plot/StructurePlot.h"
#include "plot/ThermalEllipsoids.h"
#include "render/QPainterSurface.h"
#include "support/FixtureStructure.h"

namespace ovalyx {
namespace {

QRgb Pixel(const QImage& image, double x, double y) {
    return image.pixel(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))) & 0xffffff;
}

constexpr QRgb White = 0xffffff;
constexpr QRgb Green = 0x00c800;  // Palette(3)
constexpr QRgb Red = 0xff3333;    // Palette(2)

template <typename Draw>
QImage Paint(Model& m, int w, int h, Draw draw) {
    test::EnsureGuiApplication();
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::black);  // the drawing paints its own background
    QPainter painter(&image);
    QPainterSurface g(painter);
    g.setPenSize(m.LineWidth);
    draw(g);
    return image;
}

// Entry of an atom in the view list after a drawing.
std::int64_t EntryOf(const Model& m, std::int64_t atom) {
    for (std::int64_t i = 1; i <= m.ListCount; ++i)
        if (m.ListViewADC(i) / 100000 == atom) return i;
    return 0;
}

int CountIn(const QImage& image, QRgb colour, int x0, int x1) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = x0; x < x1; ++x)
            if ((image.pixel(x, y) & 0xffffff) == colour) ++n;
    return n;
}

TEST(PlotPixels, BackgroundAtomFillAndBondColour) {
    auto m = test::MakeFixtureModel();
    // Two-line cylinders filled red: the middle of a bond shows the fill.
    m->BondInstr(1, 7) = 0.1f;
    m->BondInstr(1, 8) = 2.0f;
    m->BondInstr(1, 9) = 12.0f;
    const QImage image = Paint(*m, 800, 600, [&](QPainterSurface& g) { DrawStructurePlot(*m, g, {}); });

    for (auto [x, y] : {std::pair{0, 0}, {799, 0}, {0, 599}, {799, 599}, {400, 300}})
        EXPECT_EQ(Pixel(image, x, y), White) << x << "," << y;

    // N1: a hollow sphere filled with Palette(3).
    const std::int64_t n1 = EntryOf(*m, test::FixtureNitrogen);
    EXPECT_EQ(Pixel(image, m->ListView(4, n1), m->ListView(5, n1)), Green);

    // The C2-C3 bond, half-way between the atoms.
    const std::int64_t c2 = EntryOf(*m, 2), c3 = EntryOf(*m, 3);
    const double mx = (m->ListView(4, c2) + m->ListView(4, c3)) / 2, my = (m->ListView(5, c2) + m->ListView(5, c3)) / 2;
    EXPECT_EQ(Pixel(image, mx, my), Red);
}

TEST(PlotPixels, StereoPairFillsTwoPanels) {
    auto m = test::MakeFixtureModel();
    const QImage image =
        Paint(*m, 800, 400, [&](QPainterSurface& g) { DrawStructurePlot(*m, g, {.names = true, .stereoPair = true}); });
    const int left = CountIn(image, Green, 0, 400), right = CountIn(image, Green, 400, 800);
    EXPECT_GT(left, 50);
    EXPECT_GT(right, 50);
    EXPECT_NEAR(static_cast<double>(left) / right, 1.0, 0.2);
    // Nothing crosses the middle of the picture.
    for (int y = 0; y < 400; ++y) ASSERT_EQ(Pixel(image, 400, y), White) << y;
}

TEST(PlotPixels, KeyAndPreviewPaintTheirBackgroundAndContent) {
    auto m = test::MakeFixtureModel();
    const QImage key = Paint(*m, 300, 600, [&](QPainterSurface& g) { DrawKeyPlot(*m, g); });
    EXPECT_EQ(Pixel(key, 0, 0), White);
    EXPECT_GT(CountIn(key, Green, 0, 300), 100);  // the nitrogen sample

    const QImage preview = Paint(*m, 400, 300, [&](QPainterSurface& g) {
        g.setFont("DejaVu Sans", 12);
        g.setPenSize(3);
        DrawOrientPreview(*m, g, {.cellVectors = true, .labels = true});
    });
    EXPECT_EQ(Pixel(preview, 0, 0), White);
    EXPECT_GT(CountIn(preview, 0x3333ff, 0, 400), 20);  // sticks in Palette(4)
}

TEST(PlotPixels, OneRoutineDrawsOnAPrinterLikeDevice) {
    test::EnsureGuiApplication();
    auto m = test::MakeFixtureModel();
    QTemporaryDir dir;
    const QString file = dir.filePath("plot.pdf");
    {
        QPdfWriter pdf(file);
        pdf.setResolution(300);
        QPainter painter(&pdf);
        QPainterSurface g(painter);
        EXPECT_EQ(g.width(), pdf.width());
        EXPECT_EQ(g.height(), pdf.height());
        g.setPenSize(m->PrintScale * m->LineWidth);
        DrawStructurePlot(*m, g, {.names = true});
    }
    EXPECT_GT(QFile(file).size(), 1000);
}

// Ellipsoids reaching past the picture, up to a thousand times its size
// (in perspective up to ten times, its uncut drawing taking long): the plot
// cuts what lies beyond the picture, yet paints the pixels its building
// blocks paint when everything reaches the painter whole. A cut line's new
// end may make the painter round it a shade differently, no more.
TEST(PlotPixels, CuttingAtThePictureMovesNothingOnIt) {
    struct Case {
        float factor;
        bool perspective;
    };
    for (const Case c : {Case{400.0f, false}, Case{1.0e4f, false}, Case{1.0e6f, false}, Case{400.0f, true},
                         Case{1.0e4f, true}}) {
        SCOPED_TRACE(testing::Message() << c.factor << (c.perspective ? " in perspective" : ""));
        auto m = test::MakeFixtureModel();
        for (std::int64_t n = 1; n <= m->AtomCount; ++n)
            for (int k = 1; k <= 6; ++k) m->AtomThermal(k, n) *= c.factor;
        ComputeThermalEllipsoids(*m);
        const QImage plot =
            Paint(*m, 800, 600, [&](QPainterSurface& g) { DrawStructurePlot(*m, g, {.perspective = c.perspective}); });
        const QImage direct = Paint(*m, 800, 600, [&](QPainterSurface& g) {
            g.setColor(Rgb{255, 255, 255});
            g.fillRect(0.0, 0.0, 800.0, 600.0);
            test::DrawLastPanelDirectly(*m, g);
        });
        int most = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) {
                const QRgb a = plot.pixel(x, y), b = direct.pixel(x, y);
                most = std::max({most, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                 std::abs(qBlue(a) - qBlue(b))});
            }
        EXPECT_LE(most, 2);
    }
}

}  // namespace
}  // namespace ovalyx
