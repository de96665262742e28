// The canvas mapping shared by atom centres and outline points, and the
// guards that keep every value handed to a drawing surface finite.
//
// A panel p of PanelCount occupies the p-th vertical band of the surface with
// the view origin at its centre: canvas x = W/2/PanelCount + x*f +
// W*(PanelIndex-1)/PanelCount, canvas y = H/2 + y*f (y runs downward).
#pragma once

#include <cmath>
#include <cstdint>

namespace ovalyx {

// Canvas coordinates are kept within this many surface units of the origin,
// far beyond any real surface, so a point at or behind the perspective eye
// still lands on a finite position that converts safely to an integer.
inline constexpr double CanvasLimit = 1.0e9;
// The largest perspective factor used; only a point (almost) at the eye
// reaches it.
inline constexpr double PerspectiveFactorLimit = 1.0e12;

// A stored canvas coordinate: finite and within CanvasLimit (NaN becomes 0).
inline float ClampCanvas(double v) {
    if (std::isnan(v)) return 0.0f;
    if (v > CanvasLimit) v = CanvasLimit;
    if (v < -CanvasLimit) v = -CanvasLimit;
    return static_cast<float>(v);
}

// The same for a position kept in 64 bits, such as that of a text.
inline double ClampCanvasPosition(double v) {
    if (std::isnan(v)) return 0.0;
    if (v > CanvasLimit) return CanvasLimit;
    if (v < -CanvasLimit) return -CanvasLimit;
    return v;
}

// numerator / denominator in 64-bit floats, rounded to 32 bits; a zero
// denominator (a point in the eye's plane) or an overflowing quotient gives
// the largest factor of the quotient's sign instead of an infinity.
inline float PerspectiveQuotient(double numerator, float denominator) {
    double q = denominator != 0.0f ? numerator / static_cast<double>(denominator) : PerspectiveFactorLimit;
    if (std::isnan(q)) q = 0.0;
    if (q > PerspectiveFactorLimit) q = PerspectiveFactorLimit;
    if (q < -PerspectiveFactorLimit) q = -PerspectiveFactorLimit;
    return static_cast<float>(q);
}

// The panel count as a divisor: never below 1.
inline double PanelDivisor(std::int64_t panelCount) {
    return panelCount >= 1 ? static_cast<double>(panelCount) : 1.0;
}

// The canvas mapping of one panel, its constant parts computed once: x and
// y of a point whose view x and y have already been multiplied by the scale
// factor (products in 32-bit floats, sums in 64-bit floats).
class PanelCanvas {
public:
    PanelCanvas(double w, double h, std::int64_t panelCount, std::int64_t panelIndex)
        : left_(w * 0.5 / PanelDivisor(panelCount)),
          shift_(w * static_cast<double>(panelIndex - 1) / PanelDivisor(panelCount)),
          top_(h * 0.5) {}
    float x(float scaledX) const { return ClampCanvas(left_ + static_cast<double>(scaledX) + shift_); }
    float y(float scaledY) const { return ClampCanvas(top_ + static_cast<double>(scaledY)); }

private:
    double left_;   // centre of the first panel
    double shift_;  // start of this panel
    double top_;    // centre line
};

inline float CanvasX(double w, std::int64_t panelCount, std::int64_t panelIndex, float scaledX) {
    return PanelCanvas(w, 0.0, panelCount, panelIndex).x(scaledX);
}
inline float CanvasY(double h, float scaledY) { return ClampCanvas(h * 0.5 + static_cast<double>(scaledY)); }

}  // namespace ovalyx
