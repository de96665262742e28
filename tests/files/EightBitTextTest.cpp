// A file written by an older program in an 8-bit encoding is read as
// Latin-1, once for the whole file, and says so; the structure holds UTF-8.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "StructureFileTestSupport.h"
#include "core/Text.h"
#include "editors/logic/ThermalForm.h"
#include "editors/logic/ThermalOpening.h"
#include "files/CifImport.h"
#include "files/StructureFileReader.h"
#include "files/StructureFileWriter.h"
#include "support/Recorders.h"

using namespace ovalyx;
using namespace ovalyx::test;

namespace {

// The example file with a title and atom names in the given bytes.
std::string StructureText(const std::string& title, const std::string& first, const std::string& second) {
    std::vector<std::string> lines = ExampleLines();
    lines[0] = title;
    lines[6] = "    " + first + ",  0.00000,  0.00000,  0.00000";
    lines[7] = "    " + second + ",  0.50000,  0.50000,  0.50000";
    return JoinLines(lines);
}

const std::string Latin1Title = "Struktur\xE9";
const std::string Latin1C = "\xC7" "1";
const std::string Latin1A = "\xC5" "1";
const std::string Utf8Title = "Struktur\xC3\xA9";
const std::string Utf8C = "\xC3\x87" "1";
const std::string Utf8A = "\xC3\x85" "1";

std::string Cif(const std::string& title, const std::string& first, const std::string& second) {
    return "data_old\n_chemical_formula_sum '" + title +
           "'\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n"
           "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
           "_symmetry_equiv_pos_as_xyz 'x, y, z'\n"
           "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
           "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n" +
           first + " C 0.1 0.2 0.3 0.02\n" + second + " C 0.4 0.5 0.6 0.03\n"
           "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n"
           "_atom_site_aniso_U_33\n_atom_site_aniso_U_12\n_atom_site_aniso_U_13\n_atom_site_aniso_U_23\n" +
           second + " 0.02 0.03 0.04 0.001 0.002 0.003\n";
}

struct Fixture {
    std::unique_ptr<Model> model = FreshModel();
    Model& m = *model;
    RecordingMessages messages;
    ParamForm form;
    Fixture() { m.Messages = &messages; }

    bool load(const std::string& text, const std::string& name) { return LoadStructureText(m, text, name); }
    bool import(const std::string& text, const std::string& name) {
        std::istringstream in(text);
        return ImportCif(m, form, in, name);
    }
    std::vector<std::string> said() const {
        std::vector<std::string> out;
        for (const RecordedMessage& r : messages.shown) out.push_back(r.message);
        return out;
    }
};

const std::string Latin1Message(const std::string& name) {
    return "The file " + name + " is not UTF-8 text: it was read as Latin-1.";
}

}  // namespace

TEST(EightBitText, ALatin1StructureFileLoadsAsTheSameCharactersAndSaysSo) {
    Fixture latin;
    ASSERT_TRUE(latin.load(StructureText(Latin1Title, Latin1C, Latin1A), "old.zel"));
    EXPECT_EQ(latin.m.StructureTitle, Utf8Title);
    EXPECT_EQ(latin.m.AtomName(1), Utf8C);
    EXPECT_EQ(latin.m.AtomName(2), Utf8A);
    ASSERT_EQ(latin.messages.shown.size(), 1u);
    EXPECT_EQ(latin.messages.shown[0].message, Latin1Message("old.zel"));
    EXPECT_NE(latin.messages.shown[0].explanation.find("Save writes the text as UTF-8"), std::string::npos);

    // The same file in UTF-8 loads the same structure and says nothing; so
    // does a byte-order mark before the Latin-1 text, which is not a letter
    // of the title.
    const std::string utf8 = StructureText(Utf8Title, Utf8C, Utf8A);
    for (const std::string& text : {utf8, "\xEF\xBB\xBF" + utf8, "\xEF\xBB\xBF" + StructureText(Latin1Title, Latin1C, Latin1A)}) {
        Fixture other;
        ASSERT_TRUE(other.load(text, "old.zel"));
        EXPECT_EQ(ComposeStructureFile(other.m), ComposeStructureFile(latin.m));
        EXPECT_EQ(other.messages.shown.size(), text.find('\xE9') == std::string::npos ? 0u : 1u);
    }
}

