#include "files/CifImport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <deque>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "core/NumberText.h"
#include "core/Text.h"
#include "files/StructureFileReader.h"
#include "files/StructureFileWriter.h"
#include "editors/logic/ParamInterpret.h"
#include "editors/logic/ThermalForm.h"
#include "editors/logic/ThermalOpening.h"
#include "support/FixtureStructure.h"
#include "support/ModelComparison.h"
#include "plot/ThermalEllipsoids.h"
#include "support/Recorders.h"

namespace ovalyx {
namespace {

struct Fixture {
    std::unique_ptr<Model> model = std::make_unique<Model>();
    test::RecordingMessages messages;
    ParamForm form;
    Model& m = *model;

    Fixture() {
        m.resetToStartup();
        m.Messages = &messages;
    }

    void import(const std::string& text, const std::string& name = "test.cif", const FormRepaint& repaint = {}) {
        ASSERT_TRUE(tryImport(text, name, repaint));
    }
    bool tryImport(const std::string& text, const std::string& name = "test.cif", const FormRepaint& repaint = {}) {
        std::istringstream in(text);
        return ImportCif(m, form, in, name, repaint);
    }
};

std::string NoAtomsMessage(const std::string& file) { return "The file " + file + " lists no atoms."; }

// A whole cell and the identity, for fixtures about something else: a file
// without them says so.
const std::vector<std::string> CellAndIdentity = {
    "_cell_length_a 10", "_cell_length_b 10", "_cell_length_c 10", "_cell_angle_alpha 90",
    "_cell_angle_beta 90", "_cell_angle_gamma 90", "_symmetry_equiv_pos_as_xyz 'x, y, z'"};

std::vector<std::string> withCellAndIdentity(std::vector<std::string> rows) {
    rows.insert(rows.begin(), CellAndIdentity.begin(), CellAndIdentity.end());
    return rows;
}

// Joins lines with the given line end, ending with one too.
std::string lines(const std::vector<std::string>& rows, const std::string& end = "\n") {
    std::string out;
    for (const std::string& r : rows) out += r + end;
    return out;
}

const std::vector<std::string> SmallCif = {
    "data_test",
    "_chemical_formula_sum 'C2 H6 O'",
    "_space_group_name_H-M_alt 'P 1 21/c 1'",
    "_cell_length_a 5.4321(3)",
    "_cell_length_b 6.5",
    "_cell_length_c 7.25",
    "_cell_angle_alpha 90",
    "_cell_angle_beta 101.5(2)",
    "_cell_angle_gamma 90",
    "loop_",
    "_space_group_symop_id",
    "_space_group_symop_operation_xyz",
    "1 x,y,z",
    "2 '-x, y+1/2, -z+1/2'",
    "",
    "loop_",
    "_atom_site_label",
    "_atom_site_type_symbol",
    "_atom_site_fract_x",
    "_atom_site_fract_y",
    "_atom_site_fract_z",
    "_atom_site_U_iso_or_equiv",
    "_atom_site_adp_type",
    "_atom_site_occupancy",
    "C1 C 0.1000(2) 0.2000(3) 0.3000(4) 0.0300(5) Uani 1",
    "O1 O 0.4 0.5 0.6 0.05 Uiso 0.5",
    "",
    "loop_",
    "_atom_site_aniso_label",
    "_atom_site_aniso_U_11",
    "_atom_site_aniso_U_22",
    "_atom_site_aniso_U_33",
    "_atom_site_aniso_U_23",
    "_atom_site_aniso_U_13",
    "_atom_site_aniso_U_12",
    "C1 0.0200(3) 0.0300 0.0400 0.0030 0.0020 0.0010",
};

TEST(CifImport, SmallFileFillsFormAndModel) {
    Fixture f;
    f.form.TextField11 = "";
    f.m.AtomCount = 5;
    f.m.ListCount = 3;
    f.m.BondInstrCount = 2;
    f.import(lines(SmallCif, "\r\n"), "ethanol.cif");

    EXPECT_EQ(f.form.TextField1, "C2 H6 O");
    EXPECT_EQ(f.form.TextField2, "P 1 21/c 1");
    EXPECT_EQ(f.form.TextField3, "5.4321");
    EXPECT_EQ(f.form.TextField4, "6.5");
    EXPECT_EQ(f.form.TextField5, "7.25");
    EXPECT_EQ(f.form.TextField6, "90");
    EXPECT_EQ(f.form.TextField7, "101.5");
    EXPECT_EQ(f.form.TextField8, "90");
    EXPECT_EQ(f.form.TextField9, "x,y,z\r\n-x, y+1/2, -z+1/2\r\n");
    EXPECT_EQ(f.form.TextField10,
              "C1 C 0.1000(2) 0.2000(3) 0.3000(4) 0.0300(5) Uani 1\r\n"
              "O1 O 0.4 0.5 0.6 0.05 Uiso 0.5\r\n");
    EXPECT_EQ(f.m.CifAnisoText, "C1 0.0200(3) 0.0300 0.0400 0.0030 0.0020 0.0010\r\n");
    EXPECT_EQ(f.m.AnisoOrder, "11 22 33 23 13 12 ");
    EXPECT_EQ(f.m.CurrentFileName, "ethanol.cif");
    EXPECT_EQ(f.m.StructureTitle, "C2 H6 O");
    EXPECT_EQ(f.m.SpaceGroupName, "P 1 21/c 1");
    EXPECT_EQ(f.m.ListCount, 0);
    EXPECT_EQ(f.m.BondInstrCount, 0);
    EXPECT_EQ(f.m.ParamFillMode, 0);
    EXPECT_TRUE(f.messages.shown.empty());

    // The interpretation that ends the import.
    EXPECT_EQ(f.m.CellParams(1), 5.4321f);
    EXPECT_EQ(f.m.CellParams(8), 101.5f);
    ASSERT_EQ(f.m.SymCount, 2);
    EXPECT_EQ(f.m.SymRot(1, 1, 2), -1.0f);
    EXPECT_EQ(f.m.SymTrans(2, 2), 0.5f);
    EXPECT_EQ(f.m.SymTrans(3, 2), 0.5f);
    ASSERT_EQ(f.m.AtomCount, 2);
    EXPECT_EQ(f.m.AtomName(1), "C1");
    EXPECT_EQ(f.m.AtomXYZ(3, 1), 0.3f);
    EXPECT_EQ(f.m.AtomThermal(1, 1), 0.03f);
    EXPECT_EQ(f.m.AtomThermal(7, 1), 6.0f);
    EXPECT_EQ(f.m.AtomComment(2), "0.5 atom ");
    ASSERT_EQ(f.form.ListBox2.size(), 2u);
    EXPECT_EQ(f.form.ListBox2[0], "  1)     C1  0.10000  0.20000  0.30000  0.0300 ");
}

TEST(CifImport, RowsInOtherColumnOrdersAreRewritten) {
    // Atom columns in another order, a charged type symbol, no U column;
    // anisotropic columns in an order the model does not know, before the
    // atom loop; indented tags and rows.
    Fixture f;
    f.import(lines({
        "  _cell_length_a   10",
        "loop_",
        "  _atom_site_aniso_label",
        "  _atom_site_aniso_U_11",
        "  _atom_site_aniso_U_12",
        "  _atom_site_aniso_U_13",
        "  _atom_site_aniso_U_22",
        "  _atom_site_aniso_U_23",
        "  _atom_site_aniso_U_33",
        "  Fe1 0.011 0.012 0.013 0.022 0.023 0.033",
        "  'O 2' 0.1 0.2",
        "loop_",
        "  _atom_site_label",
        "  _atom_site_fract_x",
        "  _atom_site_fract_y",
        "  _atom_site_fract_z",
        "  _atom_site_occupancy",
        "  _atom_site_calc_flag",
        "  _atom_site_type_symbol",
        "  Fe1 0.25 0.5(1) 0.75 1 d Fe3+",
        "  H1 0.1 0.2 0.3 0.5 calc H",
    }));
    EXPECT_EQ(f.form.TextField10, "Fe1 Fe 0.25 0.5(1) 0.75 ? ? 1 d\r\nH1 H 0.1 0.2 0.3 ? ? 0.5 calc\r\n");
    // A short last row is kept as its values stand.
    EXPECT_EQ(f.m.CifAnisoText, "Fe1 0.011 0.022 0.033 0.012 0.013 0.023\r\nO 2 0.1 0.2\r\n");
    EXPECT_EQ(f.m.AnisoOrder, "11 22 33 12 13 23 ");
    EXPECT_EQ(f.form.TextField3, "10");
}

TEST(CifImport, ValuesAndSymmetryRowsInTheirUsualVariants) {
    struct Case {
        std::string name;
        std::vector<std::string> rows;
        std::string title, spaceGroup, cellA, symmetry;
    };
    const std::vector<Case> cases = {
        {"old tags, quoted rows",
         {"_chemical_formula_sum 'C8 H10 N4 O2'", "_symmetry_space_group_name_H-M   'P 21/c'",
          "_cell_length_a 14.9372(5)", "loop_", "_symmetry_equiv_pos_as_xyz", "'x, y, z'", "'-x, -y, -z'"},
         "C8 H10 N4 O2", "P 21/c", "14.9372", "x, y, z\r\n-x, -y, -z\r\n"},
        {"new tags with ids, a tag ending the loop",
         {"loop_", "  _space_group_symop_id", "  _space_group_symop_operation_xyz", "  1  x,y,z",
          "  2  -x+1/2,y+1/2,-z+1/2", "_space_group_name_H-M_alt 'P 1 21/n 1'", "_chemical_formula_sum Si"},
         "Si", "P 1 21/n 1", "", "x,y,z\r\n-x+1/2,y+1/2,-z+1/2\r\n"},
        {"operation column first, unquoted with blanks",
         {"loop_", "_space_group_symop_operation_xyz", "_space_group_symop_id", "x, y, z 1", "-x, y, -z 2", "",
          "_chemical_formula_sum", "'C H4'"},
         "C H4", "", "", "x, y, z\r\n-x, y, -z\r\n"},
        {"a single operation as a plain item",
         {"_symmetry_space_group_name_H-M 'P 1'", "_symmetry_equiv_pos_as_xyz 'x, y, z'", "_cell_length_a 4.5"},
         "", "P 1", "4.5", "x, y, z\r\n"},
        {"a byte-order mark before the first tag",
         {"\xEF\xBB\xBF_chemical_formula_sum Si", "_cell_length_a 5.431"},
         "Si", "", "5.431", "x, y, z\r\n"},
        {"blanks inside the quotes",
         {"_chemical_formula_sum ' C9 H13 N O3 '", "_space_group_name_H-M_alt  \"P 1 21/c 1 \""},
         "C9 H13 N O3", "P 1 21/c 1", "", "x, y, z\r\n"},
        {"double quotes and a value on the next line",
         {"_space_group_name_H-M_alt", "\"P -1\"", "loop_", "_symmetry_equiv_pos_as_xyz", "\"x,y,z\"", "#",
          "_chemical_formula_sum", ";", "C6 H6", ";"},
         "C6 H6", "P -1", "", "x,y,z\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.import(lines(c.rows));
        EXPECT_EQ(f.form.TextField1, c.title);
        EXPECT_EQ(f.form.TextField2, c.spaceGroup);
        EXPECT_EQ(f.form.TextField9, c.symmetry);
        if (!c.cellA.empty()) {
            EXPECT_EQ(f.form.TextField3, c.cellA);
        }
    }
}

// A value in a text field of many lines is joined line by line with one
// blank; a field of some megabytes must not take time growing with the
// square of its length.
TEST(CifImport, LongTextFieldValueIsJoinedInLinearTime) {
    {
        Fixture f;
        f.import(lines({"_chemical_formula_sum", "; C6", "", "   H6  ", "O", ";", "_cell_length_a 4"}));
        EXPECT_EQ(f.form.TextField1, "C6 H6 O");
        EXPECT_EQ(f.form.TextField3, "4");
    }
    std::vector<std::string> rows = {"_chemical_formula_sum", ";"};
    const std::string word = "C1 H2 N3 O4 word word word word word word";
    for (int i = 0; i < 60000; ++i) rows.push_back(word);
    rows.push_back(";");
    Fixture f;
    const auto start = std::chrono::steady_clock::now();
    f.import(lines(rows));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(f.m.StructureTitle.size(), 60000 * (word.size() + 1) - 1);
    EXPECT_LT(seconds, 60.0);  // a hang guard, not a speed check
}

// Rows as refinement programs and databases write them: values parted by
// tabs, a row that runs on over two lines, a comment line among the rows
// (which does not end the loop), loops ended by the next loop.
TEST(CifImport, TabsAndRowsOverSeveralLines) {
    Fixture f;
    f.form.TextField10 = "X1, 0, 0, 0\r\n";
    f.import(lines({
        "_cell_length_a\t7.5",
        "loop_",
        "_atom_site_label",
        "_atom_site_type_symbol",
        "_atom_site_fract_x",
        "_atom_site_fract_y",
        "_atom_site_fract_z",
        "_atom_site_U_iso_or_equiv",
        "_atom_site_adp_type",
        "_atom_site_occupancy",
        "C1\tC\t0.1\t0.2(1)\t0.3\t0.02\tUani\t1",
        "C2 C 0.4 0.5",
        "   0.6 0.03 Uani 0.5",
        "# end of the atoms",
        "O3 O 0.7 0.8 0.9 0.04 Uani 1",
        "loop_",
        "_atom_site_aniso_label",
        "_atom_site_aniso_U_11",
        "_atom_site_aniso_U_22",
        "_atom_site_aniso_U_33",
        "_atom_site_aniso_U_12",
        "_atom_site_aniso_U_13",
        "_atom_site_aniso_U_23",
        "C1 0.01\t0.02 0.03\t0.001 0.002 0.003",
        "C2 0.04 0.05 0.06",
        "0.004 0.005 0.006",
        "loop_",
        "_geom_bond_atom_site_label_1",
        "C1 C2",
    }));
    EXPECT_EQ(f.form.TextField3, "7.5");
    EXPECT_EQ(f.form.TextField10, "C1 C 0.1 0.2(1) 0.3 0.02 Uani 1\r\nC2 C 0.4 0.5 0.6 0.03 Uani 0.5\r\n"
                                  "O3 O 0.7 0.8 0.9 0.04 Uani 1\r\n");
    EXPECT_EQ(f.m.CifAnisoText, "C1 0.01 0.02 0.03 0.001 0.002 0.003\r\nC2 0.04 0.05 0.06 0.004 0.005 0.006\r\n");
    EXPECT_EQ(f.m.AnisoOrder, "11 22 33 12 13 23 ");
    ASSERT_EQ(f.m.AtomCount, 3);
    EXPECT_EQ(f.m.AtomXYZ(2, 1), 0.2f);
    EXPECT_EQ(f.m.AtomXYZ(3, 2), 0.6f);
    EXPECT_EQ(f.m.AtomThermal(1, 2), 0.03f);
    EXPECT_EQ(f.m.AtomComment(2), "0.5 atom ");

    ThermalForm thermal;
    thermal.TextField1 = f.m.CifAnisoText;
    ASSERT_TRUE(InterpretThermalForm(f.m, thermal));
    EXPECT_EQ(f.m.AtomThermal(6, 1), 0.003f);
    EXPECT_EQ(f.m.AtomThermal(4, 2), 0.004f);
    EXPECT_EQ(f.m.AtomThermal(7, 2), 9.0f);
}

// The same displacements given as U, as B (in another column order) and as
// beta give the same ellipsoid: B and beta rows carry their own type.
TEST(CifImport, AnisotropicBAndBetaRowsGiveTheEllipsoidOfTheirU) {
    const std::vector<std::string> head = {
        "_cell_length_a 10", "_cell_length_b 10", "_cell_length_c 10",
        "loop_", "_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x", "_atom_site_fract_y",
        "_atom_site_fract_z", "C1 C 0.1 0.2 0.3", "", "loop_", "_atom_site_aniso_label"};
    struct Case {
        std::string name;
        std::vector<std::string> tags;
        std::string row, text;
    };
    const std::vector<Case> cases = {
        {"U", {"U_11", "U_22", "U_33", "U_12", "U_13", "U_23"},
         "C1 0.01 0.02 0.03 0.002 0.003 0.004", "C1 0.01 0.02 0.03 0.002 0.003 0.004\r\n"},
        {"B", {"B_11", "B_12", "B_13", "B_22", "B_23", "B_33"},
         "C1 0.7895684 0.1579137 0.2368705 1.5791367 0.3158273 2.3687051",
         "C1 0.7895684 1.5791367 2.3687051 0.1579137 0.2368705 0.3158273 4\r\n"},
        {"beta", {"beta_11", "beta_22", "beta_33", "beta_12", "beta_13", "beta_23"},
         "C1 0.0019739209 0.0039478418 0.0059217626 0.00039478418 0.00059217626 0.00078956835",
         "C1 0.0019739209 0.0039478418 0.0059217626 0.00039478418 0.00059217626 0.00078956835 0\r\n"},
    };
    std::vector<std::array<float, 3>> lengths;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> rows = head;
        for (const std::string& tag : c.tags) rows.push_back("_atom_site_aniso_" + tag);
        rows.push_back(c.row);
        Fixture f;
        f.import(lines(rows));
        EXPECT_EQ(f.m.CifAnisoText, c.text);
        EXPECT_EQ(f.m.AnisoOrder, "11 22 33 12 13 23 ");
        ThermalForm thermal;
        FillThermalFormForOpening(f.m, thermal);
        ASSERT_TRUE(InterpretThermalForm(f.m, thermal));
        lengths.push_back({f.m.AtomAxisLength(1, 1), f.m.AtomAxisLength(2, 1), f.m.AtomAxisLength(3, 1)});
    }
    // The U ellipsoid itself: its extreme axes lie near the square roots of
    // the smallest and largest diagonal terms.
    std::array<float, 3> sorted = lengths[0];
    std::sort(sorted.begin(), sorted.end());
    EXPECT_NEAR(sorted[0], 0.1f, 0.01f);
    EXPECT_NEAR(sorted[2], 0.1732f, 0.01f);
    for (std::size_t c = 1; c < lengths.size(); ++c)
        for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(lengths[c][k], lengths[0][k], 1e-5) << cases[c].name;
}

// ---- Isotropic values as the file means them -----------------------------

// The rms displacement a U draws as, to the last bit of a 32-bit real.
float RmsOfU(float u) { return static_cast<float>(std::sqrt(static_cast<double>(u))); }

// The three axis lengths of atom n all equal `rms`.
void ExpectSphere(const Model& m, std::int64_t n, float rms) {
    for (std::int64_t k = 1; k <= 3; ++k) EXPECT_EQ(m.AtomAxisLength(k, n), rms) << m.AtomName(n) << " axis " << k;
}

std::vector<std::string> atomSiteLoop(const std::string& column, const std::vector<std::string>& rows) {
    std::vector<std::string> out = {
        "data_iso",          "_cell_length_a 7.5",    "_cell_length_b 9.25",    "_cell_length_c 11.0",
        "_cell_angle_alpha 90", "_cell_angle_beta 104.5(2)", "_cell_angle_gamma 90",
        "loop_",             "_space_group_symop_operation_xyz", "'x, y, z'", "'-x, -y, -z'",
        "loop_",             "_atom_site_label",      "_atom_site_type_symbol", "_atom_site_fract_x",
        "_atom_site_fract_y", "_atom_site_fract_z",   "_atom_site_" + column + "_iso_or_equiv",
        "_atom_site_adp_type", "_atom_site_occupancy"};
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

// A U above 0.2, which type 6 would read as B, is stored as the B that type 6
// draws as that U: the plot, the echo, both windows, Save and Load all agree
// with the file, and a message names the atoms. 0.2 itself is above the
// threshold once widened; a standard uncertainty is read past; "?" and a U
// at or below 0.2 stay as they were.
// Labels named in the message show their control characters written out.
TEST(CifImport, LabelsNamedForTheirIsotropicValueShowTheirControlCharacters) {
    Fixture one;
    one.import(lines(atomSiteLoop("U", {"C\x01 C 0.2 0.3 0.4 0.2 Uiso 1"})), "iso.cif");
    ASSERT_EQ(one.messages.shown.size(), 1u);
    EXPECT_EQ(one.messages.shown[0].message.rfind("The U value of C\\x01 in iso.cif is above 0.2", 0), 0u)
        << one.messages.shown[0].message;
    Fixture two;
    two.import(lines(atomSiteLoop("U", {"C\x01 C 0.2 0.3 0.4 0.2 Uiso 1", "H\x7F H 0.3 0.4 0.5 0.3 Uiso 1"})),
               "iso.cif");
    ASSERT_EQ(two.messages.shown.size(), 1u);
    const std::string& explanation = two.messages.shown[0].explanation;
    EXPECT_NE(explanation.find("as the file gives them: C\\x01 and H\\x7F."), std::string::npos) << explanation;
}

TEST(CifImport, UAboveTypeSixThresholdIsStoredAsItsB) {
    Fixture f;
    f.import(lines(atomSiteLoop("U", {"C1 C 0.1 0.2 0.3 0.05 Uiso 1", "C2 C 0.2 0.3 0.4 0.2 Uiso 1",
                                      "H12D H 0.3 0.4 0.5 0.2173 Uiso 1", "C12' C 0.4 0.5 0.6 0.294(3) Uiso 0.5",
                                      "O1 O 0.5 0.6 0.7 ? Uiso 1"})),
             "iso.cif");
    EXPECT_EQ(f.form.TextField10,
              "C1 C 0.1 0.2 0.3 0.05 Uiso 1\r\n"
              "C2 C 0.2 0.3 0.4 15.791365 Biso 1\r\n"
              "H12D H 0.3 0.4 0.5 17.157318 Biso 1\r\n"
              "C12' C 0.4 0.5 0.6 23.213306 Biso 0.5\r\n"
              "O1 O 0.5 0.6 0.7 ? Uiso 1\r\n");
    ASSERT_EQ(f.messages.shown.size(), 2u);
    EXPECT_EQ(f.messages.shown[1].message, "The file iso.cif gives no displacement value for O1.");
    EXPECT_EQ(f.messages.shown[0].message,
              "The U values of 3 atoms in iso.cif are above 0.2 \xC3\x85\xC2\xB2, which the thermal type 6 reads "
              "as B.");
    EXPECT_EQ(f.messages.shown[0].explanation,
              "They are stored as the B values of the same displacement (B = 8\xCF\x80\xC2\xB2U), so that they are "
              "drawn, saved and shown as the file gives them: C2, H12D and C12'.");

    ASSERT_EQ(f.m.AtomCount, 5);
    const std::array<float, 5> rms = {RmsOfU(0.05f), RmsOfU(0.2f), RmsOfU(0.2173f), RmsOfU(0.294f), 0.2f};
    auto expectFileAxes = [&](const Model& m) {
        for (std::int64_t n = 1; n <= 5; ++n) ExpectSphere(m, n, rms[static_cast<std::size_t>(n - 1)]);
    };
    expectFileAxes(f.m);
    for (std::int64_t n = 1; n <= 4; ++n) EXPECT_EQ(f.m.AtomThermal(7, n), 6.0f);
    EXPECT_EQ(f.m.AtomThermal(1, 1), 0.05f);
    EXPECT_EQ(f.m.AtomThermal(1, 4), 23.213306f);
    EXPECT_EQ(IsotropicMeanSquare(f.m.AtomThermal(1, 4)), 0.294f);
    EXPECT_EQ(f.m.AtomThermal(1, 5), 0.0f);  // "?": the 0.2 Å sphere, as before
    // The echo shows the value stored.
    ASSERT_EQ(f.form.ListBox2.size(), 5u);
    EXPECT_EQ(f.form.ListBox2[3], "  4)   C12'  0.40000  0.50000  0.60000  23.2133 0.5 atom ");

    // The window interprets its rows again when it closes: nothing changes.
    ASSERT_TRUE(ParseParamForm(f.m, f.form));
    ComputeThermalEllipsoids(f.m);
    expectFileAxes(f.m);
    // Opened again, it shows the stored value, which type 6 reads as B, and
    // reads the lines back to the same atoms.
    FillParamForm(f.m, f.form);
    EXPECT_EQ(SplitLines(f.form.TextField10)[3], "C12',  0.40000,  0.50000,  0.60000,  23.213306,0.5 atom ");
    ASSERT_TRUE(ParseParamForm(f.m, f.form));
    ComputeThermalEllipsoids(f.m);
    expectFileAxes(f.m);

    // Saved and loaded: the same stored values, so the same drawing to the
    // last bit, and the same bytes again.
    const std::string saved = ComposeStructureFile(f.m);
    EXPECT_NE(saved.find("23.213306,  0.00000,  0.00000,  0.00000,  0.00000,  0.00000, 6"), std::string::npos);
    Fixture loaded;
    ASSERT_TRUE(LoadStructureText(loaded.m, saved, "iso.zel", nullptr));
    EXPECT_TRUE(loaded.messages.shown.empty());
    EXPECT_EQ(ComposeStructureFile(loaded.m), saved);
    for (std::int64_t n = 1; n <= 5; ++n)
        for (std::int64_t k = 1; k <= 3; ++k)
            EXPECT_EQ(loaded.m.AtomAxisLength(k, n), f.m.AtomAxisLength(k, n)) << n;

    // The Thermal Parameters window shows the B with its type 6.
    ThermalForm thermal;
    FillThermalFormForOpening(f.m, thermal);
    EXPECT_EQ(SplitLines(thermal.TextField1)[3],
              "  C12',  23.213306,  0.00000,  0.00000,  0.00000,  0.00000,  0.00000, 6");
    ASSERT_TRUE(InterpretThermalForm(f.m, thermal));
    EXPECT_EQ(thermal.ListBox2[3], "  C12'  0.54222  0.54222  0.54222");

    // A row typed by hand keeps type 6's own rule: 0.294 is B.
    f.form.TextField10 = "C12' C 0.4 0.5 0.6 0.294 Uiso 0.5\n";
    ASSERT_TRUE(ParseParamForm(f.m, f.form));
    ComputeThermalEllipsoids(f.m);
    ExpectSphere(f.m, 1, RmsOfU(IsotropicMeanSquare(0.294f)));
}

// The other direction: a B column's value of at most 0.2, which type 6 would
// read as U, is stored as its U. A larger B is stored as it stands; an atom
// whose Uiso stands beside its own anisotropic row is stored alike; a U
// whose B would be beyond what an atom row takes stays and is named.
TEST(CifImport, BAtOrBelowTypeSixThresholdIsStoredAsItsU) {
    struct Case {
        std::string name, column, row, stored;
        float rms;
        std::string message, explanation;
    };
    const float b015 = 0.15f;
    const std::vector<Case> cases = {
        {"small B", "B", "C1 C 0.1 0.2 0.3 0.15(2) Biso 1", "C1 C 0.1 0.2 0.3 0.0018997726 Uiso 1",
         RmsOfU(static_cast<float>(static_cast<double>(b015) * 0.01266515)),
         "The B value of C1 in b.cif is at most 0.2 \xC3\x85\xC2\xB2, which the thermal type 6 reads as U.",
         "It is stored as the U value of the same displacement (U = B / 8\xCF\x80\xC2\xB2), so that it is drawn, "
         "saved and shown as the file gives it."},
        {"B of 0.2", "B", "C1 C 0.1 0.2 0.3 0.2 Biso 1", "C1 C 0.1 0.2 0.3 0.2 Biso 1",
         RmsOfU(IsotropicMeanSquare(0.2f)), "", ""},
        {"large B", "B", "C1 C 0.1 0.2 0.3 2.5 Biso 1", "C1 C 0.1 0.2 0.3 2.5 Biso 1",
         RmsOfU(IsotropicMeanSquare(2.5f)), "", ""},
        {"B unknown", "B", "C1 C 0.1 0.2 0.3 . Biso 1", "C1 C 0.1 0.2 0.3 . Biso 1", 0.2f,
         "The file b.cif gives no displacement value for C1.",
         "It is drawn as a sphere of 0.2 \xC3\x85, the start-up value. The import reads U from "
         "_atom_site_U_iso_or_equiv and B from _atom_site_B_iso_or_equiv."},
        {"Ueq beside Uani", "U", "C1 C 0.1 0.2 0.3 0.25 Uani 1", "C1 C 0.1 0.2 0.3 19.739206 Bani 1",
         RmsOfU(0.25f),
         "The U value of C1 in b.cif is above 0.2 \xC3\x85\xC2\xB2, which the thermal type 6 reads as B.",
         "It is stored as the B value of the same displacement (B = 8\xCF\x80\xC2\xB2U), so that it is drawn, "
         "saved and shown as the file gives it."},
        {"U beyond B's reach", "U", "C1 C 0.1 0.2 0.3 200 Uiso 1", "C1 C 0.1 0.2 0.3 200 Uiso 1",
         RmsOfU(IsotropicMeanSquare(200.0f)),
         "The U value of C1 in b.cif is above 126.6515 \xC3\x85\xC2\xB2: as B it would exceed 10000 "
         "\xC3\x85\xC2\xB2, the largest value an atom row takes.",
         "It is kept as the file gives it, and the thermal type 6 reads it as B."},
        {"negative U", "U", "C1 C 0.1 0.2 0.3 -0.5 Uiso 1", "C1 C 0.1 0.2 0.3 -0.5 Uiso 1", 0.2f,
         "The file b.cif gives no displacement value above 0 for C1.",
         "It is drawn as a sphere of 0.2 \xC3\x85, the start-up value. The import reads U from "
         "_atom_site_U_iso_or_equiv and B from _atom_site_B_iso_or_equiv."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.import(lines(atomSiteLoop(c.column, {c.row})), "b.cif");
        EXPECT_EQ(f.form.TextField10, c.stored + "\r\n");
        ASSERT_EQ(f.m.AtomCount, 1);
        ExpectSphere(f.m, 1, c.rms);
        if (c.message.empty()) {
            EXPECT_TRUE(f.messages.shown.empty());
        } else {
            ASSERT_EQ(f.messages.shown.size(), 1u);
            EXPECT_EQ(f.messages.shown[0].message, c.message);
            EXPECT_EQ(f.messages.shown[0].explanation, c.explanation);
        }
    }

    // Columns in another order are rewritten with the stored value too, and
    // the anisotropic row still replaces the isotropic value of its atom.
    Fixture f;
    f.import(lines({"_cell_length_a 10", "_cell_length_b 10", "_cell_length_c 10", "loop_", "_atom_site_label",
                    "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z", "_atom_site_U_iso_or_equiv",
                    "_atom_site_adp_type", "N1 0.1 0.2 0.3 0.3 Uani", "", "loop_", "_atom_site_aniso_label",
                    "_atom_site_aniso_U_11", "_atom_site_aniso_U_22", "_atom_site_aniso_U_33",
                    "_atom_site_aniso_U_12", "_atom_site_aniso_U_13", "_atom_site_aniso_U_23",
                    "N1 0.25 0.3 0.35 0 0 0"}),
             "n.cif");
    EXPECT_EQ(f.form.TextField10, "N1 N 0.1 0.2 0.3 23.687048 Bani 1\r\n");
    ExpectSphere(f.m, 1, RmsOfU(0.3f));
    ThermalForm thermal;
    FillThermalFormForOpening(f.m, thermal);
    ASSERT_TRUE(InterpretThermalForm(f.m, thermal));
    EXPECT_EQ(f.m.AtomThermal(7, 1), 9.0f);
    EXPECT_EQ(f.m.AtomAxisLength(1, 1), RmsOfU(0.25f));
}

// A published file whose riding hydrogens carry U values above 0.2: they
// are drawn as their U, the others as before, and the message names them.
TEST(CifImport, PublishedHydrogensWithLargeUAreDrawnAsTheirU) {
    Fixture f;
    ASSERT_TRUE(ImportCifFile(f.m, f.form, std::string(OVALYX_TEST_DATA) + "/cif/lidocainementhol.cif"));
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].message, "The U values of 6 atoms in lidocainementhol.cif are above 0.2 "
                                           "\xC3\x85\xC2\xB2, which the thermal type 6 reads as B.");
    EXPECT_NE(f.messages.shown[0].explanation.find(": H34A, H34B, H34C, H36A, H36B and H36C."), std::string::npos);
    const std::map<std::string, float> u = {{"H11A", 0.158f}, {"H34A", 0.215f}, {"H34C", 0.215f}, {"H36B", 0.225f}};
    for (std::int64_t n = 1; n <= f.m.AtomCount; ++n)
        if (const auto it = u.find(f.m.AtomName(n)); it != u.end()) ExpectSphere(f.m, n, RmsOfU(it->second));
}

// An import starts from nothing of the structure held before: a typed
// C-centred structure must lend the file neither its centering, its
// operations, its cell, its title nor its space group.
TEST(CifImport, NothingOfTheStructureBeforeMixesWithTheFile) {
    const std::vector<std::string> cell = {"_cell_length_a 5", "_cell_length_b 6", "_cell_length_c 7"};
    const std::vector<std::string> angles = {"_cell_angle_alpha 90", "_cell_angle_beta 95",
                                             "_cell_angle_gamma 90"};
    const std::vector<std::string> p21c = {"loop_", "_symmetry_equiv_pos_as_xyz", "x,y,z", "-x,y+1/2,-z+1/2",
                                           "-x,-y,-z", "x,-y+1/2,z+1/2", ""};
    const std::vector<std::string> atoms = {"loop_", "_atom_site_label", "_atom_site_fract_x",
                                            "_atom_site_fract_y", "_atom_site_fract_z",
                                            "_atom_site_U_iso_or_equiv", "Fe1 0.1 0.2 0.3 0.02", ""};
    auto join = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    using Shown = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        std::string name;
        std::vector<std::string> rows;
        std::int64_t symCount;
        float beta;
        std::string betaField;
        Shown shown;
    };
    const std::vector<Case> cases = {
        {"primitive P21/c, every tag but title and space group", join({cell, angles, p21c, atoms}), 4, 95.0f,
         "95", {}},
        {"no symmetry loop", join({cell, angles, atoms}), 1, 95.0f, "95",
         {{"The file t.cif lists no symmetry operations.", "x, y, z alone is used."}}},
        {"an empty symmetry loop", join({cell, angles, {"loop_", "_symmetry_equiv_pos_as_xyz", ""}, atoms}), 1,
         95.0f, "95", {{"The file t.cif lists no symmetry operations.", "x, y, z alone is used."}}},
        {"no angle tags", join({cell, p21c, atoms}), 4, 90.0f, "90",
         {{"The file t.cif gives no cell \xCE\xB1, \xCE\xB2 and \xCE\xB3.",
           "They read as empty fields: 10 \xC3\x85 for a length, 90\xC2\xB0 for an angle."}}},
        {"b and beta missing", join({{"_cell_length_a 5", "_cell_length_c 7", "_cell_angle_alpha 90",
                                      "_cell_angle_gamma 90"}, p21c, atoms}),
         4, 90.0f, "90",
         {{"The file t.cif gives no cell b and \xCE\xB2.",
           "They read as empty fields: 10 \xC3\x85 for a length, 90\xC2\xB0 for an angle."}}},
        {"angle tags without a number", join({cell, {"_cell_angle_alpha ?", "_cell_angle_beta ?",
                                                      "_cell_angle_gamma ?"}, p21c, atoms}),
         4, 90.0f, "90",
         {{"The file t.cif gives no cell \xCE\xB1, \xCE\xB2 and \xCE\xB3.",
           "They read as empty fields: 10 \xC3\x85 for a length, 90\xC2\xB0 for an angle."}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.form.TextField1 = "Typed";
        f.form.TextField2 = "C 2/c";
        f.form.TextField3 = "8.5";
        f.form.TextField4 = "9";
        f.form.TextField5 = "11";
        f.form.TextField6 = "90";
        f.form.TextField7 = "101";
        f.form.TextField8 = "90";
        f.form.TextField9 = "x, y, z\r\n-x, y, -z+1/2\r\n";
        f.form.TextField11 = "0.5 0.5 0";
        f.form.TextField10 = "C1, .1, .1, .1, .02\r\n";
        InterpretParamForm(f.m, f.form);
        ASSERT_EQ(f.m.SymCount, 4);

        f.import(lines(c.rows), "t.cif");
        EXPECT_EQ(f.form.TextField11, "");
        EXPECT_EQ(f.m.SymCount, c.symCount);
        if (c.symCount == 1) {
            EXPECT_EQ(f.form.TextField9, "x, y, z\r\n");
            EXPECT_EQ(f.m.SymRot(1, 1, 1), 1.0f);
            EXPECT_EQ(f.m.SymTrans(1, 1), 0.0f);
        }
        for (std::int64_t s = 1; s <= f.m.SymCount; ++s) {
            EXPECT_EQ(f.m.SymTrans(1, s) == 0.5f && f.m.SymTrans(2, s) == 0.5f, false) << "a centred copy";
        }
        EXPECT_EQ(f.form.TextField1, "");
        EXPECT_EQ(f.form.TextField2, "");
        EXPECT_EQ(f.m.StructureTitle, "");
        EXPECT_EQ(f.m.SpaceGroupName, "");
        EXPECT_EQ(f.m.CellParams(1), 5.0f);
        EXPECT_EQ(f.m.CellParams(8), c.beta);
        EXPECT_EQ(f.form.TextField7, c.betaField);
        ASSERT_EQ(f.m.AtomCount, 1);
        EXPECT_EQ(f.m.AtomName(1), "Fe1");
        Shown shown;
        for (const auto& r : f.messages.shown) shown.emplace_back(r.message, r.explanation);
        EXPECT_EQ(shown, c.shown);
    }
}

// The atoms of an imported structure start from their start-up thermal
// record: after one published structure was imported and its anisotropic
// values applied, the next one saves exactly as it does when imported into
// a program just started.
TEST(CifImport, ThermalValuesOfTheAtomsBeforeDoNotStay) {
    const std::string dir = std::string(OVALYX_TEST_DATA) + "/cif/";
    const std::vector<std::string> files = {"thpp.cif", "paracetamol.cif", "lidocainementhol.cif", "caffeine.cif",
                                            "paracetamol_monomethanolate.cif", "2104737.cif"};
    Fixture chain;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        Fixture fresh;
        ASSERT_TRUE(ImportCifFile(fresh.m, fresh.form, dir + file));
        ASSERT_TRUE(ImportCifFile(chain.m, chain.form, dir + file));
        // The order of the anisotropic columns too: a file without an
        // anisotropic loop does not take the earlier file's.
        EXPECT_EQ(chain.m.AnisoOrder, fresh.m.AnisoOrder);
        EXPECT_EQ(SplitLines(ComposeStructureFile(chain.m)), SplitLines(ComposeStructureFile(fresh.m)));
        for (std::int64_t n = 1; n <= chain.m.AtomCount; ++n)
            for (std::int64_t k = 1; k <= 3; ++k)
                ASSERT_EQ(chain.m.AtomAxisLength(k, n), fresh.m.AtomAxisLength(k, n)) << "atom " << n;
        // As the user does: the Thermal window applies the file's values.
        ThermalForm thermal;
        FillThermalFormForOpening(chain.m, thermal);
        ASSERT_TRUE(InterpretThermalForm(chain.m, thermal));
    }
}

// Before anything of a structure is read there is no other structure to ask
// about: a file without one is refused at once.
TEST(CifImport, EndLineInAFileWithoutAStructureAsksNothing) {
    Fixture f;
    EXPECT_FALSE(f.tryImport(lines({"data_x", "_journal_name_full 'Acta'", "#===END", "_journal_year 2001"}),
                             "junk.cif"));
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_FALSE(f.messages.shown[0].threeButtons);
    EXPECT_EQ(f.messages.shown[0].message, "The file junk.cif holds no structure.");
}

TEST(CifImport, TagsInTextFieldsAndCommentsAreNotRead) {
    Fixture f;
    f.import(lines({
        "_cod_depositor_comments",
        ";",
        " Moving _atom_site_aniso_U_* data items from the _atom_site loop to the",
        " _atom_site_aniso loop; _cell_length_a 99",
        ";",
        "# _chemical_formula_sum 'not this'",
        "_cell_length_a 5.0",
    }));
    EXPECT_EQ(f.form.TextField3, "5");
    EXPECT_EQ(f.m.AnisoOrder, "");  // no anisotropic loop was started
    EXPECT_EQ(f.form.TextField1, "");
}

TEST(CifImport, SeveralStructuresQuestion) {
    const std::string text = lines({
        "_chemical_formula_sum First",
        "_cell_length_a 5", "_cell_length_b 6", "_cell_length_c 7",
        "_cell_angle_alpha 90", "_cell_angle_beta 90", "_cell_angle_gamma 90", "_symmetry_equiv_pos_as_xyz x,y,z",
        "#===END",
        "_chemical_formula_sum Second",
        "#===END",
        "_chemical_formula_sum Third",
    });
    struct Case {
        std::deque<int> answers;
        std::string title;
        std::size_t questions;
    };
    const std::vector<Case> cases = {
        {{1}, "First", 1},     // "No": the reading ends
        {{3, 1}, "Second", 2}, // "Yes", then "No"
        {{3, 3}, "Third", 2},
        {{0, 0}, "Third", 2},  // dismissed: the reading goes on
    };
    for (const Case& c : cases) {
        Fixture f;
        f.messages.answers = c.answers;
        std::vector<std::string> shownTitles;
        f.import(text, "two.cif", [&] { shownTitles.push_back(f.form.TextField1); });
        EXPECT_EQ(f.form.TextField1, c.title);
        EXPECT_EQ(f.form.TextField3, "5");  // kept from the first structure
        ASSERT_EQ(f.messages.shown.size(), c.questions + 1);
        EXPECT_EQ(f.messages.shown.back().message, NoAtomsMessage("two.cif"));
        const test::RecordedMessage& first = f.messages.shown[0];
        EXPECT_TRUE(first.threeButtons);
        EXPECT_EQ(first.message, "There may be another structure in this file.");
        EXPECT_EQ(first.explanation, "Import structure 2 instead?");
        EXPECT_EQ(first.action, "No");
        EXPECT_EQ(first.alternate, "");
        EXPECT_EQ(first.cancel, "Yes");
        if (c.questions > 1) {
            EXPECT_EQ(f.messages.shown[1].explanation, "Import structure 3 instead?");
        }
        // The window is repainted before each question, showing what was read.
        ASSERT_EQ(shownTitles.size(), c.questions);
        EXPECT_EQ(shownTitles[0], "First");
    }
}

TEST(CifImport, EndLineDirectlyAfterALoopStillAsks) {
    Fixture f;
    f.messages.answers = {1};
    f.import(lines({"_cell_length_a 5", "_cell_length_b 6", "_cell_length_c 7", "_cell_angle_alpha 90",
                    "_cell_angle_beta 90", "_cell_angle_gamma 90", "loop_", "_symmetry_equiv_pos_as_xyz", "x,y,z",
                    "#===END", "loop_", "_symmetry_equiv_pos_as_xyz", "x,y,z", "-x,-y,-z"}));
    ASSERT_EQ(f.messages.shown.size(), 2u);
    EXPECT_TRUE(f.messages.shown[0].threeButtons);
    EXPECT_EQ(f.messages.shown[1].message, NoAtomsMessage("test.cif"));
    EXPECT_EQ(f.form.TextField9, "x,y,z\r\n");
}

// A loop's values run on to the next tag, loop or block: blank lines,
// comments and a text field among the rows end nothing. A mark between
// structures still ends the loop and asks.
TEST(CifImport, LoopsRunOnPastBlankAndCommentLines) {
    const std::vector<std::string> header = {"loop_", "_atom_site_label", "_atom_site_type_symbol",
                                             "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z",
                                             "_atom_site_U_iso_or_equiv"};
    struct Case {
        const char* name;
        std::vector<std::string> between;  // after the second of four rows
        std::vector<std::string> after;    // after the fourth
        std::int64_t atoms;
        bool asks = false;  // whether the several-structures question is asked ("No")
    };
    const std::vector<Case> cases = {
        {"a blank line", {""}, {}, 4},
        {"blank lines with blanks in them", {"", "   ", "\t"}, {}, 4},
        {"a comment line", {"# the second molecule"}, {}, 4},
        {"a comment among the tags and at a row's end", {"C2b C 0.5 0.5 0.5 0.01 # an extra row"}, {}, 5},
        {"the next tag", {}, {"_cell_measurement_temperature 100"}, 4},
        {"the next loop", {}, {"loop_", "_geom_bond_atom_site_label_1", "X9 C 0 0 0 0.01"}, 4},
        {"the next block, which holds no structure", {}, {"data_other", "_journal_year 2001"}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> rows = CellAndIdentity;
        rows.insert(rows.end(), header.begin(), header.end());
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(CellAndIdentity.size()) + 3, "# the coordinates");
        for (const char* row : {"C1 C 0.1 0.1 0.1 0.01", "C2 C 0.2 0.2 0.2 0.02"}) rows.push_back(row);
        rows.insert(rows.end(), c.between.begin(), c.between.end());
        for (const char* row : {"C3 C 0.3 0.3 0.3 0.03", "C4 C 0.4 0.4 0.4 0.04"}) rows.push_back(row);
        rows.insert(rows.end(), c.after.begin(), c.after.end());
        Fixture f;
        f.messages.answers = {1};
        f.import(lines(rows));
        ASSERT_EQ(f.m.AtomCount, c.atoms);
        EXPECT_EQ(f.m.AtomName(c.atoms), "C4");
        EXPECT_EQ(f.m.AtomXYZ(1, c.atoms), 0.4f);
        EXPECT_EQ(f.m.AtomThermal(1, c.atoms), 0.04f);
        EXPECT_EQ(f.form.TextField10.find('#'), std::string::npos);
        ASSERT_EQ(f.messages.shown.size(), c.asks ? 1u : 0u);
        if (c.asks) {
            EXPECT_TRUE(f.messages.shown[0].threeButtons);
        }
    }

    // A text field is one value of its row; one of several words is no word
    // of the atom line.
    Fixture text;
    std::vector<std::string> rows = CellAndIdentity;
    for (const char* row : {"loop_", "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y",
                            "_atom_site_fract_z", "_atom_site_details", "C1 0.1 0.2 0.3", ";",
                            "a long note", "_atom_site_fract_x 9", ";", "", "C2 0.4 0.5 0.6 C"})
        rows.push_back(row);
    text.import(lines(rows));
    EXPECT_EQ(text.form.TextField10, "C1 C 0.1 0.2 0.3 ? ? 1\r\nC2 C 0.4 0.5 0.6 ? ? 1 C\r\n");
    ASSERT_EQ(text.m.AtomCount, 2);
    EXPECT_EQ(text.m.AtomXYZ(3, 1), 0.3f);
    EXPECT_EQ(text.m.AtomXYZ(1, 2), 0.4f);

    // Two structures: the mark after a blank line still ends the first
    // structure's loop.
    Fixture two;
    two.messages.answers = {1};
    rows = CellAndIdentity;
    rows.insert(rows.end(), header.begin(), header.end());
    for (const char* row : {"C1 C 0.1 0.1 0.1 0.01", "", "#===END", "data_second", "_cell_length_a 20", "loop_",
                            "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z",
                            "N1 0.5 0.5 0.5"})
        rows.push_back(row);
    two.import(lines(rows));
    ASSERT_EQ(two.messages.shown.size(), 1u);
    EXPECT_TRUE(two.messages.shown[0].threeButtons);
    EXPECT_EQ(two.m.AtomCount, 1);
    EXPECT_EQ(two.m.CellParams(1), 10.0f);
}

// A symmetry row that is not an operation is named and left out; the
// operations around it are read.
TEST(CifImport, SymmetryRowsThatAreNotOperationsAreNamed) {
    const std::vector<std::string> atoms = {"loop_", "_atom_site_label", "_atom_site_fract_x",
                                            "_atom_site_fract_y", "_atom_site_fract_z",
                                            "_atom_site_U_iso_or_equiv", "C1 0.1 0.2 0.3 0.02"};
    struct Case {
        std::vector<std::string> symmetry;
        std::string form;
        const char* named;  // nullptr: no message
    };
    const std::vector<Case> cases = {
        {{"loop_", "_symmetry_equiv_pos_as_xyz", "x,y,z", "x,y", "-x,-y,-z", "'a+b,c,d'"},
         "x,y,z\r\n-x,-y,-z\r\n", "\"x,y\" and \"a+b,c,d\""},
        {{"loop_", "_space_group_symop_id", "_space_group_symop_operation_xyz", "1 x,y,z", "2 'x, y, z, 1'",
          "3 '-x+1/2, y-x, 0.25+Z'"},
         "x,y,z\r\n-x+1/2, y-x, 0.25+Z\r\n", "\"x, y, z, 1\""},
        {{"_symmetry_equiv_pos_as_xyz 'x+y'"}, "x, y, z\r\n", "\"x+y\""},
        {{"loop_", "_symmetry_equiv_pos_as_xyz", "x,y,1/2", "x 1/2,y,z", "x,,z", "x,y,z+"}, "x, y, z\r\n",
         "\"x,y,1/2\", \"x 1/2,y,z\", \"x,,z\" and \"x,y,z+\""},
        // Blanks around signs are read, a blank inside a number is not.
        {{"loop_", "_symmetry_equiv_pos_as_xyz", "x, y, z", "'x, y, 0. 5+z'", "'- x, 1/2 + y, -z'", "'x, y, - w'"},
         "x, y, z\r\n- x, 1/2 + y, -z\r\n", "\"x, y, 0. 5+z\" and \"x, y, - w\""},
        {{"loop_", "_symmetry_equiv_pos_as_xyz", "x, y, z", "-x+1/2, -y+.5, z-1/3", "-X,Y,-Z"},
         "x, y, z\r\n-x+1/2, -y+.5, z-1/3\r\n-X,Y,-Z\r\n", nullptr},
        // Blanks between the terms, as a card is typed.
        {{"loop_", "_symmetry_equiv_pos_as_xyz", "'x y z'", "'-x -y -z'", "'-x  1/2+y\t-z'", "'x y'"},
         "x y z\r\n-x -y -z\r\n-x  1/2+y -z\r\n", "\"x y\""},
        {{"_symmetry_equiv_pos_as_xyz '-x -y -z'"}, "-x -y -z\r\n", nullptr},
        // Control characters are written out, not passed to the message box.
        {{"loop_", "_symmetry_equiv_pos_as_xyz", "x,y,z", "x,y\x7F", "'x,\x01y,z'"}, "x,y,z\r\n",
         "\"x,y\\x7F\" and \"x,\\x01y,z\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symmetry.back());
        std::vector<std::string> rows = {"_cell_length_a 10", "_cell_length_b 10", "_cell_length_c 10",
                                         "_cell_angle_alpha 90", "_cell_angle_beta 90", "_cell_angle_gamma 90"};
        rows.insert(rows.end(), c.symmetry.begin(), c.symmetry.end());
        rows.insert(rows.end(), atoms.begin(), atoms.end());
        Fixture f;
        f.import(lines(rows), "ops.cif");
        EXPECT_EQ(f.form.TextField9, c.form);
        EXPECT_EQ(f.m.AtomCount, 1);
        if (!c.named) {
            EXPECT_TRUE(f.messages.shown.empty());
            continue;
        }
        ASSERT_GE(f.messages.shown.size(), 1u);
        EXPECT_EQ(f.messages.shown[0].message,
                  "The file ops.cif lists symmetry rows that are not operations: " + std::string(c.named) + ".");
        EXPECT_EQ(f.messages.shown[0].explanation,
                  "An operation gives the three coordinates of an image, such as -x, y+1/2, z. These rows were left "
                  "out.");
    }
}

// Symmetry rows with blanks between signs, translations and letters give
// their operations; one that still gives none is named and left out. Every
// translation, ten cells or more too, is kept as the file gives it, and
// Save and Load give it back bit for bit, without a word.
TEST(CifImport, SymmetryRowsAreReadAsWrittenAndKeptThroughSaveAndLoad) {
    Fixture f;
    f.import(lines({"_cell_length_a 10", "_cell_length_b 10", "_cell_length_c 10", "_cell_angle_alpha 90",
                    "_cell_angle_beta 90", "_cell_angle_gamma 90", "loop_", "_space_group_symop_id",
                    "_space_group_symop_operation_xyz", "1 'x, y, z'", "2 '-x, -y, 1/2+ z'", "3 '-x, 1/2 + y, -z'",
                    "4 '- x, y, z'", "5 'x - 12, y + 1.5, 1/3 - z'", "6 'x, y, - w'", "7 '-x -y 1/2+z'",
                    "loop_", "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y",
                    "_atom_site_fract_z", "_atom_site_U_iso_or_equiv", "C1 0.1 0.2 0.3 0.02"}),
             "ops.cif");
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].message,
              "The file ops.cif lists symmetry rows that are not operations: \"x, y, - w\".");
    const float want[6][3][4] = {
        {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}},
        {{-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0.5f}},
        {{-1, 0, 0, 0}, {0, 1, 0, 0.5f}, {0, 0, -1, 0}},
        {{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}},
        {{1, 0, 0, -12}, {0, 1, 0, 1.5f}, {0, 0, -1, 1.0f / 3.0f}},
        {{-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0.5f}},
    };
    ASSERT_EQ(f.m.SymCount, 6);
    for (std::int64_t s = 1; s <= 6; ++s)
        for (std::int64_t i = 1; i <= 3; ++i) {
            SCOPED_TRACE("operation " + std::to_string(s) + " row " + std::to_string(i));
            for (std::int64_t j = 1; j <= 3; ++j) EXPECT_EQ(f.m.SymRot(j, i, s), want[s - 1][i - 1][j - 1]);
            EXPECT_EQ(f.m.SymTrans(i, s), want[s - 1][i - 1][3]);
        }

