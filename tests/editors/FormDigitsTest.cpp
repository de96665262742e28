// The Parameters and Thermal Parameters windows show the stored values and
// read them again when they close: opening and closing them without an
// edit leaves every stored value as it was, after a Load and after an
// import of a structure with thirds and six-decimal values.
#include <QAction>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>

#include "EditorTestSupport.h"
#include "app/Menu.h"
#include "editors/logic/ThermalForm.h"
#include "editors/logic/ThermalOpening.h"
#include "files/CifImport.h"
#include "files/StructureFileWriter.h"
#include "support/StoredValues.h"
#include "support/TrigonalCif.h"

using namespace ovalyx;
using test::EditorApp;
using test::Text;

namespace {

// The trigonal structure with its anisotropic values applied and a
// translation of exactly a third, as a saved file.
std::string TrigonalFile() {
    auto m = std::make_unique<Model>();
    m->resetToStartup();
    ParamForm form;
    std::istringstream in(test::TrigonalCif);
    EXPECT_TRUE(ImportCif(*m, form, in, "trigonal.cif"));
    ThermalForm thermal;
    FillThermalFormForOpening(*m, thermal);
    EXPECT_TRUE(InterpretThermalForm(*m, thermal));
    m->SymTrans(3, 2) = 1.0f / 3.0f;
    return ComposeStructureFile(*m);
}

void ClickClose(QWidget* window) {
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("PushButton2")), Qt::LeftButton);
    QCoreApplication::processEvents();
}

// Opens the window, clicks its Close button and expects every stored value
// as it was before.
template <typename Open>
void ExpectOpenAndCloseChangeNothing(EditorApp& t, Open open, const char* window) {
    SCOPED_TRACE(window);
    const auto before = std::make_unique<Model>(t.m());
    QWidget* w = open();
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    ClickClose(w);
    EXPECT_FALSE(t.m().WindowParamOpen);
    EXPECT_FALSE(t.m().WindowThermalOpen);
    for (const std::string& change : test::StoredValueChanges(*before, t.m())) ADD_FAILURE() << change;
    EXPECT_TRUE(t.messages.shown.empty());
}

}  // namespace

TEST(FormDigits, LoadThenParametersOrThermalParametersAndCloseKeepEveryValue) {
    QTemporaryDir dir;
    const QString file = test::WriteTestFile(dir, "trigonal.zel", TrigonalFile());
    EditorApp t;
    t.openAnswers = {file};
    t.main().PushButtonLoad->click();
    ASSERT_EQ(t.m().AtomCount, 5);
    ASSERT_EQ(t.m().SymTrans(3, 2), 1.0f / 3.0f);
    ASSERT_EQ(t.m().SymTrans(1, 4), 1.0f);  // a whole cell
    t.messages.shown.clear();

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ExpectOpenAndCloseChangeNothing(t, [&] { return t.openParam(); }, "Parameters");
        ExpectOpenAndCloseChangeNothing(t, [&] { return t.openThermal(); }, "Thermal Parameters");
    }
    // What the forms showed: the digits each value needs, the layout's where
    // they suffice.
    WindowParam* w = t.openParam();
    EXPECT_EQ(Text(w->TextField5), "12.345678");
    EXPECT_EQ(Text(w->TextField8), "120.0000");
    EXPECT_NE(Text(w->TextField9).find("-y,+x-y,.333+z"), std::string::npos) << Text(w->TextField9);
    EXPECT_NE(Text(w->TextField9).find("-x+y,-x,.667+z"), std::string::npos) << Text(w->TextField9);
    EXPECT_NE(Text(w->TextField9).find("1-x,1-y,1-z"), std::string::npos) << Text(w->TextField9);
    EXPECT_NE(Text(w->TextField10).find("H12D,  0.487654,  0.212346,  0.356789,  0.0360\n"), std::string::npos)
        << Text(w->TextField10);
    ClickClose(w);
    WindowThermal* thermal = t.openThermal();
    EXPECT_NE(Text(thermal->TextField1).find("  C13,  0.033456,  0.032109,  0.034567,  0.016543,  0.002109, -0.000876, 9"),
              std::string::npos)
        << Text(thermal->TextField1);
    ClickClose(thermal);
}

