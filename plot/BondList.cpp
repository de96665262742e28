/*
 * Rebuilds the bond rows in the model from its view list and bond instructions, then puts them in
 * depth order. BuildBondList empties the list and runs CollectInstruction once per instruction;
 * each run appends rows through the shared BondCount, until one reports a full list. Sorting comes
 * last, so a full list keeps the first rows found, not the nearest or farthest.
 */
#include "plot/BondList.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/ADC.h"

namespace ovalyx {

namespace {

// Both ends count as inside; a range whose first exceeds its last matches nothing.
bool InRange(std::int64_t n, float first, float last) {
    const double v = static_cast<double>(n);
    return static_cast<double>(first) <= v && v <= static_cast<double>(last);
}

// Collects the qualifying pairs; returns false when the list is full.
bool CollectInstruction(Model& m, std::int64_t instr, std::int64_t listCount) {
    constexpr std::int64_t capacity = decltype(m.BondList)::upper1;
    const float fromFirst = m.BondInstr(instr, 1), fromLast = m.BondInstr(instr, 2);
    const float toFirst = m.BondInstr(instr, 3), toLast = m.BondInstr(instr, 4);
    const float maxLen = m.BondInstr(instr, 5), minLen = m.BondInstr(instr, 6);
    const float maxSq = maxLen * maxLen;

    for (std::int64_t j = 1; j <= listCount - 1; ++j) {
        const std::int64_t nj = ADCAtomNumber(m.ListViewADC(j));
        const float xj = m.ListView(1, j), yj = m.ListView(2, j), zj = m.ListView(3, j);
        for (std::int64_t k = j + 1; k <= listCount; ++k) {
            float dx = m.ListView(1, k) - xj;
            float s = dx * dx;
            // The sum of squares can only grow, so one large component rejects the pair early:
            // with maxLen 1.5, maxSq is 2.25 and dx = 2 gives 4.
            if (s > maxSq) continue;
            float dy = m.ListView(2, k) - yj;
            s = s + dy * dy;
            if (s > maxSq) continue;
            const float zk = m.ListView(3, k);
            float dz = zk - zj;
            s = s + dz * dz;
            if (s > maxSq) continue;
            const float d = static_cast<float>(std::sqrt(static_cast<double>(s)));
            if (d < minLen) continue;
            const std::int64_t nk = ADCAtomNumber(m.ListViewADC(k));
            // Each pair is visited once, with j < k, so both orders are tested: From 1..1 and To
            // 6..8 accept nj = 7, nk = 1 through the second half.
            const bool match = (InRange(nj, fromFirst, fromLast) && InRange(nk, toFirst, toLast)) ||
                               (InRange(nj, toFirst, toLast) && InRange(nk, fromFirst, fromLast));
            if (!match) continue;
            // Tested before the increment, so BondCount never passes the last row.
            if (m.BondCount >= capacity) return false;
            const std::int64_t b = ++m.BondCount;
            m.BondList(b, 1) = (zk + zj) * 0.5f;
            m.BondList(b, 2) = static_cast<float>(j);
            m.BondList(b, 3) = static_cast<float>(k);
            m.BondList(b, 4) = static_cast<float>(instr);
        }
    }
    return true;
}

}  // namespace

void BuildBondList(Model& m) {
    // Reset before the early return, so having no instructions leaves an empty list.
    m.BondCount = 0;
    if (m.BondInstrCount <= 0) return;
    const std::int64_t listCount = std::min<std::int64_t>(m.ListCount, MaxListAtoms);
    const std::int64_t instrCount = std::min<std::int64_t>(m.BondInstrCount, MaxBondInstr);

    for (std::int64_t i = 1; i <= instrCount; ++i)
        if (!CollectInstruction(m, i, listCount)) break;

    // Bubble sort by depth: stable, so equal depths keep their order of
    // discovery (instruction, first index, second index).
    const std::int64_t n = m.BondCount;
    for (std::int64_t p = 1; p <= n - 1; ++p) {
        bool swapped = false;
        // Pass p leaves the p largest depths at the end: 3, 1, 2 becomes 1, 2, 3 after one pass.
        for (std::int64_t r = 1; r <= n - p; ++r) {
            if (m.BondList(r, 1) > m.BondList(r + 1, 1)) {
                for (int c = 1; c <= 4; ++c) std::swap(m.BondList(r, c), m.BondList(r + 1, c));
                swapped = true;
            }
        }
        if (!swapped) break;  // already in order: later passes would swap nothing
    }
}

}  // namespace ovalyx
