// The Parameters window's "Interpret": moves the structure between the form
// (ParamForm) and the shared model, in the direction ParamFillMode holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/Model.h"
#include "editors/logic/ParamForm.h"

namespace ovalyx {

// The press of "Interpret": ParamFillMode 0 parses the form into the model
// (ParseParamForm), any other value fills the form from the model
// (FillParamForm); then ParamFillMode becomes 0 and the thermal ellipsoids
// are recomputed for every atom. False when the parse refused the form.
bool InterpretParamForm(Model& m, ParamForm& form);

// The largest isotropic value, in magnitude, that a CIF atom row of the
// form takes (Å²): beyond it a value is a slip, not a structure.
inline constexpr double LargestAtomRowDisplacement = 10000.0;

// Limits of what the form takes for a cell edge (Å) and a fractional
// coordinate: beyond them a value is a slip, not a structure (1e30 Å
// squared overflows the metric).
inline constexpr double LongestCellEdge = 10000.0;
inline constexpr double FarthestCoordinate = 1000.0;

// Whether the form takes the value: a cell edge above 0 (as a float) and at
// most LongestCellEdge; a cell angle above 0 and below 180 degrees; a
// coordinate from -FarthestCoordinate to FarthestCoordinate. Load holds the
// values it keeps to the same rules.
bool CellLengthInRange(double value);
bool CellAngleInRange(double value);
bool CoordinateInRange(double value);

// A field or line of the form that cannot be used: the message naming it
// and what it takes, and whether it was written with decimal commas.
struct ParamFormProblem {
    std::string message;
    bool decimalComma = false;
};

// The first such field or line, in the order of the form: the cell fields
// (empty ones take the defaults), the equivalent positions and the atom
// lines that will be read, and the centering text.
std::optional<ParamFormProblem> FindParamFormProblem(const ParamForm& form);


// Form to model: title, space group, cell (completed values written back
// into the fields; the view the user chose stays while the cell comes out
// as held, bit for bit, and a form holding a CIF import always starts from
// the cell's default frame), equivalent positions with the centering expansion,
// atom lines, and both echo lists. Lines are read up to the first blank
// one; at most MaxSymOps operations and MaxAtoms atoms are taken, and a
// further line is left in the text unread. When fewer atoms are
// read than the structure held, the selected-atom list drops the images of
// atoms beyond the new count. Angles that cannot form a cell are kept and
// reported (CheckCellAngles). Atoms without an operation get x, y, z alone,
// put first in the field, with its centered copies and a message.
//
// Every value is read strictly first: a form with a field or line that
// cannot be used (FindParamFormProblem) is refused with a message, and
// neither the model nor the form changes (false). A form that holds a CIF
// import (PendingImport) first takes the file's name and anisotropic rows,
// empties the counts and starts every atom slot and the view origin afresh;
// when its atoms are cut at MaxAtoms, the anisotropic rows of the atoms left
// out go with them (ThermalLinesOfAtomsTaken).
bool ParseParamForm(Model& m, ParamForm& form);

// Model to form; a pending CIF import is dropped. The symmetry text and list are written only when there are
// operations, the atom text and list only when there are atoms. Every atom
// line reads back to the same name, coordinates (to five decimals) and
// comment.
void FillParamForm(const Model& m, ParamForm& form);

// The ListBox1 row of operation s: number, translation and the three
// coefficients of each output coordinate.
std::string SymmetryMatrixRow(const Model& m, std::int64_t s);

// The TextField10 line of atom n (without line end): name, x, y, z, the
// isotropic value for types 6 and 7, and the comment.
std::string ParamAtomLine(const Model& m, std::int64_t n);

}  // namespace ovalyx
