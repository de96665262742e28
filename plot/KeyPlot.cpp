#include "plot/KeyPlot.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/Text.h"
#include "core/Vector.h"
#include "plot/CanvasMapping.h"
#include "plot/EllipsoidRendering.h"
#include "plot/SurfaceClipping.h"

namespace ovalyx {

namespace {

constexpr Rgb White{255, 255, 255};
constexpr Rgb Ink{1, 1, 1};
constexpr char KeyFont[] = "Helvetica,Arial";
constexpr char LabelCuts[] = "(1234567890";

}  // namespace

std::string KeyLabel(const std::string& atomName) {
    const std::int64_t p = FindCharFromSet(atomName, LabelCuts, 0);
    std::string t = Left(atomName, p);
    if (p == -1 || t.empty()) t = atomName;
    const std::int64_t p2 = FindCharFromSet(t, LabelCuts, 0);
    return p2 >= 1 ? Left(t, p2) : t;
}

void DrawKeyPlot(Model& m, DrawingSurface& surface) {
    ClippedSurface g(surface);
    const double w = g.width();
    const double h = g.height();

    // 1. Surface.
    g.setColor(White);
    g.fillRect(0.0, 0.0, w, h);
    g.setColor(Ink);
    g.setFont(KeyFont, std::round(std::max(28.0, h / 20.0)));

    // 2. One atom for each kind in use; kind 0 never gets a sample.
    std::array<std::int64_t, MaxKeySamples + 1> samples{};
    std::int64_t n = 0;
    const std::int64_t atoms = std::clamp<std::int64_t>(m.AtomCount, 0, MaxAtoms);
    for (std::int64_t a = 1; a <= atoms && n < MaxKeySamples; ++a) {
        const float kind = m.AtomKind(a);
        bool seen = kind == 0.0f;
        for (std::int64_t i = 1; i <= n && !seen; ++i) seen = m.AtomKind(samples[static_cast<std::size_t>(i)]) == kind;
        if (!seen) samples[static_cast<std::size_t>(++n)] = a;
    }

    // 3-4. The unturned view, one panel, parallel projection.
    m.MatrixA = m.MetricTensor;
    m.MatrixB = m.Orientation;
    m.PanelOrientation = m.Orientation;
    ComputeMatrixProduct(m);
    m.DrawMatrix = m.MatrixProduct;
    m.PanelMatrix = m.DrawMatrix;
    m.PerspectiveDistance = 0.0f;
    m.PanelCount = 1;
    m.PanelIndex = 1;
    m.AutoScale = 1;
    m.CanvasScale = static_cast<float>(h / 10.0 * static_cast<double>(m.ScaleFill));
    const float factor = 2.0f * m.ProbabilityScale;

    // A sample has no place in the crystal: it is seen along the viewing axis.
    const Vec3 toEye{0.0f, m.Orientation(1, 3), m.Orientation(2, 3), m.Orientation(3, 3)};
    const double pc = static_cast<double>(m.PanelCount);
    const double scale = static_cast<double>(m.CanvasScale);

    // 5. Label, then its sample, top to bottom.
    for (std::int64_t i = 1; i <= n; ++i) {
        const std::int64_t k = samples[static_cast<std::size_t>(i)];
        const Vec3 centre{0.0f, -0.5f,
                          static_cast<float>(static_cast<double>(12 * i) / static_cast<double>(n + 1) - 6.5), 0.0f};
        g.setColor(Ink);
        const double x = w * 0.5 / pc + (static_cast<double>(centre[1]) + 1.0) * scale +
                         w * static_cast<double>(m.PanelIndex - 1) / pc;
        const double y = h * 0.5 + static_cast<double>(centre[2]) * scale + g.textHeight() / 3.0;
        // An overall scale far beyond reason must not put the label at an
        // infinite position.
        g.drawText(KeyLabel(m.AtomName(k)), ClampCanvasPosition(x), ClampCanvasPosition(y));
        DrawAtomEllipsoid(m, g, k, centre, toEye, factor, m.AtomKind(k));
    }
}

}  // namespace ovalyx
