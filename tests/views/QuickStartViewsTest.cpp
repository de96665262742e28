// Quick Start with the real orientation and plot windows.
#include <gtest/gtest.h>

#include "ViewWindowTestSupport.h"
#include "core/AtomRuns.h"
#include "views/DragRotation.h"
#include "views/logic/BestPlane.h"

using namespace ovalyx;
using test::ViewWindowsApp;

namespace {
// What Quick Start's steps up to Best Plane give, run on a copy.
Matrix3 ExpectedOrientation(const Model& m) {
    // The steps run on a separate copy, so the model under test is still untouched when the button
    // is clicked.
    auto copy = std::make_unique<Model>(m);
    const std::int64_t n = copy->AtomCount;
    copy->SearchRange(1) = 155501;
    // The upper end grows with the atom count: twelve atoms give 1255501, which takes in the last
    // atom.
    copy->SearchRange(2) = n * 100000 + 55501;
    ApplyAtomRun(*copy, "Choose");
    BestPlane(*copy, 0);
    return copy->Orientation;
}
}  // namespace

TEST(QuickStartViews, TurnsToTheBestPlaneOfTheChosenAtomsAndOpensOnlyThePlot) {
    ViewWindowsApp t;
    Model& m = t.m();
    m.ListCount = 0;  // nothing selected: Quick Start chooses all twelve
    m.BondInstrCount = 3;
    t.main().PushButtonKey->click();
    // Worked out before the click, because Quick Start changes the orientation and the selection
    // that it is computed from.
    const Matrix3 expected = ExpectedOrientation(m);
    const Matrix3 before = m.Orientation;

    // The answer must be waiting before the click, which raises the reset question at once.
    t.messages.answers.push_back(3);
    t.main().PushButtonQuick->click();

    EXPECT_EQ(m.ListCount, test::FixtureAtoms);
    bool turned = false;
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) {
            EXPECT_FLOAT_EQ(m.Orientation(r, c), expected(r, c)) << r << "," << c;
            turned = turned || m.Orientation(r, c) != before(r, c);
        }
    // Guards against a fixture that already lies in its best plane, where the element checks would
    // pass without any turn.
    EXPECT_TRUE(turned);
    EXPECT_EQ(t.shown(), std::vector<std::string>{"Reset all Choose, Orient, and Bond commands?"});
    EXPECT_FALSE(m.WindowOrientOpen);
    EXPECT_FALSE(m.WindowKeyOpen);
    ASSERT_TRUE(m.WindowGraphOpen);
    auto* graph = dynamic_cast<WindowGraph*>(t.app->registry().instance(ToolWindow::Graph));
    ASSERT_NE(graph, nullptr);
    test::PaintCounter painted(graph->Canvas1);
    graph->repaintDrawing();
    EXPECT_GT(painted.take(), 0);  // the plot of the chosen atoms
    // The three bond instructions set above are reset and replaced by a single one.
    EXPECT_EQ(m.BondInstrCount, 1);
    EXPECT_EQ(m.CommandMode, "graph");
}

TEST(QuickStartViews, TwoAtomsKeepTheViewAndStillDraw) {
    ViewWindowsApp t;
    Model& m = t.m();
    m.AtomCount = 2;
    m.ListCount = 0;
    const Matrix3 before = m.Orientation;
    // Origin and orientation are copied first, since the refusal to fit a plane must leave both
    // exactly as they were.
    Table1<float, 3> origin = m.ViewOrigin;

    t.messages.answers.push_back(3);
    t.main().PushButtonQuick->click();

    EXPECT_EQ(m.ListCount, 2);
    EXPECT_EQ(t.shown(), (std::vector<std::string>{
                             "Reset all Choose, Orient, and Bond commands?",
                             "The structure has fewer than 3 atoms, too few to define a plane. The view stays as it was."}));
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(m.ViewOrigin(r), origin(r));
        for (int c = 1; c <= 3; ++c) EXPECT_EQ(m.Orientation(r, c), before(r, c));
    }
    // This field follows the number of atoms: 2 here, and 0 for the emptied structure in the next
    // test.
    EXPECT_EQ(m.BondInstr(1, 2), 2.0f);
    EXPECT_EQ(t.main().report().row(0), "Selected atoms:");
    EXPECT_TRUE(m.WindowGraphOpen);
    EXPECT_FALSE(m.WindowOrientOpen);
    // Lets the waiting paint of the two-atom plot run while the application still exists.
    QCoreApplication::processEvents();
}

TEST(QuickStartViews, AnEmptiedStructureChoosesNothingAndStillOpensThePlot) {
    // After New the button stays shown while no atom is left.
    ViewWindowsApp t;
    Model& m = t.m();
    m.AtomCount = 0;
    m.ListCount = 0;
    t.messages.answers.push_back(3);
    t.main().PushButtonQuick->click();

    EXPECT_EQ(m.ListCount, 0);
    // With no atoms the upper end is 0 * 100000 + 55501, which lies below the first atom's 155501,
    // so the range holds nothing to choose.
    EXPECT_EQ(m.SearchRange(2), 55501);
    EXPECT_EQ(m.BondInstrCount, 1);
    EXPECT_EQ(m.BondInstr(1, 2), 0.0f);
    const std::vector<std::string> rows = test::Rows(t.main().report());
    ASSERT_EQ(rows.size(), 4u);  // no code listed; the instruction's two rows
    EXPECT_EQ(rows[0], "Selected atoms:");
    EXPECT_EQ(rows[1], "Bond instructions:");
    ASSERT_TRUE(m.WindowGraphOpen);
    auto* graph = dynamic_cast<WindowGraph*>(t.app->registry().instance(ToolWindow::Graph));
    ASSERT_NE(graph, nullptr);
    // The counter is attached to the open canvas before a repaint is requested, to show that a
    // plot without atoms still paints.
    test::PaintCounter painted(graph->Canvas1);
    graph->repaintDrawing();
    EXPECT_GT(painted.take(), 0);
}
