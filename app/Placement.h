// Window placement arithmetic, in screen pixels. Pure functions so that the
// rules can be tested without any window.
#pragma once

namespace ovalyx {

// Left edge of a tool window docked against another window's right edge
// (usually the main window): its Left + Width, pulled left only as far as
// needed for the tool window to end at the first screen's right edge.
int DockedLeft(int besideLeft, int besideWidth, int screenWidth, int ownWidth);

// Left edge of the intro window: centred on the main window,
// max(L + W * 0.5 - w * 0.5, 0) in double precision, cut toward zero.
int IntroLeft(int mainLeft, int mainWidth, int introWidth);

struct PixelSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// Size of the main window's report list for a given content size: 30
// narrower and 80 lower than the window, never negative.
PixelSize ReportListSize(int windowWidth, int windowHeight);

// Position of the main window's hint label, which keeps its distances to the
// right (279) and bottom (564) edges as designed (398 x 15 at 123, 21 in an
// 800 x 600 window). A label grown to fit its text keeps the same top left
// corner, so the position does not depend on its actual size.
struct PixelPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};
PixelPoint HintLabelPosition(int windowWidth, int windowHeight);

}  // namespace ovalyx