    const std::string saved = ComposeStructureFile(f.m);
    Fixture loaded;
    ASSERT_TRUE(LoadStructureText(loaded.m, saved, "ops.zel", nullptr));
    EXPECT_TRUE(loaded.messages.shown.empty());
    ASSERT_EQ(loaded.m.SymCount, 6);
    for (std::int64_t s = 1; s <= 6; ++s)
        for (std::int64_t i = 1; i <= 3; ++i) {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(loaded.m.SymTrans(i, s)), std::bit_cast<std::uint32_t>(f.m.SymTrans(i, s)));
            for (std::int64_t j = 1; j <= 3; ++j) EXPECT_EQ(loaded.m.SymRot(j, i, s), f.m.SymRot(j, i, s));
        }
    EXPECT_EQ(ComposeStructureFile(loaded.m), saved);
}

// After a view origin was set on one structure, an import starts from the
// start-up origin: the old point means nothing in the new cell. Atom styles
// stay, so that a refined structure imported again keeps its colours.
TEST(CifImport, ViewOriginStartsAfreshAndStylesStay) {
    Fixture f;
    f.import(lines(SmallCif), "first.cif");
    f.m.ViewOrigin(1) = 0.3716f;
    f.m.ViewOrigin(2) = -0.25f;
    f.m.ViewOrigin(3) = 1.5f;
    f.m.AtomKind(1) = 53.0f;
    f.m.AtomKind(2) = 31.0f;
    f.import(lines(SmallCif), "second.cif");
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(f.m.ViewOrigin(j), 0.0f) << j;
    EXPECT_EQ(f.m.AtomKind(1), 53.0f);
    EXPECT_EQ(f.m.AtomKind(2), 31.0f);
    const std::vector<std::string> saved = SplitLines(ComposeStructureFile(f.m));
    EXPECT_EQ(saved[std::find(saved.begin(), saved.end(), "Origin and rotation matrix") - saved.begin() + 1],
              " 0.00000,  0.00000,  0.00000");
}

