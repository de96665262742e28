// The listed-image index: the images of the target atoms that lie at a
// listed place when a removing command starts, in the walk's order.
//
// Answers: which images a removing command has to visit. Such a command
// lists no new place, so every other image it meets leaves the list as it
// is; visiting these alone, in this order, changes the list exactly as
// walking every image would.
//
// Tolerance: an image is at a listed place when each coordinate, as
// ADCToFractional gives it (UntranslatedCoordinate, TranslatedCoordinate),
// lies within 0.001 of the listed one: SamePlace, the list's own test.
// Candidates are first narrowed by the fraction of x with a margin of
// 0.002, twice the tolerance, since near the listed x an image's x differs
// from its untranslated sum plus the translation by far less than that.
//
// Bound: Build gives up (false) past MaxListedImages images at listed
// places; the command then walks every image. Listed coordinates far out or
// not finite are tried against every image, so none is missed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/Model.h"

namespace ovalyx {

class ListedImages {
public:
    struct Key {
        std::int32_t op, n;
        std::int8_t t[4];  // [1..3] the translations a, b, c
    };

    static constexpr std::size_t MaxListedImages = std::size_t{1} << 21;

    // The images of atoms first..last under operations 1..lastOperation at
    // the places the list holds now; false past MaxListedImages.
    bool Build(const Model& m, std::int64_t first, std::int64_t last, std::int64_t lastOperation);

    // Operation ascending, translations counting down, atom ascending.
    const std::vector<Key>& keys() const { return keys_; }

private:
    bool AddMatches(const Model& m, std::int64_t s, std::int64_t n, const float sum[4], std::int64_t i);

    std::vector<Key> keys_;
};

}  // namespace ovalyx
