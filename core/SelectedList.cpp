#include "core/SelectedList.h"

#include <cmath>

namespace ovalyx {

void AddOrRemoveListAtom(Model& m, std::int64_t code, const Vec3& xyz) {
    const std::int64_t capacity = decltype(m.ListXYZ)::upper2;
    // A full list takes nothing more: skip the search for a listed place.
    if (code >= 0 && m.ListCount >= capacity) return;
    for (std::int64_t i = 1; i <= m.ListCount; ++i) {
        bool same = true;
        for (int j = 1; j <= 3 && same; ++j) same = !(std::fabs(xyz[j] - m.ListXYZ(j, i)) > 0.001f);
        if (!same) continue;
        if (code >= 0) return;  // already listed
        --m.ListCount;
        for (std::int64_t k = i; k <= m.ListCount; ++k) {
            m.ListADC(k) = m.ListADC(k + 1);
            for (int j = 1; j <= 3; ++j) m.ListXYZ(j, k) = m.ListXYZ(j, k + 1);
        }
        return;
    }
    if (code <= 0 || m.ListCount >= capacity) return;
    const std::int64_t n = ++m.ListCount;
    m.ListADC(n) = code;
    for (int j = 1; j <= 3; ++j) m.ListXYZ(j, n) = xyz[j];
}

}  // namespace ovalyx
