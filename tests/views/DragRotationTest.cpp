/*
 * Checks how a mouse drag becomes rotations of the model. The press stores its position and the
 * Shift key in the Model, and the release turns the distance, as a share of the canvas size, into
 * an ordered list of axis turns. The tests go from the calculated turns to the orientation matrix
 * and then to real mouse events on a widget, with expected matrices built by RotateOrientation.
 */
#include <QTest>
#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>

#include "app/AppTestSupport.h"
#include "plot/ViewRotation.h"
#include "support/Recorders.h"
#include "views/DragRotation.h"

using namespace ovalyx;

namespace {

constexpr double Pi = 3.141592653589793;

// One drag: pressed at x0, y0, released at x, y on a canvas of w by h. The expected turns are in
// the order of application; an empty list means no turn.
struct TurnCase {
    const char* what;
    std::int64_t x0, y0;
    bool shift;
    std::int64_t x, y;
    double w, h;
    std::vector<DragTurn> expected;
};

// The angle for a drag over the given share of the canvas: Q(1.0) is a quarter turn, Q(0.5) is 45
// degrees. It is calculated in double and narrowed once at the end.
float Q(double fraction) { return static_cast<float>(fraction * Pi * 0.5); }

// Without Shift, a horizontal drag turns about axis 2 and a vertical one about axis 1, where
// upward is positive. From (0, 0) to (50, 25) on 200 by 100 gives 50 / 200 = 0.25 about axis 2,
// then -25 / 100 = -0.25 about axis 1. A direction without movement adds no turn.
TEST(DragRotationTurns, PlainAndShiftedDrags) {
    // With Shift the sign depends on where the drag runs: rightward is positive along the top and
    // negative along the bottom, downward is positive at the right edge and negative at the left.
    // A horizontal drag on the middle line counts as the lower half, a vertical one as the right
    // half: 100 / 200 to the right at y = 50 of 100 gives -0.5.
    const TurnCase cases[] = {
        {"click", 50, 40, false, 50, 40, 200, 100, {}},
        {"half width right", 50, 40, false, 150, 40, 200, 100, {{2, Q(0.5)}}},
        {"half width left", 150, 40, false, 50, 40, 200, 100, {{2, Q(-0.5)}}},
        {"full height upward", 10, 100, false, 10, 0, 200, 100, {{1, Q(1.0)}}},
        {"diagonal: vertical axis first", 0, 0, false, 50, 25, 200, 100, {{2, Q(0.25)}, {1, Q(-0.25)}}},
        {"release beyond the canvas", 100, 50, false, -300, 50, 200, 100, {{2, Q(-2.0)}}},
        // With Shift: both turns about the viewing axis, even when 0.
        {"shift click", 20, 20, true, 20, 20, 200, 100, {{3, 0.0f}, {3, 0.0f}}},
        {"shift right along top", 0, 0, true, 100, 0, 200, 100, {{3, Q(0.5)}, {3, 0.0f}}},
        {"shift left along bottom", 200, 100, true, 100, 100, 200, 100, {{3, Q(0.5)}, {3, 0.0f}}},
        {"shift down at right edge", 200, 0, true, 200, 50, 200, 100, {{3, 0.0f}, {3, Q(0.5)}}},
        {"shift up at left edge", 0, 100, true, 0, 50, 200, 100, {{3, 0.0f}, {3, Q(0.5)}}},
        {"shift mean on the middle lines", 50, 50, true, 150, 50, 200, 100, {{3, Q(-0.5)}, {3, 0.0f}}},
        {"shift mean on the vertical middle", 100, 20, true, 100, 40, 200, 100, {{3, 0.0f}, {3, Q(0.2)}}},
        // A canvas without size turns nothing instead of filling the view with infinities.
        {"no width", 0, 0, false, 10, 10, 0, 100, {}},
        {"no height", 0, 0, true, 10, 10, 100, 0, {}},
    };
    for (const TurnCase& c : cases) {
        Model m;
        DragRotationPress(m, c.x0, c.y0, c.shift);
        const DragTurns turns = DragRotationTurns(m, c.x, c.y, c.w, c.h);
        // Must hold before the loop, which reads as many turns as are expected.
        ASSERT_EQ(turns.count, static_cast<std::int64_t>(c.expected.size())) << c.what;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(turns.turn[i].axis, c.expected[i].axis) << c.what << " turn " << i;
            EXPECT_FLOAT_EQ(turns.turn[i].angle, c.expected[i].angle) << c.what << " turn " << i;
        }
    }
}

