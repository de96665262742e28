// The Parameters form's text written from a CIF structure: title, space
// group, cell, the equivalent positions and the atom lines, and the
// anisotropic rows the Thermal Parameters window shows.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "editors/logic/ParamForm.h"
#include "files/CifStructure.h"

namespace ovalyx {

// What the form's text does not show: the anisotropic rows and their order,
// and the atoms whose isotropic value the atom line holds as the value of
// the other kind (B for a U, U for a B), or keeps because its B would be
// too large; each of a U column [0] and of a B column [1].
struct CifFormText {
    std::string anisoText, anisoOrder;
    std::array<std::vector<std::string>, 2> isotropicOtherKind, isotropicTooLarge;
};

// Writes the structure into the form's fields, each line ended by
// `lineTerminator`; the centering is emptied, since a CIF lists the
// centring operations itself. At most MaxSymOps operations are written.
CifFormText WriteCifForm(ParamForm& form, const CifStructure& s, const std::string& lineTerminator);

// Whether a file's value reads back as itself from its place in a line the
// windows split at commas, tabs and blanks: a name (a label, type symbol or
// adp type) holds none of them; a number may hold a comma, which the window
// then names as a decimal comma. Neither is empty or holds a line end.
bool NameFitsFormLine(std::string_view text);
bool NumberFitsFormLine(std::string_view text);

}  // namespace ovalyx
