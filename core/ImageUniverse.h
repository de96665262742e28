// The image universe: every image an adding command can meet, that is each
// target atom under each operation at each translation of at most four
// cells, with whether a listed place covers it.
//
// Answers: whether every image lies at a listed place (Settled). Once it
// does, no addition can change the list, and the command stops. It never
// says so while one image is uncovered, so an adding command that stops
// early lists exactly what the full walk lists.
//
// Tolerance: "covered" is SamePlace (0.001 in every coordinate), the list's
// own test, with positions from ADCToFractional as the list stores them.
//
// Bound: it holds at most MaxImages images, and is built only once the
// command has met more images than it holds (so it costs no more than the
// walk already has). Larger structures, and any image whose position is not
// finite, leave it unbuilt: the command then walks to the end.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Model.h"
#include "core/SelectedList.h"
#include "core/Vector.h"

namespace ovalyx {

class ImageUniverse {
public:
    static constexpr std::int64_t MaxImages = std::int64_t{1} << 20;

    // The images of atoms first..last under operations 1..lastOperation,
    // covered where the list (through its index) holds their place.
    void Build(const Model& m, const ListedPlaces& listed, std::int64_t first, std::int64_t last,
               std::int64_t lastOperation);

    // A place has just been listed.
    void Cover(const Vec3& p);

    bool Settled() const { return ready_ && uncovered_ == 0; }

private:
    bool ready_ = false;
    std::vector<Vec3> places_;
    std::vector<char> covered_;
    PlaceGrid grid_;
    std::int64_t uncovered_ = 0;
};

}  // namespace ovalyx
