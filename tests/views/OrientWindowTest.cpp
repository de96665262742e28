/*
 * Drives the orientation window and the vector window opened from it through their widgets, then
 * checks the model, the messages shown and the paints of the preview. Each test builds its own
 * application, so view, selection and counters start afresh. Expected turns and best planes come
 * from running the same routines on a copy of the model, which tests how the controls are wired
 * rather than the mathematics; the frames set by vectors are compared with written-out numbers. A
 * paint counter is emptied after the window has opened and before the action under test, otherwise
 * the paints of opening would count too.
 */
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

#include "ViewWindowTestSupport.h"
#include "app/Placement.h"
#include "core/ADC.h"
#include "app/QtSeams.h"
#include "core/NumberText.h"
#include "plot/ViewRotation.h"
#include "views/logic/BestPlane.h"
#include "views/logic/OrientCommands.h"

using namespace ovalyx;
using test::PaintCounter;
using test::ViewWindowsApp;

namespace {

// Opens the window as the main window's Orient command does.
WindowOrient* OpenOrient(ViewWindowsApp& t) {
    // The button also sets AutoScale to 1, which opening the window through the registry leaves
    // alone; tests that care about AutoScale depend on the difference.
    t.main().PushButtonOrient->click();
    return t.orient();
}

// The position is in fractional coordinates, as the view origin is, and stands in elements 1 to 3;
// element 0 is unused.
Vec3 AtomPosition(const Model& m, std::int64_t code) {
    Vec3 p{};
    ADCToFractional(m, code, p);
    return p;
}

void ExpectOrigin(const Model& m, const Vec3& expected, const char* what) {
    for (int i = 1; i <= 3; ++i) EXPECT_FLOAT_EQ(m.ViewOrigin(i), expected[i]) << what << " " << i;
}

// Lets SetViewOrigin work out the centre of the selected atoms, which is what code 0 asks for, on
// a copy, so asking for it doesn't move the origin of the model under test.
Vec3 Centroid(const Model& m) {
    Model copy = m;
    SetViewOrigin(copy, 0);
    return Vec3{0, copy.ViewOrigin(1), copy.ViewOrigin(2), copy.ViewOrigin(3)};
}

}  // namespace

TEST(OrientWindow, OpensWithTheDesignFormBesideTheMainWindowAndClosesThePlot) {
    ViewWindowsApp t;
    // The plot is opened first so that its closing by the Orient command can be seen.
    t.main().PushButtonGraph->click();
    ASSERT_TRUE(t.m().WindowGraphOpen);
    // Set to the opposite of what is expected, so the 1 found below must come from the command.
    t.m().AutoScale = 0;
    WindowOrient* w = OpenOrient(t);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(t.m().WindowOrientOpen);
    EXPECT_FALSE(t.m().WindowGraphOpen);
    EXPECT_EQ(t.m().AutoScale, 1);
    EXPECT_EQ(w->windowTitle(), "Orient");
    EXPECT_EQ(w->size(), QSize(800, 600));
    EXPECT_EQ(w->pos(), QPoint(t.main().Left() + 10, t.main().Top() + 80));
    // The preview takes what the control band of 110 leaves: 600 - 110 = 490 high over the full
    // width.
    EXPECT_EQ(w->Canvas1->geometry(), QRect(0, 110, 800, 490));
    EXPECT_EQ(w->TextField1->text(), "0");
    EXPECT_EQ(w->TextField2->text(), "0");
    EXPECT_TRUE(w->RadioButton3->isChecked());
    EXPECT_TRUE(w->CheckBox1->isChecked() && w->CheckBox2->isChecked() && w->CheckBox3->isChecked());
    EXPECT_TRUE(w->PushButton1->isDefault());
    EXPECT_EQ(w->PopupArrow1->facing(), 0);
    // Buttons are found by name, as the main window presses them.
    EXPECT_EQ(w->findChild<QPushButton*>("PushButton3")->text(), "Best Plane");
    EXPECT_EQ(w->findChild<QPushButton*>("PushButton4")->text(), "Vectors");
    EXPECT_EQ(w->findChild<QPushButton*>("PushButton2")->text(), "Close");
    // Controls stand where the design puts them, also inside the group boxes.
    EXPECT_EQ(w->TextField2->mapTo(w, QPoint(0, 0)), QPoint(20, 70));
    EXPECT_EQ(w->RadioButton5->mapTo(w, QPoint(0, 0)), QPoint(347, 70));
    EXPECT_EQ(w->TextField1->mapTo(w, QPoint(0, 0)), QPoint(458, 70));
}

