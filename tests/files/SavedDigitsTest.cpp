// Nothing saved loses a digit: a structure imported, saved and loaded again
// holds the very floats it held, and its reports come out byte for byte
// the same. Published CIFs give riding hydrogens and special positions to
// six decimals, and trigonal groups translate by thirds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>

#include "StructureFileTestSupport.h"
#include "core/Text.h"
#include "editors/logic/ThermalForm.h"
#include "editors/logic/ThermalOpening.h"
#include "files/CifImport.h"
#include "files/StructureFileReader.h"
#include "files/StructureFileWriter.h"
#include "support/Recorders.h"
#include "support/StoredValues.h"
#include "support/TrigonalCif.h"

using namespace ovalyx;
using namespace ovalyx::test;

namespace {

std::unique_ptr<Model> Imported(std::istream& in, const std::string& name) {
    auto m = FreshModel();
    ParamForm form;
    EXPECT_TRUE(ImportCif(*m, form, in, name));
    m->Messages = nullptr;
    return m;
}

// As the Thermal window's opening applies the file's anisotropic rows.
void ApplyThermalRows(Model& m) {
    ThermalForm thermal;
    FillThermalFormForOpening(m, thermal);
    ASSERT_TRUE(InterpretThermalForm(m, thermal));
}

// Save and Load: the loaded structure, and the file it was loaded from.
std::unique_ptr<Model> SavedAndLoaded(const Model& m, std::string& file) {
    file = ComposeStructureFile(m);
    auto back = FreshModel();
    RecordingMessages messages;
    back->Messages = &messages;
    EXPECT_TRUE(LoadStructureText(*back, file, "saved.zel"));
    for (const RecordedMessage& shown : messages.shown) ADD_FAILURE() << shown.message;
    back->Messages = nullptr;
    return back;
}

void ExpectComesBackAsItWas(Model& m) {
    std::string file;
    auto back = SavedAndLoaded(m, file);
    for (const std::string& change : StoredValueChanges(m, *back)) ADD_FAILURE() << change;
    EXPECT_EQ(DistancesRows(*back), DistancesRows(m));
    EXPECT_EQ(ComposeStructureFile(*back), file);  // and saves to the same bytes
}

}  // namespace

TEST(SavedDigits, ThirdsAndSixDecimalCoordinatesComeBackBitForBit) {
    std::istringstream in(TrigonalCif);
    auto m = Imported(in, "trigonal.cif");
    ASSERT_EQ(m->AtomCount, 5);
    ASSERT_EQ(m->SymCount, 4);
    EXPECT_EQ(m->CellParams(3), 12.345678f);  // the form the import fills keeps all eight digits
    const std::vector<std::string> distances = DistancesRows(*m);
    ASSERT_GT(distances.size(), 10u);

    std::string file;
    auto back = SavedAndLoaded(*m, file);
    for (const std::string& change : StoredValueChanges(*m, *back)) ADD_FAILURE() << change;
    EXPECT_EQ(DistancesRows(*back), distances);
    EXPECT_EQ(ComposeStructureFile(*back), file);

    // The layout's decimals, and further ones only where a value needs them.
    const std::vector<std::string> lines = SplitLines(file);
    EXPECT_EQ(lines[2], "7.123456, 7.123456, 12.345678, 90, 90, 120");
    EXPECT_EQ(lines[5], ".0000  0x -1y  0z ,.0000  1x -1y  0z ,.3333  0x  0y  1z ");
    EXPECT_EQ(lines[6], ".0000 -1x  1y  0z ,.0000 -1x  0y  0z ,.6667  0x  0y  1z ");  // "z+0.666667": two thirds
    EXPECT_EQ(lines[7], "1.0000 -1x  0y  0z ,1.0000  0x -1y  0z ,1.0000  0x  0y -1z ");
    EXPECT_EQ(lines[9], "    O1,  0.666667,  0.333333,  0.123456");
    EXPECT_EQ(lines[12], "  H12D,  0.487654,  0.212346,  0.356789");

    // With the Thermal window's values applied, and a translation near a
    // third that is none.
    ApplyThermalRows(*m);
    m->SymTrans(3, 2) = 0.3333f;
    ExpectComesBackAsItWas(*m);
    EXPECT_EQ(SplitLines(ComposeStructureFile(*m))[5], ".0000  0x -1y  0z ,.0000  1x -1y  0z ,.33330  0x  0y  1z ");
}

