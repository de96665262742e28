/*
 * Draws one bond of the drawing as a single line or as a tube cut off where it meets the two atom
 * ellipsoids. DrawBond reads the bond's instruction, sorts its ends nearest first and puts the
 * cross-section into the model's EllipsePoints; ClipEnd slides those points along the bond onto
 * each ellipsoid or its outline and projects them into OutlineCanvas, from which the fill, rim and
 * rule lines are painted. The ellipsoid, frame and outline tables in the model are shared working
 * storage, so the order of these calls matters. A tube wider than an atom is reported in the list
 * and left out.
 */
#include "plot/BondDrawing.h"

#include <array>
#include <cmath>
#include <string>

#include "core/ADC.h"
#include "core/NumberText.h"
#include "core/Text.h"
#include "core/Vector.h"
#include "plot/EllipsoidOutline.h"

namespace ovalyx {

namespace {

// The number stored in a table cell as a whole number within [lo, hi]
// (truncated toward zero; NaN gives lo), so the conversion is always defined.
std::int64_t WholeIn(float v, std::int64_t lo, std::int64_t hi) {
    // Negated on purpose: NaN fails every comparison, so it ends here and not in the cast.
    if (!(v >= static_cast<float>(lo))) return lo;
    if (v >= static_cast<float>(hi)) return hi;
    return static_cast<std::int64_t>(v);
}

// Palette entry of a colour code: its last digit (of |c| for a negative code).
Rgb PaletteOf(const Model& m, std::int64_t c) {
    std::int64_t i = c % 10;
    // The remainder keeps the sign of c, so -23 gives -3 and then entry 3. Taking the absolute
    // value after the division cannot overflow.
    if (i < 0) i = -i;
    return m.Palette(i);
}

// Holds any 3 by 3 table, not just symmetric ones: the cross-product matrix in ClipEnd is one too.
// It starts as zeros, and the parallel-view cylinder relies on that for its third row and column.
struct Sym3 {
    float v[4][4] = {};  // (row, column) from 1
    float& operator()(int a, int b) { return v[a][b]; }
    float operator()(int a, int b) const { return v[a][b]; }
};

float FormDot(const Sym3& g, const Vec3& u, const Vec3& v) {
    float sum = 0.0f;
    for (int i = 1; i <= 3; ++i) {
        float row = g(i, 1) * v[1];
        row = row + g(i, 2) * v[2];
        row = row + g(i, 3) * v[3];
        sum = sum + u[i] * row;
    }
    return sum;
}

std::string AtomLabel(const Model& m, std::int64_t code) {
    const std::int64_t n = ADCAtomNumber(code);
    const std::string name = (n >= 0 && n <= MaxAtoms) ? m.AtomName(n) : std::string();
    return NameColumns(name, 6) + " (" + RightJustify(FormatPattern(static_cast<double>(code), "########"), 8) + ")";
}

// The first report clears the list and writes the heading; later ones add rows while
// BondWarningShown stays set. Without a list the flag is left alone, so the heading is still due.
void ReportBond(Model& m, ReportSink* list, std::int64_t codeA, std::int64_t codeB) {
    if (list == nullptr) return;
    if (m.BondWarningShown == 0) {
        list->clear();
        list->addRow("Bond diameter is larger than atom diameter so bond can not be drawn for");
        m.BondWarningShown = 1;
    }
    list->addRow(AtomLabel(m, codeA) + " to " + AtomLabel(m, codeB));
}

// In perspective w is the whole vector to the eye, not a unit one: its length sorts the ends and
// its negative is the atom's position seen from the eye.
struct End {
    std::int64_t code = 0;
    Vec3 p{};  // view position
    Vec3 w{};  // toward the eye
};

// TooWide gets the bond reported; Degenerate drops it silently.
enum class ClipResult { Done, TooWide, Degenerate };

// Cuts the cross-section points at one end (near = true for end 1) and
// projects them into OutlineCanvas.
ClipResult ClipEnd(Model& m, const End& end, bool near, const Vec3& u, float e, DrawingSurface& g) {
    const float prob = m.ProbabilityScale;
    const float dist = m.PerspectiveDistance;
    PrepareEllipsoid(m, end.code, 2);
    const Matrix3& q = m.EllipsoidForm;

    // d points from this atom toward the other one at either end.
    Vec3 d{};
    for (int a = 1; a <= 3; ++a) d[a] = near ? u[a] : -u[a];

    Sym3 gm;
    float beta = 1.0f;
    Vec3 o{};
    if (EllipsoidFormDot(m, d, end.w) >= 0.0f) {
        // Leaving on the side facing the viewer: the ellipsoid itself.
        for (int a = 1; a <= 3; ++a)
            for (int b = 1; b <= 3; ++b) gm(a, b) = q(a, b);
    } else if (!(dist > 0.0f)) {
        // Far side, parallel view: the outline cylinder along the view axis.
        if (q(3, 3) == 0.0f) return ClipResult::Degenerate;
        // Eliminating the view coordinate leaves the silhouette: with q11 = 1, q13 = 0.5 and q33 =
        // 1 the entry is 0.75, so the outline reaches 1 / sqrt(0.75) = 1.15 in x, beyond the 1 of
        // the section at z = 0.
        for (int a = 1; a <= 2; ++a)
            for (int b = 1; b <= 2; ++b) gm(a, b) = q(a, b) - q(a, 3) * q(b, 3) / q(3, 3);
    } else {
        // Far side, perspective: the cone of sight lines touching the drawn
        // ellipsoid. O is the end's position relative to the eye.
        Vec3 op{};
        for (int a = 1; a <= 3; ++a) op[a] = -end.w[a];
        const Matrix3& v = m.EllipsoidView;
        float sq[4];
        for (int k = 1; k <= 3; ++k) sq[k] = m.EllipsoidAxisLength(k) * m.EllipsoidAxisLength(k);
        Sym3 s;
        for (int a = 1; a <= 3; ++a)
            for (int b = 1; b <= 3; ++b) {
                float t = 0.0f;
                for (int k = 1; k <= 3; ++k) t = t + sq[k] * v(a, k) * v(b, k);
                s(a, b) = t;
            }
        // [O]x, the cross-product matrix: [O]x y = O x y.
        Sym3 ox;
        ox(1, 2) = -op[3];
        ox(1, 3) = op[2];
        ox(2, 1) = op[3];
        ox(2, 3) = -op[1];
        ox(3, 1) = -op[2];
        ox(3, 2) = op[1];
        Sym3 xs;  // [O]x S
        for (int a = 1; a <= 3; ++a)
            for (int b = 1; b <= 3; ++b) xs(a, b) = ox(a, 1) * s(1, b) + ox(a, 2) * s(2, b) + ox(a, 3) * s(3, b);
        // The cone is the zero set of its form, so the common factor of squared axis lengths does
        // no harm and beta becomes 0.
        const float vol = prob * m.EllipsoidAxisLength(1) * m.EllipsoidAxisLength(2) * m.EllipsoidAxisLength(3);
        const float vol2 = vol * vol;
        for (int a = 1; a <= 3; ++a)
            for (int b = 1; b <= 3; ++b) {
                // ([O]x S [O]xᵀ)(a, b) = sum over c of xs(a, c) * ox(b, c)
                const float t = xs(a, 1) * ox(b, 1) + xs(a, 2) * ox(b, 2) + xs(a, 3) * ox(b, 3);
                gm(a, b) = t - vol2 * q(a, b);
            }
        beta = 0.0f;
        for (int a = 1; a <= 3; ++a) o[a] = op[a] / prob;
    }

    Vec3 h{};
    for (int a = 1; a <= 3; ++a) {
        float t = gm(a, 1) * d[1];
        t = t + gm(a, 2) * d[2];
        t = t + gm(a, 3) * d[3];
        h[a] = t;
    }
    const float alpha = Dot3(d, h);
    if (alpha == 0.0f || !std::isfinite(alpha)) return ClipResult::Degenerate;

    // Thickens the near end and thins the far one as the bond tilts toward the viewer: e = 0.4
    // gives 1.15 and 0.85.
    const float taper = near ? 1.0f + 0.375f * e : 1.0f - 0.375f * e;
    auto& pts = m.EllipsePoints;
    for (std::int64_t col = 1; col <= 65; col += 4) {
        Vec3 kappa{}, xi{};
        for (int a = 1; a <= 3; ++a) {
            kappa[a] = taper * pts(a, col);
            xi[a] = kappa[a] + o[a];
        }
        // Solves alpha t² + 2 delta t + gamma = beta for the shift along d. For a unit sphere and
        // a point 0.6 off the axis, disc is 1 - 0.36 = 0.64 and tau 0.8; at 1.2 off, disc is -0.44
        // and the line misses the atom.
        const float delta = Dot3(xi, h);
        const float gamma = FormDot(gm, xi, xi);
        const float disc = delta * delta - (gamma - beta) * alpha;
        if (disc < 0.0f) return ClipResult::TooWide;
        if (!std::isfinite(disc)) return ClipResult::Degenerate;
        const float root = static_cast<float>(std::sqrt(static_cast<double>(disc)));
        const float tau = (root - delta) / alpha;
        if (!std::isfinite(tau)) return ClipResult::Degenerate;
        // The near end writes beside the source columns, because the far end still needs them.
        const std::int64_t out = near ? col + 2 : col;
        for (int a = 1; a <= 3; ++a) pts(a, out) = prob * (kappa[a] + tau * d[a]);
    }
    ProjectOutlineToCanvas(m, near ? 2 : 0, near ? 0 : 1, end.p, 1, 65, 4, g);
    return ClipResult::Done;
}

// The nearest whole number to a canvas value plus 0.5 (canvas values are
// finite and bounded, so the conversion is defined).
std::int64_t Vertex(float v) { return static_cast<std::int64_t>(std::round(static_cast<double>(v) + 0.5)); }

}  // namespace

void DrawBond(Model& m, std::int64_t b, DrawingSurface& g, ReportSink* list) {
    if (b < 1 || b > MaxBonds) return;
    const std::int64_t ia = WholeIn(m.BondList(b, 2), 0, MaxListAtoms);
    const std::int64_t ib = WholeIn(m.BondList(b, 3), 0, MaxListAtoms);
    const std::int64_t j = WholeIn(m.BondList(b, 4), 0, MaxBondInstr);
    if (ia < 1 || ib < 1 || j < 1) return;

    const float radius = m.BondInstr(j, 7);
    // Lines above 6 draws as 6; anything at or below -1 draws like 0 (one
    // rule line), so the rule-line step is always a positive whole number.
    float lines = m.BondInstr(j, 8);
    if (!(lines <= 6.0f)) lines = 6.0f;
    if (lines < -1.0f) lines = -1.0f;
    // Truncation sends every value between 0 and 2, both excluded, to 0, the plain line; 0 itself
    // gives -1 and a tube with one rule line.
    const std::int64_t mm = static_cast<std::int64_t>(lines - 1.0f);
    const std::int64_t c = WholeIn(m.BondInstr(j, 9), -1000000, 1000000);

    auto& lv = m.ListView;
    if (lv(1, ia) == lv(1, ib) && lv(2, ia) == lv(2, ib) && lv(3, ia) == lv(3, ib)) return;

    if (mm == 0) {
        g.setColor(PaletteOf(m, c));
        g.drawLine(lv(4, ia), lv(5, ia), lv(4, ib), lv(5, ib));
        return;
    }

    const std::int64_t step = static_cast<std::int64_t>(128.0 / std::pow(2.0, static_cast<double>(mm)));
    const float dist = m.PerspectiveDistance;
    const bool perspective = dist > 0.0f;
    const float prob = m.ProbabilityScale;
    if (!(prob > 0.0f)) return;  // no drawn ellipsoid to cut at

    End ends[2];
    const std::int64_t idx[2] = {ia, ib};
    for (int e = 0; e < 2; ++e) {
        End& en = ends[e];
        en.code = m.ListViewADC(idx[e]);
        for (int a = 1; a <= 3; ++a) en.p[a] = lv(a, idx[e]);
        if (perspective)
            en.w = Vec3{0.0f, -en.p[1], -en.p[2], dist - en.p[3]};
        else
            en.w = Vec3{0.0f, 0.0f, 0.0f, 1.0f};
    }
    // Puts the end nearer the viewer first; ClipEnd and the taper depend on it. The report further
    // down uses ia and ib, so it keeps the listed order.
    const bool swap = perspective ? Dot3(ends[1].w, ends[1].w) < Dot3(ends[0].w, ends[0].w)
                                  : ends[1].p[3] > ends[0].p[3];
    if (swap) std::swap(ends[0], ends[1]);
    const End& e1 = ends[0];
    const End& e2 = ends[1];

    Vec3 u{};
    Subtract3(e2.p, e1.p, u);
    NormalizeVector(m, u, u, 1);

    Vec3 n{};
    for (int a = 1; a <= 3; ++a) {
        float t = m.PanelOrientation(1, a) * m.DrawMatrix(1, 3);
        t = t + m.PanelOrientation(2, a) * m.DrawMatrix(2, 3);
        t = t + m.PanelOrientation(3, a) * m.DrawMatrix(3, 3);
        n[a] = t;
    }
    // Turns n into the direction from the bond's midpoint to the point at the viewing distance
    // along n.
    if (perspective)
        for (int a = 1; a <= 3; ++a) n[a] = dist * n[a] - (e1.p[a] + e2.p[a]) / 2.0f;
    NormalizeVector(m, n, n, 1);
    float e = std::fabs(Dot3(u, n));
    // Within about 2 degrees of n the bond gives no reliable cross-section frame, so the eye
    // directions of both ends are tried instead; if that fails too, the bond is seen end on and is
    // skipped.
    if (static_cast<double>(e) > 0.9994) {
        for (int a = 1; a <= 3; ++a) n[a] = e1.w[a] + e2.w[a];
        NormalizeVector(m, n, n, 1);
        e = std::fabs(Dot3(u, n));
        if (static_cast<double>(e) > 0.9994) return;
    }
    // A NaN passes both comparisons above and is stopped here.
    if (!std::isfinite(e)) return;

    Vec3 fu = u, fn = n;
    BuildOrthonormalFrame(m, fu, fn, 1);
    // Divided by the probability scale because ClipEnd works in unscaled ellipsoid units and
    // multiplies it back in.
    const float rp = radius / prob;
    bool formed = false;
    for (int a = 1; a <= 3; ++a) {
        m.EllipseAxes(a, 1) = -(rp * m.MatrixA(a, 2));
        m.EllipseAxes(a, 2) = -(rp * m.MatrixA(a, 3));
        formed = formed || m.MatrixA(a, 2) != 0.0f;
    }
    if (!formed) return;
    GenerateEllipsePoints(m, 3);

    // The near end must go first: the far end overwrites the source points. Painting starts only
    // after both cuts succeed.
    for (int i = 0; i < 2; ++i) {
        const ClipResult r = ClipEnd(m, ends[i], i == 0, u, e, g);
        if (r == ClipResult::TooWide) {
            ReportBond(m, list, m.ListViewADC(ia), m.ListViewADC(ib));
            return;
        }
        if (r == ClipResult::Degenerate) return;
    }

    const auto& oc = m.OutlineCanvas;
    // Codes up to 9 give a white tube with coloured lines, higher ones a coloured tube with lines
    // in entry 1: 3 draws in entry 3 on white, 23 fills with entry 3.
    const Rgb fill = c <= 9 ? Rgb{255, 255, 255} : PaletteOf(m, c);
    const Rgb ink = c <= 9 ? PaletteOf(m, c) : m.Palette(1);

    std::array<SurfacePoint, 34> poly;
    std::size_t nv = 0;
    // Runs along the near curve, back along the far one and closes at near column 1: 16 + 17 + 1 =
    // 34 vertices, the size of the array.
    for (std::int64_t col = 5; col <= 65; col += 4) poly[nv++] = {Vertex(oc(1, col)), Vertex(oc(2, col))};
    for (std::int64_t col = 66; col >= 2; col -= 4) poly[nv++] = {Vertex(oc(1, col)), Vertex(oc(2, col))};
    poly[nv++] = {Vertex(oc(1, 1)), Vertex(oc(2, 1))};
    g.setColor(fill);
    g.fillPolygon(std::span<const SurfacePoint>(poly.data(), nv));

    g.setColor(ink);
    std::array<SurfaceLinePoint, 17> rim;
    std::size_t nr = 0;
    // Only the far end's curve is drawn as a rim; each rule line then joins a near point to its
    // far partner in the next column.
    for (std::int64_t col = 2; col <= 66; col += 4) rim[nr++] = {oc(1, col), oc(2, col)};
    g.drawPolyline(std::span<const SurfaceLinePoint>(rim.data(), nr));
    for (std::int64_t col = 1; col <= 65; col += step) g.drawLine(oc(1, col), oc(2, col), oc(1, col + 1), oc(2, col + 1));
}

}  // namespace ovalyx
