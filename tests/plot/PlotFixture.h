// Shared set-up for the plot engine tests: a start-up model whose view
// matrices are the identity, so view coordinates are ViewOrigin minus the
// listed position, component by component.
#pragma once

#include <cstdint>
#include <memory>

#include "core/Model.h"

namespace ovalyx::test {

inline void SetIdentity(Matrix3& a) {
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) a(i, j) = i == j ? 1.0f : 0.0f;
}

inline std::unique_ptr<Model> MakePlotModel() {
    auto m = std::make_unique<Model>();
    m->resetToStartup();
    SetIdentity(m->DrawMatrix);
    SetIdentity(m->PanelMatrix);
    SetIdentity(m->Orientation);
    SetIdentity(m->PanelOrientation);
    SetIdentity(m->MetricTensor);
    m->PanelCount = 1;
    m->PanelIndex = 1;
    return m;
}

// Puts a view entry straight into the view list (rows 1-3), as the
// placement would.
inline void SetViewEntry(Model& m, std::int64_t i, std::int64_t code, float x, float y, float z) {
    m.ListViewADC(i) = code;
    m.ListView(1, i) = x;
    m.ListView(2, i) = y;
    m.ListView(3, i) = z;
}

}  // namespace ovalyx::test
