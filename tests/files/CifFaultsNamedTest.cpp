// Faults a CIF reader could pass over without a word, named at the line
// where they stand: a data_name amid a loop, global_, a quote never closed
// on its item's line, a text field never closed after a stray value, a
// byte-order mark amid the file.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "files/CifImport.h"
#include "support/Recorders.h"

namespace ovalyx {
namespace {

// The cell, one operation and a loop of two atoms (lines 1 to 16); `after`
// replaces the second atom's row.
std::string structure(const std::string& secondRow, const std::string& after = {}) {
    return "data_t\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n_cell_angle_alpha 90\n"
           "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_equiv_pos_as_xyz 'x,y,z'\n"
           "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
           "_atom_site_U_iso_or_equiv\nC1 0.1 0.2 0.3 0.02\n" +
           secondRow + "\n" + after;
}

const std::string UijLoop =
    "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n_atom_site_aniso_U_33\n"
    "_atom_site_aniso_U_12\n_atom_site_aniso_U_13\n_atom_site_aniso_U_23\nC1 .01 .01 .01 0 0 0\n";

TEST(CifFaultsNamed, ImportRefusesNamingTheLine) {
    const struct {
        const char* what;
        std::string text, message;
    } cases[] = {
        {"an atom labelled data_x, Uij rows after it", structure("data_x 0.2 0.3 0.4 0.02", UijLoop),
         "line 16 begins the data block \"data_x\" amid the values of the loop of line 9"},
        {"data_x within a row", structure("C2 0.2 data_x 0.4 0.02\nC3 0.2 0.3 0.4 0.02"),
         "line 16 begins the data block \"data_x\" amid the values of the loop of line 9"},
        {"a cell value after global_", structure("C2 0.2 0.3 0.4 0.02", "global_\n_cell_length_b 9\n"),
         "line 17 begins a global block (global_)"},
        {"an item's quote never closed",
         "data_t\n_chemical_name_common 'abc\nY0.3 def\n_cell_length_a 5\nloop_\n_atom_site_label\n"
         "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\nC1 0.1 0.2 0.3\n",
         "the quote that opens on line 2 is never closed"},
        {"a stray value, then a text field never closed",
         "data_t\nstray\n;\nloop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n"
         "_atom_site_fract_z\nC1 0.1 0.2 0.3\n",
         "the text field that opens on line 3 is never closed"},
        {"a second file's byte-order mark",
         structure("C2 0.2 0.3 0.4 0.02", "\xEF\xBB\xBF" "data_two\n_cell_length_a 8\n"),
         "line 17 holds a byte-order mark"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = std::make_unique<Model>();
        m->resetToStartup();
        test::RecordingMessages messages;
        m->Messages = &messages;
        ParamForm form;
        std::istringstream in(c.text);
        EXPECT_FALSE(ImportCif(*m, form, in, "f.cif"));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].message, "The file f.cif could not be read: " + c.message + ".");
        EXPECT_EQ(m->AtomCount, 0);
    }

    // The same structure without the faults imports both atoms.
    auto m = std::make_unique<Model>();
    m->resetToStartup();
    test::RecordingMessages messages;
    m->Messages = &messages;
    ParamForm form;
    std::istringstream in(structure("'data_x' 0.2 0.3 0.4 0.02", UijLoop));
    EXPECT_TRUE(ImportCif(*m, form, in, "f.cif"));
    EXPECT_TRUE(messages.shown.empty());
    ASSERT_EQ(m->AtomCount, 2);
    EXPECT_EQ(m->AtomName(2), "data_x");
}

}  // namespace
}  // namespace ovalyx
