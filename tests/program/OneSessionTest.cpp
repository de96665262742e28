// Several structures in one session, as a crystallographer works through a
// set of files: each gives the numbers, files and reports it gives alone in
// a program just started. Nothing of one structure carries over to the next.
#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppTestSupport.h"
#include "app/Menu.h"
#include "app/WindowIntro.h"
#include "program/ProgramDriving.h"

using namespace ovalyx;

using test::Click;
using test::Start;
using test::Tool;

namespace {

QString CifFile(const char* name) {
    return QStringLiteral(OVALYX_TEST_DATA "/cif/") + QString::fromLatin1(name);
}

// Import, Save, choose with Quick Start, Distances, Angles, Save, Best
// Plane, Load: every report row and the saved files, in order.
std::vector<std::string> Road(test::TestApp& t, const char* cif, const QTemporaryDir& dir) {
    std::vector<std::string> seen;
    auto take = [&](const char* step) {
        seen.push_back(std::string("== ") + step);
        for (const std::string& row : test::Rows(t.main().report())) seen.push_back(row);
    };
    auto save = [&](const char* step) {
        const QString path = dir.filePath(QString::fromLatin1(cif) + QString::fromLatin1(step) + ".zel");
        t.saveAnswers = {path};
        Click(&t.main(), "PushButtonSave");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        seen.push_back(std::string("== saved ") + step);
        seen.push_back(file.readAll().toStdString());
        return path;
    };
    t.openAnswers = {CifFile(cif)};
    t.app->MenuInstance().item(QStringLiteral("ParametersImportCIF"))->trigger();
    Click(Tool(t, ToolWindow::Param), "PushButton2");  // Close interprets the form
    save("imported");
    t.messages.answers = {3};                            // Quick Start's "OK"
    Click(&t.main(), "PushButtonQuick");
    take("quick start");
    Click(&t.main(), "PushButtonDistances");
    Click(Tool(t, ToolWindow::ORGTAR), "PushButton1");
    take("distances");
    Click(&t.main(), "PushButtonAngles");
    Click(Tool(t, ToolWindow::ORGTAR), "PushButton1");
    take("angles");
    const QString saved = save("chosen");
    Click(&t.main(), "PushButtonOrient");
    Click(Tool(t, ToolWindow::Orient), "PushButton3");  // Best Plane
    take("best plane");
    t.app->CloseSecondaryWindows();
    t.openAnswers = {saved};
    Click(&t.main(), "PushButtonLoad");
    take("load");
    for (const auto& shown : t.messages.shown) seen.push_back("message: " + shown.message);
    t.messages.shown.clear();
    return seen;
}

}  // namespace

TEST(OneSession, EachStructureGivesWhatItGivesInAFreshProgram) {
    const char* const files[] = {"caffeine.cif", "paracetamol_monomethanolate.cif", "thpp.cif"};
    QTemporaryDir chainDir, freshDir;
    test::TestApp chain;
    Start(chain);
    for (const char* cif : files) {
        SCOPED_TRACE(cif);
        const std::vector<std::string> inChain = Road(chain, cif, chainDir);
        chain.app->CloseSecondaryWindows();
        test::TestApp fresh;
        Start(fresh);
        const std::vector<std::string> alone = Road(fresh, cif, freshDir);
        fresh.app->CloseSecondaryWindows();
        ASSERT_GT(alone.size(), 20u);
        ASSERT_EQ(inChain.size(), alone.size());
        for (std::size_t i = 0; i < alone.size(); ++i) ASSERT_EQ(inChain[i], alone[i]) << "row " << i;
    }
}
