// Models for the drawing tests: a cubic cell in the default view, with atoms
// added as spheres or ellipsoids and selected in the home cell.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "core/ADC.h"
#include "core/Cell.h"
#include "core/Model.h"
#include "plot/ThermalEllipsoids.h"

namespace ovalyx::test {

// A cubic cell of `edge` Å, one identity symmetry operation, the default
// view (view axes along a, b, c) and the view origin at the cell centre:
// an atom at fractional (x, y, z) has view coordinates
// ((0.5 - x), (0.5 - y), (0.5 - z)) x edge.
inline std::unique_ptr<Model> MakeCubicModel(float edge = 10.0f) {
    auto m = std::make_unique<Model>();
    m->resetToStartup();
    for (int i = 1; i <= 3; ++i) {
        m->CellParams(i) = edge;
        m->CellParams(i + 6) = 90.0f;
    }
    ComputeCellMetric(*m);
    m->SymCount = 1;
    for (int i = 1; i <= 3; ++i) m->SymRot(i, i, 1) = 1.0f;
    for (int k = 1; k <= 3; ++k) m->ViewOrigin(k) = 0.5f;
    return m;
}

// Appends a sphere atom of the given radius (Å) and kind, selects its home
// image and recomputes the ellipsoids. Returns its atom number.
inline std::int64_t AddSphere(Model& m, const std::string& name, float x, float y, float z, float radius,
                              float kind) {
    const std::int64_t n = ++m.AtomCount;
    m.AtomName(n) = name;
    m.AtomXYZ(1, n) = x;
    m.AtomXYZ(2, n) = y;
    m.AtomXYZ(3, n) = z;
    m.AtomThermal(1, n) = radius;
    m.AtomThermal(7, n) = 7.0f;
    m.AtomKind(n) = kind;
    const std::int64_t i = ++m.ListCount;
    m.ListADC(i) = MakeADC(n, 5, 5, 5, 1);
    for (int k = 1; k <= 3; ++k) m.ListXYZ(k, i) = m.AtomXYZ(k, n);
    ComputeThermalEllipsoids(m);
    return n;
}

// Bond instruction k joining every atom to every atom between minLen and
// maxLen Å.
inline void SetBondInstruction(Model& m, std::int64_t k, float maxLen, float minLen, float radius, float lines,
                               float color) {
    const float all = static_cast<float>(MaxAtoms);
    const float v[10] = {0, 1, all, 1, all, maxLen, minLen, radius, lines, color};
    for (int c = 1; c <= 9; ++c) m.BondInstr(k, c) = v[c];
    if (m.BondInstrCount < k) m.BondInstrCount = k;
}

}  // namespace ovalyx::test