// The size is known before a byte is read: a file far larger than any
// structure is refused without being read into memory.
TEST(CifImport, HugeFileIsRefusedUnread) {
    const auto dir = std::filesystem::temp_directory_path() / "ovalyx-cif-huge";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto huge = dir / "huge.cif";
    {
        std::ofstream out(huge, std::ios::binary);
        out << lines(SmallCif);
    }
    std::filesystem::resize_file(huge, MaxCifFileBytes + 1);  // sparse: costs no disk
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    Fixture f;
    f.m.AtomCount = 3;
    EXPECT_FALSE(ImportCifFile(f.m, f.form, huge.string()));
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 32 * 1024) << "kilobytes more at the peak";
    EXPECT_EQ(f.m.AtomCount, 3);
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].message, "The file huge.cif could not be read.");
    EXPECT_EQ(f.messages.shown[0].explanation,
              "It is far larger than any structure the program can hold. Nothing was imported.");
    std::filesystem::remove_all(dir);
}

// A reflection list of millions of values in the structure's own block is
// read for its syntax alone: its values are not held, so the import takes
// no more memory than the text.
TEST(CifImport, ALongLoopOfNothingTheImportReadsIsNotHeld) {
    std::string text = lines(SmallCif) + "loop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n_refln_F_squared_meas\n";
    for (int k = 0; k < 1500000; ++k) text += "1 2 3 4.5\n";
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    Fixture f;
    f.import(text);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_EQ(f.m.AtomCount, 2);
    EXPECT_TRUE(f.messages.shown.empty());
    // Six million values held would take some 190 MB.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "kilobytes more at the peak";
}

TEST(CifImport, UnreadableFileChangesNothing) {
    Fixture f;
    f.m.AtomCount = 3;
    f.m.CurrentFileName = "before.zel";
    f.m.CifAnisoText = "C1 1 2 3 4 5 6\r\n";
    f.form.TextField1 = "kept";
    f.form.ListBox2 = {"row"};

    EXPECT_FALSE(ImportCifFile(f.m, f.form, std::string(OVALYX_TEST_DATA) + "/cif/no-such-file.cif"));
    EXPECT_FALSE(ImportCifFile(f.m, f.form, std::string(OVALYX_TEST_DATA) + "/cif"));
    std::istringstream broken("_cell_length_a 5\n");
    broken.setstate(std::ios::badbit);
    EXPECT_FALSE(ImportCif(f.m, f.form, broken, "broken.cif"));

    EXPECT_EQ(f.m.AtomCount, 3);
    EXPECT_EQ(f.m.CurrentFileName, "before.zel");
    EXPECT_EQ(f.m.CifAnisoText, "C1 1 2 3 4 5 6\r\n");
    EXPECT_EQ(f.form.TextField1, "kept");
    EXPECT_EQ(f.form.ListBox2.size(), 1u);
    ASSERT_EQ(f.messages.shown.size(), 3u);
    EXPECT_EQ(f.messages.shown[0].message, "The file no-such-file.cif could not be read.");
    EXPECT_EQ(f.messages.shown[2].message, "The file broken.cif could not be read.");
}

// An endless stream of CIF-like text: the import must give up, not fill memory.
TEST(CifImport, OversizedStreamIsRefusedAndChangesNothing) {
    struct Endless : std::streambuf {
        char line[32] = "C1 C 0.1 0.2 0.3 0.02 Uiso 1\n";
        int_type underflow() override {
            setg(line, line, line + std::char_traits<char>::length(line));
            return traits_type::to_int_type(line[0]);
        }
    } source;
    std::istream endless(&source);
    Fixture f;
    f.m.AtomCount = 3;
    EXPECT_FALSE(ImportCif(f.m, f.form, endless, "endless.cif"));
    EXPECT_EQ(f.m.AtomCount, 3);
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].message, "The file endless.cif could not be read.");
    EXPECT_EQ(f.messages.shown[0].explanation,
              "It is far larger than any structure the program can hold. Nothing was imported.");
}

TEST(CifImport, FileWithoutAnisotropicLoopClearsEarlierRows) {
    Fixture f;
    f.import(lines(SmallCif));
    ASSERT_FALSE(f.m.CifAnisoText.empty());
    f.import(lines({"_cell_length_a 5", "loop_", "_atom_site_label", "_atom_site_type_symbol",
                    "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z", "N1 N 0 0 0"}));
    EXPECT_EQ(f.m.CifAnisoText, "");
}

// A file without any tag of a structure would otherwise leave the earlier
// structure under the new file's name: it is refused, and nothing changes.
TEST(CifImport, FileWithoutAnyStructureTagIsRefusedAndChangesNothing) {
    std::string binary;
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 37 + 11) % 256);
    const struct {
        const char* what;
        std::string text;
        std::string message = "The file junk.cif holds no structure.";
        std::string explanation =
            "None of the CIF items for a title, space group, cell, symmetry or atoms was found. Nothing was imported.";
    } cases[] = {
        {"empty", ""},
        // Its first NUL byte comes after two line ends.
        {"binary", binary, "The file junk.cif could not be read: it is not a text file.",
         "Line 3 holds a NUL character, which no text holds. Nothing was imported."},
        {"plain text", "Dear colleague,\nthe cell is a = 5 and the atoms are C1 and O1.\n"},
        {"other CIF items only", lines({"data_x", "_journal_name_full 'Acta'", "loop_", "_refln_index_h",
                                        "_refln_index_k", "1 0", "#===END"})},
        {"tags only in comments and text fields",
         lines({"# _cell_length_a 9", "_publ_section_abstract", ";", "_cell_length_a 9", "loop_",
                "_atom_site_label", "X1", ";"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.import(lines(SmallCif), "ethanol.cif");
        f.form.TextField1 = "Typed";
        f.m.ListCount = 2;
        f.m.BondInstrCount = 1;
        f.messages.shown.clear();
        f.messages.answers = {1};
        const ParamForm formBefore = f.form;
        const std::string aniso = f.m.CifAnisoText;

        EXPECT_FALSE(f.tryImport(c.text, "junk.cif"));
        ASSERT_FALSE(f.messages.shown.empty());
        const test::RecordedMessage& last = f.messages.shown.back();
        EXPECT_EQ(last.message, c.message);
        EXPECT_EQ(last.explanation, c.explanation);
        EXPECT_EQ(f.m.CurrentFileName, "ethanol.cif");
        EXPECT_EQ(f.m.StructureTitle, "C2 H6 O");
        EXPECT_EQ(f.m.CellParams(1), 5.4321f);
        EXPECT_EQ(f.m.AtomCount, 2);
        EXPECT_EQ(f.m.SymCount, 2);
        EXPECT_EQ(f.m.ListCount, 2);
        EXPECT_EQ(f.m.BondInstrCount, 1);
        EXPECT_EQ(f.m.CifAnisoText, aniso);
        EXPECT_EQ(f.form.TextField1, "Typed");
        EXPECT_EQ(f.form.TextField10, formBefore.TextField10);
        EXPECT_EQ(f.form.ListBox2, formBefore.ListBox2);
    }
}

// A structure-factor file has a cell but no atoms: the earlier structure's
// atom lines must not stay under the new cell.
TEST(CifImport, FileWithoutAtomRowsEmptiesTheAtomsAndSaysSo) {
    const std::vector<std::string> withoutAtoms[] = {
        {"data_hkl", "_cell_length_a 10", "_cell_length_b 11", "_cell_length_c 12", "_cell_angle_alpha 90",
         "_cell_angle_beta 90", "_cell_angle_gamma 90", "_symmetry_space_group_name_H-M 'P 1'",
         "_symmetry_equiv_pos_as_xyz x,y,z", "loop_", "_refln_index_h", "_refln_index_k", "_refln_index_l",
         "_refln_F_squared_meas", "1 0 0 12.3", "0 1 0 4.5"},
        {"_cell_length_a 10", "_cell_angle_alpha 90", "_cell_angle_beta 90", "_cell_angle_gamma 90",
         "_cell_length_c 12", "_symmetry_equiv_pos_as_xyz x,y,z", "_cell_length_b 11", "loop_",
         "_atom_site_label", "_atom_site_fract_x", ""},
    };
    for (const auto& rows : withoutAtoms) {
        SCOPED_TRACE(rows.front());
        Fixture f;
        f.import(lines(SmallCif), "ethanol.cif");
        ASSERT_EQ(f.m.AtomCount, 2);
        f.messages.shown.clear();
        f.import(lines(rows), "data.hkl.cif");
        EXPECT_EQ(f.form.TextField10, "");
        EXPECT_EQ(f.m.AtomCount, 0);
        EXPECT_TRUE(f.form.ListBox2.empty());
        EXPECT_EQ(f.m.CellParams(1), 10.0f);
        EXPECT_EQ(f.m.CurrentFileName, "data.hkl.cif");
        ASSERT_EQ(f.messages.shown.size(), 1u);
        EXPECT_EQ(f.messages.shown[0].message, NoAtomsMessage("data.hkl.cif"));
        EXPECT_EQ(f.messages.shown[0].explanation, "What it holds was imported; the atom list is left empty.");
    }
}

// A file whose angles cannot form a cell is imported as it stands, so that
// the values can be corrected, and the import says so once.
TEST(CifImport, AnglesThatFormNoCellAreImportedWithAMessage) {
    const std::pair<std::array<const char*, 3>, bool> cases[] = {
        {{"120", "120", "120"}, true},
        {{"90", "170(2)", "100"}, true},
        {{"90", "101.5(2)", "90"}, false},
    };
    for (const auto& [angles, reported] : cases) {
        SCOPED_TRACE(angles[1]);
        std::vector<std::string> rows = SmallCif;
        rows[6] = std::string("_cell_angle_alpha ") + angles[0];
        rows[7] = std::string("_cell_angle_beta ") + angles[1];
        rows[8] = std::string("_cell_angle_gamma ") + angles[2];
        Fixture f;
        f.import(lines(rows), "bad-cell.cif");
        EXPECT_EQ(f.m.AtomCount, 2);
        EXPECT_EQ(f.m.CellParams(8), std::stof(angles[1]));
        std::vector<std::string> shown;
        for (const auto& s : f.messages.shown) shown.push_back(s.message);
        EXPECT_EQ(shown, reported ? std::vector<std::string>{"The cell angles \xCE\xB1, \xCE\xB2 and \xCE\xB3 do not form a cell."}
                                  : std::vector<std::string>{});
    }
}

TEST(CifImport, MoreThanAHundredOperationsKeepsTheFirstHundred) {
    std::vector<std::string> rows = {"_cell_length_a 5",    "_cell_length_b 6",   "_cell_length_c 7",
                                     "_cell_angle_alpha 90", "_cell_angle_beta 90", "_cell_angle_gamma 90",
                                     "loop_",                "_symmetry_equiv_pos_as_xyz"};
    for (int k = 0; k < 130; ++k) rows.push_back("'x+" + std::to_string(k % 10) + "/10, y, z'");
    Fixture f;
    rows.insert(rows.end(), {"", "loop_", "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y",
                             "_atom_site_fract_z", "_atom_site_U_iso_or_equiv", "C1 0.1 0.2 0.3 0.02", ""});
    f.import(lines(rows));
    EXPECT_EQ(SplitLines(f.form.TextField9).size(), 100u);
    EXPECT_EQ(f.m.SymCount, 100);
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].message, "Only the first 100 symmetry operations were taken.");
    EXPECT_EQ(f.messages.shown[0].explanation, "The file lists 130; a structure holds at most 100.");

    // Only the rows that end in the form count: a later structure of the
    // same file with few operations takes the place of the long list.
    rows.insert(rows.end(), {"#===END", "loop_", "_symmetry_equiv_pos_as_xyz", "x,y,z", "-x,-y,-z", "loop_",
                             "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z",
                             "_atom_site_U_iso_or_equiv", "C1 0.1 0.2 0.3 0.02"});
    Fixture g;
    g.messages.answers = {3};
    g.import(lines(rows));
    EXPECT_EQ(g.form.TextField9, "x,y,z\r\n-x,-y,-z\r\n");
    ASSERT_EQ(g.messages.shown.size(), 1u);
    EXPECT_TRUE(g.messages.shown[0].threeButtons);
}

// The form keeps every row of the atom loop, but the structure holds 400
// atoms: the import says so instead of dropping the rest unseen.
TEST(CifImport, MoreThanFourHundredAtomsKeepsTheFirstAndSaysSo) {
    std::vector<std::string> rows = withCellAndIdentity(
        {"loop_", "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z",
         "_atom_site_U_iso_or_equiv"});
    for (int k = 1; k <= 405; ++k) rows.push_back("C" + std::to_string(k) + " 0.1 0.2 0.3 0.02");
    Fixture f;
    f.import(lines(rows));
    EXPECT_EQ(f.m.AtomCount, MaxAtoms);
    EXPECT_EQ(f.m.AtomName(MaxAtoms), "C400");
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].message, "Only the first 400 atoms were taken.");
    EXPECT_EQ(f.messages.shown[0].explanation, "The file lists 405; a structure holds at most 400.");

    // Exactly 400 fit without a word.
    rows.resize(rows.size() - 5);
    Fixture g;
    g.import(lines(rows));
    EXPECT_EQ(g.m.AtomCount, MaxAtoms);
    EXPECT_TRUE(g.messages.shown.empty());
}

// A structure cut at 400 atoms keeps the anisotropic rows of the atoms it
// took, and only those, so the Thermal Parameters window reads them all: a
// label that the cut splits (C5, once taken and once left out) keeps the row
// of its first atom. The cut message counts the rows left out.
std::vector<std::string> cutFileRows(const std::string& unreadableCoordinate = "0.3") {
    std::vector<std::string> rows = withCellAndIdentity(
        {"loop_", "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z",
         "_atom_site_U_iso_or_equiv"});
    auto label = [](int k) { return k == 405 ? std::string("C5") : "C" + std::to_string(k); };
    for (int k = 1; k <= 416; ++k)
        rows.push_back(label(k) + " 0.1 0.2 " + (k == 7 ? unreadableCoordinate : "0.3") + " 0.02");
    rows.insert(rows.end(), {"loop_", "_atom_site_aniso_label", "_atom_site_aniso_U_11", "_atom_site_aniso_U_22",
                             "_atom_site_aniso_U_33", "_atom_site_aniso_U_12", "_atom_site_aniso_U_13",
                             "_atom_site_aniso_U_23"});
    for (int k = 1; k <= 416; ++k) rows.push_back(label(k) + " 0." + std::to_string(1000 + k) + " 0.02 0.02 0 0 0");
    return rows;
}

void expectOwnRowsOfTheFirst400(Fixture& f) {
    ASSERT_EQ(f.m.AtomCount, MaxAtoms);
    const std::vector<std::string> aniso = SplitLines(f.m.CifAnisoText);
    ASSERT_EQ(aniso.size(), 400u);
    EXPECT_EQ(aniso[4], "C5 0.1005 0.02 0.02 0 0 0");
    EXPECT_EQ(aniso[399], "C400 0.1400 0.02 0.02 0 0 0");
    ThermalForm thermal;
    FillThermalFormForOpening(f.m, thermal);
    f.messages.shown.clear();
    ASSERT_TRUE(InterpretThermalForm(f.m, thermal));
    EXPECT_TRUE(f.messages.shown.empty());
    EXPECT_EQ(thermal.ListBox2.size(), 400u);
    for (std::int64_t n : {1, 5, 400})
        EXPECT_FLOAT_EQ(f.m.AtomThermal(1, n), std::stof("0." + std::to_string(1000 + n))) << n;
}

