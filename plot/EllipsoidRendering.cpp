#include "plot/EllipsoidRendering.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/NumberText.h"
#include "plot/EllipsoidOutline.h"
#include "plot/SurfaceClipping.h"

namespace ovalyx {

namespace {

// Detail thresholds in Å: each the previous one times 0.5, then 0.25.
constexpr float DetailFine = 0.5f;
constexpr float DetailMedium = DetailFine * 0.5f;
constexpr float DetailCoarse = DetailMedium * 0.25f;

// A principal plane within about 2° of the silhouette plane is taken as the
// silhouette itself, which keeps the cross products below from vanishing.
constexpr double PlaneCoincidence = 0.99938;

// The four semi-axis lines are offset by this much (canvas units) so that
// together they read as one slightly heavier line.
constexpr double AxisLineOffset = 0.5 * 0.002;

// Shading: five lines per face, at sixths of the semi-axis.
constexpr std::int64_t ShadingDivisions = 6;

constexpr Rgb White{255, 255, 255};

// Outline polygon: 128 segments at the finest level, every inner point
// twice, plus the closing point.
constexpr std::size_t MaxOutlineVertices = 2 * 128 + 1;

Vec3 Column(const Matrix3& a, int k) { return Vec3{0.0f, a(1, k), a(2, k), a(3, k)}; }

void SetColumn(Matrix3& a, int k, const Vec3& v) {
    for (int r = 1; r <= 3; ++r) a(r, k) = v[r];
}

void SetPointColumn(Model& m, std::int64_t p, const Vec3& v) {
    for (int r = 1; r <= 3; ++r) m.EllipsePoints(r, p) = v[r];
}

// Plain cross product (no metric).
Vec3 Cross(const Vec3& u, const Vec3& v) {
    return Vec3{0.0f, u[2] * v[3] - u[3] * v[2], u[3] * v[1] - u[1] * v[3], u[1] * v[2] - u[2] * v[1]};
}

Vec3 Scaled(const Vec3& v, float s) { return Vec3{0.0f, v[1] * s, v[2] * s, v[3] * s}; }

Vec3 PlainUnit(const Model& m, const Vec3& v) {
    Vec3 out = v;  // a zero vector stays zero
    NormalizeVector(m, v, out, 1);
    return out;
}

// Q · v with Q = EllipsoidForm.
Vec3 FormTimes(const Model& m, const Vec3& v) {
    Vec3 out{};
    for (int k = 1; k <= 3; ++k) {
        float s = m.EllipsoidForm(k, 1) * v[1];
        s = s + m.EllipsoidForm(k, 2) * v[2];
        s = s + m.EllipsoidForm(k, 3) * v[3];
        out[k] = s;
    }
    return out;
}

// v scaled to lie on the drawn ellipsoid v·Q·v = factor².
Vec3 OnEllipsoid(const Model& m, const Vec3& v, float factor) {
    const float q = EllipsoidFormDot(m, v, v);
    const float s = static_cast<float>(static_cast<double>(factor) / std::sqrt(static_cast<double>(q)));
    return Scaled(v, s);
}

// Polygon vertex: the whole number nearest to a canvas value plus 0.5.
std::int64_t Vertex(float v) { return static_cast<std::int64_t>(std::round(static_cast<double>(v) + 0.5)); }

SurfacePoint OutlineVertex(const Model& m, std::int64_t p) {
    return SurfacePoint{Vertex(m.OutlineCanvas(1, p)), Vertex(m.OutlineCanvas(2, p))};
}

void Segment(const Model& m, DrawingSurface& g, std::int64_t p, std::int64_t q) {
    g.drawLine(m.OutlineCanvas(1, p), m.OutlineCanvas(2, p), m.OutlineCanvas(1, q), m.OutlineCanvas(2, q));
}

// The closed outline's line: 128 segments at the finest level and the
// closing point.
constexpr std::size_t MaxOutlineLinePoints = 128 + 1;
using OutlineLine = std::array<SurfaceLinePoint, MaxOutlineLinePoints>;

SurfaceLinePoint LinePoint(const Model& m, std::int64_t p) {
    return SurfaceLinePoint{m.OutlineCanvas(1, p), m.OutlineCanvas(2, p)};
}

// The lines from point `first` on to point `last`, `step` apart, and on to
// point `closing` when it is not 0; one polyline, so that a surface need
// not take them one segment at a time.
void DrawCanvasPolyline(const Model& m, DrawingSurface& g, std::int64_t first, std::int64_t last, std::int64_t step,
                        std::int64_t closing, OutlineLine& line) {
    std::size_t count = 0;
    for (std::int64_t p = first; p <= last; p += step) line[count++] = LinePoint(m, p);
    if (closing != 0) line[count++] = LinePoint(m, closing);
    g.drawPolyline(std::span<const SurfaceLinePoint>(line.data(), count));
}

}  // namespace

AtomStyle AtomStyleOf(float kind) {
    std::int64_t k = TruncToInt64(static_cast<double>(kind));
    // The magnitude of the most negative integer does not exist; such a kind
    // is garbage anyway.
    if (k < 0) k = k == INT64_MIN ? 0 : -k;
    return AtomStyle{k % 10, k / 10};
}

Rgb AtomFillColor(const Model& m, std::int64_t colorCode) {
    return colorCode <= 9 ? White : m.Palette(colorCode % 10);  // codes above 9 are never negative
}

Rgb AtomLineColor(const Model& m, std::int64_t colorCode) {
    if (colorCode < 0) colorCode = 0;
    return colorCode <= 9 ? m.Palette(colorCode) : m.Palette(1);
}

float EllipsoidDetailSize(const Model& m, float factor) {
    const float l1 = m.EllipsoidAxisLength(1);
    const float l2 = m.EllipsoidAxisLength(2);
    const float l3 = m.EllipsoidAxisLength(3);
    const double sum = std::sqrt(static_cast<double>(l3 * l2)) + std::sqrt(static_cast<double>(l2 * l1)) +
                       std::sqrt(static_cast<double>(l3 * l1));
    const float sum32 = static_cast<float>(sum);
    return static_cast<float>(static_cast<double>(sum32) / 3.0 * static_cast<double>(factor));
}

EllipsoidDetail EllipsoidDetailFor(float size) {
    if (std::isnan(size) || size >= DetailFine) return {5, 1};
    if (size >= DetailMedium) return {4, 2};
    if (size >= DetailCoarse) return {3, 4};
    return {2, 8};
}

namespace {

// What every ellipse of an atom image shares: the silhouette normal and the
// level of detail.
struct AtomView {
    Vec3 silhouette{};
    EllipsoidDetail detail;
};

// Steps 2-6 of an atom image: its ellipsoid in the panel frame with every
// principal axis turned towards the eye, the silhouette normal and the
// detail.
AtomView PrepareAtomView(Model& m, std::int64_t code, const Vec3& toEye, float factor) {
    // 2. The ellipsoid in the panel frame.
    PrepareEllipsoid(m, code, 2);

    // 3. View direction, fractional and covariant.
    Vec3 d = toEye;
    NormalizeVector(m, toEye, d, 0);
    Vec3 e{};
    for (int k = 1; k <= 3; ++k) {
        float s = m.MetricTensor(1, k) * d[1];
        s = s + m.MetricTensor(2, k) * d[2];
        s = s + m.MetricTensor(3, k) * d[3];
        e[k] = s;
    }

    // 4. Every principal axis points towards the eye.
    for (int l = 1; l <= 3; ++l) {
        if (Dot3(e, Column(m.EllipsoidSym, l)) < 0.0f) {
            for (int r = 1; r <= 3; ++r) {
                m.EllipsoidSym(r, l) = -m.EllipsoidSym(r, l);
                m.EllipsoidView(r, l) = -m.EllipsoidView(r, l);
            }
        }
    }

    // 5. View direction in the panel frame, and the silhouette normal.
    Vec3 v{};
    for (int k = 1; k <= 3; ++k) {
        float s = m.PanelMatrix(1, k) * d[1];
        s = s + m.PanelMatrix(2, k) * d[2];
        s = s + m.PanelMatrix(3, k) * d[3];
        v[k] = s;
    }
    v = PlainUnit(m, v);

    // 6. Detail.
    return AtomView{PlainUnit(m, FormTimes(m, v)), EllipsoidDetailFor(EllipsoidDetailSize(m, factor))};
}

// The semi-axes of ellipse `el` (4 the outline, 1-3 the principal ellipses)
// that lie in the principal plane, tips scaled by the factor.
struct EllipseTips {
    Vec3 a{};
    Vec3 b{};
};

// Steps 7.1-7.3 for ellipse `el`: its conjugate semi-axes into EllipseAxes
// and its points into EllipsePoints.
EllipseTips GenerateEllipse(Model& m, int el, const AtomView& view, float factor) {
    const int normalAxis = ((el + 1) % 3) + 1;
    const int ia = ((el + 2) % 3) + 1;
    const int ib = (el % 3) + 1;
    const Vec3 a = Column(m.EllipsoidView, ia);
    const Vec3 b = Column(m.EllipsoidView, ib);
    const Vec3 normal = Column(m.EllipsoidView, normalAxis);
    const Vec3& w = view.silhouette;
    const EllipseTips tips{Scaled(a, factor * m.EllipsoidAxisLength(ia)), Scaled(b, factor * m.EllipsoidAxisLength(ib))};

    // 7.1-7.2 Conjugate semi-axes.
    Vec3 u, wv;
    if (std::fabs(static_cast<double>(Dot3(w, normal))) >= PlaneCoincidence) {
        u = tips.a;
        wv = tips.b;
    } else {
        const Vec3 q = Cross(a, b);
        const Vec3 u0 = PlainUnit(m, Cross(q, w));
        const Vec3 f = FormTimes(m, u0);
        const Vec3 w0 = PlainUnit(m, el == 4 ? Cross(f, w) : Cross(f, q));
        u = OnEllipsoid(m, u0, factor);
        wv = OnEllipsoid(m, w0, factor);
    }

    // 7.3 Points of the ellipse.
    SetColumn(m.EllipseAxes, 1, u);
    SetColumn(m.EllipseAxes, 2, wv);
    GenerateEllipsePoints(m, view.detail.levels);
    return tips;
}

// The filled outline's vertices from OutlineCanvas; returns their count.
std::size_t OutlinePolygon(const Model& m, std::int64_t step, std::array<SurfacePoint, MaxOutlineVertices>& poly) {
    std::size_t count = 0;
    for (std::int64_t p = 1 + step; p <= 129 - step; p += step) {
        poly[count++] = OutlineVertex(m, p);
        poly[count++] = OutlineVertex(m, p + step);
    }
    poly[count++] = OutlineVertex(m, 1);
    return count;
}

}  // namespace

void DrawAtomEllipsoid(Model& m, DrawingSurface& g, std::int64_t code, const Vec3& centre, const Vec3& toEye,
                       float factor, float kind) {
    // 1. Style and colour.
    const AtomStyle st = AtomStyleOf(kind);
    const bool hollow = st.style == 4;
    const bool axisLines = st.style == 1 || st.style == 3;
    const bool shading = st.style == 1;
    const Rgb fill = AtomFillColor(m, st.color);
    const Rgb line = AtomLineColor(m, st.color);

    // 2-6.
    const AtomView view = PrepareAtomView(m, code, toEye, factor);
    const std::int64_t step = view.detail.step;
    OutlineLine linePoints;

    // 7. The outline (e = 4), then the principal ellipses (3, 2, 1).
    for (int el = 4; el >= 1; --el) {
        if (el < 4 && hollow) break;
        const EllipseTips tips = GenerateEllipse(m, el, view, factor);
        const Vec3& tipA = tips.a;
        const Vec3& tipB = tips.b;

        if (el == 4) {
            // 7.4 The filled outline, then its line.
            ProjectOutlineToCanvas(m, 0, 0, centre, 1, 129, step, g);
            g.setColor(fill);
            std::array<SurfacePoint, MaxOutlineVertices> poly;
            const std::size_t count = OutlinePolygon(m, step, poly);
            g.fillPolygon(std::span<const SurfacePoint>(poly.data(), count));
            g.setColor(line);
            DrawCanvasPolyline(m, g, 1 + step, 129, step, 1 + step, linePoints);
            continue;
        }

        // 7.5 The front half of a principal ellipse, from where it touches
        // the outline.
        ProjectOutlineToCanvas(m, 0, 0, centre, 1, 65, step, g);
        DrawCanvasPolyline(m, g, 1 + step, 65, step, 0, linePoints);
        const Vec3 zero{};
        SetPointColumn(m, 1, tipA);
        SetPointColumn(m, 2, tipB);
        SetPointColumn(m, 3, zero);
        SetColumn(m.EllipseAxes, 1, tipA);
        SetColumn(m.EllipseAxes, 2, tipB);
        SetColumn(m.EllipseAxes, 3, zero);

        // 7.6 The front semi-axis a, from its tip to the centre.
        if (axisLines) {
            ProjectOutlineToCanvas(m, 0, 0, centre, 1, 3, 1, g);
            const double x1 = m.OutlineCanvas(1, 1), y1 = m.OutlineCanvas(2, 1);
            const double x3 = m.OutlineCanvas(1, 3), y3 = m.OutlineCanvas(2, 3);
            constexpr double dd = AxisLineOffset;
            constexpr double offsets[4][2] = {{dd, dd}, {-dd, dd}, {dd, -dd}, {-dd, -dd}};
            for (const auto& o : offsets) g.drawLine(x1 + o[0], y1 + o[1], x3 + o[0], y3 + o[1]);
        }

        // 7.7 Shading of the face between semi-axes a and b: lines parallel
        // to b at sixths of a, alternating in direction.
        if (shading) {
            const Vec3 colA = Column(m.EllipseAxes, 1);
            const Vec3 colB = Column(m.EllipseAxes, 2);
            for (std::int64_t k = 1; k <= ShadingDivisions - 1; ++k) {
                const float t = static_cast<float>(k) / static_cast<float>(ShadingDivisions);
                const float r = static_cast<float>(std::sqrt(static_cast<double>(1.0f - t * t)));
                const Vec3 axisPoint = Scaled(colA, t);
                Vec3 edgePoint{};
                for (int c = 1; c <= 3; ++c) edgePoint[c] = axisPoint[c] + r * colB[c];
                const bool odd = k % 2 == 1;
                SetPointColumn(m, 2 * k - 1, odd ? edgePoint : axisPoint);
                SetPointColumn(m, 2 * k, odd ? axisPoint : edgePoint);
            }
            ProjectOutlineToCanvas(m, 0, 0, centre, 1, 2 * (ShadingDivisions - 1), 1, g);
            for (std::int64_t k = 1; k <= ShadingDivisions - 1; ++k) Segment(m, g, 2 * k - 1, 2 * k);
        }
    }
}

bool AtomOutlineCoversSurface(Model& m, const DrawingSurface& g, std::int64_t code, const Vec3& centre,
                              const Vec3& toEye, float factor) {
    const AtomView view = PrepareAtomView(m, code, toEye, factor);
    const double w = g.width();
    const double h = g.height();

    // The outline lies within the largest semi-axis (times the factor) of
    // its centre; seen in perspective, each point is enlarged by at most the
    // factor of the ellipsoid's nearest depth (without limit once it reaches
    // the eye), and so is the centre's distance from the view axis. An
    // outline narrower than the surface's diagonal cannot cover it.
    double reach = 0.0;
    for (int k = 1; k <= 3; ++k)
        reach = std::max(reach, std::fabs(static_cast<double>(m.EllipsoidAxisLength(k)) * static_cast<double>(factor)));
    const double dist = m.PerspectiveDistance;
    if (dist > 0.0) {
        const double nearest = dist - static_cast<double>(centre[3]) - reach;
        reach = nearest > 0.0 ? (std::hypot(static_cast<double>(centre[1]), static_cast<double>(centre[2])) + reach) *
                                    dist / nearest
                              : std::numeric_limits<double>::infinity();
    }
    // Two units for the rounding of the vertices.
    if (2.0 * reach * std::fabs(static_cast<double>(m.CanvasScale)) + 2.0 < std::hypot(w, h)) return false;

    GenerateEllipse(m, 4, view, factor);
    ProjectOutlineToCanvas(m, 0, 0, centre, 1, 129, view.detail.step, g);
    std::array<SurfacePoint, MaxOutlineVertices> poly;
    const std::size_t count = OutlinePolygon(m, view.detail.step, poly);
    return PolygonCoversBox(std::span<const SurfacePoint>(poly.data(), count), ClipBox{0.0, 0.0, w, h});
}

}  // namespace ovalyx
