// The plain walk of the neighbour search over the images of the target
// atoms, and what every faster path shares with it.
//
// An image is target atom n under operation op shifted by ta, tb, tc cells
// (each -4..4). The walk visits operations ascending, translations a, b, c
// each counting down, atoms ascending innermost; that order decides which
// code a place is listed under and the order of equal distances, so every
// index that stands in for the walk gives its images in that order.
//
// An image's offset from the origin is summed in one place (ImageCoordinate,
// then ImageOf); the image grid files its images from the same routine, so
// the grid and the walk agree to the last bit. Positions that are listed
// come from ADCToFractional, whose sum is a different one.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/ADC.h"
#include "core/Model.h"
#include "core/Vector.h"

namespace ovalyx {

// The box of the target atoms in fractional units: for x, y, z (1..3) and
// x - y (4) the smallest and largest stored value over atoms first..last.
// Minima start at +99 and maxima at -99, so a box of no atoms is empty
// (min > max).
struct TargetBox {
    std::array<float, 5> Min{};  // [0] unused
    std::array<float, 5> Max{};
};
TargetBox ComputeTargetBox(const Model& m, std::int64_t first, std::int64_t last);

// The translations one operation tries, counting down from top to bottom
// along each axis 1..3; empty along an axis when top < bottom. `beyond`:
// along some axis the range would go on past four cells, where no code can
// name an image (FarImages.h looks there).
struct OperationRange {
    std::int64_t top[4], bottom[4];
    bool beyond;
};

// The translation ranges of operations 1..lastOperation (ranges[1..]) that
// can bring an image of the box within reach (fractional half-widths
// reach[1..3]) of origin. True when every range spans all nine cells, so
// that a longer reach would visit no further image.
bool OperationRanges(const Model& m, const Vec3& origin, const TargetBox& box, const Vec3& reach,
                     std::int64_t lastOperation, std::vector<OperationRange>& ranges);

// One image met by the walk.
struct Image {
    std::int64_t code;
    Vec3 v;  // from the origin, fractional
};

// Coordinate k of atom n under operation op before any translation, as the
// walk sums it.
inline float ImageCoordinate(const Model& m, std::int64_t op, std::int64_t n, int k) {
    const float rotated = m.SymRot(1, k, op) * m.AtomXYZ(1, n) + m.SymRot(2, k, op) * m.AtomXYZ(2, n) +
                          m.SymRot(3, k, op) * m.AtomXYZ(3, n);
    return rotated + m.SymTrans(k, op);
}

// The offset from origin along axis k of an image whose untranslated
// coordinate is base, shifted by t cells.
inline float ImageOffset(float base, std::int64_t t, float origin) { return base + static_cast<float>(t) - origin; }

// The image of target atom n under operation op shifted by ta, tb, tc cells.
inline Image ImageOf(const Model& m, const Vec3& origin, std::int64_t op, std::int64_t ta, std::int64_t tb,
                     std::int64_t tc, std::int64_t n) {
    const std::int64_t t[4] = {0, ta, tb, tc};
    Image image{MakeADC(n, 5 + ta, 5 + tb, 5 + tc, op), {}};
    for (int k = 1; k <= 3; ++k) image.v[k] = ImageOffset(ImageCoordinate(m, op, n, k), t[k], origin[k]);
    return image;
}

// Visits the images of target atoms first..last within the ranges in the
// walk's order. visit returns false to stop the walk.
template <typename Visit>
void WalkImages(const Model& m, const Vec3& origin, const std::vector<OperationRange>& ranges, std::int64_t first,
                std::int64_t last, Visit&& visit) {
    for (std::size_t s = 1; s < ranges.size(); ++s) {
        const OperationRange& range = ranges[s];
        const auto op = static_cast<std::int64_t>(s);
        for (std::int64_t ta = range.top[1]; ta >= range.bottom[1]; --ta)
            for (std::int64_t tb = range.top[2]; tb >= range.bottom[2]; --tb)
                for (std::int64_t tc = range.top[3]; tc >= range.bottom[3]; --tc)
                    for (std::int64_t n = first; n <= last; ++n)
                        if (!visit(ImageOf(m, origin, op, ta, tb, tc, n))) return;
    }
}

// The length in Å of a fractional offset, as every path measures it.
float DistanceOf(const Model& m, const Vec3& v);

// Whether every coordinate of p is a finite number.
bool Finite(const Vec3& p);

}  // namespace ovalyx
