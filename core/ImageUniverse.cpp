/*
 * Enumerates the images of an atom range, files each position in a grid and counts those that no
 * listed place covers. Build fills grid, flags and count together and sets ready_ last; Cover then
 * lowers the count as places are listed. Build appends without clearing, so it needs a fresh
 * object.
 */
#include "core/ImageUniverse.h"

#include <algorithm>

#include "core/ADC.h"
#include "core/ImageWalk.h"

namespace ovalyx {

void ImageUniverse::Build(const Model& m, const ListedPlaces& listed, std::int64_t first, std::int64_t last,
                          std::int64_t lastOperation) {
    // Nine translation digits on each of three axes give 729 cells, so 2 operations and 10 atoms
    // make 14580 images.
    const auto images = static_cast<std::size_t>(729 * lastOperation * std::max<std::int64_t>(last - first + 1, 0));
    grid_.Reserve(images);
    places_.reserve(images);
    covered_.reserve(images);
    for (std::int64_t s = 1; s <= lastOperation; ++s)
        for (std::int64_t ta = 1; ta <= 9; ++ta)
            for (std::int64_t tb = 1; tb <= 9; ++tb)
                for (std::int64_t tc = 1; tc <= 9; ++tc)
                    for (std::int64_t n = first; n <= last; ++n) {
                        Vec3 p{};
                        ADCToFractional(m, MakeADC(n, ta, tb, tc, s), p);
                        if (!Finite(p)) return;  // stays not ready: never settles through it
                        const bool listedHere = listed.FirstAt(m, p) != 0;
                        grid_.Insert(static_cast<std::int32_t>(places_.size()), p);
                        places_.push_back(p);
                        covered_.push_back(listedHere ? 1 : 0);
                        if (!listedHere) ++uncovered_;
                    }
    ready_ = true;
}

void ImageUniverse::Cover(const Vec3& p) {
    if (!ready_) return;
    grid_.ForEachNear(p, [&](std::int32_t id) {
        const auto i = static_cast<std::size_t>(id);
        // The flag test keeps an image from being counted down twice when two listed places both
        // lie near it.
        if (!covered_[i] && SamePlace(places_[i], p)) {
            covered_[i] = 1;
            --uncovered_;
        }
    });
}

}  // namespace ovalyx
