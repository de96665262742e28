// Shared pieces of the style and bond window tests: an App whose model has
// a small structure, and fake drawing and angle windows that record their
// repaints and closings, registered without touching the real windows of
// this folder.
#pragma once

#include <initializer_list>
#include <vector>

#include "app/AppTestSupport.h"
#include "core/Model.h"

namespace ovalyx::test {

// The start-up state with `atoms` atoms named C1, C2, ... of style code 12.
inline void SetUpAtoms(Model& m, std::int64_t atoms) {
    ReportSink* report = m.Report;
    m.resetToStartup();
    m.Report = report;
    m.AtomCount = atoms;
    for (std::int64_t n = 1; n <= atoms; ++n) {
        m.AtomName(n) = "C" + std::to_string(n);
        m.AtomKind(n) = 12.0f;
        for (int j = 1; j <= 3; ++j) m.AtomXYZ(j, n) = 0.1f * static_cast<float>(j);
    }
}

// Instruction k with recognisable values: ranges k..k+1 and k+2..k+3.
inline void SetInstruction(Model& m, std::int64_t k) {
    const float v = static_cast<float>(k);
    const float row[10] = {0, v, v + 1, v + 2, v + 3, 2.5f, 1.0f, 0.05f, 3.0f, 2.0f};
    for (int c = 1; c <= 9; ++c) m.BondInstr(k, c) = row[c];
}

inline std::vector<float> InstructionRow(const Model& m, std::int64_t k) {
    std::vector<float> row;
    for (int c = 1; c <= 9; ++c) row.push_back(m.BondInstr(k, c));
    return row;
}

}  // namespace ovalyx::test
