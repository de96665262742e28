// Equivalent positions: symmetry-operation cards in, operation texts out.
//
// A card has three comma-, tab- or blank-separated fields, one per output
// coordinate, each made of signed letters x, y, z (any case) and at most one
// translation: "x,y,z", "-x, y+1/2, -z", "x y z", "-x+y,-x,z", or the
// structure file's matrix form ".0000 -1x  0y  0z ,.5000  0x  1y  0z ,...".
// Blanks may stand around signs, between terms and around a fraction's
// slash ("1/2 + y", "- x", "x + 1 / 3"), and a
// translation is read whole ("x+1.5", "z-12"), a multiple of 1/24 exactly
// (see TranslationValue). Coefficients stored are -1, 0 or +1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/Model.h"

namespace ovalyx {

// Raises SymCount by one and stores the card's operation in slot SymCount.
// A card without any separator stores the all-zero operation in that slot;
// what a field holds besides signed letters and its first translation is
// passed over (see EquivalentPositionReadable for the cards to take).
// Returns false, and changes nothing, when the table already holds MaxSymOps
// operations: callers stop reading cards or refuse the structure then.
bool ParseEquivalentPosition(Model& m, std::string_view card);

// Whether the card gives an operation as written: three fields, each of
// signed terms that are a letter x, y or z (each at most once) or one
// translation (a decimal or n/d, d not 0), with at least one letter.
// ParseEquivalentPosition reads such a card term by term, nothing passed
// over.
bool EquivalentPositionReadable(std::string_view card);

// The same, or a line in the structure file's form, a translation and the
// coefficients 0 or 1 joined to their letters (".5000 -1x  0y  0z ,..."):
// a saved operation that reads as written.
bool EquivalentPositionReadsAsSaved(std::string_view line);

// The translation a number of a card stands for. The translations of space
// groups, multiples of 1/24, are held exactly, as the float nearest them:
// written as a fraction ("1/3", at most six digits over at most six, not
// over 0), or as a decimal that is such a multiple rounded to the three or
// more decimals given (".333", "0.3333", "0.16667", "1.6667", as CIFs and
// the structure file write them). Any other fraction is its value; any
// other decimal ("1.5", "0.1234", "0.33") is read as written, by ReadFloat.
// A sign may lead.
float TranslationValue(std::string_view number);

// A signed fraction and nothing else, as a card writes a translation
// ("1/3", "-2/3", at most six digits over at most six, not over 0): its
// TranslationValue. None for any other text ("0.5", "1/0", "1/3x").
std::optional<float> FractionValue(std::string_view text);

// The text of translation t under a pattern of decimals alone (".000",
// ".0000") when TranslationValue takes it back as t (a third as ".3333"),
// otherwise with the fewest further decimals that do (0.3333 as ".33330").
std::string TranslationText(float t, std::string_view pattern);

// The k of a translation that is the float of k/24, held exactly: for sums
// of such translations, which must stay exact (two thirds and two thirds,
// less a cell, is a third, not 0.33333337 as floats give it).
std::optional<std::int64_t> TwentyFourths(float t);

// The short text of operation s ("+x,+y,+z", "-x,.500+y,-z", "1-x,+y,-z",
// ".333+x,.667+y,.667+z"): translations with three decimals or the further
// ones they need (TranslationText), a few whole cells without a point, no
// blanks. Reads back through
// ParseEquivalentPosition as the same operation, translations as the same
// floats. An s outside the table gives the empty text.
std::string FormatEquivalentPosition(const Model& m, std::int64_t s);

// The same text with every translation rounded to three decimals: operations
// whose keys are equal count as one.
std::string EquivalentPositionKey(const Model& m, std::int64_t s);

}  // namespace ovalyx
