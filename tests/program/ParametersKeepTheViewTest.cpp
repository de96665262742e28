// The orientation the user chose is saved with the structure: opening the
// Parameters window and closing it without an edit, or pressing Interpret
// on the form as shown, keeps it and every other stored value, so the next
// Save writes the same file. A cell edge typed anew gives the cell's own
// frame again.
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppTestSupport.h"
#include "core/Cell.h"
#include "support/StoredValues.h"
#include "program/ProgramDriving.h"

using namespace ovalyx;

using test::Choose;
using test::Click;
using test::Retype;
using test::Save;
using test::Start;
using test::Tool;

namespace {

// Parameters > Modify, optionally Interpret, then Close.
void OpenAndClose(test::TestApp& t, bool interpret) {
    Choose(t, "ParametersModify");
    QWidget* w = Tool(t, ToolWindow::Param);
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    if (interpret) Click(w, "PushButton1");
    Click(w, "PushButton2");
    ASSERT_FALSE(t.m().WindowParamOpen);
}

bool DefaultFrame(const Model& m) {
    auto frame = std::make_unique<Model>(m);
    ComputeCellMetric(*frame);
    return frame->Orientation.data == m.Orientation.data;
}

// Opening and closing Parameters, with and without Interpret, keeps every
// stored value and the saved bytes of `saved`.
void ExpectParametersKeepEverything(test::TestApp& t, const QTemporaryDir& dir, const std::string& saved,
                                    const char* step) {
    SCOPED_TRACE(step);
    ASSERT_FALSE(DefaultFrame(t.m())) << "the view was not turned";
    for (const bool interpret : {false, true}) {
        SCOPED_TRACE(interpret ? "Interpret, Close" : "Close");
        const auto before = std::make_unique<Model>(t.m());
        OpenAndClose(t, interpret);
        // The axes of isotropic atoms follow the view and are drawn as
        // spheres; their lengths, and every saved value, stay.
        for (const std::string& change : test::StoredValueChanges(*before, t.m(), false)) ADD_FAILURE() << change;
        EXPECT_EQ(t.m().AtomAxisLength.data, before->AtomAxisLength.data);
        EXPECT_EQ(Save(t, dir, "again.zel"), saved);
    }
}

}  // namespace

TEST(ParametersKeepTheView, QuickStartLoadAndBestPlaneSurviveParametersClosedUnedited) {
    QTemporaryDir dir;
    test::TestApp t;
    Start(t);
    test::ImportCif(t, test::TestCif("caffeine.cif"));
    Click(Tool(t, ToolWindow::Param), "PushButton3");  // Include anisotropic Uij
    Click(Tool(t, ToolWindow::Thermal), "PushButton1");  // Interpret
    Click(Tool(t, ToolWindow::Thermal), "PushButton2");  // Close
    ASSERT_GT(t.m().AtomCount, 0);
    test::QuickStart(t);
    const std::string quick = Save(t, dir, "quick.zel");
    ExpectParametersKeepEverything(t, dir, quick, "import and Quick Start");

    t.app->CloseSecondaryWindows();
    t.app->Event_Opening();  // as a program started afresh
    Start(t);
    t.openAnswers = {dir.filePath(QStringLiteral("quick.zel"))};
    Click(&t.main(), "PushButtonLoad");
    ASSERT_GT(t.m().AtomCount, 0);
    const std::string loaded = Save(t, dir, "loaded.zel");
    ExpectParametersKeepEverything(t, dir, loaded, "Load");

    // Turned by 30 degrees about x, then back to the best plane.
    const Matrix3 loadedView = t.m().Orientation;
    Click(&t.main(), "PushButtonOrient");
    QWidget* orient = Tool(t, ToolWindow::Orient);
    ASSERT_NE(orient, nullptr);
    Retype(orient, "TextField1", {QStringLiteral("30")});
    Click(orient, "PushButton1");  // Rotate
    t.app->CloseSecondaryWindows();
    const Matrix3 turned = t.m().Orientation;
    ASSERT_NE(turned.data, loadedView.data);
    ExpectParametersKeepEverything(t, dir, Save(t, dir, "turned.zel"), "Rotate");

    Click(&t.main(), "PushButtonOrient");
    Click(Tool(t, ToolWindow::Orient), "PushButton3");  // Best Plane
    t.app->CloseSecondaryWindows();
    ASSERT_NE(t.m().Orientation.data, turned.data);
    const std::string bestPlane = Save(t, dir, "plane.zel");
    ExpectParametersKeepEverything(t, dir, bestPlane, "Best Plane");

    // A new cell edge: the view of that cell's own frame.
    Choose(t, "ParametersModify");
    QWidget* w = Tool(t, ToolWindow::Param);
    ASSERT_NE(w, nullptr);
    Retype(w, "TextField3", {QStringLiteral("15.5")});
    Click(w, "PushButton2");
    ASSERT_EQ(t.m().CellParams(1), 15.5f);
    EXPECT_TRUE(DefaultFrame(t.m()));
    EXPECT_NE(Save(t, dir, "edge.zel"), bestPlane);
}
