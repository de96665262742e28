// The Parameters window's form as plain data: the texts of its fields and
// the rows of its two echo lists, under the names of the window's controls.
// The window shows these texts and writes the user's edits back; the
// interpretation (ParamInterpret.h) and the CIF import work on this struct
// only, so they run without any widget.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ovalyx {

// The six rows ListBox1 holds until the first interpretation replaces them.
std::vector<std::string> ParamSymmetryListDesignRows();

// A CIF import whose form has not been interpreted yet: what it replaces
// besides the form's own values. The structure held stays until the form can
// be read, so a damaged file leaves it on screen while its text is mended.
struct PendingCifImport {
    std::string fileName;    // becomes CurrentFileName
    std::string anisoText;   // becomes CifAnisoText
    std::string anisoOrder;  // becomes AnisoOrder
};

struct ParamForm {
    std::string TextField1;             // structure title
    std::string TextField2;             // space-group text
    std::string TextField3;             // cell length a (Å)
    std::string TextField4;             // cell length b (Å)
    std::string TextField5;             // cell length c (Å)
    std::string TextField6;             // cell angle alpha (degrees)
    std::string TextField7;             // cell angle beta (degrees)
    std::string TextField8;             // cell angle gamma (degrees)
    std::string TextField9 = "x, y, z"; // equivalent positions, one per line
    std::string TextField10;            // atom lines, one atom per line
    std::string TextField11;            // centering vector, three fractions
    // Interpreted symmetry matrices, one row per operation.
    std::vector<std::string> ListBox1 = ParamSymmetryListDesignRows();
    // Interpreted fractional coordinates, one echo row per atom.
    std::vector<std::string> ListBox2;
    // Set by a CIF import; the interpretation that reads the form applies it.
    std::optional<PendingCifImport> PendingImport;
};

}  // namespace ovalyx
