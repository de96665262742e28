#pragma once

namespace ovalyx {

// What the plot's scale factors may be, as the Adjust window's fields take
// them and Load keeps them, bounded by what the plot can show. At an
// ellipsoid scale of 0.1 the atoms are dots and the usual bond cylinders no
// longer fit inside them; below it the atoms vanish too. At 10 the
// ellipsoids of neighbours swallow each other, and soon above it one atom
// covers the whole canvas. An overall scale of 1 puts the
// outermost atom centres on the canvas edges: above it atoms leave the
// canvas, for a small structure every one of them; below 0.1 the structure
// shrinks to a dot. The hydrogen factor multiplies the ellipsoid scale and
// has its bound either side of 0; a stereo turn beyond a full circle turns
// nothing more.
inline constexpr double MinEllipsoidScale = 0.1;
inline constexpr double MaxEllipsoidScale = 10.0;
inline constexpr double MinOverallScale = 0.1;
inline constexpr double MaxOverallScale = 1.0;
inline constexpr double MaxHydrogenScale = 10.0;
inline constexpr double MaxStereoAngle = 360.0;

}  // namespace ovalyx
