/*
 * Moves the view origin and turns the view by updating ViewOrigin and Orientation in the model;
 * neither function depends on the other having run.
 */
#include "plot/ViewRotation.h"

#include <algorithm>
#include <cmath>

#include "core/ADC.h"
#include "core/Vector.h"

namespace ovalyx {

void SetViewOrigin(Model& m, std::int64_t code) {
    if (code != 0) {
        Vec3 xyz{};
        ADCToFractional(m, code, xyz);
        for (int k = 1; k <= 3; ++k) m.ViewOrigin(k) = xyz[k];
        return;
    }
    const std::int64_t n = std::min<std::int64_t>(m.ListCount, MaxListAtoms);
    // The mean of no atoms is 0/0; keep the origin the user had.
    if (n <= 0) return;
    float sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (std::int64_t i = 1; i <= n; ++i)
        for (int k = 1; k <= 3; ++k) sum[k] = sum[k] + m.ListXYZ(k, i);
    for (int k = 1; k <= 3; ++k)
        m.ViewOrigin(k) = static_cast<float>(static_cast<double>(sum[k]) / static_cast<double>(n));
}

void RotateOrientation(Model& m, std::int64_t axis, float angle) {
    if (axis < 1 || axis > 3) return;
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    // The other two axes in cyclic order: axis 1 gives 2 and 3, axis 2 gives 3 and 1, axis 3 gives
    // 1 and 2.
    const std::int64_t i = (axis % 3) + 1;
    const std::int64_t j = (i % 3) + 1;

    Matrix3 r;  // all zero
    r(i, i) = c;
    r(i, j) = s;
    r(j, i) = -s;
    r(j, j) = c;
    r(axis, axis) = 1.0f;

    // With R on the right, only columns i and j of Orientation are mixed; the column of the
    // turning axis keeps its direction.
    m.MatrixA = m.Orientation;
    m.MatrixB = r;
    ComputeMatrixProduct(m);
    m.Orientation = m.MatrixProduct;
}

}  // namespace ovalyx