TEST(DragRotationTurns, AngleIsQuotientTimesPiHalfInDouble) {
    // 1/3 of the width: the float of (1/3 * pi * 0.5), computed in double.
    Model m;
    DragRotationPress(m, 0, 0, false);
    const DragTurns turns = DragRotationTurns(m, 100, 0, 300, 100);
    ASSERT_EQ(turns.count, 1);
    // Compared without tolerance, so a calculation that rounds to float on the way can fail in the
    // last bit.
    EXPECT_EQ(turns.turn[0].angle, static_cast<float>(100.0 / 300.0 * 3.141592653589793 * 0.5));
}

// Indices run from 1 to 3. Just the diagonal is set, so the result relies on a new Matrix3 holding
// zeros elsewhere.
Matrix3 Identity() {
    Matrix3 o;
    for (int i = 1; i <= 3; ++i) o(i, i) = 1.0f;
    return o;
}

TEST(DragRotationRelease, TurnsOrientationInOrder) {
    Model m;
    m.Orientation = Identity();
    DragRotationPress(m, 0, 0, false);
    DragRotationRelease(m, 50, 25, 200, 100);

    Model expected;
    expected.Orientation = Identity();
    // Rotations about different axes do not commute, so axis 2 has to come before axis 1 here as
    // in the release. The same function with the same floats allows an exact comparison.
    RotateOrientation(expected, 2, Q(0.25));
    RotateOrientation(expected, 1, Q(-0.25));
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(m.Orientation(i, j), expected.Orientation(i, j)) << i << "," << j;
}

TEST(DragRotationCanvas, PressRemembersReleaseTurnsAndRepaints) {
    test::qtApp();
    Model m;
    m.Orientation = Identity();
    test::RecordingRepaint repaint;
    m.Repaint = &repaint;
    QWidget canvas;
    canvas.resize(200, 100);
    new DragRotation(m, &canvas);

    QTest::mousePress(&canvas, Qt::LeftButton, Qt::ShiftModifier, QPoint(30, 20));
    EXPECT_EQ(m.DragStartX, 30);
    EXPECT_EQ(m.DragStartY, 20);
    EXPECT_TRUE(m.DragShiftKey);
    EXPECT_EQ(repaint.requests, 0) << "nothing moves while the button is down";
    // Released without Shift on purpose: the key state of the press decides. The drag covers 100 /
    // 200 in the upper half, so the turn is +0.5 about axis 3.
    QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::NoModifier, QPoint(130, 20));
    EXPECT_EQ(repaint.requests, 1);

    Model expected;
    expected.Orientation = Identity();
    RotateOrientation(expected, 3, Q(0.5));
    // The zero turn is repeated as well, to go through the same arithmetic as the release.
    RotateOrientation(expected, 3, 0.0f);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(m.Orientation(i, j), expected.Orientation(i, j));

    // A click repaints without turning; a plain press forgets the Shift of the last one.
    const Matrix3 before = m.Orientation;
    QTest::mouseClick(&canvas, Qt::LeftButton, Qt::NoModifier, QPoint(70, 70));
    EXPECT_FALSE(m.DragShiftKey);
    EXPECT_EQ(repaint.requests, 2);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(m.Orientation(i, j), before(i, j));

    // Other buttons are not drags.
    QTest::mouseClick(&canvas, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(repaint.requests, 2);
    // Still the 70 of the last left click, not the 10 of the right one, so the ignored press
    // stored nothing.
    EXPECT_EQ(m.DragStartX, 70);
}

}  // namespace