TEST(OrientWindow, ReopenedWindowStartsFromTheDesignButTheViewStays) {
    ViewWindowsApp t;
    WindowOrient* w = OpenOrient(t);
    // Each control gets a value that differs from its design state, so a reopened window that kept
    // any of them would be noticed.
    w->TextField1->setText("30");
    w->TextField2->setText("2");
    w->RadioButton5->setChecked(true);
    w->CheckBox3->setChecked(false);
    w->PushButton1->click();
    // Taken after the turn and before closing: this is the view that has to outlive the window.
    const Matrix3 turned = t.m().Orientation;
    const Vec3 origin{0, t.m().ViewOrigin(1), t.m().ViewOrigin(2), t.m().ViewOrigin(3)};
    w->PushButton2->click();  // Close
    EXPECT_FALSE(t.m().WindowOrientOpen);
    // The window object is gone once closed, so w must not be used from here on.
    EXPECT_EQ(t.orient(), nullptr);

    WindowOrient* again = t.open<WindowOrient>(ToolWindow::Orient);  // not through Orient: AutoScale stays
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->TextField1->text(), "0");
    EXPECT_EQ(again->TextField2->text(), "0");
    EXPECT_TRUE(again->RadioButton3->isChecked());
    EXPECT_TRUE(again->CheckBox3->isChecked());
    // The box shows ticked while the model still holds the 0 left by clearing it earlier: setting
    // up the form doesn't write its state into the model.
    EXPECT_EQ(t.m().AutoScale, 0);
    EXPECT_EQ(t.m().Orientation.data, turned.data);
    ExpectOrigin(t.m(), origin, "kept");
}

TEST(OrientWindow, RotateTurnsAboutTheChosenAxisAndRepaintsOnlyThePreview) {
    struct Case {
        const char* what;
        int axisButton;  // 3, 4, 5
        const char* degrees;
        bool arrowFirst;
        std::int64_t axis;
        double expectedDegrees;
    };
    // The expected degrees differ from the typed ones only in the last row, where the arrow
    // changes 90 to -90 before Rotate reads the field.
    const Case cases[] = {
        {"x by 90", 3, "90", false, 1, 90},
        {"y by 10", 4, "10", false, 2, 10},
        {"z by -7.5", 5, "-7.5", false, 3, -7.5},
        {"arrow turns x the other way", 3, "90", true, 1, -90},
    };
    for (const Case& c : cases) {
        ViewWindowsApp t;
        WindowOrient* w = OpenOrient(t);
        PaintCounter canvasPaints(w->Canvas1);
        canvasPaints.take();
        QRadioButton* axes[] = {w->RadioButton3, w->RadioButton4, w->RadioButton5};
        // The buttons are numbered 3 to 5 and the array from 0, so button 4, the y axis, is
        // element 1.
        axes[c.axisButton - 3]->setChecked(true);
        w->TextField1->setText(c.degrees);
        // The arrow works on the text already in the field, so it must be clicked after the
        // degrees are set.
        if (c.arrowFirst) QTest::mouseClick(w->PopupArrow1, Qt::LeftButton);

        Model expected = t.m();
        // The factor turns degrees into radians: 90 gives about 1.5708. The result is compared
        // exactly, so the product is formed in double and narrowed once to float; another order
        // could differ in the last bit.
        RotateOrientation(expected, c.axis, static_cast<float>(c.expectedDegrees * 0.017453293));
        // The origin field still holds 0, so Rotate also moves the origin to the centre of the
        // selection.
        const Vec3 centroid = Centroid(t.m());
        w->PushButton1->click();
        EXPECT_EQ(t.m().Orientation.data, expected.Orientation.data) << c.what;
        ExpectOrigin(t.m(), centroid, c.what);
        EXPECT_GE(canvasPaints.take(), 1) << c.what;
        EXPECT_EQ(t.repaint.requests, 0) << c.what;  // the plot and the key are not asked
    }
}