TEST(CifImport, CutStructureKeepsTheAnisotropicRowsOfItsOwnAtoms) {
    Fixture f;
    f.import(lines(cutFileRows()));
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].message, "Only the first 400 atoms were taken.");
    EXPECT_EQ(f.messages.shown[0].explanation,
              "The file lists 416; a structure holds at most 400. The atoms left out took their 16 anisotropic "
              "(Uij) rows with them.");
    expectOwnRowsOfTheFirst400(f);

    // A file whose form waits to be mended is cut alike when Interpret
    // imports it.
    Fixture g;
    g.import(lines(cutFileRows("?")));
    ASSERT_EQ(g.m.AtomCount, 0);
    const std::string unreadable = "C7 C 0.1 0.2 ? 0.02";
    const std::size_t at = g.form.TextField10.find(unreadable);
    ASSERT_NE(at, std::string::npos) << g.form.TextField10.substr(0, 200);
    g.form.TextField10.replace(at, unreadable.size(), "C7 C 0.1 0.2 0.3 0.02");
    ASSERT_TRUE(InterpretParamForm(g.m, g.form));
    expectOwnRowsOfTheFirst400(g);
}

// Atoms that share a label (a disordered part listed twice) each keep their
// own anisotropic row, in the file's order; one message names the labels.
// Saved, loaded, shown again in both windows and saved again: the same bytes.
TEST(CifImport, RepeatedLabelsKeepTheirOwnRowsAndAreNamed) {
    const std::vector<std::string> rows = withCellAndIdentity({
        "loop_", "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z",
        "_atom_site_U_iso_or_equiv", "C1 0.1 0.1 0.1 .01", "O1 0.2 0.2 0.2 .01", "c1 0.3 0.3 0.3 .01",
        "N1 0.4 0.4 0.4 .01", "O1 0.5 0.5 0.5 .01", "C1 0.6 0.6 0.6 .01",
        "loop_", "_atom_site_aniso_label", "_atom_site_aniso_U_11", "_atom_site_aniso_U_22", "_atom_site_aniso_U_33",
        "_atom_site_aniso_U_12", "_atom_site_aniso_U_13", "_atom_site_aniso_U_23",
        "C1 0.011 0.012 0.013 0.001 0 0", "O1 0.021 0.022 0.023 0 0.002 0", "c1 0.031 0.032 0.033 0 0 0.003",
        "O1 0.051 0.052 0.053 0 0 0", "C1 0.061 0.062 0.063 0.004 0 0"});
    Fixture f;
    f.import(lines(rows), "disorder.cif");
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].message, "The file disorder.cif gives several atoms the same label: C1 and O1.");
    EXPECT_EQ(f.messages.shown[0].explanation,
              "Reports and atom codes show the atoms of one label alike. The anisotropic rows of a label go to its "
              "atoms in order: its first row to its first atom, its second row to its second.");

    ThermalForm thermal;
    FillThermalFormForOpening(f.m, thermal);
    ASSERT_TRUE(InterpretThermalForm(f.m, thermal));
    const std::array<float, 6> firstValue = {0.011f, 0.021f, 0.031f, 0.01f, 0.051f, 0.061f};
    for (std::int64_t n = 1; n <= 6; ++n) EXPECT_EQ(f.m.AtomThermal(1, n), firstValue[n - 1]) << n;
    EXPECT_EQ(f.m.AtomThermal(7, 4), 6.0f);  // N1 has no row: its isotropic record stays
    EXPECT_EQ(f.m.AtomThermal(6, 3), 0.003f);

    const std::string saved = ComposeStructureFile(f.m);
    Fixture loaded;
    ASSERT_TRUE(LoadStructureText(loaded.m, saved, "disorder.zel", nullptr));
    EXPECT_TRUE(loaded.messages.shown.empty());
    EXPECT_EQ(ComposeStructureFile(loaded.m), saved);
    ThermalForm again;
    FillThermalFormForOpening(loaded.m, again);
    ASSERT_TRUE(InterpretThermalForm(loaded.m, again));
    EXPECT_EQ(ComposeStructureFile(loaded.m), saved);
    ParamForm param;
    FillParamForm(loaded.m, param);
    ASSERT_TRUE(ParseParamForm(loaded.m, param));
    EXPECT_EQ(ComposeStructureFile(loaded.m), saved);

    // Labels that each name one atom: no message.
    Fixture unique;
    unique.import(lines(withCellAndIdentity({"loop_", "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y",
                                             "_atom_site_fract_z", "_atom_site_U_iso_or_equiv", "C1 0.1 0.1 0.1 .01",
                                             "C11 0.2 0.2 0.2 .01"})));
    EXPECT_TRUE(unique.messages.shown.empty());
}

// ---- The published files under tests/data/cif ------------------------------

std::vector<std::vector<std::string>> readTable(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (header) {
            header = false;
            continue;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::vector<std::string> cells;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, '\t')) cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

TEST(CifImport, PublishedFilesImportAsTabulated) {
    const std::string dir = std::string(OVALYX_TEST_DATA) + "/cif/";
    const auto expected = readTable(dir + "expected.tsv");
    const auto axes = readTable(dir + "axes.tsv");
    ASSERT_FALSE(expected.empty());
    std::map<std::string, int> axesChecked;

    for (const auto& row : expected) {
        ASSERT_GE(row.size(), 11u);
        const std::string& file = row[0];
        SCOPED_TRACE(file);
        Fixture f;
        ASSERT_TRUE(ImportCifFile(f.m, f.form, dir + file));
        EXPECT_EQ(f.m.CurrentFileName, file);
        for (const auto& shown : f.messages.shown)
            EXPECT_EQ(shown.message.find("do not form a cell"), std::string::npos) << shown.message;

        const std::int64_t elements[6] = {1, 2, 3, 7, 8, 9};
        for (int k = 0; k < 6; ++k)
            EXPECT_NEAR(f.m.CellParams(elements[k]), std::stod(row[2 + k]), 1e-4) << "cell value " << k + 1;
        EXPECT_EQ(f.m.SymCount, std::min<std::int64_t>(std::stoll(row[8]), MaxSymOps));
        EXPECT_EQ(f.m.AtomCount, std::min<std::int64_t>(std::stoll(row[9]), MaxAtoms));
        // A file of more atoms than a structure holds keeps the rows of the
        // atoms taken; they are counted against the axes table below.
        const bool atomsLeftOut = std::stoll(row[9]) > MaxAtoms;
        const auto anisoRows = static_cast<std::int64_t>(SplitLines(f.m.CifAnisoText).size());
        if (!atomsLeftOut) {
            EXPECT_EQ(anisoRows, std::stoll(row[10]));
        }
        if (std::stoll(row[10]) > 0) {
            // A known order stays as the file has it; any other is rewritten.
            const std::string fileOrder = row.size() > 11 ? row[11] + " " : std::string();
            const bool known = fileOrder == "11 22 33 12 13 23 " || fileOrder == "11 22 33 23 13 12 ";
            EXPECT_EQ(f.m.AnisoOrder, known ? fileOrder : "11 22 33 12 13 23 ");
        }

        // The anisotropic rows through the Thermal Parameters window's
        // opening and its interpretation.
        ThermalForm thermal;
        FillThermalFormForOpening(f.m, thermal);
        if (!f.m.CifAnisoText.empty()) {
            EXPECT_EQ(thermal.TextField1, f.m.CifAnisoText);
        }
        ASSERT_TRUE(InterpretThermalForm(f.m, thermal));
        // The table lists the sites in the file's order: the k-th row of a
        // label is that label's k-th atom.
        std::map<std::string, int> rowsOfLabel;
        for (const auto& a : axes) {
            if (a[0] != file) continue;
            SCOPED_TRACE(a[1]);
            std::int64_t n = 0;
            for (std::int64_t k = 1, skip = rowsOfLabel[a[1]]++; k <= f.m.AtomCount && n == 0; ++k)
                if (f.m.AtomName(k) == a[1] && skip-- == 0) n = k;
            if (n == 0 && atomsLeftOut) continue;  // an atom beyond those a structure holds
            ASSERT_GT(n, 0);
            EXPECT_EQ(f.m.AtomThermal(7, n), 9.0f);
            float lengths[3] = {f.m.AtomAxisLength(1, n), f.m.AtomAxisLength(2, n), f.m.AtomAxisLength(3, n)};
            std::sort(lengths, lengths + 3);
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(lengths[k], std::stod(a[2 + k]), 0.0002) << "axis " << k + 1;
            ++axesChecked[file];
        }
        if (std::stoll(row[10]) > 0) {
            EXPECT_GT(axesChecked[file], 0) << "no axes listed for a file with anisotropic rows";
        }
        if (atomsLeftOut) {
            EXPECT_EQ(anisoRows, axesChecked[file]);
            EXPECT_LT(anisoRows, std::stoll(row[10]));
        }
    }
    // Every file named in the axes table was imported, and every file of
    // the folder is listed.
    for (const auto& a : axes) EXPECT_GT(axesChecked[a[0]], 0) << a[0];
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".cif") continue;
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(std::any_of(expected.begin(), expected.end(), [&](const auto& r) { return r[0] == name; }))
            << name << " has no row in expected.tsv";
    }
}

// Every published file, imported into a program just started and saved,
// loads back without a message, with or without an anisotropic loop.
TEST(CifImport, PublishedFilesSaveAndLoadWithoutAWord) {
    const std::string dir = std::string(OVALYX_TEST_DATA) + "/cif/";
    for (const auto& row : readTable(dir + "expected.tsv")) {
        SCOPED_TRACE(row[0]);
        Fixture f;
        ASSERT_TRUE(ImportCifFile(f.m, f.form, dir + row[0]));
        const std::string text = ComposeStructureFile(f.m);
        Fixture loaded;
        ASSERT_TRUE(LoadStructureText(loaded.m, text, "saved.zel", nullptr));
        EXPECT_TRUE(loaded.messages.shown.empty());
        EXPECT_EQ(ComposeStructureFile(loaded.m), text);  // a second save gives the same bytes
        EXPECT_EQ(loaded.m.AtomCount, f.m.AtomCount);
        EXPECT_EQ(loaded.m.SymCount, f.m.SymCount);
        EXPECT_EQ(loaded.m.AnisoOrder, f.m.AnisoOrder.empty() ? "11 22 33 12 13 23 " : f.m.AnisoOrder);
    }
}

