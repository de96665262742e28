// The arithmetic behind the orientation window's typed commands and the
// orientation by two vectors.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/Model.h"

namespace ovalyx {

// Radians of a typed angle in degrees: the text read leniently (not a number
// reads 0), times 0.017453293 in 64 bits, rounded to 32 bits.
float TypedDegreesToRadians(std::string_view degreesText);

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

// Orientation from two vectors between atom images, given by their atom
// designator codes {U origin, U terminus, V origin, V terminus}:
// U = P(U terminus) - P(U origin) and V = P(V origin) - P(V terminus).
// The columns (screen x, screen y, viewing axis) become, in unit metric
// length, (U, U x V, U x (U x V)) for FramePerpendicular and
// (U, (U x V) x U, U x V) for FrameParallel.
// Refused with a message through m.messages(), leaving Orientation as it
// was: equal origin and terminus codes of one vector, the same pair of codes
// for both vectors, and (tested after the codes) codes that designate a
// vector of length 0 or two parallel vectors, which span no plane. Returns
// whether Orientation was set. Overwrites MatrixA; nothing else of the view.
bool OrientByVectors(Model& m, const std::array<std::int64_t, 4>& codes, std::int64_t frameKind);

}  // namespace ovalyx
