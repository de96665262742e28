// What the CIF import tells: why a file is refused, the several-structures
// question, and what it replaced, left out or changed in a file it took.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "core/Model.h"
#include "files/CifFormText.h"
#include "files/CifStructure.h"
#include "files/CifSyntax.h"

namespace ovalyx {

// Where a file whose syntax is no CIF is to be mended, and why.
std::pair<std::string, std::string> CifSyntaxRefusal(const CifSyntaxError& e);

// "The file a.cif could not be read[: where]." and why, then that nothing
// was imported.
void ReportCifUnreadable(Model& m, const std::string& fileName, const std::string& why = {},
                         const std::string& where = {});
inline constexpr const char* CifTooLargeToImport = "It is far larger than any structure the program can hold.";

void ReportCifRefusal(Model& m, const std::string& fileName, const CifRefusal& refusal);

// The several-structures question, for the structure of that number: true
// to read it instead of the one read so far.
bool AskForStructure(Model& m, std::int64_t structure);

// What the structure replaced or left out before the form is interpreted:
// symmetry rows that are no operations and those beyond MaxSymOps, cell
// values missing or unusable, incomplete loop rows.
void ReportCifStructure(Model& m, const std::string& fileName, const CifStructure& s);
void ReportNoSymmetry(Model& m, const std::string& fileName, const CifStructure& s);
// A form the interpretation cannot read: it waits to be mended.
void ReportFormToMend(Model& m, const std::string& fileName, const std::string& problem, bool decimalComma);
// After the interpretation: atoms beyond MaxAtoms and their Uij rows,
// labels borne by several atoms, isotropic values held as the other kind,
// atoms without a displacement value drawn, a file without atoms.
void ReportAtomsLeftOut(Model& m, std::int64_t atomRows, std::int64_t anisoRowsLeftOut);
void ReportRepeatedLabels(Model& m, const std::string& fileName);
void ReportIsotropicValues(Model& m, const std::string& fileName, const CifFormText& text);
void ReportAtomsWithoutDisplacement(Model& m, const std::string& fileName, const CifStructure& s);
void ReportNoAtoms(Model& m, const std::string& fileName);

}  // namespace ovalyx
