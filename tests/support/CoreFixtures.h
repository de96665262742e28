// Set-up helpers shared by the tests of the crystallographic core.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Cell.h"
#include "core/Model.h"

namespace ovalyx::test {

// Stores the cell as its callers do before the cell set-up: a, b, c in Å,
// alpha, beta, gamma in degrees.
inline void StoreCell(Model& m, float a, float b, float c, float alpha, float beta, float gamma) {
    m.CellParams(1) = a;
    m.CellParams(2) = b;
    m.CellParams(3) = c;
    m.CellParams(7) = alpha;
    m.CellParams(8) = beta;
    m.CellParams(9) = gamma;
}

// Stores the cell and runs the cell set-up (metric tensors, default view).
inline void SetUpCell(Model& m, float a, float b, float c, float alpha, float beta, float gamma) {
    StoreCell(m, a, b, c, alpha, beta, gamma);
    ComputeCellMetric(m);
}

// A 10 Å cube under two operations: 1 is x, y, z and 2 is -x, -y, z.
inline void SetUpCubeWithTwofoldAlongC(Model& m) {
    SetUpCell(m, 10, 10, 10, 90, 90, 90);
    m.SymCount = 2;
    for (int i = 1; i <= 3; ++i) m.SymRot(i, i, 1) = 1;
    m.SymRot(1, 1, 2) = -1;
    m.SymRot(2, 2, 2) = -1;
    m.SymRot(3, 3, 2) = 1;
}

// The codes of the selected-atom list, in list order.
inline std::vector<std::int64_t> ListedCodes(const Model& m) {
    std::vector<std::int64_t> codes;
    for (std::int64_t i = 1; i <= m.ListCount; ++i) codes.push_back(m.ListADC(i));
    return codes;
}

}  // namespace ovalyx::test
