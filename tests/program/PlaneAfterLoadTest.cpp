// Out-of-plane distances after Save and Load, in a program started afresh
// and before any drawing is opened, are those of before Save: measured from
// the loaded view, not from the cell's own frame. So after a file given at
// start, and after the Parameters window closed unedited.
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppTestSupport.h"
#include "support/TrigonalCif.h"
#include "program/ProgramDriving.h"

using namespace ovalyx;

using test::Choose;
using test::Click;
using test::Retype;
using test::Start;
using test::Tool;

namespace {

// Calculate > Out-of-plane distances from atom 1 to the last atom: the report.
std::vector<std::string> PlaneRows(test::TestApp& t) {
    Choose(t, "CalculatePlane");
    QWidget* org = Tool(t, ToolWindow::ORG);
    EXPECT_NE(org, nullptr);
    if (!org) return {};
    Retype(org, "TextField1", {QStringLiteral("1")});
    Retype(org, "TextField2", {QString::number(t.m().AtomCount)});
    Click(org, "PushButton1");
    std::vector<std::string> rows = test::Rows(t.main().report());
    t.app->CloseSecondaryWindows();
    return rows;
}

}  // namespace

TEST(PlaneAfterLoad, FreshProgramMeasuresFromTheLoadedView) {
    QTemporaryDir dir;
    const QString cif = test::WriteFile(dir, "trigonal.cif", test::TrigonalCif);
    const QString saved = dir.filePath(QStringLiteral("plane.zel"));
    std::vector<std::string> before;
    {
        test::TestApp t;
        Start(t);
        test::ImportAndInterpret(t, cif);
        ASSERT_GE(t.m().AtomCount, 5);
        test::QuickStart(t);
        t.app->CloseSecondaryWindows();
        before = PlaneRows(t);
        ASSERT_EQ(before.size(), static_cast<std::size_t>(t.m().AtomCount) + 2);  // header, rows, empty row
        t.saveAnswers = {saved};
        Click(&t.main(), "PushButtonSave");
        ASSERT_TRUE(QFile::exists(saved));
    }
    {
        SCOPED_TRACE("Load");
        test::TestApp t;
        Start(t);
        t.openAnswers = {saved};
        Click(&t.main(), "PushButtonLoad");
        EXPECT_EQ(PlaneRows(t), before);

        SCOPED_TRACE("Parameters closed unedited");
        Choose(t, "ParametersModify");
        QWidget* param = Tool(t, ToolWindow::Param);
        ASSERT_NE(param, nullptr);
        param->activateWindow();
        Click(param, "PushButton2");
        EXPECT_EQ(PlaneRows(t), before);
        EXPECT_TRUE(t.messages.shown.empty());
    }
    {
        SCOPED_TRACE("a file given at start");
        test::TestApp t;
        t.app->start({saved});
        QCoreApplication::processEvents();
        ASSERT_GE(t.m().AtomCount, 5);
        EXPECT_EQ(PlaneRows(t), before);
    }
}