TEST(EightBitText, ALatin1CifImportsAsTheSameCharactersAndSaysSoLast) {
    Fixture latin;
    ASSERT_TRUE(latin.import(Cif(Latin1Title, Latin1C, Latin1A), "old.cif"));
    EXPECT_EQ(latin.m.StructureTitle, Utf8Title);
    EXPECT_EQ(latin.m.AtomName(1), Utf8C);
    EXPECT_EQ(latin.m.AtomName(2), Utf8A);
    ASSERT_FALSE(latin.messages.shown.empty());
    EXPECT_EQ(latin.said().back(), Latin1Message("old.cif"));

    Fixture utf8;
    ASSERT_TRUE(utf8.import(Cif(Utf8Title, Utf8C, Utf8A), "old.cif"));
    EXPECT_EQ(ComposeStructureFile(utf8.m), ComposeStructureFile(latin.m));
    EXPECT_EQ(utf8.m.CifAnisoText, latin.m.CifAnisoText);
    std::vector<std::string> without = latin.said();
    without.pop_back();
    EXPECT_EQ(utf8.said(), without);

    // The anisotropic row finds its atom by the same name.
    ThermalForm thermal;
    FillThermalFormForOpening(latin.m, thermal);
    ASSERT_TRUE(InterpretThermalForm(latin.m, thermal));
    EXPECT_EQ(latin.m.AtomThermal(3, 2), 0.04f);

    // A form that cannot be read as it stands waits with the converted text.
    Fixture damaged;
    std::string cif = Cif(Latin1Title, Latin1C, Latin1A);
    cif.replace(cif.find(" C 0.4"), 6, " C ?");
    ASSERT_TRUE(damaged.import(cif, "old.cif"));
    EXPECT_TRUE(IsValidUtf8(damaged.form.TextField10));
    EXPECT_NE(damaged.form.TextField10.find(Utf8A + " C ? 0.5"), std::string::npos);
    EXPECT_EQ(damaged.form.TextField1, Utf8Title);
    EXPECT_EQ(damaged.said().back(), Latin1Message("old.cif"));
}

// A file refused for another reason was not read: it gets its refusal alone.
TEST(EightBitText, ARefusedFileIsNotSaidToHaveBeenReadAsLatin1) {
    std::string outOfStep = StructureText(Latin1Title, Latin1C, Latin1A);
    outOfStep.replace(outOfStep.find("Thermal"), 7, "Therma7");  // no thermal header
    const struct {
        const char* what;
        bool cif;
        std::string text;
        std::string refusal;  // the message, or how it begins
    } cases[] = {
        {"not a structure file", false, "Struktur\xE9\r\nZelle\r\n",
         "The file does not appear to be a suitable format.\r\nTry using the Parameters command instead."},
        {"sections out of step", false, outOfStep, "The file old was not loaded: its line "},
        {"a NUL byte", true, Cif(Latin1Title, Latin1C, Latin1A) + std::string(1, '\0'),
         "The file old could not be read: it is not a text file."},
        {"no structure", true, "data_x\n# Struktur\xE9\n", "The file old holds no structure."},
    };
    for (const auto& c : cases) {
        Fixture f;
        EXPECT_FALSE(c.cif ? f.import(c.text, "old") : f.load(c.text, "old")) << c.what;
        const std::vector<std::string> said = f.said();
        EXPECT_EQ(said.size(), 1u) << c.what;
        EXPECT_TRUE(!said.empty() && said.back().starts_with(c.refusal)) << c.what;
        EXPECT_EQ(f.m.AtomCount, 0) << c.what;
    }
}

// One stray byte does not turn a UTF-8 file into Latin-1: its UTF-8 names
// stay as they are, only the stray byte is read as a Latin-1 character, and
// one message names the line of the first such byte.
TEST(EightBitText, AStrayByteInUtf8TextIsTheOnlyOneReadAsLatin1) {
    const std::string title = "Struktur\xE9";  // the stray byte
    const std::string message =
        "The file mixed is not all UTF-8 text: the bytes that are not, the first on line 1, were read as Latin-1.";
    Fixture load;
    ASSERT_TRUE(load.load(StructureText(title, Utf8C, Utf8A), "mixed"));
    EXPECT_EQ(load.m.StructureTitle, Utf8Title);
    EXPECT_EQ(load.m.AtomName(1), Utf8C);
    EXPECT_EQ(load.m.AtomName(2), Utf8A);
    EXPECT_EQ(load.said(), std::vector<std::string>{message});
    EXPECT_NE(load.messages.shown[0].explanation.find("Save writes the text as UTF-8"), std::string::npos);

    Fixture import;
    ASSERT_TRUE(import.import(Cif(title, Utf8C, Utf8A), "mixed"));
    EXPECT_EQ(import.m.StructureTitle, Utf8Title);
    EXPECT_EQ(import.m.AtomName(1), Utf8C);
    EXPECT_EQ(import.m.AtomName(2), Utf8A);
    ASSERT_FALSE(import.said().empty());
    EXPECT_EQ(import.said().back(), "The file mixed is not all UTF-8 text: the bytes that are not, the first on line "
                                    "2, were read as Latin-1.");

    // The line named is the first stray byte's, whatever line ends it has.
    Fixture later;
    std::string text = StructureText(Utf8Title, Utf8C, "\xC5" "1");
    ASSERT_TRUE(later.load(text, "mixed"));
    EXPECT_EQ(later.m.AtomName(1), Utf8C);
    EXPECT_EQ(later.m.AtomName(2), Utf8A);
    EXPECT_EQ(later.said(), std::vector<std::string>{"The file mixed is not all UTF-8 text: the bytes that are not, "
                                                     "the first on line 8, were read as Latin-1."});
    Fixture lineFeeds;
    ASSERT_TRUE(lineFeeds.import(Cif(Utf8Title, Utf8C, "\xC5" "1"), "mixed"));
    EXPECT_EQ(lineFeeds.said().back(),
              "The file mixed is not all UTF-8 text: the bytes that are not, the first on line 18, were read as "
              "Latin-1.");
}
