// The image grid: the index that answers, for one origin, which images of
// the target atoms lie within a distance of it, without walking every
// operation and translation.
//
// Answers: ImageGrid::Collect gives exactly the images that the plain walk
// (WalkImages) over the same translation ranges would accept, that is
// 0.0001 < DistanceOf(v) < accept, as the same Image values and in the
// walk's order. The offsets come from ImageCoordinate and ImageOffset, as in
// the walk, so the two agree to the last bit.
//
// Tolerance: none in what it gives; the cells it looks in are chosen from
// half-widths that bound |v| along each axis for every accepted image, with
// room for float rounding (1 % of the reach and 0.001 of a cell).
//
// Bound: it serves a reach of at most MaxGridReach cells along each axis,
// origins within MaxCoordinate cells of the origin of the cell and cells
// that are not near flat (Usable). Past those the caller walks: beyond two
// cells the walk visits few more images than the grid would, and far out or
// in a near-flat cell the float sums lose more than the padding covers.
// Images filed from coordinates far out or not finite are tried at every
// translation, so none is missed.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/ImageWalk.h"
#include "core/Model.h"
#include "core/Vector.h"

namespace ovalyx {

class ImageGrid {
public:
    // Reads the cell's metric once.
    explicit ImageGrid(const Model& m);

    // Bounds on |v| along each axis for every vector whose distance, as
    // DistanceOf gives it, is below accept; false when the cell is too near
    // flat for such a bound to be trusted, accept is not above 0 or the
    // bound is not finite.
    bool HalfWidths(float accept, Vec3& halfWidth) const;

    // Whether the grid can answer around origin with these half-widths.
    static bool Serves(const Vec3& origin, const Vec3& halfWidth);

    bool Built() const { return built_; }

    // What Build files for these arguments: images and cells, about what
    // building costs.
    static std::int64_t BuildSize(std::int64_t targets, std::int64_t lastOperation, const Vec3& halfWidth);

    // Files the images of atoms first..last under operations
    // 1..lastOperation, in cells about half the given half-widths wide.
    void Build(const Model& m, std::int64_t first, std::int64_t last, std::int64_t lastOperation,
               const Vec3& halfWidth);

    // The images within the translation ranges with 0.0001 < d < accept, in
    // the walk's order; halfWidth from HalfWidths(accept).
    void Collect(const Model& m, const Vec3& origin, const std::vector<OperationRange>& ranges, const Vec3& halfWidth,
                 float accept, std::vector<Image>& images) const;

    static constexpr float MaxCoordinate = 256.0f;
    static constexpr float MaxGridReach = 2.0f;
    // Collect's sort key holds the atom number in its lowest bits.
    static constexpr int KeyAtomBits = 10;
    static_assert(MaxAtoms < (std::int64_t{1} << KeyAtomBits), "atom numbers outgrow the image grid's sort key");

private:
    struct Base {
        std::int32_t op, n;
        Vec3 p;  // ImageCoordinate: before the translation
    };
    struct Hit {
        std::uint64_t key;
        Image image;
    };

    static int CellsAlong(float halfWidth);
    static std::int64_t Wrap(std::int64_t i, std::int64_t n) { return ((i % n) + n) % n; }
    std::int64_t CellIndex(const Vec3& p) const;

    bool usable_ = false;
    double factor_[4] = {};  // sqrt of the inverse metric's diagonal
    bool built_ = false;
    std::array<int, 4> cells_{};
    std::vector<std::uint32_t> start_;
    std::vector<Base> bases_;
    std::vector<Base> loose_;  // too far out or not finite: tried at every translation
    mutable std::vector<Hit> hits_;
};

}  // namespace ovalyx