TEST(OrientWindow, SignArrowFlipsItsFacingAndTheDegreeText) {
    ViewWindowsApp t;
    WindowOrient* w = OpenOrient(t);
    w->TextField1->setText("30");
    QTest::mouseClick(w->PopupArrow1, Qt::LeftButton);
    // Read back as a number, so the check doesn't depend on how the negative value is written.
    // After the second flip the exact text is required again.
    EXPECT_EQ(ReadNumber(ToUtf8(w->TextField1->text())), -30.0);
    EXPECT_EQ(w->PopupArrow1->facing(), 1);
    QTest::mouseClick(w->PopupArrow1, Qt::LeftButton);
    EXPECT_EQ(w->TextField1->text(), "30");
    EXPECT_EQ(w->PopupArrow1->facing(), 0);
}

TEST(OrientWindow, ReturnPressesRotateEachTime) {
    ViewWindowsApp t;
    WindowOrient* w = OpenOrient(t);
    w->TextField1->setText("5");
    w->TextField1->setFocus();
    Model expected = t.m();
    for (int i = 0; i < 3; ++i) {
        // Turned three times by 5 degrees rather than once by 15, because each step rounds and the
        // comparison is exact.
        RotateOrientation(expected, 1, static_cast<float>(5 * 0.017453293));
        QTest::keyClick(w->TextField1, Qt::Key_Return);
    }
    EXPECT_EQ(t.m().Orientation.data, expected.Orientation.data);
    QTest::keyClick(w, Qt::Key_Escape);  // does nothing
    EXPECT_TRUE(t.m().WindowOrientOpen);
}

TEST(OrientWindow, OptionBoxesMoveTheOriginWithoutTurning) {
    for (const char* box : {"CheckBox1", "CheckBox2"}) {
        ViewWindowsApp t;
        WindowOrient* w = OpenOrient(t);
        PaintCounter canvasPaints(w->Canvas1);
        canvasPaints.take();
        const Matrix3 before = t.m().Orientation;
        w->TextField2->setText("3.9");  // atom 3
        // The click alone applies the origin typed above; Rotate is not needed for it. Both boxes
        // are drawing options, yet each reads the origin field when clicked.
        w->findChild<QCheckBox*>(box)->click();
        ExpectOrigin(t.m(), AtomPosition(t.m(), 3), box);
        EXPECT_EQ(t.m().Orientation.data, before.data) << box;
        EXPECT_GE(canvasPaints.take(), 1) << box;
        EXPECT_EQ(t.repaint.requests, 0) << box;
    }
}

TEST(OrientWindow, AutoscaleBoxRepaintsOnlyWhenTicked) {
    ViewWindowsApp t;
    WindowOrient* w = OpenOrient(t);
    PaintCounter canvasPaints(w->Canvas1);
    canvasPaints.take();
    // The box starts ticked, so the first click clears it and the second ticks it again.
    w->CheckBox3->click();
    EXPECT_EQ(t.m().AutoScale, 0);
    EXPECT_EQ(canvasPaints.take(), 0);
    w->CheckBox3->click();
    EXPECT_EQ(t.m().AutoScale, 1);
    EXPECT_GE(canvasPaints.take(), 1);
}

TEST(OrientWindow, BestPlaneButtonSetsTheViewAndRepaintsOrShowsTheMessage) {
    ViewWindowsApp t;
    WindowOrient* w = OpenOrient(t);
    PaintCounter canvasPaints(w->Canvas1);
    canvasPaints.take();

    // The same as the routine, with the origin field's atom.
    Model expected = t.m();
    // Worked out on a copy taken before the press, so both calculations start from the same view.
    BestPlane(expected, 2);
    w->TextField2->setText("2");
    w->PushButton3->click();
    EXPECT_EQ(t.m().Orientation.data, expected.Orientation.data);
    ExpectOrigin(t.m(), AtomPosition(t.m(), 2), "origin atom");
    EXPECT_GE(canvasPaints.take(), 1);
    EXPECT_TRUE(t.shown().empty());

    // Two atoms lie on a line and fix no plane, so the command has to refuse.
    t.m().ListCount = 2;
    const Matrix3 before = t.m().Orientation;
    w->PushButton3->click();
    EXPECT_EQ(t.shown(), std::vector<std::string>{BestPlaneTooFewAtomsMessage});
    EXPECT_EQ(t.m().Orientation.data, before.data);
    // The counter was last emptied after the successful press, so 0 means that the refusal painted
    // nothing.
    EXPECT_EQ(canvasPaints.take(), 0);
}

