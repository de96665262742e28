// A file written by an older program in Latin-1 keeps its characters from
// Load or Import CIF through every window that shows its text to Save,
// which writes them as UTF-8; two names stay two.
#include <QTemporaryDir>
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppTestSupport.h"
#include "files/StructureFileWriter.h"
#include "program/ProgramDriving.h"

using namespace ovalyx;

using test::Choose;
using test::Click;
using test::Save;
using test::Shown;
using test::Start;
using test::Tool;
using test::WriteFile;

namespace {

// In UTF-8 a Latin-1 byte from C0 to FF becomes C3 followed by the byte less hex 40, so the
// title's E9 is expected back as C3 A9, and the names' C7 and C5 as C3 87 and C3 85.
const std::string Utf8Title = "Struktur\xC3\xA9";
// The literal is split because a hex escape takes in all hex digits after it: in one piece the 1
// would join the 87.
const std::string Utf8C = "\xC3\x87" "1";
const std::string Utf8A = "\xC3\x85" "1";

// The two atom names differ in their first byte alone, so a reader that put one substitute
// character for both bytes would make them equal. The first atom's comment holds the no-break
// space A0, split from "cage" because c is a hex digit too.
const std::string Latin1Structure =
    "Struktur\xE9\r\n"
    "Cell parameters\r\n"
    "10, 10, 10, 90, 90, 90\r\n"
    "Symmetry matrices for space group P 1\r\n"
    ".0000  1x  0y  0z ,.0000  0x  1y  0z ,.0000  0x  0y  1z \r\n"
    "Atom coordinates (x,y,z,name)\r\n"
    "    \xC7" "1,  0.00000,  0.00000,  0.00000, ,in\xA0" "cage\r\n"
    "    \xC5" "1,  0.50000,  0.50000,  0.50000\r\n"
    "Thermal parameters (11 22 33 12 13 23 ) and type\r\n"
    " 0.01000,  0.01000,  0.01000,  0.00000,  0.00000,  0.00000, 9\r\n"
    " 0.01200,  0.01200,  0.01200,  0.00000,  0.00000,  0.00000, 9\r\n"
    "Origin and rotation matrix\r\n"
    " 0.00000,  0.00000,  0.00000\r\n"
    " 0.10000000,  0.00000000,  0.00000000\r\n"
    " 0.00000000,  0.10000000,  0.00000000\r\n"
    " 0.00000000,  0.00000000,  0.10000000\r\n"
    "2 atoms selected\r\n"
    "00155501, 00255501\r\n"
    "Atom color and kind\r\n"
    "12, 24\r\n"
    "1 bond types\r\n"
    "1, 2, 1, 2, 3.0000, 2.0000, .0400, 5, 1\r\n"
    "Scale factors (ellipsoid, overall, hydrogen, print, line, stereo)\r\n"
    "1.538, .850, 1.000, 4.0, 1., 1\r\n";

// The anisotropic loop names the second atom alone. Its row reaches that atom if the name is
// converted alike in both loops and still differs from the first atom's.
const std::string Latin1Cif =
    "data_old\n_chemical_formula_sum 'Struktur\xE9'\n"
    "_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n"
    "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
    "_symmetry_equiv_pos_as_xyz 'x, y, z'\n"
    "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
    "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n"
    "\xC7" "1 C 0.1 0.2 0.3 0.02\n"
    "\xC5" "1 C 0.4 0.5 0.6 0.03\n"
    "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n"
    "_atom_site_aniso_U_33\n_atom_site_aniso_U_12\n_atom_site_aniso_U_13\n_atom_site_aniso_U_23\n"
    "\xC5" "1 0.02 0.03 0.04 0.001 0.002 0.003\n";

// The messages shown so far; a last empty one stands for none.
std::vector<std::string> Said(const test::TestApp& t) {
    std::vector<std::string> said;
    for (const auto& shown : t.messages.shown) said.push_back(shown.message);
    // The result has at least one element, so a test may call back() on it even when no message
    // was shown.
    return said.empty() ? std::vector<std::string>{""} : said;
}

// Opens each window that shows the structure's text and closes it with its
// Close button, as a user looks and changes nothing.
void LookThroughTheWindows(test::TestApp& t) {
    // A failed ASSERT ends this helper alone; the calling test goes on with its own checks.
    Click(&t.main(), "PushButtonParameters");
    QWidget* param = Tool(t, ToolWindow::Param);
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(Shown(param, "TextField1"), Utf8Title);
    // The comma shows that the name ends there, with nothing added behind its last character.
    EXPECT_NE(Shown(param, "TextField10").find(Utf8C + ","), std::string::npos);
    EXPECT_NE(Shown(param, "TextField10").find(Utf8A + ","), std::string::npos);
    // Close interprets the form, so the text makes the whole trip from model to widget and back,
    // and a character lost on the way would show in the model afterwards.
    Click(param, "PushButton2");
    EXPECT_FALSE(t.m().WindowParamOpen);

    Choose(t, "ParametersThermal");
    QWidget* thermal = Tool(t, ToolWindow::Thermal);
    ASSERT_NE(thermal, nullptr);
    EXPECT_NE(Shown(thermal, "TextField1").find(Utf8A), std::string::npos);
    Click(thermal, "PushButton2");
    EXPECT_FALSE(t.m().WindowThermalOpen);

    // No text is checked in these two windows. Whatever closing them changed would show when the
    // saved file is compared with the text composed before.
    Click(&t.main(), "PushButtonKind");
    Click(Tool(t, ToolWindow::Kind), "PushButton2");
    Click(&t.main(), "PushButtonBond");
    Click(Tool(t, ToolWindow::Bond), "PushButton1");
}

}  // namespace

