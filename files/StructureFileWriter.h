// Writing the program's own structure text file (layout: StructureFileLayout.h).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/Model.h"

namespace ovalyx {

// The name Save proposes: "MyZelta" when `currentFileName` is empty;
// otherwise the first ".cif", then the first ".txt" (letter case ignored,
// anywhere in the name) becomes ".zel". The caller stores the result in
// CurrentFileName before showing the save dialog.
std::string ProposedStructureFileName(std::string_view currentFileName);

// The whole file for the structure held, every line ending in CR LF.
// A name longer than six characters is written whole after one blank, and a
// comment after an empty fifth field, so that both read back unchanged; a
// line break inside the title, space group, a name or a comment is written
// as a blank. Every real gets as many digits as it needs to read back as
// the same float, and no fewer than its pattern's. A structure without atoms gets the thermal header directly
// after the atom header and an empty kind line. An order of the anisotropic
// values other than the two known ones is written as "11 22 33 12 13 23 ",
// the order in which the program reads such values.
std::string ComposeStructureFile(const Model& m);

// Writes the file to `target` through a temporary file beside it, which
// replaces the target only once it is completely written. On success sets
// CurrentFileName to the target's name (without folder) and returns true.
// On failure leaves any existing target and CurrentFileName as they were,
// shows a message through m.messages() and returns false.
bool SaveStructureFile(Model& m, const std::filesystem::path& target);

}  // namespace ovalyx
