// A journal's CIF, its structure block followed by the publication block
// data_global, imported from the menu as a user does: the structure comes
// in with no question about the publication block and no message, also
// where the structure ends with the "#===END" trailer.
#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "app/Menu.h"
#include "support/FixtureStructure.h"

using namespace ovalyx;
using test::EditorApp;
using test::Text;

TEST(JournalCifImport, ThePublicationBlockAsksNothing) {
    for (const char* trailer : {"", "#===END\n"}) {
        SCOPED_TRACE(trailer);
        const std::string journalCif =
            "data_I\n"
            "_chemical_formula_sum 'C O'\n"
            "_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n"
            "_cell_angle_alpha 90\n_cell_angle_beta 95\n_cell_angle_gamma 90\n"
            "loop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\n'-x, -y, -z'\n\n"
            "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
            "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n"
            "C1 C 0.1 0.2 0.3 0.02\n"
            "O1 O 0.4 0.5 0.6 0.03\n"
            "\n" +
            std::string(trailer) +
            "data_global\n"
            "_journal_name_full 'Acta Crystallographica Section E'\n"
            "_journal_year 2001\n"
            "_publ_contact_author_address\n"
            ";\nDepartment of Chemistry\n;\n";
        QTemporaryDir dir;
        const QString cif = test::WriteTestFile(dir, "journal.cif", journalCif);
        EditorApp t;
        Model& m = t.m();
        test::BuildFixtureStructure(m);
        t.messages.shown.clear();
        t.messages.answers = {3};  // "Yes", were the question asked
        t.openAnswers = {cif};
        t.app->MenuInstance().item("ParametersImportCIF")->trigger();
        QPointer<WindowParam> w = t.param();
        ASSERT_NE(w, nullptr);

        EXPECT_TRUE(t.messages.shown.empty()) << t.messages.shown[0].message;
        EXPECT_EQ(t.messages.answers.size(), 1u);
        EXPECT_EQ(m.CurrentFileName, "journal.cif");
        ASSERT_EQ(m.AtomCount, 2);
        EXPECT_EQ(m.AtomName(2), "O1");
        EXPECT_EQ(m.SymCount, 2);
        EXPECT_EQ(m.CellParams(8), 95.0f);
        EXPECT_EQ(Text(w->TextField1), "C O");
        EXPECT_EQ(Text(w->TextField3), "5");
        EXPECT_EQ(w->ListBox2->count(), 2);
    }
}
