// The program's own structure text file: fixed texts and number patterns.
//
// One structure per file, UTF-8, every line (the last included) ending in
// CR LF. The second line is the only mark of the format. Fields are joined by
// ", "; a reader splits at a comma, or at a tab in a line without commas.
// Numbers are written with the patterns below (decimal point always "."),
// reals with further decimals where they need them to read back as the same
// float (ExactPatternText), except the cell values, atom kinds and stereo
// angle, which use the plain form (ExactNumberText).
#pragma once

#include <string_view>

namespace ovalyx {

inline constexpr std::string_view StructureFileExtension = ".zel";
inline constexpr std::string_view StructureFileLineEnd = "\r\n";

// Section headers, in file order.
inline constexpr std::string_view CellHeader = "Cell parameters";
inline constexpr std::string_view SpaceGroupLead = "Symmetry matrices for space group ";  // 34 characters
inline constexpr std::string_view AtomHeader = "Atom coordinates (x,y,z,name)";
inline constexpr std::string_view ThermalHeaderLead = "Thermal parameters (";
inline constexpr std::string_view ThermalHeaderTail = ") and type";
inline constexpr std::string_view ViewHeader = "Origin and rotation matrix";
inline constexpr std::string_view SelectionCountTail = " atoms selected";
inline constexpr std::string_view StyleHeader = "Atom color and kind";
inline constexpr std::string_view BondCountTail = " bond types";
inline constexpr std::string_view ScaleHeader = "Scale factors (ellipsoid, overall, hydrogen, print, line, stereo)";

// The first characters by which a reader tells the headers that end the
// symmetry, atom and thermal lines (letter case ignored); the other headers
// stand where counts put them.
inline constexpr std::string_view AtomHeaderMark = "Atom";
inline constexpr std::string_view ThermalHeaderMark = "Thermal";
inline constexpr std::string_view ViewHeaderMark = "Orig";
static_assert(AtomHeader.starts_with(AtomHeaderMark) && ThermalHeaderLead.starts_with(ThermalHeaderMark) &&
              ViewHeader.starts_with(ViewHeaderMark));

// The two coefficient orders the program sets (each ends in a blank).
inline constexpr std::string_view AnisoOrder12 = "11 22 33 12 13 23 ";
inline constexpr std::string_view AnisoOrder23 = "11 22 33 23 13 12 ";

// Number patterns.
inline constexpr std::string_view TranslationPattern = ".0000";
inline constexpr std::string_view RotationPattern = "\\ 0;-0;\\ 0";
inline constexpr std::string_view CoordinatePattern = "\\ 0.00000;-0.00000;\\ 0.00000";  // also thermal values, origin
inline constexpr std::string_view OrientationPattern = "\\ 0.00000000;-0.00000000;\\ 0.00000000";
inline constexpr std::string_view ThermalTypePattern = "0";
inline constexpr std::string_view SelectionCountPattern = "###";  // also bond atom numbers
inline constexpr std::string_view CodePattern = "00000000";
inline constexpr std::string_view BondCountPattern = "##";
inline constexpr std::string_view BondLengthPattern = "##.0000";  // maximum, minimum length, radius
inline constexpr std::string_view BondSmallPattern = "#";        // lines, colour
inline constexpr std::string_view ScalePattern = "#.000";        // ellipsoid, overall, hydrogen
inline constexpr std::string_view PrintScalePattern = "#.0";
inline constexpr std::string_view LineWidthPattern = "#.#";

}  // namespace ovalyx