// Cut and garbled copies of the published files: the import never fails on
// data it can read, never stores past the tables, and the thermal text it
// leaves can always be interpreted (the sanitizer build checks every index).
TEST(CifImport, CutAndGarbledFilesNeverBreakTheImport) {
    const std::string dir = std::string(OVALYX_TEST_DATA) + "/cif/";
    std::mt19937 rng(7);
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    static const char alphabet[] = " \t\r\n'\";#_()-+.,0123456789xyzloop_data_#===END";
    for (const auto& row : readTable(dir + "expected.tsv")) {
        SCOPED_TRACE(row[0]);
        std::ifstream in(dir + row[0], std::ios::binary);
        const std::string base((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(base.empty());
        for (int round = 0; round < 60; ++round) {
            std::string text = base.substr(0, pick(base.size() + 1));
            if (round % 2 == 1) {
                text = base;
                for (int e = 0; e < 1 + static_cast<int>(pick(20)) && !text.empty(); ++e) {
                    const std::size_t at = pick(text.size());
                    switch (pick(3)) {
                        case 0: text[at] = alphabet[pick(sizeof alphabet - 1)]; break;
                        case 1: text.erase(at, 1 + pick(40)); break;
                        default: {
                            const std::size_t length = pick(300);  // drawn first, as always
                            text.insert(at, text.substr(pick(text.size()), length));
                            break;
                        }
                    }
                }
            }
            Fixture f;
            f.messages.answers = {3, 3, 3, 1};
            // A copy that lost every tag of a structure is refused, and so
            // is one cut inside a text field or a quoted loop value, and one
            // that repeats a value or loop the import reads (a copied run of
            // lines) with other values.
            if (!f.tryImport(text, row[0])) {
                ASSERT_FALSE(f.messages.shown.empty());
                const std::string& message = f.messages.shown.back().message;
                if (message != "The file " + row[0] + " holds no structure.") {
                    const std::string unread = "The file " + row[0] + " could not be read: ";
                    const bool unclosed = (message.starts_with(unread + "the text field that opens on line ") ||
                                           message.starts_with(unread + "the quote that opens on line ")) &&
                                          message.ends_with(" is never closed.");
                    const bool repeated = message.starts_with(unread + "line ") &&
                                          (message.ends_with(" again.") ||
                                           message.ends_with(" lists other symmetry operations.") ||
                                           message.ends_with(" begins a second loop of anisotropic values.") ||
                                           message.ends_with(" begins a second loop of atom sites."));
                    // A value cut off from its tag, atom sites cut off from
                    // their places, a copied data_ line amid a loop.
                    const bool astray = message.starts_with(unread + "line ") &&
                                        (message.ends_with(" to no tag.") ||
                                         message.find(" amid the values of the loop of line ") != std::string::npos ||
                                         message.find(" begins a loop of atom sites that lacks ") != std::string::npos ||
                                         message.find(" begins atom-site items that lack ") != std::string::npos);
                    // A value cut into several words where one belongs, or
                    // into one the atom line cannot hold.
                    const bool mangled = message.starts_with(unread + "line ") &&
                                         (message.find(" several values, ") != std::string::npos ||
                                          message.find(" as \"") != std::string::npos);
                    EXPECT_TRUE(unclosed || repeated || astray || mangled) << message;
                }
                EXPECT_EQ(f.m.AtomCount, 0);
            }
            EXPECT_GE(f.m.SymCount, 0);
            EXPECT_LE(f.m.SymCount, MaxSymOps);
            EXPECT_GE(f.m.AtomCount, 0);
            EXPECT_LE(f.m.AtomCount, MaxAtoms);
            ThermalForm thermal;
            FillThermalFormForOpening(f.m, thermal);
            InterpretThermalForm(f.m, thermal);
        }
    }
}


// A file whose form cannot be read leaves the structure held exactly as it
// was, file name included; the form holds the file's text with the row to
// mend named, and once mended its interpretation imports the file.
TEST(CifImport, AFormThatCannotBeReadLeavesTheStructureAndWaitsToBeMended) {
    struct Case {
        const char* name;
        std::string cellA;
        std::string row;       // the second atom row
        std::string named;     // in the message
        std::string mendFrom, mendTo;
    };
    const Case cases[] = {
        {"unknown coordinate", "5", "O1 O ? 0.5 0.6 0.05 Uiso 1", "\"O1 O ? 0.5 0.6 0.05 Uiso 1\"", "?", "0.4"},
        {"word for a coordinate", "5", "O1 O abc 0.5 0.6 0.05 Uiso 1", "\"O1 O abc 0.5 0.6 0.05 Uiso 1\"", "abc",
         "0.4"},
        {"unclosed uncertainty", "5", "O1 O 0.0277(9 0.5 0.6 0.05 Uiso 1", "\"O1 O 0.0277(9 0.5 0.6 0.05 Uiso 1\"",
         "(9 ", "(9) "},
        {"cell length beyond the form's range", "12000", "O1 O 0.4 0.5 0.6 0.05 Uiso 1", "cell length a takes",
         "12000", "12"},
        {"label unknown", "5", "? O 0.4 0.5 0.6 0.05 Uiso 1", "\"? O 0.4 0.5 0.6 0.05 Uiso 1\" gives no atom name",
         "? O", "O1 O"},
        {"label inapplicable", "5", ". O 0.4 0.5 0.6 0.05 Uiso 1",
         "\". O 0.4 0.5 0.6 0.05 Uiso 1\" gives no atom name", ". O", "O1 O"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        test::BuildFixtureStructure(f.m);
        f.m.CurrentFileName = "ring.zel";
        f.m.CifAnisoText = "C1 0.01 0.01 0.01 0 0 0\r\n";
        FillParamForm(f.m, f.form);
        const Model before = f.m;

        const std::string cif = lines({"data_damaged", "_cell_length_a " + c.cellA, "_cell_length_b 6",
                                       "_cell_length_c 7", "_cell_angle_alpha 90", "_cell_angle_beta 90",
                                       "_cell_angle_gamma 90", "_symmetry_equiv_pos_as_xyz 'x, y, z'", "loop_",
                                       "_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x",
                                       "_atom_site_fract_y", "_atom_site_fract_z", "_atom_site_U_iso_or_equiv",
                                       "_atom_site_adp_type", "_atom_site_occupancy",
                                       "C1 C 0.1 0.2 0.3 0.03 Uiso 1", c.row, "", "loop_", "_atom_site_aniso_label",
                                       "_atom_site_aniso_U_11", "_atom_site_aniso_U_22", "_atom_site_aniso_U_33",
                                       "_atom_site_aniso_U_12", "_atom_site_aniso_U_13", "_atom_site_aniso_U_23",
                                       "C1 0.02 0.03 0.04 0.001 0.002 0.003"},
                                      "\r\n");
        EXPECT_TRUE(f.tryImport(cif, "damaged.cif"));
        EXPECT_EQ(test::ModelDifferences(before, f.m), std::vector<std::string>{});
        ASSERT_EQ(f.messages.shown.size(), 1u);
        const std::string& message = f.messages.shown[0].message;
        EXPECT_EQ(message.rfind("The file damaged.cif cannot be imported as it stands: ", 0), 0u) << message;
        EXPECT_NE(message.find(c.named), std::string::npos) << message;
        EXPECT_NE(f.messages.shown[0].explanation.find("in the Parameters window to be mended"), std::string::npos);
        EXPECT_EQ(f.messages.shown[0].explanation.find("Nothing was changed"), std::string::npos);
        EXPECT_EQ(f.form.TextField10, "C1 C 0.1 0.2 0.3 0.03 Uiso 1\r\n" + c.row + "\r\n");
        EXPECT_EQ(f.form.TextField9, "x, y, z\r\n");
        ASSERT_TRUE(f.form.PendingImport.has_value());

        // Interpret refuses the unmended form and still changes nothing.
        f.messages.shown.clear();
        EXPECT_FALSE(InterpretParamForm(f.m, f.form));
        EXPECT_EQ(test::ModelDifferences(before, f.m), std::vector<std::string>{});

        // Mended, the form imports the file as a whole.
        for (std::string* field : {&f.form.TextField3, &f.form.TextField10}) {
            const std::size_t at = field->find(c.mendFrom);
            if (at != std::string::npos) field->replace(at, c.mendFrom.size(), c.mendTo);
        }
        ASSERT_TRUE(InterpretParamForm(f.m, f.form));
        EXPECT_EQ(f.m.CurrentFileName, "damaged.cif");
        ASSERT_EQ(f.m.AtomCount, 2);
        EXPECT_EQ(f.m.AtomName(2), "O1");
        EXPECT_EQ(f.m.SymCount, 1);
        EXPECT_EQ(f.m.ListCount, 0);
        EXPECT_EQ(f.m.BondInstrCount, 0);
        EXPECT_EQ(f.m.CifAnisoText, "C1 0.02 0.03 0.04 0.001 0.002 0.003\r\n");
        EXPECT_EQ(f.m.AnisoOrder, "11 22 33 12 13 23 ");
        EXPECT_EQ(f.m.ViewOrigin(1), 0.0f);
        EXPECT_EQ(f.m.AtomKind(1), before.AtomKind(1));  // styles stay
        EXPECT_FALSE(f.form.PendingImport.has_value());
    }
}

// Cell values that give no cell are named as Load names them and read as
// the empty field's 10 Å or 90°; the rest of the file is imported.
TEST(CifImport, CellValuesThatCannotBeUsedAreNamed) {
    struct Case {
        std::string a, alpha, named;
    };
    const Case cases[] = {
        {"nan", "90", "a = nan"},
        {"inf", "90", "a = inf"},
        {"0", "90", "a = 0"},
        {"-0", "90", "a = -0"},
        {"-5.5", "90", "a = -5.5"},
        {"1e309", "90", "a = 1e309"},
        {"5", "0.0", "\xCE\xB1 = 0.0"},
        {"nan", "inf", "a = nan and \xCE\xB1 = inf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        std::vector<std::string> rows = SmallCif;
        rows[3] = "_cell_length_a " + c.a;
        rows[6] = "_cell_angle_alpha " + c.alpha;
        Fixture f;
        f.import(lines(rows), "cell.cif");
        ASSERT_EQ(f.messages.shown.size(), 1u);
        EXPECT_EQ(f.messages.shown[0].message, "The file cell.cif gives cell values that cannot be used: " + c.named + ".");
        EXPECT_EQ(f.messages.shown[0].explanation,
                  "They were replaced: 10 \xC3\x85 for a length, 90\xC2\xB0 for an angle.");
        EXPECT_EQ(f.m.CellParams(1), c.a == "5" ? 5.0f : 10.0f);
        EXPECT_EQ(f.m.CellParams(7), c.alpha == "90" ? 90.0f : 90.0f);
        EXPECT_EQ(f.m.AtomCount, 2);
        EXPECT_EQ(f.m.CurrentFileName, "cell.cif");
    }
}

// A loop's values run on across lines as CIF has it: rows are dealt from
// the values in order, whatever the lines.
TEST(CifImport, LoopValuesAreDealtIntoRowsWhateverTheLines) {
    Fixture f;
    f.import(lines(withCellAndIdentity({
        "loop_",
        "_atom_site_label",
        "_atom_site_type_symbol",
        "_atom_site_fract_x",
        "_atom_site_fract_y",
        "_atom_site_fract_z",
        "_atom_site_U_iso_or_equiv",
        "_atom_site_adp_type",
        "_atom_site_occupancy",
        "C1 C 0.1 0.2 0.3 0.02 Uiso 1 C2 C 0.2 0.2 0.3 0.02 Uiso 1",
        "C3 C",
        "0.3 0.2 0.3 0.02 Uiso 1 C4 C",
        "0.4 0.2 0.3 0.02 'Uiso' 1",
        "loop_",
        "_atom_site_aniso_label",
        "_atom_site_aniso_U_11",
        "_atom_site_aniso_U_22",
        "_atom_site_aniso_U_33",
        "_atom_site_aniso_U_12",
        "_atom_site_aniso_U_13",
        "_atom_site_aniso_U_23",
        "C1 0.01 0.02 0.03 0 0 0 C2 0.04",
        "0.05 0.06 0 0 0",
    })));
    EXPECT_TRUE(f.messages.shown.empty());
    // A quoted value is one value, whatever it holds.
    EXPECT_EQ(f.form.TextField10,
              "C1 C 0.1 0.2 0.3 0.02 Uiso 1\r\nC2 C 0.2 0.2 0.3 0.02 Uiso 1\r\nC3 C 0.3 0.2 0.3 0.02 Uiso 1\r\n"
              "C4 C 0.4 0.2 0.3 0.02 Uiso 1\r\n");
    ASSERT_EQ(f.m.AtomCount, 4);
    EXPECT_EQ(f.m.AtomName(2), "C2");
    EXPECT_EQ(f.m.AtomXYZ(1, 2), 0.2f);
    EXPECT_EQ(f.m.AtomXYZ(1, 4), 0.4f);
    EXPECT_EQ(f.m.CifAnisoText, "C1 0.01 0.02 0.03 0 0 0\r\nC2 0.04 0.05 0.06 0 0 0\r\n");
}

TEST(CifImport, ALoopEndingInAnIncompleteRowSaysSo) {
    Fixture f;
    f.import(lines(withCellAndIdentity({
        "loop_",
        "_atom_site_label",
        "_atom_site_type_symbol",
        "_atom_site_fract_x",
        "_atom_site_fract_y",
        "_atom_site_fract_z",
        "_atom_site_U_iso_or_equiv",
        "C1 C 0.1 0.2 0.3 0.02",
        "C2 C 0.2 0.2 0.3 0.02 O1 O 0.5 0.5 0.5",
        "",
        "_geom_special_details ?",
    })));
    ASSERT_EQ(f.messages.shown.size(), 2u);
    EXPECT_EQ(f.messages.shown[0].message,
              "The loop of _atom_site_label in test.cif ends with an incomplete row \"O1 O 0.5 0.5 0.5\".");
    EXPECT_EQ(f.messages.shown[1].message, "The file test.cif gives no displacement value for O1.");
    EXPECT_EQ(f.messages.shown[0].explanation.rfind("It gives 5 of the loop's 6 values.", 0), 0u);
    // Kept as it stands: it still reads as an atom.
    EXPECT_EQ(f.m.AtomCount, 3);
    EXPECT_EQ(f.m.AtomName(3), "O1");
}

// Everything the Parameters window shows, to see that a refusal leaves it.
std::vector<std::string> FormTexts(const ParamForm& form) {
    std::vector<std::string> texts = {form.TextField1, form.TextField2, form.TextField3, form.TextField4,
                                      form.TextField5, form.TextField6, form.TextField7, form.TextField8,
                                      form.TextField9, form.TextField10, form.TextField11};
    texts.insert(texts.end(), form.ListBox1.begin(), form.ListBox1.end());
    texts.push_back("--");
    texts.insert(texts.end(), form.ListBox2.begin(), form.ListBox2.end());
    texts.push_back(form.PendingImport ? "pending " + form.PendingImport->fileName : "none pending");
    return texts;
}

// A structure imported from SmallCif with a list and a bond instruction of
// its own, and the window's form as that import left it.
struct GoodStructureShown : Fixture {
    GoodStructureShown() {
        import(lines(SmallCif), "ethanol.cif");
        m.ListCount = 2;
        m.BondInstrCount = 1;
        messages.shown.clear();
    }
};

// Expects `text` refused with `message` and `explanation` as the last
// message, after `questions` several-structures questions answered as
// given, and the structure and form shown before left as they were.
void ExpectRefused(const std::string& text, const std::string& message, const std::string& explanation,
                   std::deque<int> answers = {}, std::size_t questions = 0) {
    GoodStructureShown f;
    const Model before = f.m;
    const std::vector<std::string> formBefore = FormTexts(f.form);
    f.messages.answers = std::move(answers);
    std::size_t repaints = 0;
    EXPECT_FALSE(f.tryImport(text, "damaged.cif", [&] { ++repaints; }));
    ASSERT_EQ(f.messages.shown.size(), questions + 1);
    EXPECT_EQ(repaints, questions);
    for (std::size_t k = 0; k < questions; ++k) EXPECT_TRUE(f.messages.shown[k].threeButtons);
    EXPECT_EQ(f.messages.shown.back().message, message);
    EXPECT_EQ(f.messages.shown.back().explanation, explanation);
    EXPECT_EQ(test::ModelDifferences(before, f.m), std::vector<std::string>{});
    EXPECT_EQ(FormTexts(f.form), formBefore);
}

// A text field never closed would swallow the rest of the file, atoms and
// all: the file is refused, naming the line where the field opens, wherever
// the field stands.
TEST(CifImport, ATextFieldNeverClosedRefusesTheFileNamingItsLine) {
    const std::vector<std::string> atoms = {
        "loop_", "_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x", "_atom_site_fract_y",
        "_atom_site_fract_z", "_atom_site_U_iso_or_equiv", "N1 N 0.1 0.1 0.1 0.01", "N2 N 0.2 0.2 0.2 0.01",
        "N3 N 0.3 0.3 0.3 0.01", "N4 N 0.4 0.4 0.4 0.01", "N5 N 0.5 0.5 0.5 0.01"};
    auto file = [&](std::vector<std::string> before, std::vector<std::string> after) {
        std::vector<std::string> rows = {"data_damaged"};
        rows.insert(rows.end(), CellAndIdentity.begin(), CellAndIdentity.end());  // lines 2 to 8
        rows.insert(rows.end(), before.begin(), before.end());
        rows.insert(rows.end(), after.begin(), after.end());
        return lines(rows);
    };
    const std::string explanation =
        "A text field runs from a line that begins with \";\" to the next line that begins with \";\"; this one "
        "runs to the end of the file. Nothing was imported.";
    const struct {
        const char* what;
        std::string text;
        std::size_t line;
    } cases[] = {
        {"an item's text before the atoms", file({"_publ_section_abstract", ";", "A note"}, atoms), 10},
        {"the title's text", file({"_chemical_formula_sum", "; C2 H6"}, atoms), 10},
        {"a value among the atom rows",
         file({}, {atoms[0], atoms[1], atoms[2], atoms[3], atoms[4], atoms[5], atoms[6], atoms[7], ";", "a note",
                   atoms[8], atoms[9]}),
         17},
        {"after the atoms", file(atoms, {"", "_publ_section_comment", ";", "_cell_length_a 9"}), 23},
        // What follows a trailer no structure follows is passed over, and
        // met all the same.
        {"after the trailer", file(atoms, {"#===END", "_publ_section_comment", ";", "_cell_length_a 9"}), 23},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectRefused(c.text,
                      "The file damaged.cif could not be read: the text field that opens on line " +
                          PlainIntegerText(static_cast<std::int64_t>(c.line)) + " is never closed.",
                      explanation);
    }
    // In a later structure, after the question has shown the first one's
    // values: the window shows again what it showed before.
    SCOPED_TRACE("in the second structure");
    ExpectRefused(file(atoms, {"#===END", "loop_", "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y",
                               "_atom_site_fract_z", "O1 0.1 0.2 0.3", "_publ_section_abstract", ";",
                               "The second one"}),
                  "The file damaged.cif could not be read: the text field that opens on line 29 is never closed.",
                  explanation, {3}, 1);
}

// Each data block with atom sites holds a structure of its own: a new such
// block after one that gave a structure asks, as "#===END" does, whether to
// import the next one instead, and that one starts from nothing of the block
// before.
TEST(CifImport, EachDataBlockIsAStructureOfItsOwn) {
    const std::string text = lines({
        "data_first",
        "_chemical_formula_sum First",
        "_space_group_name_H-M_alt 'P 1'",
        "_cell_length_a 5", "_cell_length_b 6", "_cell_length_c 7",
        "_cell_angle_alpha 90", "_cell_angle_beta 90", "_cell_angle_gamma 90",
        "_symmetry_equiv_pos_as_xyz x,y,z",
        "loop_", "_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x", "_atom_site_fract_y",
        "_atom_site_fract_z", "_atom_site_U_iso_or_equiv", "C1 C 0.1 0.1 0.1 0.01", "C2 C 0.2 0.2 0.2 0.01",
        "loop_", "_atom_site_aniso_label", "_atom_site_aniso_U_11", "_atom_site_aniso_U_22",
        "_atom_site_aniso_U_33", "_atom_site_aniso_U_12", "_atom_site_aniso_U_13", "_atom_site_aniso_U_23",
        "C1 0.01 0.02 0.03 0 0 0",
        "data_second",
        "_chemical_formula_sum Second",
        "_cell_length_a 8",
        "loop_", "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z",
        "O9 0.5 0.5 0.5",
        "data_third",
        "_cell_length_a 9", "_cell_length_b 9", "_cell_length_c 9",
        "_cell_angle_alpha 90", "_cell_angle_beta 90", "_cell_angle_gamma 120",
        "loop_", "_space_group_symop_operation_xyz", "x,y,z", "-y,x-y,z",
        "loop_", "_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x", "_atom_site_fract_y",
        "_atom_site_fract_z", "_atom_site_U_iso_or_equiv", "N1 N 0.5 0.5 0.5 0.02",
    });
    struct Case {
        std::deque<int> answers;
        std::size_t questions;
        std::string title, spaceGroup;
        float a, b, gamma;  // b and gamma as the empty field reads in the second
        std::int64_t atoms, operations;
        std::string aniso;
        std::vector<std::string> messages;  // after the questions
    };
    const Case cases[] = {
        {{1}, 1, "First", "P 1", 5, 6, 90, 2, 1, "C1 0.01 0.02 0.03 0 0 0\r\n", {}},
        {{3, 1}, 2, "Second", "", 8, 10, 90, 1, 1, "",
         {"The file blocks.cif gives no cell b, c, \xCE\xB1, \xCE\xB2 and \xCE\xB3.",
          "The file blocks.cif lists no symmetry operations.",
          "The file blocks.cif gives no displacement value for O9."}},
        {{3, 3}, 2, "", "", 9, 9, 120, 1, 2, "", {}},
        {{0, 0}, 2, "", "", 9, 9, 120, 1, 2, "", {}},  // dismissed: the reading goes on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers.front() * 10 + c.answers.back());
        GoodStructureShown f;
        f.messages.answers = c.answers;
        f.import(text, "blocks.cif");
        ASSERT_EQ(f.messages.shown.size(), c.questions + c.messages.size());
        for (std::size_t k = 0; k < c.questions; ++k) {
            EXPECT_TRUE(f.messages.shown[k].threeButtons);
            EXPECT_EQ(f.messages.shown[k].message, "There may be another structure in this file.");
            EXPECT_EQ(f.messages.shown[k].explanation,
                      "Import structure " + PlainIntegerText(static_cast<std::int64_t>(k + 2)) + " instead?");
        }
        for (std::size_t k = 0; k < c.messages.size(); ++k)
            EXPECT_EQ(f.messages.shown[c.questions + k].message, c.messages[k]);
        EXPECT_EQ(f.form.TextField1, c.title);
        EXPECT_EQ(f.m.StructureTitle, c.title);
        EXPECT_EQ(f.m.SpaceGroupName, c.spaceGroup);
        EXPECT_EQ(f.m.CellParams(1), c.a);
        EXPECT_EQ(f.m.CellParams(2), c.b);
        EXPECT_EQ(f.m.CellParams(9), c.gamma);
        EXPECT_EQ(f.m.AtomCount, c.atoms);
        EXPECT_EQ(f.m.SymCount, c.operations);
        EXPECT_EQ(f.m.CifAnisoText, c.aniso);
        EXPECT_EQ(f.m.CurrentFileName, "blocks.cif");
    }
}

// A block that gives no structure before the first one asks nothing, and blocks parted by
// "#===END" read as before: one question, and a later structure keeps what
// it lacks from the earlier one.
TEST(CifImport, DataBlocksWithoutAStructureOrAfterTheEndLineAskNothingMore) {
    {
        Fixture f;
        f.import(lines({"data_global", "_journal_name_full 'Acta'", "data_1", "_cell_length_a 5",
                        "_symmetry_equiv_pos_as_xyz x,y,z"}));
        ASSERT_EQ(f.messages.shown.size(), 2u);  // the missing cell values and atoms
        EXPECT_FALSE(f.messages.shown[0].threeButtons);
        EXPECT_EQ(f.form.TextField3, "5");
    }
    Fixture f;
    f.messages.answers = {3};
    f.import(lines({"data_1", "_chemical_formula_sum First", "_cell_length_a 5", "#===END", "", "data_2",
                    "_chemical_formula_sum Second", "_symmetry_equiv_pos_as_xyz x,y,z"}));
    ASSERT_GE(f.messages.shown.size(), 1u);
    EXPECT_TRUE(f.messages.shown[0].threeButtons);
    EXPECT_FALSE(f.messages.shown[1].threeButtons);
    EXPECT_EQ(f.form.TextField1, "Second");
    EXPECT_EQ(f.form.TextField3, "5");
}

// ---- Data blocks that hold no structure ------------------------------------

// A second structure, with no title, space group or anisotropic rows.
const std::vector<std::string> SecondStructure = {
    "data_II", "_cell_length_a 8", "_cell_length_b 9", "_cell_length_c 10", "_cell_angle_alpha 90",
    "_cell_angle_beta 90", "_cell_angle_gamma 120", "loop_", "_space_group_symop_operation_xyz", "x,y,z",
    "-y,x-y,z", "loop_", "_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x", "_atom_site_fract_y",
    "_atom_site_fract_z", "_atom_site_U_iso_or_equiv", "N1 N 0.5 0.5 0.5 0.02"};

// A journal's publication block: no cell, no atoms; addresses in text
// fields, one with a line that begins as a block would; an end mark.
const std::vector<std::string> JournalBlock = {
    "data_global", "_journal_name_full 'Acta Crystallographica Section E'", "_journal_year 2001",
    "_journal_date_recd_electronic 2001-03-12", "loop_", "_publ_author_name", "_publ_author_address",
    "'Smith, Jane'", ";", "Department of Chemistry", "data_ford University", ";", "'Doe, A. B.'", ";",
    "Institute of Physics", ";", "_publ_section_title", ";", " The title compound, C2 H6 O", ";", "#===END"};

// Blocks with structure items but no atom sites.
const std::vector<std::string> CellBlock = {"data_cell",        "_cell_length_a 99",      "_cell_length_b 98",
                                            "_cell_length_c 97", "_cell_angle_alpha 91",   "_cell_angle_beta 92",
                                            "_cell_angle_gamma 93"};
const std::vector<std::string> ReflectionBlock = {
    "data_hkl", "_cell_length_a 11", "_cell_length_b 12", "_cell_length_c 13", "_cell_angle_alpha 90",
    "_cell_angle_beta 100", "_cell_angle_gamma 90", "_space_group_name_H-M_alt 'P 21/c'", "loop_",
    "_space_group_symop_operation_xyz", "x,y,z", "-x,-y,-z", "loop_", "_refln_index_h", "_refln_index_k",
    "_refln_index_l", "_refln_F_squared_meas", "1 0 0 12.5", "0 1 0 3.25"};
const std::vector<std::string> TitleBlock = {"data_title", "_chemical_formula_sum 'Other'"};
const std::vector<std::string> SpaceGroupBlock = {"data_sg", "_space_group_name_H-M_alt 'P -1'"};
const std::vector<std::string> EmptyBlock = {"data_empty"};

std::string blocks(std::initializer_list<const std::vector<std::string>*> parts) {
    std::vector<std::string> rows;
    for (const std::vector<std::string>* part : parts) rows.insert(rows.end(), part->begin(), part->end());
    return lines(rows);
}

// What an import leaves: the model, the form and the messages but the
// several-structures questions; and the questions' explanations.
struct ImportOutcome {
    std::unique_ptr<Fixture> f = std::make_unique<Fixture>();
    std::vector<std::string> messages, questions;
};

ImportOutcome importOutcome(const std::string& text, std::deque<int> answers = {}) {
    ImportOutcome out;
    out.f->messages.answers = std::move(answers);
    EXPECT_TRUE(out.f->tryImport(text, "journal.cif"));
    for (const test::RecordedMessage& shown : out.f->messages.shown)
        (shown.threeButtons ? out.questions : out.messages).push_back(shown.message + " / " + shown.explanation);
    return out;
}

// A file of several blocks, the answers to its questions, and the text
// that imported alone gives the same structure, form and messages.
struct BlockLayout {
    const char* layout;
    std::string text;
    std::deque<int> answers;
    std::string alone;  // the block imported alone that the file gives
    std::vector<std::string> questions;
};

void ExpectImportsAsAlone(const BlockLayout& c) {
    const ImportOutcome alone = importOutcome(c.alone);
    const ImportOutcome got = importOutcome(c.text, c.answers);
    EXPECT_EQ(got.questions, c.questions);
    EXPECT_EQ(got.messages, alone.messages);
    EXPECT_EQ(test::ModelDifferences(alone.f->m, got.f->m), std::vector<std::string>{});
    EXPECT_EQ(FormTexts(got.f->form), FormTexts(alone.f->form));
}

// A block is offered as another structure only when it holds atom sites.
// One without (a journal's data_global, a cell, a reflection list, a title,
// nothing) is passed over wherever it stands: the file imports exactly as
// its structure block alone, with a question only for each further
// structure. A file none of whose blocks holds atoms reads as before.
TEST(CifImport, BlocksWithoutAtomSitesArePassedOver) {
    const std::vector<std::string>& first = SmallCif;
    const std::string question = "There may be another structure in this file. / Import structure ";
    const BlockLayout cases[] = {
        {"structure, data_global", blocks({&first, &JournalBlock}), {3}, lines(first), {}},
        {"data_global, structure", blocks({&JournalBlock, &first}), {3}, lines(first), {}},
        {"structure, cell block", blocks({&first, &CellBlock}), {3}, lines(first), {}},
        {"structure, reflection block", blocks({&first, &ReflectionBlock}), {3}, lines(first), {}},
        {"structure, empty block", blocks({&first, &EmptyBlock}), {3}, lines(first), {}},
        {"structure, title block, space group block", blocks({&first, &TitleBlock, &SpaceGroupBlock}), {3},
         lines(first), {}},
        {"cell block, empty block, structure", blocks({&CellBlock, &EmptyBlock, &first}), {1}, lines(first), {}},
        {"cell items before any block, structure", lines({"_cell_length_a 99"}) + lines(first), {1},
         lines(first), {}},
        {"structure, data_global, structure: No", blocks({&first, &JournalBlock, &SecondStructure}), {1},
         lines(first), {question + "2 instead?"}},
        {"structure, data_global, structure: Yes", blocks({&first, &JournalBlock, &SecondStructure}), {3},
         lines(SecondStructure), {question + "2 instead?"}},
        {"data_global, structure, reflection block, empty block, structure, data_global: Yes",
         blocks({&JournalBlock, &first, &ReflectionBlock, &EmptyBlock, &SecondStructure, &JournalBlock}), {3},
         lines(SecondStructure), {question + "2 instead?"}},
        {"three structures among other blocks: Yes, No",
         blocks({&first, &CellBlock, &SecondStructure, &JournalBlock, &first}), {3, 1}, lines(SecondStructure),
         {question + "2 instead?", question + "3 instead?"}},
        // No block holds atom sites: each block with a structure item is a
        // structure, as before.
        {"cell block, title block: No", blocks({&CellBlock, &TitleBlock}), {1}, lines(CellBlock),
         {question + "2 instead?"}},
        {"cell block, title block: Yes", blocks({&CellBlock, &TitleBlock}), {3}, lines(TitleBlock),
         {question + "2 instead?"}},
    };
    for (const BlockLayout& c : cases) {
        SCOPED_TRACE(c.layout);
        ExpectImportsAsAlone(c);
    }
}

// A block holds a structure when its syntax says so: an atom-site loop with
// a value after its tags, whatever the values are. So a structure block
// whose atom rows cannot be read is met and refused, naming the line,
// wherever it stands and whichever row holds the fault; standing after a
// structure, it is met once the question about it is answered "Yes".
TEST(CifImport, AStructureBlockWithADamagedAtomRowIsMetWhereverItStands) {
    const std::string quoteExplanation =
        "A value that begins with a quote ends at the same quote followed by a blank or the end of the line; this "
        "one is never closed, so the values after it would fill the wrong columns. Nothing was imported.";
    const std::string longExplanation = "The import takes lines of at most " +
                                        PlainIntegerText(static_cast<std::int64_t>(MaxCifLineLength)) +
                                        " characters; a CIF line holds at most 2048. Nothing was imported.";
    const std::string good = "N1 N 0.5 0.5 0.5 0.02";
    const std::string overlong = good + " " + std::string(MaxCifLineLength, '1');
    const struct {
        const char* fault;
        std::vector<std::string> rows;  // the atom rows of the damaged block
        std::size_t at;                 // the damaged one, from 0
        std::string message, explanation;
    } faults[] = {
        {"a quote never closed in the first row", {"'N1 N 0.5 0.5 0.5 0.02", good}, 0,
         "the quote that opens on line @ is never closed", quoteExplanation},
        {"a quote never closed in the second row", {good, "N2 N 0.6 0.6 0.6 '0.02"}, 1,
         "the quote that opens on line @ is never closed", quoteExplanation},
        {"the only row longer than the line limit", {overlong}, 0,
         "line @ is " + PlainIntegerText(CharLength(overlong)) + " characters long", longExplanation},
    };
    for (const auto& fault : faults) {
        std::vector<std::string> damaged = SecondStructure;
        damaged.pop_back();  // its atom row
        const std::size_t firstRow = damaged.size();
        damaged.insert(damaged.end(), fault.rows.begin(), fault.rows.end());
        const struct {
            const char* layout;
            std::vector<const std::vector<std::string>*> blocks;
            std::size_t questions;  // answered "Yes"
        } layouts[] = {
            {"alone", {&damaged}, 0},
            {"first, a structure after it", {&damaged, &SmallCif}, 0},
            {"after a structure", {&SmallCif, &damaged}, 1},
            {"between publication blocks", {&JournalBlock, &damaged, &JournalBlock}, 0},
            {"after a structure and a publication block", {&SmallCif, &JournalBlock, &damaged, &CellBlock}, 1},
        };
        for (const auto& layout : layouts) {
            SCOPED_TRACE(std::string(fault.fault) + ", " + layout.layout);
            std::vector<std::string> rows;
            std::size_t line = 0;
            for (const std::vector<std::string>* block : layout.blocks) {
                if (block == &damaged) line = rows.size() + firstRow + fault.at + 1;
                rows.insert(rows.end(), block->begin(), block->end());
            }
            std::string message = fault.message;
            message.replace(message.find('@'), 1, PlainIntegerText(static_cast<std::int64_t>(line)));
            ExpectRefused(lines(rows), "The file damaged.cif could not be read: " + message + ".", fault.explanation,
                          std::deque<int>(layout.questions, 3), layout.questions);
        }
    }
}

// An atom-site loop of tags alone (a template, a cut file), or a block of
// anisotropic rows alone, holds no structure: it is passed over as any
// block without atom sites. A file none of whose blocks holds atom sites,
// the template's included, reads block by block as before.
TEST(CifImport, AnAtomSiteLoopWithoutValuesHoldsNoStructure) {
    // A tag after a loop's tags is one more of its tags, so the template's
    // items stand before its loops.
    const std::vector<std::string> templateBlock = {
        "data_template", "_cell_length_a 12", "_cell_length_b 13", "loop_", "_atom_site_label",
        "_atom_site_type_symbol", "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z", "",
        "# nothing yet", "loop_", "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y",
        "_atom_site_fract_z"};
    const std::vector<std::string> anisoBlock = {
        "data_aniso", "_cell_length_a 14", "loop_", "_atom_site_aniso_label", "_atom_site_aniso_U_11",
        "_atom_site_aniso_U_22", "_atom_site_aniso_U_33", "_atom_site_aniso_U_12", "_atom_site_aniso_U_13",
        "_atom_site_aniso_U_23", "C1 0.01 0.02 0.03 0 0 0"};
    const std::string question = "There may be another structure in this file. / Import structure 2 instead?";
    const BlockLayout cases[] = {
        {"structure, template", blocks({&SmallCif, &templateBlock}), {3}, lines(SmallCif), {}},
        {"template, structure", blocks({&templateBlock, &SmallCif}), {3}, lines(SmallCif), {}},
        {"structure, anisotropic rows alone", blocks({&SmallCif, &anisoBlock}), {3}, lines(SmallCif), {}},
        {"anisotropic rows alone, structure", blocks({&anisoBlock, &SmallCif}), {3}, lines(SmallCif), {}},
        {"template, cell block: No", blocks({&templateBlock, &CellBlock}), {1}, lines(templateBlock), {question}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        ExpectImportsAsAlone(c);
    }
}

// "#===END" asks about a further structure only where one follows it: an
// atom-site loop with values, or in a file none of whose blocks holds atom
// sites, an item the import reads. A journal's structure ending in the
// trailer imports as without it, with no question; a trailer no structure
// follows is a comment, and what follows it is read as the structure's.
TEST(CifImport, TheEndMarkAsksOnlyWhereAStructureFollows) {
    std::vector<std::string> withTrailer = SmallCif;
    withTrailer.insert(withTrailer.end(), {"", "#===END"});
    std::vector<std::string> trailerThenItems = withTrailer;
    trailerThenItems.insert(trailerThenItems.end(), {"_cell_measurement_temperature 100", "_cell_length_a 5.4321"});
    std::vector<std::string> trailerThenTemplate = withTrailer;
    trailerThenTemplate.insert(trailerThenTemplate.end(), {"loop_", "_atom_site_label", "_atom_site_fract_x"});
    std::vector<std::string> markThenAtoms = SmallCif;
    markThenAtoms.insert(markThenAtoms.end(), {"#===END", "loop_", "_atom_site_label", "_atom_site_fract_x",
                                               "_atom_site_fract_y", "_atom_site_fract_z", "N1 0.5 0.5 0.5"});
    const std::vector<std::string> cellOnly = {"data_cell", "_cell_length_a 99", "_cell_length_b 98",
                                               "_cell_length_c 97", "#===END"};
    std::vector<std::string> cellThenTitle = cellOnly;
    cellThenTitle.push_back("_chemical_formula_sum 'Other'");
    const std::string question = "There may be another structure in this file. / Import structure 2 instead?";
    const BlockLayout cases[] = {
        {"structure, trailer", lines(withTrailer), {3}, lines(SmallCif), {}},
        {"structure, trailer, publication block", blocks({&withTrailer, &JournalBlock}), {3}, lines(SmallCif), {}},
        {"publication block, structure, trailer", blocks({&JournalBlock, &withTrailer}), {3}, lines(SmallCif), {}},
        {"structure, trailer, items", lines(trailerThenItems), {3}, lines(SmallCif), {}},
        {"structure, trailer, a loop of tags alone", lines(trailerThenTemplate), {3}, lines(SmallCif), {}},
        {"structure, mark, structure: No", blocks({&withTrailer, &SecondStructure}), {1}, lines(SmallCif),
         {question}},
        {"structure, mark, atoms: No", lines(markThenAtoms), {1}, lines(SmallCif), {question}},
        // No block holds atom sites: an item the import reads counts.
        {"cell, trailer", lines(cellOnly), {3}, lines(cellOnly), {}},
        {"cell, mark, title: No", lines(cellThenTitle), {1}, lines(cellOnly), {question}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        ExpectImportsAsAlone(c);
    }
    // So another value after the trailer is a repeat.
    std::vector<std::string> trailerThenOther = withTrailer;
    trailerThenOther.push_back("_cell_length_a 99");
    ExpectRefused(lines(trailerThenOther), "The file damaged.cif could not be read: line 39 gives _cell_length_a again.",
                  "Line 4 gives it as \"5.4321(3)\", line 39 as \"99\"; a tag stands once in a data block, so which "
                  "value is meant is not known. Nothing was imported.");
}

// A save frame is passed over as a text field is, wherever it stands: its
// items and loops give nothing, and it ends a loop before it.
TEST(CifImport, SaveFramesArePassedOver) {
    const std::vector<std::string> frame = {"save_note",
                                            "_cell_length_a 99",
                                            "_chemical_formula_sum 'Not this'",
                                            "loop_",
                                            "_atom_site_label",
                                            "_atom_site_fract_x",
                                            "_atom_site_fract_y",
                                            "_atom_site_fract_z",
                                            "X9 0.9 0.9 0.9",
                                            "_publ_section_comment",
                                            ";",
                                            "save_",
                                            ";",
                                            "SAVE_   # the frame ends"};
    // After the block's line, among its items, after the symmetry rows,
    // after the atom rows, at the end.
    for (const std::size_t at :
         {std::size_t{1}, std::size_t{3}, std::size_t{14}, std::size_t{26}, SmallCif.size()}) {
        SCOPED_TRACE(at);
        std::vector<std::string> rows = SmallCif;
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), frame.begin(), frame.end());
        ExpectImportsAsAlone({"", lines(rows), {}, lines(SmallCif), {}});
    }
    // A block whose atom sites stand only in a frame holds no structure.
    std::vector<std::string> framed = {"data_framed"};
    framed.insert(framed.end(), frame.begin(), frame.end());
    const ImportOutcome got = importOutcome(blocks({&SmallCif, &framed}), {3});
    EXPECT_EQ(got.questions, std::vector<std::string>{});
    EXPECT_EQ(got.f->m.AtomCount, 2);
    EXPECT_EQ(got.f->m.CellParams(1), 5.4321f);

    // A frame never closed would swallow the rest of the file.
    std::vector<std::string> open = SmallCif;
    open.insert(open.begin() + 3, {"save_note", "_cell_length_a 99"});
    ExpectRefused(lines(open),
                  "The file damaged.cif could not be read: the save frame that opens on line 4 is never closed.",
                  "A save frame runs from a line \"save_\" with a name to the next line \"save_\" alone; this one "
                  "runs to the end of the file. Nothing was imported.");

    // Frames do not nest: a frame opened inside a frame refuses the file,
    // naming its line, in a structure block or in a block passed over, so
    // that nothing after the inner frame's end ("_cell_length_c 66") reaches
    // the structure. In a text field of a frame the line is text.
    const std::vector<std::string> nested = {"save_outer", "_cell_length_a 88", "save_inner", "_cell_length_b 77",
                                             "save_", "_cell_length_c 66", "save_"};
    const std::string nestedExplanation =
        "Save frames do not nest: a frame runs from a line \"save_\" with a name to the next line \"save_\" "
        "alone. Nothing was imported.";
    std::vector<std::string> inStructure = SmallCif;
    inStructure.insert(inStructure.begin() + 3, nested.begin(), nested.end());
    ExpectRefused(lines(inStructure),
                  "The file damaged.cif could not be read: line 6 opens a save frame inside the one that opens on "
                  "line 4.",
                  nestedExplanation);
    std::vector<std::string> passedOver = {"data_global", "_journal_year 2001"};
    passedOver.insert(passedOver.end(), nested.begin(), nested.end());
    passedOver.insert(passedOver.end(), SmallCif.begin(), SmallCif.end());
    ExpectRefused(lines(passedOver),
                  "The file damaged.cif could not be read: line 5 opens a save frame inside the one that opens on "
                  "line 3.",
                  nestedExplanation);
    std::vector<std::string> inText = SmallCif;
    inText.insert(inText.begin() + 3, {"save_outer", "_publ_section_comment", ";", "save_inner", ";", "save_"});
    const ImportOutcome text = importOutcome(lines(inText));
    const ImportOutcome alone = importOutcome(lines(SmallCif));
    EXPECT_EQ(text.messages, alone.messages);
    EXPECT_EQ(test::ModelDifferences(alone.f->m, text.f->m), std::vector<std::string>{});
}

// An opening quote that a loop row never closes would shift every value
// after it into another column: the file is refused, naming the row's
// line, in whichever loop the import reads. A quote closed before a blank
// or the line's end is read as before.
TEST(CifImport, ALoopRowWithAQuoteNeverClosedRefusesTheFile) {
    const std::string explanation =
        "A value that begins with a quote ends at the same quote followed by a blank or the end of the line; this "
        "one is never closed, so the values after it would fill the wrong columns. Nothing was imported.";
    struct Case {
        const char* loop;
        std::size_t at;  // the line, from 1, the row replaces
        std::string row;
    };
    const Case cases[] = {
        {"atom site", 26, "'C2 C 0.21 0.22 0.23 0.05 Uiso 1"},
        {"atom site, a value further on", 25, "C1 C 0.1 0.2 0.3 0.03 \"Uani 1"},
        {"atom site, a lone quote", 26, "O1 O 0.4 0.5 0.6 0.05 Uiso '"},
        {"anisotropic", 36, "C1 '0.0200(3) 0.0300 0.0400 0.0030 0.0020 0.0010"},
        {"symmetry", 14, "2 '-x, y+1/2, -z+1/2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loop);
        std::vector<std::string> rows = SmallCif;
        rows[c.at - 1] = c.row;
        ExpectRefused(lines(rows),
                      "The file damaged.cif could not be read: the quote that opens on line " +
                          PlainIntegerText(static_cast<std::int64_t>(c.at)) + " is never closed.",
                      explanation);
    }
    // Closed quotes, apostrophes inside a value and quotes in rows the
    // import does not read.
    std::vector<std::string> rows = SmallCif;
    rows[25] = "'O1' O 0.4 0.5 0.6 0.05 Uiso 0.5";
    rows.insert(rows.end(), {"loop_", "_publ_author_name", "'O'Brien, J.", "loop_", "_atom_site_aniso_label",
                             "_atom_site_aniso_U_11", "_atom_site_aniso_U_22", "_atom_site_aniso_U_33",
                             "_atom_site_aniso_U_23", "_atom_site_aniso_U_13", "_atom_site_aniso_U_12",
                             "C1' 0.02 0.03 0.04 0.003 0.002 0.001"});
    const ImportOutcome got = importOutcome(lines(rows));
    EXPECT_EQ(got.messages, std::vector<std::string>{});
    EXPECT_EQ(got.f->m.AtomName(2), "O1");
}

// A line far longer than any CIF holds (an atom row ending in megabytes of
// digits, which the window would take seconds to show) and a file that is
// not text are refused, naming the line; a text field's lines may be as
// long as they like.
TEST(CifImport, OverlongLinesAndFilesThatAreNotTextAreRefused) {
    auto withRow = [](const std::string& row) {
        std::vector<std::string> rows = SmallCif;
        rows.insert(rows.begin() + 26, row);  // after the atom rows, line 27
        return lines(rows);
    };
    const std::string row = "N1 N 0.1 0.2 0.3 0.02 Uiso 0.";
    const std::string explanation = "The import takes lines of at most " + PlainIntegerText(static_cast<std::int64_t>(MaxCifLineLength)) +
                                    " characters; a CIF line holds at most 2048. Nothing was imported.";
    ExpectRefused(withRow(row + std::string(MaxCifLineLength, '1')),
                  "The file damaged.cif could not be read: line 27 is " +
                      PlainIntegerText(static_cast<std::int64_t>(MaxCifLineLength + row.size())) + " characters long.",
                  explanation);
    ExpectRefused(lines({"_cell_length_a 5", "# " + std::string(MaxCifLineLength - 1, 'x')}),
                  "The file damaged.cif could not be read: line 2 is " +
                      PlainIntegerText(static_cast<std::int64_t>(MaxCifLineLength + 1)) + " characters long.",
                  explanation);
    std::vector<std::string> nul = SmallCif;
    nul[3] = std::string("_cell_length_a 5.4\0" "3", 20);
    ExpectRefused(lines(nul), "The file damaged.cif could not be read: it is not a text file.",
                  "Line 4 holds a NUL character, which no text holds. Nothing was imported.");

    // As long as the import takes, counted in characters; and longer in a
    // text field.
    std::string twoByteCharacters;
    for (std::size_t k = 2; k < MaxCifLineLength; ++k) twoByteCharacters += "\xC3\xA9";
    const std::string fits[] = {
        withRow(row + std::string(MaxCifLineLength - row.size(), '1')),
        withRow("# " + twoByteCharacters),
        withRow("_publ_section_comment\n;\n" + std::string(MaxCifLineLength + 1, 'x') + "\n;"),
    };
    for (const std::string& text : fits) {
        Fixture f;
        f.import(text);
        EXPECT_TRUE(f.messages.shown.empty()) << f.messages.shown[0].message;
        EXPECT_EQ(f.m.AtomCount, &text == &fits[0] ? 3 : 2);
    }
}

// ---- Loops and items given twice in one structure ---------------------------

// Atom-site and anisotropic rows split into two loops of one block, each in
// its own column order: both loops' rows are read, as the same rows in one
// loop would be.
std::vector<std::string> AtomLoop(int from, int to, bool otherOrder) {
    std::vector<std::string> rows = {"loop_", "_atom_site_label"};
    if (!otherOrder) rows.push_back("_atom_site_type_symbol");
    rows.insert(rows.end(), {"_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z",
                             "_atom_site_U_iso_or_equiv"});
    if (otherOrder) rows.push_back("_atom_site_type_symbol");
    for (int n = from; n <= to; ++n) {
        const std::string name = "C" + std::to_string(n), at = "0." + std::to_string(10 + n);
        rows.push_back(otherOrder ? name + " " + at + " 0.2 0.3 0.02 C" : name + " C " + at + " 0.2 0.3 0.02");
    }
    return rows;
}

// The file's order 11 22 33 23 13 12, or the usual 11 22 33 12 13 23.
std::vector<std::string> AnisoLoop(int from, int to, bool usualOrder) {
    std::vector<std::string> rows = {"loop_", "_atom_site_aniso_label", "_atom_site_aniso_U_11",
                                     "_atom_site_aniso_U_22", "_atom_site_aniso_U_33"};
    for (const char* k : usualOrder ? std::array{"12", "13", "23"} : std::array{"23", "13", "12"})
        rows.push_back(std::string("_atom_site_aniso_U_") + k);
    for (int n = from; n <= to; ++n) {
        const std::string u12 = "0.00" + std::to_string(n % 10), u13 = "-0.001", u23 = "0.0005";
        rows.push_back("C" + std::to_string(n) + " 0.0" + std::to_string(10 + n) + " 0.03 0.04 " +
                       (usualOrder ? u12 + " " + u13 + " " + u23 : u23 + " " + u13 + " " + u12));
    }
    return rows;
}

std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> rows = CellAndIdentity;
    for (const std::vector<std::string>& part : parts) rows.insert(rows.end(), part.begin(), part.end());
    return rows;
}

TEST(CifImport, AtomAndAnisotropicLoopsSplitInTwoAreBothRead) {
    // The rows' values as the Thermal Parameters window applies them.
    const ImportOutcome whole = importOutcome(lines(Joined({AtomLoop(1, 11, false), AnisoLoop(1, 11, false)})));
    ASSERT_EQ(whole.f->m.AtomCount, 11);
    ThermalForm wholeThermal;
    FillThermalFormForOpening(whole.f->m, wholeThermal);
    ASSERT_TRUE(InterpretThermalForm(whole.f->m, wholeThermal));
    ASSERT_NE(whole.f->m.AtomAxisLength(1, 6), whole.f->m.AtomAxisLength(3, 6));  // no sphere
    const struct {
        const char* split;
        std::vector<std::string> rows;
    } cases[] = {
        {"anisotropic rows, five then six in another order",
         Joined({AtomLoop(1, 11, false), AnisoLoop(1, 5, false), AnisoLoop(6, 11, true)})},
        {"anisotropic rows, the usual order first",
         Joined({AtomLoop(1, 11, false), AnisoLoop(1, 5, true), AnisoLoop(6, 11, false)})},
        {"atom rows, five then six in another order",
         Joined({AtomLoop(1, 5, false), AtomLoop(6, 11, true), AnisoLoop(1, 11, false)})},
        {"both, with items between",
         Joined({AtomLoop(1, 4, true), AnisoLoop(1, 7, true), {"_cell_measurement_temperature 100"},
                 AtomLoop(5, 11, false), AnisoLoop(8, 11, false)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.split);
        const ImportOutcome got = importOutcome(lines(c.rows));
        EXPECT_EQ(got.messages, whole.messages);
        ASSERT_EQ(got.f->m.AtomCount, 11);
        ThermalForm thermal;
        FillThermalFormForOpening(got.f->m, thermal);
        ASSERT_TRUE(InterpretThermalForm(got.f->m, thermal));
        for (std::int64_t n = 1; n <= 11; ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(got.f->m.AtomName(n), whole.f->m.AtomName(n));
            for (std::int64_t j = 1; j <= 3; ++j) EXPECT_EQ(got.f->m.AtomXYZ(j, n), whole.f->m.AtomXYZ(j, n));
            // The ellipsoid, whichever order the coefficients are held in.
            EXPECT_EQ(got.f->m.AtomThermal(7, n), whole.f->m.AtomThermal(7, n));
            for (std::int64_t k = 1; k <= 3; ++k)
                EXPECT_FLOAT_EQ(got.f->m.AtomAxisLength(k, n), whole.f->m.AtomAxisLength(k, n));
        }
    }
}

// A value the import reads given twice in one structure: the same value
// (the same number written otherwise, the same operations in another order
// or under the other tag) is taken once; another value refuses the file,
// naming the line of the repeat, since which one is meant is not known.
// Two names of one item ("_space_group_name_H-M_alt" and the older
// "_symmetry_space_group_name_H-M") are two tags: the later is shown, as
// before. After "#===END" a structure gives its values anew.
TEST(CifImport, AValueOrLoopGivenTwiceIsTakenOnceOrRefused) {
    const std::vector<std::string> atoms = AtomLoop(1, 2, false);
    const std::vector<std::string> twoOperations = {"loop_", "_symmetry_equiv_pos_as_xyz", "x,y,z", "-x,1/2+y,1/2-z"};
    const std::vector<std::string> base = {"_chemical_formula_sum 'C2'", "_cell_length_a 10", "_cell_length_b 10",
                                           "_cell_length_c 10", "_cell_angle_alpha 90", "_cell_angle_beta 90",
                                           "_cell_angle_gamma 90"};
    auto file = [&](std::vector<std::string> extra) {
        std::vector<std::string> rows = base;
        rows.insert(rows.end(), twoOperations.begin(), twoOperations.end());  // lines 8 to 11
        rows.insert(rows.end(), atoms.begin(), atoms.end());                  // lines 12 to 20
        rows.insert(rows.end(), extra.begin(), extra.end());                  // from line 21
        return lines(rows);
    };
    const ImportOutcome plain = importOutcome(file({}));
    const struct {
        const char* what;
        std::vector<std::string> extra;
    } same[] = {
        {"a cell value written otherwise", {"_cell_length_a 10.00(2)"}},
        {"the title", {"_chemical_formula_sum C2"}},
        {"the operations under the other tag, in another order",
         {"loop_", "_space_group_symop_id", "_space_group_symop_operation_xyz", "1 '-x, y+1/2, -z+1/2'",
          "2 'x, y, z'"}},
    };
    for (const auto& c : same) {
        SCOPED_TRACE(c.what);
        const ImportOutcome got = importOutcome(file(c.extra));
        EXPECT_EQ(got.messages, plain.messages);
        EXPECT_EQ(test::ModelDifferences(plain.f->m, got.f->m), std::vector<std::string>{});
        EXPECT_EQ(FormTexts(got.f->form), FormTexts(plain.f->form));
    }

    const std::string tagExplanation = "; a tag stands once in a data block, so which value is meant is not known. "
                                       "Nothing was imported.";
    const std::string anisoExplanation =
        " begins one already, and the two cannot be read as one: each must give a label and the six U, B or beta "
        "values, or both the same columns. Nothing was imported.";
    const struct {
        const char* what;
        std::vector<std::string> extra;
        std::string message, explanation;
    } refused[] = {
        {"a cell value", {"_cell_length_a 10.5"}, "line 21 gives _cell_length_a again",
         "Line 2 gives it as \"10\", line 21 as \"10.5\"" + tagExplanation},
        {"a cell value, unknown the second time", {"_CELL_LENGTH_C ?"}, "line 21 gives _CELL_LENGTH_C again",
         "Line 4 gives it as \"10\", line 21 as \"?\"" + tagExplanation},
        {"the title, in a text field", {"_chemical_formula_sum", ";", "C3", ";"},
         "line 21 gives _chemical_formula_sum again", "Line 1 gives it as \"C2\", line 21 as \"C3\"" + tagExplanation},
        {"other operations", {"loop_", "_space_group_symop_operation_xyz", "x,y,z", "-x,-y,-z"},
         "line 22 lists other symmetry operations",
         "Line 9 lists them already; a data block lists its operations once, so which ones are meant is not "
         "known. Nothing was imported."},
        {"one operation as an item", {"_symmetry_equiv_pos_as_xyz 'x, y, z'"}, "line 21 lists other symmetry operations",
         "Line 9 lists them already; a data block lists its operations once, so which ones are meant is not "
         "known. Nothing was imported."},
        {"anisotropic loops, the second without U23",
         [] {
             std::vector<std::string> rows = AnisoLoop(1, 1, false);
             rows.insert(rows.end(), {"loop_", "_atom_site_aniso_label", "_atom_site_aniso_U_11",
                                      "_atom_site_aniso_U_22", "_atom_site_aniso_U_33", "_atom_site_aniso_U_12",
                                      "_atom_site_aniso_U_13", "C2 0.01 0.02 0.03 0 0"});
             return rows;
         }(),
         "line 31 begins a second loop of anisotropic values", "Line 22" + anisoExplanation},
        {"anisotropic loops, the first without U23",
         [] {
             std::vector<std::string> rows = {"loop_", "_atom_site_aniso_label", "_atom_site_aniso_U_11",
                                              "_atom_site_aniso_U_22", "_atom_site_aniso_U_33",
                                              "_atom_site_aniso_U_12", "_atom_site_aniso_U_13", "C2 0.01 0.02 0.03 0 0"};
             const std::vector<std::string> full = AnisoLoop(1, 1, false);
             rows.insert(rows.end(), full.begin(), full.end());
             return rows;
         }(),
         "line 30 begins a second loop of anisotropic values", "Line 22" + anisoExplanation},
        {"atom sites, the second of labels and flags alone",
         {"loop_", "_atom_site_label", "_atom_site_refinement_flags_posn", "C1 .", "C2 ."},
         "line 22 begins a second loop of atom sites",
         "Line 13 begins one already, and the two cannot be read as one: each must give labels and x, y and z. "
         "Nothing was imported."},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        ExpectRefused(file(c.extra), "The file damaged.cif could not be read: " + c.message + ".", c.explanation);
    }

    // Two tags of one item, as published files give them.
    const ImportOutcome names = importOutcome(
        file({"_space_group_name_H-M_alt 'F d -3 m'", "_symmetry_space_group_name_H-M 'F d -3 m :1'"}));
    EXPECT_EQ(names.messages, plain.messages);
    EXPECT_EQ(names.f->m.SpaceGroupName, "F d -3 m :1");

    // After the mark, the next structure's values replace the first's.
    Fixture next;
    next.messages.answers = {3};
    std::vector<std::string> second = {"#===END", "_chemical_formula_sum C3", "_cell_length_a 11", "loop_",
                                       "_symmetry_equiv_pos_as_xyz", "x,y,z"};
    const std::vector<std::string> moreAtoms = AtomLoop(3, 5, true);
    second.insert(second.end(), moreAtoms.begin(), moreAtoms.end());
    next.import(file(second));
    EXPECT_EQ(next.m.StructureTitle, "C3");
    EXPECT_EQ(next.m.CellParams(1), 11.0f);
    EXPECT_EQ(next.m.SymCount, 1);
    ASSERT_EQ(next.m.AtomCount, 3);
    EXPECT_EQ(next.m.AtomName(1), "C3");
}

// ---- CIF syntax, not lines ----------------------------------------------------

// The atoms an import gives: "name x y z" each, and the messages shown.
struct AtomsAndMessages {
    std::vector<std::string> atoms, messages;
    std::int64_t symCount = 0;
    float a = 0;
    std::string title;
};

AtomsAndMessages ImportedAtoms(const std::string& text, std::deque<int> answers = {}) {
    Fixture f;
    f.messages.answers = std::move(answers);
    AtomsAndMessages out;
    EXPECT_TRUE(f.tryImport(text, "syntax.cif"));
    for (std::int64_t n = 1; n <= f.m.AtomCount; ++n)
        out.atoms.push_back(f.m.AtomName(n) + " " + PlainNumberText(f.m.AtomXYZ(1, n)) + " " +
                            PlainNumberText(f.m.AtomXYZ(2, n)) + " " + PlainNumberText(f.m.AtomXYZ(3, n)));
    for (const test::RecordedMessage& shown : f.messages.shown) out.messages.push_back(shown.message);
    out.symCount = f.m.SymCount;
    out.a = f.m.CellParams(1);
    out.title = f.m.StructureTitle;
    return out;
}

// Valid CIF 1.1 however its tokens stand on the lines: loop tags on one
// line, loop_ and a tag on one line, comments after tags, a category given
// as items, the dotted and older tag names, a text field holding a line
// that begins with blanks and ";".
TEST(CifImport, ValidCifIsReadAsCifReadsIt) {
    const std::vector<std::string> cell = {"_cell_length_a 4.1576", "_cell_length_b 4.1576", "_cell_length_c 4.1576",
                                           "_cell_angle_alpha 90", "_cell_angle_beta 90", "_cell_angle_gamma 90",
                                           "_symmetry_equiv_pos_as_xyz 'x, y, z'"};
    const std::vector<std::string> twoAtoms = {"C1 0.1 0.2 0.3 0.01", "O1 0.4 0.5 0.6 0.02"};
    const std::vector<std::string> both = {"C1 0.1 0.2 0.3", "O1 0.4 0.5 0.6"};
    const struct {
        const char* what;
        std::vector<std::string> rows;
        std::vector<std::string> atoms;
    } cases[] = {
        {"loop tags on one line",
         {"loop_", "_atom_site_label _atom_site_fract_x _atom_site_fract_y _atom_site_fract_z _atom_site_U_iso_or_equiv",
          twoAtoms[0], twoAtoms[1]},
         both},
        {"loop_ and the first tag on one line",
         {"loop_ _atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z",
          "_atom_site_U_iso_or_equiv", twoAtoms[0], twoAtoms[1]},
         both},
        {"comments after the tags",
         {"loop_", "_atom_site_label # name", "_atom_site_fract_x # x", "_atom_site_fract_y",
          "_atom_site_fract_z", "_atom_site_U_iso_or_equiv", twoAtoms[0], twoAtoms[1]},
         {"C1 0.1 0.2 0.3", "O1 0.4 0.5 0.6"}},
        {"one site given as items",
         {"_atom_site_label La1", "_atom_site_type_symbol La", "_atom_site_fract_x 0", "_atom_site_fract_y 0",
          "_cell_measurement_temperature 293", "_atom_site_fract_z 0", "_atom_site_U_iso_or_equiv 0.005"},
         {"La1 0 0 0"}},
        {"dotted names",
         {"loop_", "_atom_site.label", "_atom_site.fract_x", "_atom_site.fract_y", "_atom_site.fract_z",
          "_atom_site.U_iso_or_equiv", twoAtoms[0], twoAtoms[1]},
         both},
        {"the rows of two atoms on one line",
         {"loop_", "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z",
          "_atom_site_U_iso_or_equiv", twoAtoms[0] + " " + twoAtoms[1]},
         both},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> rows = {"data_x"};
        rows.insert(rows.end(), cell.begin(), cell.end());
        rows.insert(rows.end(), c.rows.begin(), c.rows.end());
        const AtomsAndMessages got = ImportedAtoms(lines(rows));
        EXPECT_EQ(got.atoms, c.atoms);
        EXPECT_EQ(got.messages, std::vector<std::string>{});
        EXPECT_EQ(got.a, 4.1576f);
    }

    // The dotted names of the cell, the symmetry and the anisotropic values.
    Fixture dotted;
    dotted.import(lines({"data_d", "_cell.length_a 5.5", "_cell.angle_gamma 120", "_space_group.name_H-M_alt 'P 3'",
                         "loop_ _space_group_symop.id _space_group_symop.operation_xyz 1 x,y,z 2 -y,x-y,z 3 -x+y,-x,z",
                         "loop_ _atom_site.label _atom_site.fract_x _atom_site.fract_y _atom_site.fract_z",
                         "_atom_site.U_iso_or_equiv C1 0.1 0.2 0.3 0.01",
                         "loop_ _atom_site_aniso.label _atom_site_aniso.U_11 _atom_site_aniso.U_22",
                         "_atom_site_aniso.U_33 _atom_site_aniso.U_12 _atom_site_aniso.U_13 _atom_site_aniso.U_23",
                         "C1 0.01 0.02 0.03 0 0 0"}));
    EXPECT_EQ(dotted.m.CellParams(1), 5.5f);
    EXPECT_EQ(dotted.m.CellParams(9), 120.0f);
    EXPECT_EQ(dotted.m.SpaceGroupName, "P 3");
    EXPECT_EQ(dotted.m.SymCount, 3);
    EXPECT_EQ(dotted.m.CifAnisoText, "C1 0.01 0.02 0.03 0 0 0\r\n");

    // A text field closes only at a ";" that begins its line.
    Fixture text;
    text.import(lines({"_chemical_formula_sum", ";C6 H6", "  ; still text", ";", "_cell_length_a 4"}));
    EXPECT_EQ(text.m.StructureTitle, "C6 H6 ; still text");
    EXPECT_EQ(text.m.CellParams(1), 4.0f);

    // A column of a molecule loop whose tag ends in "_xyz" is no symmetry.
    std::vector<std::string> molecule = {"data_m"};
    molecule.insert(molecule.end(), cell.begin(), cell.end());
    molecule.insert(molecule.end(), {"loop_", "_cod_molecule_atom_label", "_cod_molecule_atom_symop_xyz", "C1 x,y,z",
                                     "C1 -x,-y,-z", "C1 x,1/2-y,z", "loop_", "_atom_site_label",
                                     "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z",
                                     "_atom_site_U_iso_or_equiv", twoAtoms[0]});
    const AtomsAndMessages mol = ImportedAtoms(lines(molecule));
    EXPECT_EQ(mol.messages, std::vector<std::string>{});
    EXPECT_EQ(mol.symCount, 1);

    // A tag named inside a longer one reads nothing: the title stays the
    // file's own formula.
    const AtomsAndMessages local = ImportedAtoms(lines(
        {"_chemical_formula_sum 'C9 H13 N O3'", "_cell_length_a 4", "_[local]_cod_chemical_formula_sum_orig 'C9 H13 N1 O3'"}));
    EXPECT_EQ(local.title, "C9 H13 N O3");

    // Texts of several words left unquoted, as older files give the space
    // group and journal blocks their names, are read whole, not refused; a
    // slip in a block the import passes over (a quote that ends a line
    // late) leaves the structure readable.
    std::vector<std::string> unquoted = {"data_global", "_publ_contact_author_name Jane Doe",
                                         "_publ_section_title", "  Two words",
                                         "_publ_section_comment 'A quote that ends", "  a line late'", "data_s",
                                         "_symmetry_space_group_name_H-M P 21/c",
                                         "_computing_structure_solution SHELXS (1990) # program"};
    unquoted.insert(unquoted.end(), cell.begin(), cell.end());
    unquoted.insert(unquoted.end(), {"loop_", "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y",
                                     "_atom_site_fract_z", "_atom_site_U_iso_or_equiv", twoAtoms[0]});
    Fixture words;
    words.import(lines(unquoted));
    EXPECT_EQ(words.m.SpaceGroupName, "P 21/c");
    EXPECT_EQ(words.m.AtomCount, 1);

    // A comment after a loop tag in the first of two blocks: the first block
    // is a structure, and the second asks.
    std::vector<std::string> two = {"data_one"};
    two.insert(two.end(), cell.begin(), cell.end());
    two.insert(two.end(), {"loop_", "_atom_site_label", "_atom_site_fract_x # x", "_atom_site_fract_y",
                           "_atom_site_fract_z", "_atom_site_U_iso_or_equiv", twoAtoms[0], "data_two"});
    two.insert(two.end(), cell.begin(), cell.end());
    two.insert(two.end(), {"loop_", "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y",
                           "_atom_site_fract_z", "_atom_site_U_iso_or_equiv", twoAtoms[1]});
    const AtomsAndMessages first = ImportedAtoms(lines(two), {1});
    EXPECT_EQ(first.atoms, std::vector<std::string>{"C1 0.1 0.2 0.3"});
    EXPECT_EQ(first.messages, std::vector<std::string>{"There may be another structure in this file."});
}

// A value the file gives is read or the file refused naming the line; a
// coordinate it lacks is never made 0.
TEST(CifImport, NoValueIsDroppedOrInventedWithoutAWord) {
    const std::vector<std::string> head = {"data_x", "_cell_length_a 10", "_cell_length_b 10", "_cell_length_c 10",
                                           "_cell_angle_alpha 90", "_cell_angle_beta 90", "_cell_angle_gamma 90",
                                           "_symmetry_equiv_pos_as_xyz 'x, y, z'"};  // lines 1 to 8
    auto file = [&](std::vector<std::string> rows) {
        std::vector<std::string> all = head;
        all.insert(all.end(), rows.begin(), rows.end());
        return lines(all);
    };
    const std::vector<std::string> atoms = {"loop_", "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y",
                                            "_atom_site_fract_z", "_atom_site_U_iso_or_equiv",
                                            "C1 0.1 0.2 0.3 0.01", "C2 0.4 0.5 0.6 0.02"};  // lines 9 to 16
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> rows = atoms;
        rows.insert(rows.end(), more.begin(), more.end());
        return file(rows);
    };
    const std::vector<std::string> aniso = {"loop_", "_atom_site_aniso_label", "_atom_site_aniso_U_11",
                                            "_atom_site_aniso_U_22", "_atom_site_aniso_U_33",
                                            "_atom_site_aniso_U_12", "_atom_site_aniso_U_13",
                                            "_atom_site_aniso_U_23"};
    auto anisoRows = [&](std::vector<std::string> rows) {
        std::vector<std::string> out = aniso;
        out.insert(out.end(), rows.begin(), rows.end());
        return out;
    };
    const std::string placed = "An atom is placed by its label and its fractional coordinates x, y and z.";
    const struct {
        const char* what;
        std::string text, message, explanation;
    } refused[] = {
        {"Cartesian coordinates alone",
         file({"loop_", "_atom_site_label", "_atom_site_Cartn_x", "_atom_site_Cartn_y", "_atom_site_Cartn_z",
               "P1 1.5 2.5 3.5"}),
         "line 10 begins a loop of atom sites that lacks _atom_site_fract_x, _atom_site_fract_y and "
         "_atom_site_fract_z",
         placed + " The file gives Cartesian coordinates (_atom_site_Cartn_x, _y and _z); the program takes "
                  "fractional ones. Nothing was imported."},
        {"no x", file({"loop_", "_atom_site_label", "_atom_site_fract_y", "_atom_site_fract_z", "C1 0.2 0.3"}),
         "line 10 begins a loop of atom sites that lacks _atom_site_fract_x", placed + " Nothing was imported."},
        {"no labels", file({"loop_", "_atom_site_type_symbol", "_atom_site_fract_x", "_atom_site_fract_y",
                            "_atom_site_fract_z", "C 0.1 0.2 0.3"}),
         "line 10 begins a loop of atom sites that lacks _atom_site_label", placed + " Nothing was imported."},
        {"a site as items without z", file({"_atom_site_label C1", "_atom_site_fract_x 0", "_atom_site_fract_y 0"}),
         "line 9 begins atom-site items that lack _atom_site_fract_z", placed + " Nothing was imported."},
        {"a second atom loop without labels",
         with({"loop_", "_atom_site_type_symbol", "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z",
               "C 0.7 0.8 0.9"}),
         "line 18 begins a second loop of atom sites",
         "Line 10 begins one already, and the two cannot be read as one: each must give labels and x, y and z. "
         "Nothing was imported."},
        {"one atom given two Uij rows in two loops",
         with([&] {
             std::vector<std::string> rows = anisoRows({"C1 0.01 0.02 0.03 0 0 0", "C2 0.01 0.02 0.03 0 0 0"});
             const std::vector<std::string> again = anisoRows({"C1 0.05 0.05 0.05 0 0 0"});
             rows.insert(rows.end(), again.begin(), again.end());
             return rows;
         }()),
         "line 35 gives anisotropic values of C1 again",
         "Line 25 gives them already, and one atom bears the label, so which values are meant is not known. "
         "Nothing was imported."},
        {"a value after stop_", with({"loop_", "_geom_bond_atom_site_label_1", "C1", "stop_", "C2"}),
         "line 21 gives the value \"C2\" to no tag",
         "A value stands after its tag or among the values of a loop; after stop_, a save frame or an item's value "
         "a tag or loop_ comes first, so what this one gives is not known. Nothing was imported."},
        {"a value after a save frame", with({"save_note", "_publ_section_comment 'a'", "save_", "0.5"}),
         "line 20 gives the value \"0.5\" to no tag",
         "A value stands after its tag or among the values of a loop; after stop_, a save frame or an item's value "
         "a tag or loop_ comes first, so what this one gives is not known. Nothing was imported."},
        {"rows after a mark another structure follows",
         file({"loop_", "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z",
               "_atom_site_U_iso_or_equiv", "C1 0.1 0.2 0.3 0.01", "#===END", "C2 0.4 0.5 0.6 0.02", "data_y",
               "loop_", "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z",
               "N1 0.5 0.5 0.5"}),
         "line 17 gives values after the \"#===END\" of line 16",
         "They belong to the loop of line 9, which the mark ends: a further structure follows it, and the values "
         "belong to no loop of that one. Nothing was imported."},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        const bool asks = std::string(c.what).starts_with("rows after a mark");
        ExpectRefused(c.text, "The file damaged.cif could not be read: " + c.message + ".", c.explanation,
                      asks ? std::deque<int>{3} : std::deque<int>{}, asks ? 1 : 0);
    }

    // Read: rows after a mark no structure follows, a Uij loop after it, the
    // same Uij row given twice, a value beside the loop for every atom.
    const AtomsAndMessages marked = ImportedAtoms(file(
        {"loop_", "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z",
         "_atom_site_U_iso_or_equiv", "C1 0.1 0.2 0.3 0.01", "#===END", "C2 0.4 0.5 0.6 0.02", "O1 0.7 0.8 0.9 0.03"}));
    EXPECT_EQ(marked.atoms, (std::vector<std::string>{"C1 0.1 0.2 0.3", "C2 0.4 0.5 0.6", "O1 0.7 0.8 0.9"}));
    EXPECT_EQ(marked.messages, std::vector<std::string>{});

    Fixture trailer;
    std::vector<std::string> afterTrailer = atoms;
    afterTrailer.push_back("#===END");
    const std::vector<std::string> uij = anisoRows({"C1 0.01 0.02 0.03 0 0 0", "C2 0.04 0.05 0.06 0 0 0"});
    afterTrailer.insert(afterTrailer.end(), uij.begin(), uij.end());
    const std::vector<std::string> same = anisoRows({"C1 0.01 0.02 0.03 0 0 0"});
    afterTrailer.insert(afterTrailer.end(), same.begin(), same.end());
    trailer.import(file(afterTrailer));
    EXPECT_TRUE(trailer.messages.shown.empty());
    EXPECT_EQ(trailer.m.CifAnisoText, "C1 0.01 0.02 0.03 0 0 0\r\nC2 0.04 0.05 0.06 0 0 0\r\nC1 0.01 0.02 0.03 0 0 0\r\n");

    Fixture common;
    common.import(file({"_atom_site_U_iso_or_equiv 0.025", "loop_", "_atom_site_label", "_atom_site_type_symbol",
                        "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z", "C1 C 0.1 0.2 0.3",
                        "O1 O 0.4 0.5 0.6"}));
    EXPECT_TRUE(common.messages.shown.empty());
    EXPECT_EQ(common.form.TextField10, "C1 C 0.1 0.2 0.3 0.025 ? 1\r\nO1 O 0.4 0.5 0.6 0.025 ? 1\r\n");
    EXPECT_EQ(common.m.AtomThermal(1, 2), 0.025f);
}

// Atoms the file gives no displacement value the import reads are named at
// import, with what they are drawn as; they stay spheres of 0.2 Å.
TEST(CifImport, AtomsWithoutADisplacementValueAreNamed) {
    const std::string explanation = " of 0.2 \xC3\x85, the start-up value. The import reads U from "
                                    "_atom_site_U_iso_or_equiv and B from _atom_site_B_iso_or_equiv.";
    auto file = [](const std::string& column, std::vector<std::string> rows) {
        std::vector<std::string> all = withCellAndIdentity(
            {"loop_", "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z"});
        if (!column.empty()) all.push_back(column);
        all.insert(all.end(), rows.begin(), rows.end());
        return lines(all);
    };
    const struct {
        const char* what;
        std::string text, message, explanation;
    } cases[] = {
        {"no U or B column", file("", {"C1 0.1 0.2 0.3", "O1 0.4 0.5 0.6"}),
         "The file d.cif gives no displacement value for 2 atoms: C1 and O1.", "They are drawn as spheres" + explanation},
        {"a tag the import does not read", file("_atom_site_Uiso_or_equiv", {"C1 0.1 0.2 0.3 0.02"}),
         "The file d.cif gives no displacement value for C1.", "It is drawn as a sphere" + explanation},
        {"unknown values among known ones",
         file("_atom_site_U_iso_or_equiv", {"C1 0.1 0.2 0.3 ?", "C2 0.1 0.2 0.4 0.02", "C3 0.1 0.2 0.5 .",
                                            "C4 0.1 0.2 0.6 ?", "C5 0.1 0.2 0.7 ?", "C6 0.1 0.2 0.8 ?",
                                            "C7 0.1 0.2 0.9 ?"}),
         "The file d.cif gives no displacement value for 6 atoms: C1, C3, C4, C5, C6 and 1 more.",
         "They are drawn as spheres" + explanation},
        // Anisotropic values are a displacement the Thermal Parameters
        // window applies.
        {"an anisotropic row for one of them",
         file("", {"C1 0.1 0.2 0.3", "O1 0.4 0.5 0.6", "loop_", "_atom_site_aniso_label", "_atom_site_aniso_U_11",
                   "_atom_site_aniso_U_22", "_atom_site_aniso_U_33", "_atom_site_aniso_U_12",
                   "_atom_site_aniso_U_13", "_atom_site_aniso_U_23", "C1 0.01 0.02 0.03 0 0 0"}),
         "The file d.cif gives no displacement value for O1.", "It is drawn as a sphere" + explanation},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.import(c.text, "d.cif");
        ASSERT_EQ(f.messages.shown.size(), 1u);
        EXPECT_EQ(f.messages.shown[0].message, c.message);
        EXPECT_EQ(f.messages.shown[0].explanation, c.explanation);
        ExpectSphere(f.m, 1, 0.2f);
    }
    // Every atom with a value: no message.
    Fixture f;
    f.import(file("_atom_site_U_iso_or_equiv", {"C1 0.1 0.2 0.3 0.02"}), "d.cif");
    EXPECT_TRUE(f.messages.shown.empty());
}

// A stream of NUL bytes is refused from its first bytes, not read up to the
// size limit first.
TEST(CifImport, AFileThatIsNotTextIsRefusedFromItsFirstBytes) {
    struct Zeros : std::streambuf {
        char block[4096] = {};
        std::size_t handedOut = 0;
        int_type underflow() override {
            setg(block, block, block + sizeof block);
            handedOut += sizeof block;
            return traits_type::to_int_type(block[0]);
        }
    } source;
    std::istream zeros(&source);
    Fixture f;
    f.m.AtomCount = 3;
    EXPECT_FALSE(ImportCif(f.m, f.form, zeros, "zeros.cif"));
    EXPECT_LE(source.handedOut, std::size_t{1} << 16);
    EXPECT_EQ(f.m.AtomCount, 3);
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].message, "The file zeros.cif could not be read: it is not a text file.");
    EXPECT_EQ(f.messages.shown[0].explanation, "Line 1 holds a NUL character, which no text holds. Nothing was imported.");
}

// ---- Rows from the values the syntax gives -----------------------------------

const std::vector<std::string> TwoSites = {
    "loop_", "_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x", "_atom_site_fract_y",
    "_atom_site_fract_z", "_atom_site_U_iso_or_equiv", "Mn1 Mn 0 0 0 0.01", "O1 O 0.5 0.5 0.5 0.02"};

// Loops of other categories whose tags begin with _atom_site_ (modulation in
// superspace, magnetic moments) are no atom sites: the structure beside
// them imports as it stands, and a block of them alone holds none.
TEST(CifImport, LoopsOfOtherAtomSiteCategoriesArePassedOver) {
    const struct {
        const char* category;
        std::vector<std::string> loop;
    } cases[] = {
        {"displacive modulation",
         {"loop_", "_atom_site_displace_Fourier_atom_site_label", "_atom_site_displace_Fourier_axis",
          "_atom_site_displace_Fourier_wave_vector_seq_id", "_atom_site_displace_Fourier_param_cos",
          "_atom_site_displace_Fourier_param_sin", "Mn1 x 1 0 -0.00102(3)", "O1 z 1 0.0059(3) 0.0202(3)"}},
        {"modulation wave vectors",
         {"loop_", "_atom_site_Fourier_wave_vector_seq_id", "_atom_site_Fourier_wave_vector_x",
          "_atom_site_Fourier_wave_vector_z", "1 0.3 0", "2 0 0.3"}},
        {"modulated displacement parameters",
         {"loop_", "_atom_site_U_Fourier_atom_site_label", "_atom_site_U_Fourier_tens_elem",
          "_atom_site_U_Fourier_wave_vector_seq_id", "_atom_site_U_Fourier_param_cos",
          "_atom_site_U_Fourier_param_sin", "Mn1 U11 1 0.001 0"}},
        {"modulated occupancy",
         {"loop_", "_atom_site_occ_Fourier_atom_site_label", "_atom_site_occ_Fourier_wave_vector_seq_id",
          "_atom_site_occ_Fourier_param_cos", "_atom_site_occ_Fourier_param_sin", "O1 1 0.1 0"}},
        {"magnetic moments, dotted",
         {"loop_", "_atom_site_moment.label", "_atom_site_moment.crystalaxis_x", "_atom_site_moment.crystalaxis_y",
          "_atom_site_moment.crystalaxis_z", "Mn1 0 0 4.5"}},
        {"magnetic moments",
         {"loop_", "_atom_site_moment_label", "_atom_site_moment_crystalaxis_x", "_atom_site_moment_crystalaxis_y",
          "_atom_site_moment_crystalaxis_z", "Mn1 0 0 4.5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category);
        for (const bool before : {false, true}) {
            std::vector<std::string> rows = withCellAndIdentity(before ? c.loop : TwoSites);
            const std::vector<std::string>& second = before ? TwoSites : c.loop;
            rows.insert(rows.end(), second.begin(), second.end());
            const AtomsAndMessages got = ImportedAtoms(lines(rows));
            EXPECT_EQ(got.atoms, (std::vector<std::string>{"Mn1 0 0 0", "O1 0.5 0.5 0.5"}));
            EXPECT_EQ(got.messages, std::vector<std::string>{});
        }
        // In a block of its own beside the structure's: no structure, no
        // question.
        std::vector<std::string> rows = {"data_modulation"};
        rows.insert(rows.end(), c.loop.begin(), c.loop.end());
        rows.push_back("data_structure");
        const std::vector<std::string> structure = withCellAndIdentity(TwoSites);
        rows.insert(rows.end(), structure.begin(), structure.end());
        const AtomsAndMessages got = ImportedAtoms(lines(rows));
        EXPECT_EQ(got.atoms.size(), 2u);
        EXPECT_EQ(got.messages, std::vector<std::string>{});
    }

    // Superspace operations are not read: a file that gives no others says
    // so where it says that x, y, z alone is used.
    for (const bool superspace : {false, true}) {
        std::vector<std::string> rows = {"_cell_length_a 10", "_cell_length_b 10", "_cell_length_c 10",
                                         "_cell_angle_alpha 90", "_cell_angle_beta 90", "_cell_angle_gamma 90"};
        if (superspace)
            rows.insert(rows.end(), {"loop_", "_space_group_symop_ssg_id", "_space_group_symop_ssg_operation_algebraic",
                                     "1 x1,x2,x3,x4", "2 -x1,-x2,-x3,-x4"});
        rows.insert(rows.end(), TwoSites.begin(), TwoSites.end());
        Fixture f;
        f.import(lines(rows));
        ASSERT_EQ(f.messages.shown.size(), 1u);
        EXPECT_EQ(f.messages.shown[0].message, "The file test.cif lists no symmetry operations.");
        EXPECT_EQ(f.messages.shown[0].explanation,
                  superspace ? "x, y, z alone is used. Its superspace operations "
                               "(_space_group_symop_ssg_operation_algebraic) act in more than three dimensions and "
                               "are not read."
                             : "x, y, z alone is used.");
        EXPECT_EQ(f.m.AtomCount, 2);
    }
}

// The atom line is written from the row's values and reads back as them:
// name, coordinates, isotropic value and the comment of the occupancy and
// the calc flag. A further column that would not read back (a quoted text
// of words and commas, as Pauling File exports give, or "calc" where the
// calc flag is not) is left out of the line.
TEST(CifImport, FurtherColumnsThatWouldNotReadBackAreLeftOutOfTheAtomLine) {
    const std::vector<std::string> head = {
        "loop_", "_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x", "_atom_site_fract_y",
        "_atom_site_fract_z", "_atom_site_U_iso_or_equiv", "_atom_site_occupancy", "_atom_site_calc_flag",
        "_atom_site_Wyckoff_symbol", "_sm_site_symmetry", "_sm_atomic_environment_type"};
    const struct {
        const char* what;
        std::string row, line, comment;
    } cases[] = {
        {"a quoted text with a comma", "B1 B 0.3333 0.6667 0.5 0.01 1 d 2d '-6m2' 'tricapped trigonal prism, 3 B'",
         "B1 B 0.3333 0.6667 0.5 0.01 ? 1 d 2d -6m2", ""},
        {"a comma alone", "Mg1 Mg 0 0 0 0.01 0.5 d 1a 6/mmm 'single,atom'", "Mg1 Mg 0 0 0 0.01 ? 0.5 d 1a 6/mmm",
         "0.5 atom "},
        {"a tab and a quote", "Mg1 Mg 0 0 0 0.01 1 d 'a\tb' \"O'Brien\" x", "Mg1 Mg 0 0 0 0.01 ? 1 d x", ""},
        {"calc where the flag is not", "H1 H 0.1 0.2 0.3 0.05 1 d Calcd 6/mmm x", "H1 H 0.1 0.2 0.3 0.05 ? 1 d 6/mmm x",
         ""},
        {"calc beside the flag's", "H1 H 0.1 0.2 0.3 0.05 1 calc calcd 6/mmm x",
         "H1 H 0.1 0.2 0.3 0.05 ? 1 calc calcd 6/mmm x", "calc"},
        {"an empty value", "H1 H 0.1 0.2 0.3 0.05 1 d '' 6/mmm x", "H1 H 0.1 0.2 0.3 0.05 ? 1 d 6/mmm x", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> rows = withCellAndIdentity(head);
        rows.push_back(c.row);
        Fixture f;
        f.import(lines(rows), "pauling.cif");
        EXPECT_TRUE(f.messages.shown.empty()) << f.messages.shown[0].message;
        EXPECT_EQ(f.form.TextField10, c.line + "\r\n");
        ASSERT_EQ(f.m.AtomCount, 1);
        EXPECT_EQ(f.m.AtomComment(1), c.comment);
        EXPECT_EQ(f.m.AtomThermal(7, 1), 6.0f);
        EXPECT_EQ(f.m.AtomName(1), c.row.substr(0, c.row.find(' ')));
    }
}

// A value of a row given as a text field reads as its text: a label, a type
// symbol, a coordinate, a symmetry operation. No "?" stands for it.
TEST(CifImport, TextFieldsInRowsAreReadAsTheirText) {
    Fixture f;
    f.import(lines({"data_t", "_cell_length_a 5", "_cell_length_b 6", "_cell_length_c 7", "_cell_angle_alpha 90",
                    "_cell_angle_beta 90", "_cell_angle_gamma 90", "loop_", "_space_group_symop_operation_xyz", ";",
                    "x, y, z", ";", ";", "-x, -y, -z", ";", "loop_", "_atom_site_label", "_atom_site_type_symbol",
                    "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z", "_atom_site_U_iso_or_equiv",
                    ";", "C1", ";", "C 0.1 0.2 0.3 0.02", "O1", ";", "O", ";", "0.4", ";", "0.5", ";", "0.6 0.03"}),
             "text.cif");
    EXPECT_TRUE(f.messages.shown.empty()) << f.messages.shown[0].message;
    EXPECT_EQ(f.form.TextField9, "x, y, z\r\n-x, -y, -z\r\n");
    EXPECT_EQ(f.m.SymCount, 2);
    EXPECT_EQ(f.form.TextField10, "C1 C 0.1 0.2 0.3 0.02 ? 1\r\nO1 O 0.4 0.5 0.6 0.03 ? 1\r\n");
    ASSERT_EQ(f.m.AtomCount, 2);
    EXPECT_EQ(f.m.AtomName(1), "C1");
    EXPECT_EQ(f.m.AtomXYZ(2, 2), 0.5f);

    // A text field that is no operation is named by its text.
    Fixture named;
    named.import(lines(withCellAndIdentity({"loop_", "_space_group_symop_operation_xyz", ";", "x, y", ";",
                                           "loop_", "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y",
                                           "_atom_site_fract_z", "_atom_site_U_iso_or_equiv", "C1 0.1 0.2 0.3 0.02"})),
                 "ops.cif");
    ASSERT_FALSE(named.messages.shown.empty());
    EXPECT_EQ(named.messages.shown[0].message, "The file ops.cif lists symmetry rows that are not operations: \"x, y\".");
}

// The rows of a symmetry loop are dealt from its values by its columns,
// however they stand on the lines; an operation written with blanks and no
// quotes is one row, an id before it or after it in its own column.
TEST(CifImport, SymmetryRowsAreDealtFromTheLoopsValues) {
    const struct {
        const char* what;
        std::vector<std::string> loop;
        std::string form;
    } cases[] = {
        {"id and operation, one value a line",
         {"_space_group_symop_id", "_space_group_symop_operation_xyz", "1", "x,y,z", "2", "-x,-y,-z"},
         "x,y,z\r\n-x,-y,-z\r\n"},
        {"two rows on a line", {"_space_group_symop_id", "_space_group_symop_operation_xyz", "1 x,y,z 2 -x,-y,-z"},
         "x,y,z\r\n-x,-y,-z\r\n"},
        {"id, then an operation with blanks",
         {"_space_group_symop_id", "_space_group_symop_operation_xyz", "1 x, y, z", "2 -x, -y, -z"},
         "x, y, z\r\n-x, -y, -z\r\n"},
        {"an operation with blanks, then its id",
         {"_space_group_symop_operation_xyz", "_space_group_symop_id", "x, y, z 1", "-x, -y, -z 2"},
         "x, y, z\r\n-x, -y, -z\r\n"},
        {"an operation with blanks alone", {"_symmetry_equiv_pos_as_xyz", "x, y, z", "-x, -y, -z"},
         "x, y, z\r\n-x, -y, -z\r\n"},
        {"an id and an operation with blanks in a loop of one column",
         {"_symmetry_equiv_pos_as_xyz", "1 x, y, z", "2 -x, -y, -z"}, "x, y, z\r\n-x, -y, -z\r\n"},
        {"quoted with a tab", {"_symmetry_equiv_pos_as_xyz", "'x,\ty, z'", "'-x, -y,\t-z'"},
         "x, y, z\r\n-x, -y, -z\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> rows = {"_cell_length_a 10", "_cell_length_b 10", "_cell_length_c 10",
                                         "_cell_angle_alpha 90", "_cell_angle_beta 90", "_cell_angle_gamma 90",
                                         "loop_"};
        rows.insert(rows.end(), c.loop.begin(), c.loop.end());
        rows.insert(rows.end(), TwoSites.begin(), TwoSites.end());
        Fixture f;
        f.import(lines(rows));
        EXPECT_TRUE(f.messages.shown.empty()) << f.messages.shown[0].message;
        EXPECT_EQ(f.form.TextField9, c.form);
        EXPECT_EQ(f.m.SymCount, 2);
    }
}

// A row short of its id on a line of its own would take the next row's
// values, so that an operation is lost or two read as one: the line's
// operation is the row, and the rows are named.
TEST(CifImport, SymmetryRowsShortOfAValueAreReadByTheirLineAndNamed) {
    const struct {
        const char* what;
        std::vector<std::string> loop;
        std::string form, named;
    } cases[] = {
        {"the first rows without their id",
         {"x,y,z", "-x,-y,-z", "3 x,-y,z"},
         "x,y,z\r\n-x,-y,-z\r\nx,-y,z\r\n", "\"x,y,z\" (line 10) and \"-x,-y,-z\" (line 11)"},
        {"a row amid the others without its id",
         {"1 x,y,z", "-x,-y,-z", "3 -x,y,-z", "4 x,-y,z"},
         "x,y,z\r\n-x,-y,-z\r\n-x,y,-z\r\nx,-y,z\r\n", "\"-x,-y,-z\" (line 11)"},
        {"the last row without its id", {"1 x,y,z", "'-x, -y, -z'"}, "x,y,z\r\n-x, -y, -z\r\n",
         "\"-x, -y, -z\" (line 11)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> rows = {"_cell_length_a 10", "_cell_length_b 10", "_cell_length_c 10",
                                         "_cell_angle_alpha 90", "_cell_angle_beta 90", "_cell_angle_gamma 90",
                                         "loop_", "_space_group_symop_id", "_space_group_symop_operation_xyz"};
        rows.insert(rows.end(), c.loop.begin(), c.loop.end());
        rows.insert(rows.end(), TwoSites.begin(), TwoSites.end());
        Fixture f;
        f.import(lines(rows));
        EXPECT_EQ(f.form.TextField9, c.form);
        ASSERT_EQ(f.messages.shown.size(), 1u);
        EXPECT_EQ(f.messages.shown[0].message,
                  "The file test.cif lists symmetry rows short of a value: " + c.named + ".");
    }
}

// A value the program's lines cannot hold as itself (a label with a blank
// or a comma, a coordinate of two words or none) is refused naming it and
// its line: read from the line, the atom would take other values.
TEST(CifImport, AValueTheLineCannotHoldIsRefusedNamingIt) {
    const std::string name = "The Parameters window's atom line and the Thermal Parameters window's line hold each "
                             "value as one word: a label, type symbol or adp type holds no blank, tab or comma. "
                             "Nothing was imported.";
    const std::string number = "The Parameters window's atom line and the Thermal Parameters window's line hold "
                               "each value as one word: a number holds no blank or tab. Nothing was imported.";
    const struct {
        const char* what;
        std::string row;
        std::string message, explanation;
    } cases[] = {
        {"a label with a blank", "'C 1' C 0.1 0.2 0.3 0.02 Uiso 1", "line 26 gives _atom_site_label as \"C 1\"", name},
        {"a label with a comma", "C,1 C 0.1 0.2 0.3 0.02 Uiso 1", "line 26 gives _atom_site_label as \"C,1\"", name},
        {"a label of no character", "'' C 0.1 0.2 0.3 0.02 Uiso 1", "line 26 gives _atom_site_label as \"\"", name},
        {"a type symbol with a blank", "C1 'C 3' 0.1 0.2 0.3 0.02 Uiso 1",
         "line 26 gives _atom_site_type_symbol as \"C 3\"", name},
        {"an adp type with a blank", "C1 C 0.1 0.2 0.3 0.02 'U iso' 1", "line 26 gives _atom_site_adp_type as \"U iso\"",
         name},
        {"a coordinate of two words", "C1 C '0.1 0.9' 0.2 0.3 0.02 Uiso 1",
         "line 26 gives _atom_site_fract_x as \"0.1 0.9\"", number},
        {"a coordinate of none", "C1 C 0.1 '' 0.3 0.02 Uiso 1", "line 26 gives _atom_site_fract_y as \"\"", number},
        {"a coordinate of two lines", "C1 C 0.1 0.2\n;\n0.3\n0.4\n;\n0.02 Uiso 1",
         "line 27 gives _atom_site_fract_z as \"0.3 0.4\"", number},
        {"a U with a tab", "C1 C 0.1 0.2 0.3 '0.02\t3' Uiso 1",
         "line 26 gives _atom_site_U_iso_or_equiv as \"0.02\t3\"", number},
        {"an occupancy of two words", "C1 C 0.1 0.2 0.3 0.02 Uiso '1 2'", "line 26 gives _atom_site_occupancy as \"1 2\"",
         number},
        {"a Uij label with a blank", "C1 C 0.1 0.2 0.3 0.02 Uiso 1\nloop_ _atom_site_aniso_label _atom_site_aniso_U_11 "
                                     "_atom_site_aniso_U_22 _atom_site_aniso_U_33 _atom_site_aniso_U_12 "
                                     "_atom_site_aniso_U_13 _atom_site_aniso_U_23\n'C 1' 0.1 0.1 0.1 0 0 0",
         "line 28 gives _atom_site_aniso_label as \"C 1\"", name},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> rows = SmallCif;
        rows[24] = c.row;  // line 25, the first atom; the anisotropic loop of C1 follows
        rows.erase(rows.begin() + 25);
        rows.insert(rows.begin() + 24, "O1 O 0.4 0.5 0.6 0.05 Uiso 0.5");
        ExpectRefused(lines(rows), "The file damaged.cif could not be read: " + c.message + ".", c.explanation);
    }
    // A comma in a number goes to the window, which names it as a decimal
    // comma, and so does a label of "?", which names no atom.
    for (const std::string& row : {std::string("C1 C 0,1 0.2 0.3 0.02 Uiso 1"), std::string("? C 0.1 0.2 0.3 0.02 Uiso 1")}) {
        SCOPED_TRACE(row);
        std::vector<std::string> rows = SmallCif;
        rows[24] = row;
        Fixture f;
        f.import(lines(rows));
        ASSERT_EQ(f.messages.shown.size(), 1u);
        EXPECT_TRUE(f.messages.shown[0].message.starts_with("The file test.cif cannot be imported as it stands: "));
        EXPECT_NE(f.messages.shown[0].message.find(row), std::string::npos);
    }
}

// Two values where an item takes one number ("_cell_length_a 7.5 9.0") are
// refused naming the line; the words after a bare value stay a text's.
TEST(CifImport, SeveralValuesOnANumbersLineAreRefused) {
    const std::string why = "The item takes one number or name; a text of several words is quoted, so which value "
                            "is meant is not known. Nothing was imported.";
    const struct {
        const char* what;
        std::vector<std::string> rows;
        std::string message;
    } refused[] = {
        {"a cell length", {"_cell_length_a 7.5 9.0"}, "line 1 gives _cell_length_a several values, \"7.5 9.0\""},
        {"a cell angle on the line after its tag", {"_cell_angle_beta", "  101.5 90"},
         "line 2 gives _cell_angle_beta several values, \"101.5 90\""},
        {"a coordinate among one site's items",
         {"_atom_site_label C1", "_atom_site_fract_x 0.1 0.9", "_atom_site_fract_y 0.2", "_atom_site_fract_z 0.3",
          "_atom_site_U_iso_or_equiv 0.02"},
         "line 2 gives _atom_site_fract_x several values, \"0.1 0.9\""},
        {"a label among one site's items",
         {"_atom_site_label C1 C", "_atom_site_fract_x 0.1", "_atom_site_fract_y 0.2", "_atom_site_fract_z 0.3"},
         "line 1 gives _atom_site_label several values, \"C1 C\""},
        {"a value beside the loop of atom sites",
         {"_atom_site_U_iso_or_equiv 0.02 0.03", "loop_", "_atom_site_label", "_atom_site_fract_x",
          "_atom_site_fract_y", "_atom_site_fract_z", "C1 0.1 0.2 0.3"},
         "line 1 gives _atom_site_U_iso_or_equiv several values, \"0.02 0.03\""},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        ExpectRefused(lines(c.rows), "The file damaged.cif could not be read: " + c.message + ".", why);
    }
    // Texts keep their words: a title, a space group, an operation, a
    // site's words beside it.
    Fixture f;
    f.import(lines({"_chemical_formula_sum C2 H6 O", "_symmetry_space_group_name_H-M P 21/c",
                    "_symmetry_equiv_pos_as_xyz x, y, z", "_cell_length_a 7.5", "_atom_site_label C1",
                    "_atom_site_fract_x 0.1", "_atom_site_fract_y 0.2", "_atom_site_fract_z 0.3",
                    "_atom_site_U_iso_or_equiv 0.02", "_atom_site_details a carbon atom"}));
    EXPECT_EQ(f.m.StructureTitle, "C2 H6 O");
    EXPECT_EQ(f.m.SpaceGroupName, "P 21/c");
    EXPECT_EQ(f.form.TextField9, "x, y, z\r\n");
    EXPECT_EQ(f.m.CellParams(1), 7.5f);
    ASSERT_EQ(f.m.AtomCount, 1);
    EXPECT_EQ(f.m.AtomXYZ(1, 1), 0.1f);
}

// A tag given twice in one loop the import reads, or as two items of a site,
// is refused naming the line of the second: which column is meant is not
// known.
TEST(CifImport, ATagTwiceInOneLoopIsRefused) {
    const std::vector<std::string> site = {"loop_", "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y",
                                           "_atom_site_fract_z"};
    auto with = [](std::vector<std::string> rows, std::vector<std::string> more) {
        rows.insert(rows.end(), more.begin(), more.end());
        return rows;
    };
    const struct {
        const char* what;
        std::vector<std::string> rows;
        std::string tag;
        std::size_t line, first, loop;
    } cases[] = {
        {"atom sites", with(site, {"_atom_site_fract_x", "C1 0.1 0.2 0.3 0.4"}), "_atom_site_fract_x", 6, 3, 1},
        {"atom sites, in two spellings",
         with(site, {"_atom_site_U_iso_or_equiv", "_atom_site.u_iso_or_equiv", "C1 0.1 0.2 0.3 0.01 0.02"}),
         "_atom_site.u_iso_or_equiv", 7, 6, 1},
        {"a column the line does not use",
         with(site, {"_atom_site_calc_flag", "_atom_site_calc_flag", "C1 0.1 0.2 0.3 d calc"}), "_atom_site_calc_flag",
         7, 6, 1},
        {"anisotropic values",
         with(site, {"C1 0.1 0.2 0.3", "loop_", "_atom_site_aniso_label", "_atom_site_aniso_U_11",
                     "_atom_site_aniso_U_11", "_atom_site_aniso_U_22", "_atom_site_aniso_U_33",
                     "_atom_site_aniso_U_12", "_atom_site_aniso_U_13", "_atom_site_aniso_U_23",
                     "C1 0.1 0.2 0.1 0.1 0 0 0"}),
         "_atom_site_aniso_U_11", 10, 9, 7},
        {"symmetry operations",
         with({"loop_", "_space_group_symop_id", "_space_group_symop_operation_xyz", "_space_group_symop_id",
               "1 x,y,z 1"},
              with(site, {"C1 0.1 0.2 0.3"})),
         "_space_group_symop_id", 4, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectRefused(lines(c.rows),
                      "The file damaged.cif could not be read: line " + std::to_string(c.line) + " gives " + c.tag +
                          " again.",
                      "Line " + std::to_string(c.first) + " gives it already in the loop of line " +
                          std::to_string(c.loop) +
                          "; a tag stands once in a loop, so which column is meant is not known. Nothing was "
                          "imported.");
    }
    ExpectRefused(lines({"_atom_site_label C1", "_atom_site_fract_x 0.1", "_atom_site_fract_y 0.2",
                         "_atom_site_fract_z 0.3", "_atom_site_fract_x 0.4"}),
                  "The file damaged.cif could not be read: line 5 gives _atom_site_fract_x again.",
                  "Line 2 gives it already; a tag stands once in a data block, so which value is meant is not "
                  "known. Nothing was imported.");
}

// An isotropic value of 0 or below is drawn as the start-up sphere, as no
// value is: the atom is named with those that have none, unless a Uij row
// gives its displacement.
TEST(CifImport, AtomsWhoseDisplacementIsZeroOrBelowAreNamed) {
    const std::string explanation = " of 0.2 \xC3\x85, the start-up value. The import reads U from "
                                    "_atom_site_U_iso_or_equiv and B from _atom_site_B_iso_or_equiv.";
    const struct {
        const char* what;
        std::string column;
        std::vector<std::string> rows;
        std::string message;
    } cases[] = {
        {"a U of 0", "U", {"C1 C 0.1 0.2 0.3 0.00000 Uiso 1", "O1 O 0.4 0.5 0.6 0.02 Uiso 1"},
         "The file z.cif gives no displacement value above 0 for C1."},
        {"a B of 0 beside one of none", "B", {"C1 C 0.1 0.2 0.3 0 Biso 1", "O1 O 0.4 0.5 0.6 ? Biso 1"},
         "The file z.cif gives no displacement value above 0 for 2 atoms: C1 and O1."},
        {"a U below 0", "U", {"C1 C 0.1 0.2 0.3 -0.01 Uiso 1", "O1 O 0.4 0.5 0.6 0.02 Uiso 1"},
         "The file z.cif gives no displacement value above 0 for C1."},
        {"a U too small for a 32-bit real", "U", {"C1 C 0.1 0.2 0.3 1e-50 Uiso 1", "O1 O 0.4 0.5 0.6 0.02 Uiso 1"},
         "The file z.cif gives no displacement value above 0 for C1."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.import(lines(atomSiteLoop(c.column, c.rows)), "z.cif");
        ASSERT_EQ(f.messages.shown.size(), 1u);
        EXPECT_EQ(f.messages.shown[0].message, c.message);
        EXPECT_EQ(f.messages.shown[0].explanation.substr(f.messages.shown[0].explanation.find(" of 0.2")), explanation);
        ExpectSphere(f.m, 1, 0.2f);
    }
    // A Uij row gives the atom its displacement.
    std::vector<std::string> rows = atomSiteLoop("U", {"C1 C 0.1 0.2 0.3 0 Uani 1"});
    rows.insert(rows.end(), {"loop_", "_atom_site_aniso_label", "_atom_site_aniso_U_11", "_atom_site_aniso_U_22",
                             "_atom_site_aniso_U_33", "_atom_site_aniso_U_12", "_atom_site_aniso_U_13",
                             "_atom_site_aniso_U_23", "C1 0.01 0.02 0.03 0 0 0"});
    Fixture f;
    f.import(lines(rows), "z.cif");
    EXPECT_TRUE(f.messages.shown.empty());
}

// Labels compare as the Thermal Parameters window matches names, letter case
// aside in Latin-1 too: two Uij rows of "\u00E91" are two sets of values
// for the one atom "\u00C91".
TEST(CifImport, LabelsOfUijRowsCompareAsTheThermalWindowMatchesNames) {
    std::vector<std::string> rows = atomSiteLoop("U", {"\u00C91 C 0.1 0.2 0.3 0.02 Uani 1"});
    rows.insert(rows.end(), {"loop_", "_atom_site_aniso_label", "_atom_site_aniso_U_11", "_atom_site_aniso_U_22",
                             "_atom_site_aniso_U_33", "_atom_site_aniso_U_12", "_atom_site_aniso_U_13",
                             "_atom_site_aniso_U_23", "\u00E91 0.01 0.02 0.03 0 0 0", "\u00E91 0.02 0.02 0.03 0 0 0"});
    ExpectRefused(lines(rows),
                  "The file damaged.cif could not be read: line 31 gives anisotropic values of \u00E91 again.",
                  "Line 30 gives them already, and one atom bears the label, so which values are meant is not known. "
                  "Nothing was imported.");
}

}  // namespace
}  // namespace ovalyx