// A file whose values the windows would refuse: Load names and replaces
// them, so that both windows take what they show and close.
TEST(FormDigits, LoadOfValuesTheWindowsRefuseLeavesFormsThatClose) {
    const std::string file =
        "Refused values\r\n"
        "Cell parameters\r\n"
        "12000, 10, 10, 200, 90, -30\r\n"
        "Symmetry matrices for space group P 1\r\n"
        ".0000  1x  0y  0z ,.0000  0x  1y  0z ,.0000  0x  0y  1z \r\n"
        ".5000  0x  0y  0z ,.0000  0x  1y  0z ,.0000  0x  0y  1z \r\n"
        "x, y\r\n"
        "Atom coordinates (x,y,z,name)\r\n"
        "   Na1,  5000.00000,  0.00000,  0.00000\r\n"
        "   Cl1,  0.50000, -1000.50000,  0.50000\r\n"
        "Thermal parameters (11 22 33 12 13 23 ) and type\r\n"
        " 0.01000,  0.02000,  0.03000,  20000,  0.00000,  0.00000, 9\r\n"
        " 0.01200,  0.01500,  0.01800,  0.00000,  0.00000, -10001, 12\r\n"
        "Origin and rotation matrix\r\n"
        " 0.00000,  0.00000,  0.00000\r\n"
        // No orientation, named: the cell's own frame, which closing
        // Parameters sets up again.
        "\r\n"
        "\r\n"
        "\r\n"
        "2 atoms selected\r\n"
        "00155501, 00255501\r\n"
        "Atom color and kind\r\n"
        "12, 24\r\n"
        "0 bond types\r\n"
        "Scale factors (ellipsoid, overall, hydrogen, print, line, stereo)\r\n"
        "1.538, .850, 1.000, 4.0, 1., 1\r\n";
    QTemporaryDir dir;
    EditorApp t;
    t.openAnswers = {test::WriteTestFile(dir, "refused.zel", file)};
    t.main().PushButtonLoad->click();
    ASSERT_EQ(t.m().AtomCount, 2);
    ASSERT_EQ(t.m().SymCount, 3);
    std::vector<std::string> shown;
    for (const auto& r : t.messages.shown) shown.push_back(r.message);
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "The file refused.zel gives cell values that cannot be used: a = 12000, \xCE\xB1 = 200 and "
                         "\xCE\xB3 = -30.",
                         "The file refused.zel gives values that cannot be used: symmetry operation 2 = .5000  0x  "
                         "0y  0z ,.0000  0x  1y  0z ,.0000  0x  0y  1z, symmetry operation 3 = x, y, atom Na1 x = "
                         "5000.00000, atom Cl1 y = -1000.50000, atom Na1 thermal value 4 = 20000, atom Cl1 "
                         "thermal value 6 = -10001, atom Cl1 thermal type = 12, orientation row 1 (none given) "
                         "and 2 more."}));
    t.messages.shown.clear();

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ExpectOpenAndCloseChangeNothing(t, [&] { return t.openParam(); }, "Parameters");
        ExpectOpenAndCloseChangeNothing(t, [&] { return t.openThermal(); }, "Thermal Parameters");
    }
}

TEST(FormDigits, ImportThenParametersOrThermalParametersAndCloseKeepEveryValue) {
    QTemporaryDir dir;
    const QString cif = test::WriteTestFile(dir, "trigonal.cif", test::TrigonalCif);
    EditorApp t;
    t.openAnswers = {cif};
    t.app->MenuInstance().item("ParametersImportCIF")->trigger();
    WindowParam* w = t.param();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(t.m().AtomCount, 5);
    EXPECT_EQ(t.m().CellParams(3), 12.345678f);
    t.messages.shown.clear();

    // The import's own form, then the form filled from the structure.
    const auto imported = std::make_unique<Model>(t.m());
    w->activateWindow();
    ClickClose(w);
    for (const std::string& change : test::StoredValueChanges(*imported, t.m())) ADD_FAILURE() << change;
    ExpectOpenAndCloseChangeNothing(t, [&] { return t.openParam(); }, "Parameters");

    // The Thermal window applies the file's rows as it opens; from then on
    // opening and closing either window changes nothing.
    WindowThermal* thermal = t.openThermal();
    ASSERT_NE(thermal, nullptr);
    EXPECT_EQ(t.m().AtomThermal(6, 3), -0.000876f);
    ClickClose(thermal);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ExpectOpenAndCloseChangeNothing(t, [&] { return t.openThermal(); }, "Thermal Parameters");
        ExpectOpenAndCloseChangeNothing(t, [&] { return t.openParam(); }, "Parameters");
    }
}

// As a user tries it on the published CIFs: Import CIF, the Parameters
// window's Close, Save, and Load in a program started afresh give the
// inventory the import gave, the same Distances and the same floats.
TEST(FormDigits, EveryPublishedCifImportedSavedAndLoadedReportsAsImported) {
    QTemporaryDir dir;
    const std::vector<std::filesystem::path> files = test::PublishedCifs();
    ASSERT_GE(files.size(), 6u);
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        EditorApp t;
        t.openAnswers = {QString::fromStdString(path.string())};
        t.app->MenuInstance().item("ParametersImportCIF")->trigger();
        ASSERT_NE(t.param(), nullptr);
        ClickClose(t.param());
        ASSERT_GT(t.m().AtomCount, 0);
        const std::vector<std::string> inventory = test::Rows(t.main().report());
        const auto imported = std::make_unique<Model>(t.m());
        const std::vector<std::string> distances = test::DistancesRows(t.m());

        const QString saved = dir.filePath(QString::fromStdString(path.stem().string() + ".zel"));
        t.saveAnswers = {saved};
        t.main().PushButtonSave->click();
        t.app->Event_Opening();  // as a program started afresh
        ASSERT_EQ(t.m().AtomCount, 0);
        t.openAnswers = {saved};
        t.main().PushButtonLoad->click();
        EXPECT_EQ(test::Rows(t.main().report()), inventory);
        EXPECT_EQ(test::DistancesRows(t.m()), distances);
        for (const std::string& change : test::StoredValueChanges(*imported, t.m())) ADD_FAILURE() << change;
    }
}
