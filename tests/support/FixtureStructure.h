// A small structure for drawing tests, built in code: a six-membered ring
// of anisotropic carbon atoms in an orthorhombic 10 x 11 x 12 Å cell, with
// an oxygen, a nitrogen and four hydrogen atoms on it, each kind of atom in
// a different style and colour. All atoms are selected (home cell,
// operation 1), one bond instruction joins atoms 0.9 to 1.7 Å apart, and
// the view is the default frame of the cell centred on the ring.
//
// Header only: the test binaries that include it link the plot engine.
#pragma once

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "core/ADC.h"
#include "core/Cell.h"
#include "core/Model.h"
#include "plot/ThermalEllipsoids.h"

namespace ovalyx::test {

// Atom numbers and kinds of the fixture.
inline constexpr std::int64_t FixtureRing = 1;  // C1..C6 are atoms 1..6, kind 11 (shaded quadrant, black)
inline constexpr std::int64_t FixtureOxygen = 7;    // O1, kind 121: red fill, shaded quadrant
inline constexpr std::int64_t FixtureNitrogen = 8;  // N1, kind 134: green fill, hollow
inline constexpr std::int64_t FixtureFirstH = 9;    // H2, H3, H5, H6: kind 42, blue lines, principal
inline constexpr std::int64_t FixtureAtoms = 12;

inline void SetFixtureAtom(Model& m, std::int64_t n, const std::string& name, double x, double y, double z,
                           const float (&thermal)[7], float kind) {
    m.AtomName(n) = name;
    // Cartesian Å to fractional coordinates of the orthorhombic cell.
    m.AtomXYZ(1, n) = static_cast<float>(x / 10.0);
    m.AtomXYZ(2, n) = static_cast<float>(y / 11.0);
    m.AtomXYZ(3, n) = static_cast<float>(z / 12.0);
    for (int k = 1; k <= 7; ++k) m.AtomThermal(k, n) = thermal[k - 1];
    m.AtomKind(n) = kind;
}

// Fills `m` (reset to start-up first) with the fixture.
inline void BuildFixtureStructure(Model& m) {
    m.resetToStartup();
    m.StructureTitle = "Drawing fixture";
    m.SpaceGroupName = "P 1";
    m.AnisoOrder = "11 22 33 12 13 23 ";
    m.CellParams(1) = 10.0f;
    m.CellParams(2) = 11.0f;
    m.CellParams(3) = 12.0f;
    for (int i = 7; i <= 9; ++i) m.CellParams(i) = 90.0f;
    ComputeCellMetric(m);
    m.SymCount = 1;
    for (int i = 1; i <= 3; ++i) m.SymRot(i, i, 1) = 1.0f;

    // Ring in the plane spanned by (1, 0, 0) and (0, 0.8, 0.6), about
    // (5, 5.5, 6) Å.
    const double cx = 5.0, cy = 5.5, cz = 6.0;
    auto at = [&](double radius, int k, double& x, double& y, double& z) {
        const double t = k * std::numbers::pi / 3.0;
        x = cx + radius * std::cos(t);
        y = cy + radius * std::sin(t) * 0.8;
        z = cz + radius * std::sin(t) * 0.6;
    };
    const float carbon[7] = {0.040f, 0.055f, 0.070f, 0.010f, 0.005f, -0.008f, 8.0f};
    const float oxygen[7] = {0.060f, 0.045f, 0.080f, -0.012f, 0.010f, 0.004f, 8.0f};
    const float nitrogen[7] = {0.050f, 0.050f, 0.050f, 0.0f, 0.0f, 0.0f, 8.0f};
    const float hydrogen[7] = {0.05f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 6.0f};
    double x, y, z;
    for (int k = 0; k < 6; ++k) {
        at(1.39, k, x, y, z);
        SetFixtureAtom(m, FixtureRing + k, "C" + std::to_string(k + 1), x, y, z, carbon, 11.0f);
    }
    at(1.39 + 1.36, 0, x, y, z);
    SetFixtureAtom(m, FixtureOxygen, "O1", x, y, z, oxygen, 121.0f);
    at(1.39 + 1.40, 3, x, y, z);
    SetFixtureAtom(m, FixtureNitrogen, "N1", x, y, z, nitrogen, 134.0f);
    const int hydrogenAt[4] = {1, 2, 4, 5};
    for (int i = 0; i < 4; ++i) {
        at(1.39 + 0.95, hydrogenAt[i], x, y, z);
        SetFixtureAtom(m, FixtureFirstH + i, "H" + std::to_string(hydrogenAt[i] + 1), x, y, z, hydrogen, 42.0f);
    }
    m.AtomCount = FixtureAtoms;
    ComputeThermalEllipsoids(m);

    m.ListCount = FixtureAtoms;
    for (std::int64_t n = 1; n <= FixtureAtoms; ++n) {
        m.ListADC(n) = MakeADC(n, 5, 5, 5, 1);
        for (int k = 1; k <= 3; ++k) m.ListXYZ(k, n) = m.AtomXYZ(k, n);
    }
    const float bond[9] = {1.0f, static_cast<float>(FixtureAtoms), 1.0f, static_cast<float>(FixtureAtoms),
                           1.7f, 0.9f, 0.04f, 5.0f, 1.0f};
    m.BondInstrCount = 1;
    for (int c = 1; c <= 9; ++c) m.BondInstr(1, c) = bond[c - 1];

    for (int k = 1; k <= 3; ++k) m.ViewOrigin(k) = static_cast<float>(k == 1 ? cx / 10.0 : k == 2 ? cy / 11.0 : cz / 12.0);
    m.AutoScale = 1;
}

inline std::unique_ptr<Model> MakeFixtureModel() {
    auto m = std::make_unique<Model>();
    BuildFixtureStructure(*m);
    return m;
}

}  // namespace ovalyx::test
