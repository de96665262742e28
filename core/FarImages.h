// Images beyond the codes' reach: an atom designator code names a
// translation of at most four cells along each axis, so the walk of the
// neighbour search (ImageWalk.h) never meets an image shifted further. This
// finds whether such an image lies within a distance of an origin, so that
// the search can say that it left a place out.
//
// Answers: FarImages::Within tells whether some image of target atom n under
// operation op, shifted by t cells with |t_k| > 4 along some axis, lies at
// 0.0001 < DistanceOf(v) < accept from the origin, v summed as the walk sums
// it (ImageOffset), at a place p (ImageCoordinate + t) that `counts` takes:
// the caller leaves out the origin's own place and places a code reached.
//
// Tolerance: the translations are found from the ellipsoid of reach in
// double, with a margin of 0.001 cell; each one is then tested as the walk
// tests an image. Along a line of translations the distance falls to its
// least and rises again, so each line is tried from its nearest point
// outward and left at the first image out of reach.
//
// Bound: at most MaxTries images, lines and cross-sections per command are
// tried; after that Within answers false and Exhausted is true. A sphere that reaches far past four
// cells gives an image within reach at the first try or nearly so; only a
// reach that is long and thin across cells in which few translations land
// costs tries.
#pragma once

#include <cstdint>
#include <functional>

#include "core/Model.h"
#include "core/Vector.h"

namespace ovalyx {

class FarImages {
public:
    static constexpr std::int64_t MaxTries = std::int64_t{1} << 21;

    // Reads the cell's metric once.
    explicit FarImages(const Model& m);

    bool Within(const Model& m, const Vec3& origin, std::int64_t op, std::int64_t n, float accept,
                const std::function<bool(const Vec3&)>& counts);

    bool Exhausted() const { return tries_ >= MaxTries; }

private:
    double g_[4][4] = {};    // the metric, in double
    double reach_[4] = {};   // sqrt of the inverse metric's diagonal: half-width per Å
    double det23_ = 0.0;     // G22 G33 - G23^2
    bool usable_ = false;
    std::int64_t tries_ = 0;
};

}  // namespace ovalyx