TEST(OrientWindow, PressedFromCodeOnAFreshWindowCentresOnTheSelection) {
    // As Quick Start does: open, press "Best Plane", close.
    ViewWindowsApp t;
    // No window is open yet: the registry has to open one and press the button in it, found by its
    // object name. The origin field then still holds its starting 0.
    ASSERT_TRUE(t.app->registry().pressButton(ToolWindow::Orient, "PushButton3"));
    ExpectOrigin(t.m(), Centroid(t.m()), "centroid");
    t.app->registry().close(ToolWindow::Orient);
    EXPECT_FALSE(t.m().WindowOrientOpen);
    // This copy already has the best-plane view. Running the routine on it again has to give
    // exactly the same matrix, so the result may not depend on the orientation it starts from.
    Model expected = t.m();
    BestPlane(expected, 0);
    EXPECT_EQ(t.m().Orientation.data, expected.Orientation.data);
}

TEST(OrientWindow, QuickStartTurnsTheViewThroughTheWindowAndClosesIt) {
    ViewWindowsApp t;
    t.m().ListCount = 0;
    t.messages.answers.push_back(3);  // OK
    t.main().PushButtonQuick->click();
    // Quick Start has to select all atoms of the fixture first. The test stops if it didn't, since
    // the plane and the centre below both follow from the selection.
    ASSERT_EQ(t.m().ListCount, test::FixtureAtoms);
    EXPECT_FALSE(t.m().WindowOrientOpen);
    EXPECT_EQ(t.orient(), nullptr);
    Model expected = t.m();
    BestPlane(expected, 0);
    EXPECT_EQ(t.m().Orientation.data, expected.Orientation.data);
    ExpectOrigin(t.m(), Centroid(t.m()), "centroid");
}

TEST(OrientWindow, ResizingStretchesThePreview) {
    ViewWindowsApp t;
    WindowOrient* w = OpenOrient(t);
    PaintCounter canvasPaints(w->Canvas1);
    canvasPaints.take();
    w->resize(1000, 700);
    // The control band keeps its 110, so a height of 700 leaves 590 for the preview.
    EXPECT_EQ(w->Canvas1->geometry(), QRect(0, 110, 1000, 590));
    EXPECT_GE(canvasPaints.take(), 1);
    // 80 - 110 would be -30; the height of the preview stops at 0 instead of going negative.
    w->resize(300, 80);  // lower than the control band
    EXPECT_EQ(w->Canvas1->geometry(), QRect(0, 110, 300, 0));
}

TEST(OrientWindow, PreviewIsPaintedOnTheCanvasAndTheOptionsAreRead) {
    ViewWindowsApp t;
    WindowOrient* w = OpenOrient(t);
    // Counts the pixels that are not white as a measure of how much is drawn. Grabbing renders the
    // canvas at once with the boxes as they stand, so no pending repaint has to be waited for.
    auto inkOf = [&](bool cell, bool labels) {
        w->CheckBox1->setChecked(cell);
        w->CheckBox2->setChecked(labels);
        const QImage image = w->Canvas1->grab().toImage();
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) != QColor(Qt::white)) ++ink;
        return ink;
    };
    // With both options off the structure itself must still be drawn; each option is then turned
    // on alone and has to add pixels to this count.
    const int bare = inkOf(false, false);
    EXPECT_GT(bare, 0);
    EXPECT_GT(inkOf(true, false), bare);
    EXPECT_GT(inkOf(false, true), bare);
}

