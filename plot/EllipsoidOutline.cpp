/*
 * Works out one ellipsoid at a time in arrays held by the model, so each stage relies on what the
 * stage before it left there. PrepareEllipsoid writes the axes, lengths and quadratic form, and
 * EllipsoidFormDot evaluates that form for callers choosing conjugate semi-axes. Once EllipseAxes
 * is filled, GenerateEllipsePoints traces the ellipse about the origin, and ProjectOutlineToCanvas
 * moves those points to a centre and maps them to the canvas.
 */
#include "plot/EllipsoidOutline.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "core/ADC.h"
#include "plot/CanvasMapping.h"

namespace ovalyx {

void PrepareEllipsoid(Model& m, std::int64_t code, std::int64_t mode) {
    std::int64_t n = ADCAtomNumber(code);
    std::int64_t s = ADCSymmetryNumber(code);
    // Numbers outside the tables read the empty slot 0 instead of memory
    // that is not there.
    if (n < 0 || n > MaxAtoms) n = 0;
    if (s < 0 || s > MaxSymOps) s = 0;

    // Column j of EllipsoidSym is axis j. The sum runs over the first index of SymRot, so swapping
    // its indices would apply the transposed rotation.
    for (int j = 1; j <= 3; ++j)
        for (int k = 1; k <= 3; ++k) {
            float v = m.SymRot(1, k, s) * m.AtomAxes(1, j, n);
            v = v + m.SymRot(2, k, s) * m.AtomAxes(2, j, n);
            v = v + m.SymRot(3, k, s) * m.AtomAxes(3, j, n);
            m.EllipsoidSym(k, j) = v;
        }

    // This branch also overwrites MatrixA, MatrixB and MatrixProduct.
    if (mode == 1) {
        m.MatrixA = m.MetricTensor;
        m.MatrixB = m.EllipsoidSym;
        ComputeMatrixProduct(m);
        m.EllipsoidView = m.MatrixProduct;
    } else if (mode == -1) {
        m.EllipsoidView = m.EllipsoidSym;
    } else {
        const Matrix3& mat = (mode == 2 || mode == -2) ? m.PanelMatrix : m.DrawMatrix;
        for (int r = 1; r <= 3; ++r)
            for (int k = 1; k <= 3; ++k) {
                float v = mat(1, r) * m.EllipsoidSym(1, k);
                v = v + mat(2, r) * m.EllipsoidSym(2, k);
                v = v + mat(3, r) * m.EllipsoidSym(3, k);
                m.EllipsoidView(r, k) = v;
            }
    }

    const std::string& name = m.AtomName(n);
    const float f = (!name.empty() && (name[0] == 'H' || name[0] == 'h')) ? m.HydrogenScale : 1.0f;

    float w[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int k = 1; k <= 3; ++k) {
        const float len = m.AtomAxisLength(k, n) * f;
        m.EllipsoidAxisLength(k) = len;
        float sq = len * len;
        if (mode > 0) {
            // A zero (or vanishing) axis would make the weight infinite.
            constexpr float minSq = MinSemiAxis * MinSemiAxis;
            // The negated test also catches a NaN square, which sq < minSq would let through. A
            // length of 0.2 gives 0.04 and a weight of 25.
            if (!(sq >= minSq)) sq = minSq;
            w[k] = 1.0f / sq;
        } else {
            w[k] = sq;
        }
    }

    // Only the upper triangle is summed and then mirrored, which keeps the form exactly symmetric.
    for (int a = 1; a <= 3; ++a)
        for (int b = a; b <= 3; ++b) {
            float q = 0.0f;
            for (int k = 1; k <= 3; ++k) q = q + w[k] * m.EllipsoidView(a, k) * m.EllipsoidView(b, k);
            m.EllipsoidForm(a, b) = q;
            m.EllipsoidForm(b, a) = q;
        }
}

float EllipsoidFormDot(const Model& m, const Vec3& u, const Vec3& v) {
    const Matrix3& q = m.EllipsoidForm;
    float sum = 0.0f;
    for (int i = 1; i <= 3; ++i) {
        float row = q(i, 1) * v[1];
        row = row + q(i, 2) * v[2];
        row = row + q(i, 3) * v[3];
        sum = sum + u[i] * row;
    }
    return sum;
}

namespace {

// Factor of level j (1..5): the mid-point of two points pi/2^(j-1) apart on
// the unit circle, scaled back onto it, is their sum times this.
// Computed once (a local static, so callers during start-up see them too).
const std::array<float, 6>& BisectionFactors() {
    static const std::array<float, 6> factors = [] {
        std::array<float, 6> f{};
        for (std::size_t j = 1; j < f.size(); ++j) {
            // This is the angle between the two points being summed. Unit vectors that far apart
            // add up to length sqrt(2(1 + cos)), so level 1, at a right angle, gets 1/sqrt(2),
            // about 0.7071.
            const double half = std::numbers::pi / std::pow(2.0, static_cast<double>(j));
            f[j] = static_cast<float>(std::sqrt(1.0 / (2.0 * (1.0 + std::cos(half)))));
        }
        return f;
    }();
    return factors;
}

}  // namespace

void GenerateEllipsePoints(Model& m, std::int64_t levels) {
    levels = std::clamp<std::int64_t>(levels, 0, 5);
    auto& p = m.EllipsePoints;
    const auto& ax = m.EllipseAxes;
    for (int r = 1; r <= 3; ++r) {
        // Columns 1, 33, 65 and 97 are the quarter turns; 129 repeats 1 so that a closed outline
        // needs no wrap-around.
        p(r, 1) = ax(r, 1);
        p(r, 129) = ax(r, 1);
        p(r, 33) = ax(r, 2);
        p(r, 65) = -ax(r, 1);
        p(r, 97) = -ax(r, 2);
    }
    const std::array<float, 6>& factors = BisectionFactors();
    for (std::int64_t j = 1; j <= levels; ++j) {
        const float c = factors[static_cast<std::size_t>(j)];
        // The spacing halves from 32 columns at level 1 to 2 at level 5. Level 1 fills 17 from 1
        // and 33, and 49 from 33 and 65; level 2 needs those, so levels must run upwards.
        const std::int64_t d = std::int64_t{1} << (6 - j);
        for (std::int64_t f = d + 1; f <= 65; f += d) {
            const std::int64_t mid = f - d / 2;
            for (int r = 1; r <= 3; ++r) {
                const float v = c * (p(r, f - d) + p(r, f));
                p(r, mid) = v;
                // The point half a turn on is the exact opposite, so only columns 1 to 65 are
                // bisected; mid is at most 64, which keeps this within 128.
                p(r, mid + 64) = -v;
            }
        }
    }
}

void ProjectOutlineToCanvas(Model& m, std::int64_t sourceOffset, std::int64_t targetOffset, const Vec3& centre,
                            std::int64_t first, std::int64_t last, std::int64_t step, const DrawingSurface& g) {
    if (step == 0) return;
    const PanelCanvas canvas(g.width(), g.height(), m.PanelCount, m.PanelIndex);
    const float dist = m.PerspectiveDistance;
    const float scale = m.CanvasScale;
    const float depth = dist - centre[3];
    constexpr std::int64_t maxColumn = OutlinePoints;

    for (std::int64_t c = first; step > 0 ? c <= last : c >= last; c += step) {
        const std::int64_t src = c + sourceOffset;
        const std::int64_t tgt = c + targetOffset;
        if (src < 0 || src > maxColumn || tgt < 0 || tgt > maxColumn) {
            // Past the tables in the direction of travel: nothing further fits.
            if (step > 0 ? (src > maxColumn || tgt > maxColumn) : (src < 0 || tgt < 0)) break;
            // Columns still short of the tables may come into range later: with first 1, step 1
            // and sourceOffset -5, c = 1 to 4 are skipped and c = 5 reads column 0.
            continue;
        }
        float x = centre[1] + m.EllipsePoints(1, src);
        float y = centre[2] + m.EllipsePoints(2, src);
        if (dist > 0.0f) {
            const float f = PerspectiveQuotient(static_cast<double>(dist), depth - m.EllipsePoints(3, src));
            // The centre is already included, so perspective acts about the view axis, not about
            // the ellipsoid's own centre.
            x = x * f;
            y = y * f;
        }
        m.OutlineCanvas(1, tgt) = canvas.x(x * scale);
        m.OutlineCanvas(2, tgt) = canvas.y(y * scale);
    }
}

}  // namespace ovalyx
