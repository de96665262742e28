/*
 * Places the listed atoms on the canvas in two steps that share ListView. TransformListToView
 * writes rows 1-3, and ComputeCanvasPositions reads them to fit the scale and derive rows 4-5, so
 * the transform has to run first, and again after the list, the origin or the chosen matrix
 * changes. Both stop at the same clamped list length.
 */
#include "plot/ViewPositions.h"

#include <algorithm>
#include <cmath>

#include "plot/CanvasMapping.h"

namespace ovalyx {

namespace {
// A negative count becomes 0, so the loops do nothing, and a count above MaxListAtoms is cut to
// it.
std::int64_t ListLimit(const Model& m) { return std::clamp<std::int64_t>(m.ListCount, 0, MaxListAtoms); }
}  // namespace

void TransformListToView(Model& m, std::int64_t mode) {
    const Matrix3& mat = mode > 0 ? m.DrawMatrix : m.PanelMatrix;
    const std::int64_t n = ListLimit(m);
    for (std::int64_t i = 1; i <= n; ++i) {
        m.ListViewADC(i) = m.ListADC(i);
        float d[4];
        for (int k = 1; k <= 3; ++k) d[k] = m.ViewOrigin(k) - m.ListXYZ(k, i);
        for (int r = 1; r <= 3; ++r) {
            // Row vector times matrix: column r of mat supplies the weights for view axis r.
            float s = d[1] * mat(1, r);
            s = s + d[2] * mat(2, r);
            s = s + d[3] * mat(3, r);
            m.ListView(r, i) = s;
        }
    }
}

void ComputeCanvasPositions(Model& m, const DrawingSurface& g) {
    const double w = g.width();
    const double h = g.height();
    const std::int64_t n = ListLimit(m);

    if (m.AutoScale == 1) {
        float mx = 0.0f, my = 0.0f;
        for (std::int64_t i = 1; i <= n; ++i) {
            mx = std::max(mx, std::fabs(m.ListView(1, i)));
            my = std::max(my, std::fabs(m.ListView(2, i)));
        }
        // A zero extent sets no limit; with both zero there is nothing to fit
        // and the previous scale stays.
        const bool hasX = mx > 0.0f, hasY = my > 0.0f;
        if (hasX || hasY) {
            double qx = hasX ? w / PanelDivisor(m.PanelCount) / static_cast<double>(mx) : 0.0;
            double qy = hasY ? h / static_cast<double>(my) : 0.0;
            double q = hasX && hasY ? std::min(qx, qy) : (hasX ? qx : qy);
            // The extent runs from the origin to one side only, hence the half: if y limits, h =
            // 600 and my = 3 give q = 200 and a scale of 100 before ScaleFill.
            float scale = static_cast<float>(0.5 * q) * m.ScaleFill;
            if (std::isfinite(scale)) m.CanvasScale = scale;
        }
    }

    const float dist = m.PerspectiveDistance;
    for (std::int64_t i = 1; i <= n; ++i) {
        float f = m.CanvasScale;
        if (dist > 0.0f) f = PerspectiveQuotient(static_cast<double>(dist * m.CanvasScale), dist - m.ListView(3, i));
        m.ListView(4, i) = CanvasX(w, m.PanelCount, m.PanelIndex, m.ListView(1, i) * f);
        m.ListView(5, i) = CanvasY(h, m.ListView(2, i) * f);
    }
}

}  // namespace ovalyx