TEST(OrientWindow, DraggingOnThePreviewTurnsTheViewAndRepaintsTheOpenDrawings) {
    ViewWindowsApp t;
    WindowOrient* w = OpenOrient(t);
    const Matrix3 before = t.m().Orientation;
    // The pointer jumps 400 pixels to the right with no move event in between, so the turn has to
    // come from the press and release points.
    QTest::mousePress(w->Canvas1, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseRelease(w->Canvas1, Qt::LeftButton, {}, QPoint(500, 100));
    EXPECT_NE(t.m().Orientation.data, before.data);
    // Unlike Rotate, which repaints the preview without a request, a drag asks once for the open
    // drawings to be repainted.
    EXPECT_EQ(t.repaint.requests, 1);
}

TEST(OrientWindow, WithoutSelectedAtomsNothingFails) {
    // Opened from code (as Quick Start may) while nothing is selected.
    ViewWindowsApp t;
    t.m().ListCount = 0;
    // A marker that a float holds exactly. An empty selection has no centre, so the rotation and
    // the refused best plane must both leave this value alone.
    t.m().ViewOrigin(1) = 0.25f;
    WindowOrient* w = t.open<WindowOrient>(ToolWindow::Orient);
    EXPECT_FALSE(w->Canvas1->grab().isNull());
    w->TextField1->setText("15");
    w->PushButton1->click();
    w->PushButton3->click();
    EXPECT_EQ(t.shown(), std::vector<std::string>{BestPlaneTooFewAtomsMessage});
    EXPECT_EQ(t.m().ViewOrigin(1), 0.25f);
    // Dividing by a count of zero atoms would show up here as an infinity or a NaN.
    for (float v : t.m().Orientation.data) EXPECT_TRUE(std::isfinite(v));
    EXPECT_FALSE(w->Canvas1->grab().isNull());
}

TEST(OrientWindow, ClosingTakesTheVectorWindowAlong) {
    ViewWindowsApp t;
    WindowOrient* w = OpenOrient(t);
    w->PushButton4->click();
    ASSERT_TRUE(t.m().WindowVectorOpen);
    // Closes the window itself instead of pressing its Close button; the vector window has to go
    // with it on this way too.
    w->close();
    EXPECT_FALSE(t.m().WindowOrientOpen);
    EXPECT_FALSE(t.m().WindowVectorOpen);
    EXPECT_EQ(t.vector(), nullptr);
}

TEST(VectorWindow, VectorsSetsTheOriginAndOpensTheWindowBesideTheOrientationWindow) {
    ViewWindowsApp t;
    WindowOrient* w = OpenOrient(t);
    PaintCounter canvasPaints(w->Canvas1);
    canvasPaints.take();
    w->TextField2->setText("3");
    w->PushButton4->click();
    ExpectOrigin(t.m(), AtomPosition(t.m(), 3), "atom 3");
    // Vectors moves the origin in the model but leaves the preview as it was painted.
    EXPECT_EQ(canvasPaints.take(), 0);
    WindowVector* v = t.vector();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(t.m().WindowVectorOpen);
    EXPECT_EQ(v->windowTitle(), "Orient by Vectors");
    EXPECT_EQ(v->size(), QSize(525, 350));
    EXPECT_EQ(v->pos(), QPoint(DockedLeft(w->frameGeometry().x(), w->frameGeometry().width(), FirstScreenWidth(), 525),
                               w->frameGeometry().y()));
    EXPECT_EQ(v->GroupBox1->title(), QString(19, ' ') + "Plotted plane");
    EXPECT_TRUE(v->RadioButton1->isChecked());
    // Joining the four texts checks them in one go: U runs from 155501 to 165501 and V from 155501
    // to 156501.
    EXPECT_EQ(v->TextField1->text() + v->TextField2->text() + v->TextField3->text() + v->TextField4->text(),
              "155501165501155501156501");
    EXPECT_EQ(test::SplitForTest(WindowVector::ReferenceText).size(), 10u);
    EXPECT_EQ(test::SplitForTest(WindowVector::ReferenceText)[3],
              "screen vertical along vector       U x V       (U x V) x U");

    // Again while open: the origin is set again, the window is not reset.
    v->TextField1->setText("1");
    w->TextField2->setText("0");
    w->PushButton4->click();
    EXPECT_EQ(t.vector(), v);
    EXPECT_EQ(v->TextField1->text(), "1");
    ExpectOrigin(t.m(), Centroid(t.m()), "centroid");
}

TEST(VectorWindow, OkSetsTheFrameRepaintsThePreviewAndCloses) {
    struct Case {
        const char* what;
        bool perpendicular;
        bool byEnter;
        // The outer index is the column and the inner one the row, the reverse of Orientation(i,
        // j), hence expected[j - 1][i - 1] below.
        float expected[3][3];  // columns
    };
    const float a = 10, b = 11, c = 12;  // the fixture's cell
    // The fields keep their starting codes, so U lies along the first cell edge and V along the
    // second. Entries are fractions of an edge, so 1 / a = 0.1 of the edge of 10 is a length of 1.
    // The first column follows U in each row; the perpendicular choice puts V in the third column,
    // the parallel one puts it reversed in the second.
    const Case cases[] = {
        {"parallel", false, false, {{1 / a, 0, 0}, {0, -1 / b, 0}, {0, 0, -1 / c}}},
        {"perpendicular", true, false, {{1 / a, 0, 0}, {0, 0, -1 / c}, {0, 1 / b, 0}}},
        {"Enter presses OK", false, true, {{1 / a, 0, 0}, {0, -1 / b, 0}, {0, 0, -1 / c}}},
    };
    for (const Case& k : cases) {
        ViewWindowsApp t;
        WindowOrient* w = OpenOrient(t);
        w->PushButton4->click();
        WindowVector* v = t.vector();
        ASSERT_NE(v, nullptr);
        PaintCounter canvasPaints(w->Canvas1);
        canvasPaints.take();
        // Read after Vectors was pressed, since that press sets the origin; OK may change the
        // orientation only.
        const Vec3 origin{0, t.m().ViewOrigin(1), t.m().ViewOrigin(2), t.m().ViewOrigin(3)};
        if (k.perpendicular) v->RadioButton2->click();
        if (k.byEnter) {
            v->TextField4->setFocus();
            QTest::keyClick(v->TextField4, Qt::Key_Return);
        } else {
            v->PushButton1->click();
        }
        for (int j = 1; j <= 3; ++j)
            for (int i = 1; i <= 3; ++i)
                EXPECT_NEAR(t.m().Orientation(i, j), k.expected[j - 1][i - 1], 1e-7) << k.what;
        ExpectOrigin(t.m(), origin, k.what);
        EXPECT_FALSE(t.m().WindowVectorOpen) << k.what;
        // The vector window is gone after OK, so v is not touched again, while the canvas belongs
        // to the orientation window and can still be asked for its paints.
        EXPECT_EQ(t.vector(), nullptr) << k.what;
        EXPECT_GE(canvasPaints.take(), 1) << k.what;
        EXPECT_EQ(t.repaint.requests, 0) << k.what;
    }
}

TEST(VectorWindow, RefusedVectorsAndCancelKeepTheOrientation) {
    struct Case {
        const char* fields[4];
        const char* message;
    };
    // The ends are compared as atoms, not as text: 1.9 is read as code 1, and 1 names the same
    // atom as 155501. In the third row each vector has two different ends, but U and V are the
    // same vector.
    const Case cases[] = {
        {{"155501", "155501", "155501", "156501"}, VectorEndsEqualMessage},
        {{"1", "1.9", "155501", "156501"}, VectorEndsEqualMessage},
        {{"155501", "165501", "155501", "165501"}, VectorsEqualMessage},
        {{"1", "155501", "155501", "156501"}, VectorEndsEqualMessage},  // one atom, two codes
    };
    for (const Case& c : cases) {
        ViewWindowsApp t;
        OpenOrient(t)->PushButton4->click();
        WindowVector* v = t.vector();
        ASSERT_NE(v, nullptr);
        QLineEdit* fields[] = {v->TextField1, v->TextField2, v->TextField3, v->TextField4};
        for (int i = 0; i < 4; ++i) fields[i]->setText(c.fields[i]);
        const Matrix3 before = t.m().Orientation;
        v->PushButton1->click();
        EXPECT_EQ(t.shown(), std::vector<std::string>{c.message}) << c.fields[1];
        EXPECT_EQ(t.m().Orientation.data, before.data);
        EXPECT_EQ(t.vector(), v);  // stays open, fields as typed
        EXPECT_EQ(v->TextField2->text(), c.fields[1]);
    }
    // The close box and the Cancel button have to do the same: leave the view alone and close the
    // vector window without its parent.
    for (bool closeBox : {false, true}) {
        ViewWindowsApp t;
        OpenOrient(t)->PushButton4->click();
        const Matrix3 before = t.m().Orientation;
        if (closeBox)
            t.vector()->close();
        else
            t.vector()->PushButton2->click();
        EXPECT_EQ(t.m().Orientation.data, before.data);
        EXPECT_FALSE(t.m().WindowVectorOpen);
        EXPECT_TRUE(t.m().WindowOrientOpen);
    }
}

TEST(VectorWindow, HelpShowsTheCodeHelpAndTheWindowStays) {
    ViewWindowsApp t({ToolWindow::HelpADC});
    OpenOrient(t)->PushButton4->click();
    t.vector()->PushButton3->click();
    EXPECT_TRUE(t.m().WindowHelpADCOpen);
    // Both windows are open at once, so help doesn't replace the vector window or end the entry of
    // codes.
    EXPECT_TRUE(t.m().WindowVectorOpen);
}
