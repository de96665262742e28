// The arithmetic behind the orientation window's typed commands and the
// orientation by two vectors.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/Model.h"

namespace ovalyx {

inline constexpr char DegreesFieldMessage[] = "Degrees takes a number of degrees, such as 5 or -10.";
inline constexpr char OriginAtomFieldMessage[] =
    "Origin Atom takes 0 for the center of gravity or the code of an atom, such as 155501 or 3.";

// The largest angle the degree field takes either way: its radians fit a
// 32-bit real.
inline constexpr double MaxTypedDegrees = 1.9e40;
inline constexpr char DegreesBoundText[] = "1.9e40 either way";

// Radians of a typed angle in degrees: the text read as one number
// (ParseStrictNumber), times 0.017453293 in 64 bits, rounded to 32 bits.
// Text that is no number shows DegreesFieldMessage (with the decimal-comma
// hint), an angle beyond MaxTypedDegrees TooLargeMessage; both give nothing.
std::optional<float> ReadDegreesField(Model& m, std::string_view degreesText);

// The orientation window's origin-atom field: 0 or a negative number for
// the centre of the selected atoms (given as 0), or an atom designator code
// that names an atom ("1.7" is the code 1). Anything else shows its message (OriginAtomFieldMessage, or
// the code's CodeNamesNoAtomMessage) and gives nothing.
std::optional<std::int64_t> ReadOriginAtomField(Model& m, std::string_view text);

// The degree field after the sign arrow: its value read leniently, negated
// in 64 bits, written back as the shortest text that reads back to the same
// value (30 gives "-30", text that is not a number "-0").
std::string NegatedNumberText(std::string_view text);

inline constexpr char VectorEndsEqualMessage[] = "Origin and terminus must be different to define a vector.";
inline constexpr char VectorsEqualMessage[] = "The two vectors must be different to define a plane.";

// The frame kinds of the vector window: the plotted plane perpendicular or
// parallel to the plane of the two vectors.
inline constexpr std::int64_t FramePerpendicular = 1;
inline constexpr std::int64_t FrameParallel = 2;

// The captions of the vector window's four code fields, in field order.
inline constexpr const char* VectorFieldCaptions[4] = {"Vector U origin", "Vector U terminus", "Vector V origin",
                                                       "Vector V terminus"};
inline constexpr char VectorFieldTakes[] = " takes the code of an atom, such as 155501 or 3.";

// The four typed codes of the vector window, each read by ReadTypedCode
// ("1.9" is the code 1): text that is no number names its field's caption
// and what it takes, a code that names no atom gets CodeNamesNoAtomMessage.
// The first refusal shows one message and gives nothing.
std::optional<std::array<std::int64_t, 4>> ReadVectorFields(Model& m, const std::array<std::string_view, 4>& texts);

// Orientation from two vectors between atom images, given by their atom
// designator codes {U origin, U terminus, V origin, V terminus}:
// U = P(U terminus) - P(U origin) and V = P(V origin) - P(V terminus).
// The columns (screen x, screen y, viewing axis) become, in unit metric
// length, (U, U x V, U x (U x V)) for FramePerpendicular and
// (U, (U x V) x U, U x V) for FrameParallel.
// Refused with a message through m.messages(), leaving Orientation as it
// was: a cell whose angles cannot form one (CheckCellForMeasuring), equal
// origin and terminus codes of one vector, the same pair of codes
// for both vectors, a code that names no atom (CodeNamesNoAtomMessage),
// and (tested after the codes) codes that designate a
// vector of length 0 or two parallel vectors, which span no plane. Returns
// whether Orientation was set. Overwrites MatrixA; nothing else of the view.
bool OrientByVectors(Model& m, const std::array<std::int64_t, 4>& codes, std::int64_t frameKind);

}  // namespace ovalyx
