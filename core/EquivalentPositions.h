// Equivalent positions: symmetry-operation cards in, operation texts out.
//
// A card has three comma-, tab- or blank-separated fields, one per output
// coordinate, each made of signed letters x, y, z (any case) and at most one
// translation: "x,y,z", "-x, y+1/2, -z", "x y z", "-x+y,-x,z", or the
// structure file's matrix form ".0000 -1x  0y  0z ,.5000  0x  1y  0z ,...".
// Coefficients stored are -1, 0 or +1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/Model.h"

namespace ovalyx {

// Raises SymCount by one and stores the card's operation in slot SymCount.
// A card without any separator stores the all-zero operation in that slot.
// Returns false, and changes nothing, when the table already holds MaxSymOps
// operations: callers stop reading cards or refuse the structure then.
bool ParseEquivalentPosition(Model& m, std::string_view card);

// The short text of operation s ("+x,+y,+z", "-x,.500+y,-z", "1-x,+y,-z"):
// translations with three decimals or the further ones they need, a whole
// number of cells without a point, no blanks. Reads back through
// ParseEquivalentPosition as the same operation, translations as the same
// floats (all but those of more than one cell with a fraction, or of ten
// cells and more, which no card gives). An s outside the table gives the
// empty text.
std::string FormatEquivalentPosition(const Model& m, std::int64_t s);

// The translation that a card holding FormatEquivalentPosition's text for
// `t` gives back: `t` itself, except for more than one cell with a fraction
// (1.5 gives .5) or ten cells and more, which lose their whole cells.
float TranslationReadBack(float t);

// The same text with every translation rounded to three decimals: operations
// whose keys are equal count as one.
std::string EquivalentPositionKey(const Model& m, std::int64_t s);

}  // namespace ovalyx
