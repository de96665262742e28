// The angles of the angle dialog: the dihedral angle between two planes of
// three atoms each, the torsion angle along a chain of four atoms, and the
// angle between two vectors given by two pairs of atoms. Every atom is an
// atom image named by its atom designator code (a bare atom number is that
// atom at 555 under operation 1). Vectors are fractional, formed in 32-bit
// reals; normals are metric cross products; the cosine is taken in the
// cell's metric and the arc cosine in 64-bit reals.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/Model.h"

namespace ovalyx {

enum class AngleMode { Dihedral, Torsion, TwoVectors };

// The seven codes of the dialog, by field number: codes[2] .. codes[8] come
// from TextField2 .. TextField8; slots 0 and 1 are unused.
//   Dihedral:   plane 1 is atoms 2, 3, 4; plane 2 is atoms 6, 7, 8.
//   Torsion:    the chain 5, 6, 7, 8.
//   TwoVectors: vector 1 from atom 2 to atom 3, vector 2 from atom 6 to 7.
using AngleCodes = std::array<std::int64_t, 9>;

// Whether the mode uses the code of field k (2..8).
bool AngleModeUsesField(AngleMode mode, int field);

// The cosine of the angle, in the cell's metric; 1 when a vector or normal
// has no length. Not limited to [-1, 1]. Every code the mode uses must name
// an atom number within the atom table (0..MaxAtoms): slot 0 and slots
// above AtomCount are read as they stand.
float AngleCosine(const Model& m, AngleMode mode, const AngleCodes& codes);

// The angle in degrees, 0..180: the cosine limited to [-1, 1] first, since
// 32-bit rounding can put nearly parallel vectors just past 1. Empty for a
// cosine that is not a number (coordinates beyond the float range).
std::optional<double> CosineToDegrees(float cosine);

// "###.0" with "." as the decimal point: 90 reads "90.0", 0 reads ".0".
std::string AngleText(double degrees);

// The caption of the row that field k (2..8) stands in, in the mode's
// layout: "Atoms in plane 1", "Atoms in chain", "Vector 2", ...
std::string AngleFieldCaption(AngleMode mode, int field);

// Why the codes give no angle, or empty when they give one: a code the mode
// uses that names no atom of the structure (ADCNamesAtom: an atom number
// outside 1..AtomCount, an operation outside 1..SymCount), or atoms that
// define no angle: three atoms of a plane on one line, two neighbours of
// the chain at one place or three on one line, a vector of length 0.
std::string AngleRefusal(const Model& m, AngleMode mode, const AngleCodes& codes);

// The text the dialog shows for its codes. Empty (no result) when
// AngleRefusal gives a reason, or when the angle is not a number.
std::optional<std::string> ComputeAngleText(const Model& m, AngleMode mode, const AngleCodes& codes);

inline constexpr char AngleCodeFieldTakes[] = " takes atom designator codes, such as 155501 or 3.";

// The Angle button for the texts of fields 2..8 (slots 0 and 1 unused):
// while the cell cannot form says so (CheckCellForMeasuring); a field the
// mode uses must hold one number (ParseStrictNumber; "12.7" is the code 12),
// or its row's caption is named with what it takes; then ComputeAngleText.
// Every refusal shows one message through m.messages() and gives nothing.
std::optional<std::string> RunAngleCommand(Model& m, AngleMode mode, const std::array<std::string, 9>& fields);

}  // namespace ovalyx
