// The Thermal Parameters window's texts as plain data, and the
// interpretation of its thermal text into the model.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Model.h"

namespace ovalyx {

struct ThermalForm {
    // One thermal line per atom: name, six coefficients, optional type code,
    // separated by commas, tabs or blanks.
    std::string TextField1;
    std::string TextField2 = "9";  // the default thermal type
    bool RadioButton1 = true;      // order 11 22 33 12 13 23; false: RadioButton2, 11 22 33 23 13 12
    std::vector<std::string> ListBox2;  // axis-length rows
};

// What a thermal line takes: coefficients from -LargestCoefficient to
// LargestCoefficient, a type code from 0 to LargestThermalType (a number
// below LargestThermalType + 1, cut to a whole number). Load holds the
// values it keeps to the same rules.
inline constexpr double LargestCoefficient = 10000.0;
inline constexpr int LargestThermalType = 9;
bool ThermalCoefficientInRange(double value);
bool ThermalTypeInRange(double value);

// The press of "Interpret": sets AnisoOrder from the radio buttons, stores
// the coefficients and type of every atom named by a line (the first
// AtomCount lines, up to the first blank one; names compared regardless of
// letter case; the k-th line of a name that several atoms bear goes to the
// k-th of them, any further line to the last), recomputes the ellipsoids and
// lists every atom's axis lengths in ListBox2. A line whose name matches no
// atom shows a message and ends the press (false): earlier lines stay
// applied, the ellipsoids and the list are left as they were.
//
// Every value is read strictly before anything is stored: the default type
// (TextField2) is a type code from 0 to 9; a line takes six coefficients and
// a seventh field that is its type when it begins with a number (a type
// code from 0 to 9; "inf" and "nan" count as numbers), and is passed over
// otherwise ("Uani"). A value that
// cannot be used refuses the press with a message naming the field or
// quoting the line, and nothing is stored (false).
bool InterpretThermalForm(Model& m, ThermalForm& form);

// Whether Interpret would read every value of the form; when not, shows
// the message Interpret would show. Stores nothing.
bool ThermalFormUsable(Model& m, const ThermalForm& form);

// The same without a word: whether Interpret would read every value.
bool ThermalFormReadable(const Model& m, const ThermalForm& form);

// `text` without the thermal lines of atoms that were not taken (a structure
// cut at MaxAtoms), each left-out atom named in `namesLeftOut`: a line whose
// name (as Interpret reads it) is one of those is dropped once every atom
// taken under that name has a line before it. Every other line stays as it
// stands, with its line end.
std::string ThermalLinesOfAtomsTaken(const Model& m, std::string_view text,
                                     const std::vector<std::string>& namesLeftOut);

// The ListBox2 row of atom n: name right-justified to six columns (a longer
// name whole) and the three principal rms lengths with five decimals.
std::string AxisLengthRow(const Model& m, std::int64_t n);

}  // namespace ovalyx