// Values stored with more digits than the layout shows, one kind at a time
// on the example structure, whose other values fit the layout and keep
// their text.
TEST(SavedDigits, EveryRealTheFileHoldsComesBackAsStored) {
    struct Case {
        const char* what;
        std::function<void(Model&)> set;
        int line;  // 0-based line of the file that changes
        const char* text;
    };
    const std::vector<Case> cases = {
        {"cell edge", [](Model& m) { m.CellParams(1) = 7.1234567f; }, 2, "7.1234565, 10, 10, 90, 90, 90"},
        // Thirds keep the layout's four decimals: Load reads ".3333" as a third.
        {"a third", [](Model& m) { m.SymTrans(2, 1) = 1.0f / 3.0f; }, 4,
         ".0000  1x  0y  0z ,.3333  0x  1y  0z ,.0000  0x  0y  1z "},
        {"minus two thirds", [](Model& m) { m.SymTrans(1, 1) = -2.0f / 3.0f; }, 4,
         "-.6667  1x  0y  0z ,.0000  0x  1y  0z ,.0000  0x  0y  1z "},
        {"minus two thirds and a cell", [](Model& m) { m.SymTrans(1, 1) = -5.0f / 3.0f; }, 4,
         "-1.6667  1x  0y  0z ,.0000  0x  1y  0z ,.0000  0x  0y  1z "},
        {"near a third", [](Model& m) { m.SymTrans(2, 1) = 0.3333f; }, 4,
         ".0000  1x  0y  0z ,.33330  0x  1y  0z ,.0000  0x  0y  1z "},
        {"whole cells", [](Model& m) { m.SymTrans(1, 1) = -2.0f; }, 4,
         "-2.0000  1x  0y  0z ,.0000  0x  1y  0z ,.0000  0x  0y  1z "},
        {"coordinate", [](Model& m) { m.AtomXYZ(1, 2) = 0.123456f; }, 7, "   Cl1,  0.123456,  0.50000,  0.50000"},
        {"tiny coordinate", [](Model& m) { m.AtomXYZ(2, 2) = -1e-7f; }, 7, "   Cl1,  0.50000, -0.0000001,  0.50000"},
        {"thermal value", [](Model& m) { m.AtomThermal(4, 1) = -0.000123f; }, 9,
         " 0.01000,  0.01000,  0.01000, -0.000123,  0.00000,  0.00000, 9"},
        {"thermal type with a fraction", [](Model& m) { m.AtomThermal(7, 1) = 6.5f; }, 9,
         " 0.01000,  0.01000,  0.01000,  0.00000,  0.00000,  0.00000, 6.5"},
        {"view origin", [](Model& m) { m.ViewOrigin(3) = 2.0f / 3.0f; }, 12, " 0.00000,  0.00000,  0.6666667"},
        {"orientation", [](Model& m) { m.Orientation(1, 2) = 1.5e-9f; }, 13,
         " 0.10000000,  0.0000000015,  0.00000000"},
        {"bond lengths and radius",
         [](Model& m) {
             m.BondInstr(1, 5) = 1.23456f;
             m.BondInstr(1, 7) = 0.0375f;
         },
         21, "1, 2, 1, 2, 1.23456, 2.0000, .0375, 5, 1"},
        {"bond lines typed with a fraction", [](Model& m) { m.BondInstr(1, 8) = 2.5f; }, 21,
         "1, 2, 1, 2, 3.0000, 2.0000, .0400, 2.5, 1"},
        {"scale factors",
         [](Model& m) {
             m.ProbabilityScale = 1.5382f;
             m.ScaleFill = 0.8125f;
             m.PrintScale = 3.25f;
             m.LineWidth = 1.25f;
         },
         23, "1.5382, .8125, 1.000, 3.25, 1.25, 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = ExampleModel();
        c.set(*m);
        std::vector<std::string> expected = ExampleLines();
        expected[static_cast<std::size_t>(c.line)] = c.text;
        const std::vector<std::string> lines = SplitLines(ComposeStructureFile(*m));
        ASSERT_EQ(lines.size(), expected.size());
        for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i;
        std::string file;
        auto back = SavedAndLoaded(*m, file);
        for (const std::string& change : StoredValueChanges(*m, *back, false)) ADD_FAILURE() << change;
    }
}

// Every published CIF of the test data: as imported, and with the Thermal
// window's values applied, Save and Load give back the same floats and the
// same Distances report.
TEST(SavedDigits, EveryPublishedCifSavesAndLoadsAsImported) {
    const std::vector<std::filesystem::path> files = PublishedCifs();
    ASSERT_GE(files.size(), 6u);
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        auto m = FreshModel();
        ParamForm form;
        ASSERT_TRUE(ImportCifFile(*m, form, path.string()));
        {
            SCOPED_TRACE("as imported");
            ExpectComesBackAsItWas(*m);
        }
        SCOPED_TRACE("with the anisotropic rows applied");
        ApplyThermalRows(*m);
        ExpectComesBackAsItWas(*m);
    }
}