TEST(EightBitFile, ALatin1StructureFileKeepsItsCharactersThroughTheWindowsAndSavesAsUtf8) {
    QTemporaryDir dir;
    test::TestApp t;
    Start(t);
    // The answer is queued before the click, because the click itself asks for the file.
    t.openAnswers = {WriteFile(dir, "old.zel", Latin1Structure)};
    Click(&t.main(), "PushButtonLoad");
    EXPECT_EQ(Said(t), std::vector<std::string>{"The file old.zel is not UTF-8 text: it was read as Latin-1."});
    // Composed before a window is opened, so the comparison after Save shows what the windows and
    // the saving did, apart from what loading did.
    const std::string loaded = ComposeStructureFile(t.m());
    const std::vector<std::string> rows = test::Rows(t.main().report());
    EXPECT_NE(std::find_if(rows.begin(), rows.end(),
                           [](const std::string& row) { return row.find(Utf8C) != std::string::npos; }),
              rows.end());

    LookThroughTheWindows(t);

    EXPECT_EQ(t.m().StructureTitle, Utf8Title);
    EXPECT_EQ(t.m().AtomName(1), Utf8C);
    EXPECT_EQ(t.m().AtomName(2), Utf8A);
    const std::string file = Save(t, dir, "saved.zel");
    EXPECT_EQ(file, loaded);
    EXPECT_TRUE(file.starts_with(Utf8Title + "\r\n"));
    EXPECT_NE(file.find("    " + Utf8C + ","), std::string::npos);
    EXPECT_NE(file.find("    " + Utf8A + ","), std::string::npos);
    EXPECT_EQ(t.m().AtomComment(1), "in\u00A0cage");  // a no-break space is no blank
    // Still the one message from loading: neither the windows nor Save added another.
    EXPECT_EQ(t.messages.shown.size(), 1u);
}

TEST(EightBitFile, ALatin1CifKeepsItsCharactersThroughTheWindowsAndSavesAsUtf8) {
    QTemporaryDir dir;
    test::TestApp t;
    Start(t);
    test::ImportCif(t, WriteFile(dir, "old.cif", Latin1Cif));
    EXPECT_EQ(Said(t).back(), "The file old.cif is not UTF-8 text: it was read as Latin-1.");
    // The import leaves the Parameters window open with its form filled; closing it interprets the
    // form.
    Click(Tool(t, ToolWindow::Param), "PushButton2");
    // The anisotropic row is applied to its atom by name.
    Choose(t, "ParametersThermal");
    Click(Tool(t, ToolWindow::Thermal), "PushButton2");
    // Component 3 of atom 2 is the third value of the anisotropic row, 0.04, while the atom's
    // isotropic value in the file was 0.03.
    EXPECT_EQ(t.m().AtomThermal(3, 2), 0.04f);
    // Taken after both windows were closed once, so that looking through them a second time must
    // change nothing.
    const std::string imported = ComposeStructureFile(t.m());
    const std::size_t messages = t.messages.shown.size();

    LookThroughTheWindows(t);

    EXPECT_EQ(t.m().AtomName(1), Utf8C);
    EXPECT_EQ(t.m().AtomName(2), Utf8A);
    const std::string file = Save(t, dir, "saved.zel");
    EXPECT_EQ(file, imported);
    EXPECT_TRUE(file.starts_with(Utf8Title + "\r\n"));
    EXPECT_EQ(t.messages.shown.size(), messages);
}
