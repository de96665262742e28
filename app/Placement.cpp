/*
 * Turns edges and sizes into placements, each function standing alone; only the intro's left edge
 * and the list's size are kept from going negative.
 */
#include "app/Placement.h"

#include <algorithm>

namespace ovalyx {

int DockedLeft(int besideLeft, int besideWidth, int screenWidth, int ownWidth) {
    // The screen limit wins even below zero: a 900 wide window on an 800 screen gets -100 or less.
    return std::min(besideLeft + besideWidth, screenWidth - ownWidth);
}

int IntroLeft(int mainLeft, int mainWidth, int introWidth) {
    const double left = static_cast<double>(mainLeft) + static_cast<double>(mainWidth) * 0.5 -
                        static_cast<double>(introWidth) * 0.5;
    // A half pixel is dropped: 100 + 400.5 - 150 = 350.5 gives 350.
    return static_cast<int>(std::max(left, 0.0));
}

PixelSize ReportListSize(int windowWidth, int windowHeight) {
    // A window shrunk below the list's margins would give a negative size.
    return {std::max(windowWidth - 30, 0), std::max(windowHeight - 80, 0)};
}

PixelPoint HintLabelPosition(int windowWidth, int windowHeight) {
    constexpr int labelWidth = 398, labelHeight = 15, toRight = 279, toBottom = 564;
    // Not clamped: a 600 x 500 window gives (-77, -79).
    return {windowWidth - toRight - labelWidth, windowHeight - toBottom - labelHeight};
}

}  // namespace ovalyx
