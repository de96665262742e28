// Out-of-plane distances after Save and Load, in a program started afresh
// and before any drawing is opened, are those of before Save: measured from
// the loaded view, not from the cell's own frame. So after a file given at
// start, and after the Parameters window closed unedited.
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppTestSupport.h"
#include "app/Menu.h"
#include "app/WindowIntro.h"
#include "support/TrigonalCif.h"
#include "program/ProgramDriving.h"

using namespace ovalyx;

using test::Click;
using test::Start;
using test::Tool;

namespace {

void Type(QWidget* window, const char* field, const QString& text) {
    auto* f = window->findChild<QLineEdit*>(QString::fromLatin1(field));
    ASSERT_NE(f, nullptr) << field;
    f->setFocus();
    QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(f, text);
}

// Calculate > Out-of-plane distances from atom 1 to the last atom: the report.
std::vector<std::string> PlaneRows(test::TestApp& t) {
    t.main().refreshMenuEnabling();  // as the menu does when it opens
    t.app->MenuInstance().item(QStringLiteral("CalculatePlane"))->trigger();
    QWidget* org = Tool(t, ToolWindow::ORG);
    EXPECT_NE(org, nullptr);
    if (!org) return {};
    org->activateWindow();
    Type(org, "TextField1", QStringLiteral("1"));
    Type(org, "TextField2", QString::number(t.m().AtomCount));
    Click(org, "PushButton1");
    std::vector<std::string> rows = test::Rows(t.main().report());
    t.app->CloseSecondaryWindows();
    return rows;
}

}  // namespace

TEST(PlaneAfterLoad, FreshProgramMeasuresFromTheLoadedView) {
    QTemporaryDir dir;
    const QString cif = dir.filePath(QStringLiteral("trigonal.cif"));
    {
        QFile file(cif);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(test::TrigonalCif);
    }
    const QString saved = dir.filePath(QStringLiteral("plane.zel"));
    std::vector<std::string> before;
    {
        test::TestApp t;
        Start(t);
        t.openAnswers = {cif};
        t.app->MenuInstance().item(QStringLiteral("ParametersImportCIF"))->trigger();
        Click(Tool(t, ToolWindow::Param), "PushButton2");  // Close interprets the form
        ASSERT_GE(t.m().AtomCount, 5);
        t.messages.answers = {3};  // Quick Start's "OK": every atom chosen, then Best Plane
        Click(&t.main(), "PushButtonQuick");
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
        t.main().refreshMenuEnabling();
        t.app->MenuInstance().item(QStringLiteral("ParametersModify"))->trigger();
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
