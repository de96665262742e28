// The plot's last panel drawn again straight by the building blocks, with
// nothing cut or left out: what the plot's drawing is compared with.
#pragma once

#include "core/ADC.h"
#include "core/Model.h"
#include "plot/BondDrawing.h"
#include "plot/EllipsoidRendering.h"
#include "plot/StructurePlot.h"

namespace ovalyx::test {

// The bonds and atoms of the plot's last panel drawn back to front straight
// onto g by the building blocks, from the view state the plot left.
inline void DrawLastPanelDirectly(Model& m, DrawingSurface& g) {
    m.PanelIndex = m.PanelCount;
    const float eyeDistance = m.PerspectiveDistance > 0.0f ? m.PerspectiveDistance : ParallelEyeDistance;
    Vec3 eye{};
    for (int k = 1; k <= 3; ++k) eye[k] = m.ViewOrigin(k) + m.Orientation(k, 3) * eyeDistance;
    std::int64_t b = 1;
    for (std::int64_t i = 1; i <= m.ListCount; ++i) {
        const float z = m.ListView(3, i);
        for (; b <= m.BondCount && !(m.BondList(b, 1) > z); ++b) DrawBond(m, b, g, nullptr);
        const std::int64_t code = m.ListViewADC(i);
        Vec3 atom{}, toEye{};
        ADCToFractional(m, code, atom);
        for (int k = 1; k <= 3; ++k) toEye[k] = eye[k] - atom[k];
        const Vec3 centre{0.0f, m.ListView(1, i), m.ListView(2, i), z};
        DrawAtomEllipsoid(m, g, code, centre, toEye, m.ProbabilityScale, m.AtomKind(ADCAtomNumber(code)));
    }
    for (; b <= m.BondCount; ++b) DrawBond(m, b, g, nullptr);
}

}  // namespace ovalyx::test
