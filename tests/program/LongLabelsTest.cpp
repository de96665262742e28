// A published file whose labels are longer than six characters (H1c1-2_1):
// every report and list shows each name whole, and a name of six
// characters stays in its six columns as before.
#include <QListWidget>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppTestSupport.h"
#include "program/ProgramDriving.h"

using namespace ovalyx;

using test::Choose;
using test::Click;
using test::Retype;
using test::Start;
using test::Tool;

namespace {

// Tests a prefix only, so the text after it is free. A row shorter than `start` compares unequal
// and is passed over. The space that ends most expected texts matters: it shows that the name
// stops there, neither cut nor run into the next column.
bool HasRowStartingWith(const std::vector<std::string>& rows, const std::string& start) {
    for (const std::string& row : rows)
        if (row.compare(0, start.size(), start) == 0) return true;
    return false;
}

// Distances or Angles from the origin run to every atom within the distance.
std::vector<std::string> Search(test::TestApp& t, const char* button, const char* first, const char* last,
                                const char* distance) {
    Click(&t.main(), button);
    QWidget* w = Tool(t, ToolWindow::ORGTAR);
    EXPECT_NE(w, nullptr);
    // EXPECT_NE does not leave the function, so this return keeps a missing dialog from being
    // typed into; the caller then gets no rows and its own expectations fail.
    if (!w) return {};
    Retype(w, "TextField1", {QString::fromLatin1(first)});
    Retype(w, "TextField2", {QString::fromLatin1(last)});
    // The targets 1 to 34 are the whole atom list of the file, which the test asserts to hold 34
    // atoms before it searches.
    Retype(w, "TextField3", {QStringLiteral("1")});
    Retype(w, "TextField4", {QStringLiteral("34")});
    Retype(w, "TextField5", {QString::fromLatin1(distance)});
    Click(w, "PushButton1");
    return test::Rows(t.main().report());
}

}  // namespace

TEST(LongLabels, EveryReportShowsTheWholeName) {
    test::TestApp t;
    Start(t);
    test::ImportCif(t, test::TestCif("2105936.cif"));
    QWidget* param = Tool(t, ToolWindow::Param);
    ASSERT_NE(param, nullptr);

    // The Parameters window's atom list, then the RMS list of the Thermal
    // Parameters window that "Include anisotropic Uij" opens.
    const auto listRows = [](QWidget* w) {
        std::vector<std::string> rows;
        // Both windows call their list ListBox2, so one lambda reads either.
        auto* list = w->findChild<QListWidget*>(QStringLiteral("ListBox2"));
        EXPECT_NE(list, nullptr);
        if (list)
            for (int i = 0; i < list->count(); ++i) rows.push_back(list->item(i)->text().toStdString());
        return rows;
    };
    Click(param, "PushButton1");  // Interpret
    const std::vector<std::string> atomRows = listRows(param);
    // Atom 1 has a name of six characters and atom 19 one of eight, so the pair covers both widths
    // in one list.
    EXPECT_TRUE(HasRowStartingWith(atomRows, "  1) C1-2_1 -0.10330")) << atomRows.front();
    EXPECT_TRUE(HasRowStartingWith(atomRows, " 19) H1c1-2_1 -0.09537"));
    Click(param, "PushButton3");
    QWidget* thermal = Tool(t, ToolWindow::Thermal);
    ASSERT_NE(thermal, nullptr);
    const std::vector<std::string> rmsRows = listRows(thermal);
    // Must stop the test on a wrong count, since rows 0 and 18 are indexed next. Row 18 is atom
    // 19, as the rows count from zero.
    ASSERT_EQ(rmsRows.size(), 34u);
    EXPECT_EQ(rmsRows[0].substr(0, 7), "C1-2_1 ");
    EXPECT_EQ(rmsRows[18].substr(0, 9), "H1c1-2_1 ");
    Click(thermal, "PushButton2");  // Close
    t.app->CloseSecondaryWindows();
    ASSERT_EQ(t.m().AtomCount, 34);

    Click(&t.main(), "PushButtonInventory");
    const std::vector<std::string> inventory = test::Rows(t.main().report());
    EXPECT_TRUE(HasRowStartingWith(inventory, "  1) C1-2_1 -0.10330 -0.01960  0.81800 color"));
    EXPECT_TRUE(HasRowStartingWith(inventory, " 19) H1c1-2_1 -0.09537 -0.21270  0.81871 color"));
    // A positive coordinate leaves its sign column blank, hence two spaces after the name.
    EXPECT_TRUE(HasRowStartingWith(inventory, " 34) H2c6-2_2  0.25000"));

    const std::vector<std::string> distances = Search(t, "PushButtonDistances", "1", "1", "1.6");
    // The code in brackets is the atom number times 100000 plus 55501, right-aligned in eight
    // columns: 355501 is atom 3, 1955501 atom 19.
    EXPECT_TRUE(HasRowStartingWith(distances, "C1-2_1 O1-2_1 (  355501) "));
    EXPECT_TRUE(HasRowStartingWith(distances, "C1-2_1 H1c1-2_1 ( 1955501) "));
    // Starting from atom 19 puts the long name in the origin column, where the search before had
    // it as target.
    const std::vector<std::string> fromHydrogen = Search(t, "PushButtonDistances", "19", "19", "1.1");
    EXPECT_TRUE(HasRowStartingWith(fromHydrogen, "H1c1-2_1 C1-2_1 (  155501) "));

    const std::vector<std::string> angles = Search(t, "PushButtonAngles", "1", "1", "1.6");
    EXPECT_TRUE(HasRowStartingWith(angles, "Angle around  C1-2_1 (  155501)"));
    // Names and codes run in the same order with the centre in the middle: atoms 20, 1 and 19.
    EXPECT_TRUE(HasRowStartingWith(angles, "H2c1-2_1 C1-2_1 H1c1-2_1 ( 2055501) (  155501) ( 1955501) is 109.51"));

    // Calculate > Out-of-plane distances of atoms 18 and 19.
    Choose(t, "CalculatePlane");
    QWidget* org = Tool(t, ToolWindow::ORG);
    ASSERT_NE(org, nullptr);
    // Atoms 18 and 19 are neighbours in the list with a six- and an eight-character name, so this
    // short run checks both.
    Retype(org, "TextField1", {QStringLiteral("18")});
    Retype(org, "TextField2", {QStringLiteral("19")});
    Click(org, "PushButton1");
    const std::vector<std::string> plane = test::Rows(t.main().report());
    EXPECT_TRUE(HasRowStartingWith(plane, "C6-2_2 ( 1855501) "));
    EXPECT_TRUE(HasRowStartingWith(plane, "H1c1-2_1 ( 1955501) "));
}
