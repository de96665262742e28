// A CIF whose text cannot be read, imported through the Parameters window
// as a user does: the structure shown before stays on screen, the window
// holds the file's text with the row to mend named, Load afterwards asks
// nothing more, and the mended text imports the file.
#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "app/Menu.h"
#include "files/StructureFileWriter.h"
#include "support/FixtureStructure.h"
#include "support/ModelComparison.h"

using namespace ovalyx;
using test::EditorApp;
using test::Text;

namespace {

const std::string DamagedCif =
    "data_damaged\n"
    "_chemical_formula_sum 'C O'\n"
    "_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n"
    "_cell_angle_alpha 90\n_cell_angle_beta 95\n_cell_angle_gamma 90\n"
    "loop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\n'-x, -y, -z'\n\n"
    "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
    "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n_atom_site_adp_type\n_atom_site_occupancy\n"
    "C1 C 0.1 0.2 0.3 0.02 Uiso 1\n"
    "O1 O 0.4 ? 0.6 0.03 Uiso 1\n";

void Click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }

}  // namespace

TEST(DamagedCifImport, TheStructureStaysAndTheWindowHoldsTheTextToMend) {
    QTemporaryDir dir;
    const QString cif = test::WriteTestFile(dir, "damaged.cif", DamagedCif);
    EditorApp t;
    Model& m = t.m();
    test::BuildFixtureStructure(m);
    m.CurrentFileName = "ring.zel";
    const QString ring = dir.filePath("ring.zel");
    ASSERT_TRUE(SaveStructureFile(m, ring.toStdString()));
    m.CurrentFileName = "ring.zel";
    const Model before = m;

    t.main().PushButtonParameters->click();
    QPointer<WindowParam> w = t.param();
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    t.messages.shown.clear();
    t.openAnswers = {cif};
    Click(w->PushButton4);

    EXPECT_EQ(test::ModelDifferences(before, m), std::vector<std::string>{});
    ASSERT_EQ(t.messages.shown.size(), 1u);
    EXPECT_EQ(t.messages.shown[0].message,
              "The file damaged.cif cannot be imported as it stands: the atom line \"O1 O 0.4 ? 0.6 0.03 Uiso 1\" "
              "takes a name and three fractional coordinates from -1000 to 1000, such as C1, 0.25, 0.5, 0.125, or "
              "is a CIF atom row.");
    EXPECT_NE(t.messages.shown[0].explanation.find("in the Parameters window to be mended"), std::string::npos);
    EXPECT_EQ(Text(w->TextField10), "C1 C 0.1 0.2 0.3 0.02 Uiso 1\nO1 O 0.4 ? 0.6 0.03 Uiso 1\n");
    EXPECT_EQ(Text(w->TextField1), "C O");
    EXPECT_EQ(Text(w->TextField7), "95");
    // The echo lists still show the structure held.
    EXPECT_EQ(w->ListBox2->count(), static_cast<int>(test::FixtureAtoms));

    // Load closes the window from code: its unreadable text is not
    // interpreted and nothing is said; the file loads.
    t.messages.shown.clear();
    t.openAnswers = {ring};
    Click(t.main().PushButtonLoad);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.isNull() || !w->isVisible());
    EXPECT_FALSE(m.WindowParamOpen);
    EXPECT_TRUE(t.messages.shown.empty()) << t.messages.shown[0].message;
    EXPECT_EQ(m.AtomCount, test::FixtureAtoms);
    EXPECT_EQ(m.CurrentFileName, "ring.zel");
}

TEST(DamagedCifImport, TheMendedTextImportsTheFile) {
    QTemporaryDir dir;
    const QString cif = test::WriteTestFile(dir, "damaged.cif", DamagedCif);
    EditorApp t;
    Model& m = t.m();
    test::BuildFixtureStructure(m);
    m.CurrentFileName = "ring.zel";
    const Model before = m;

    t.openAnswers = {cif};
    t.app->MenuInstance().item("ParametersImportCIF")->trigger();
    QPointer<WindowParam> w = t.param();
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    EXPECT_EQ(test::ModelDifferences(before, m), std::vector<std::string>{});

    // The user's close keeps the window while the row cannot be read.
    t.messages.shown.clear();
    Click(w->PushButton2);
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(m.WindowParamOpen);
    ASSERT_EQ(t.messages.shown.size(), 1u);
    EXPECT_NE(t.messages.shown[0].message.find("\"O1 O 0.4 ? 0.6 0.03 Uiso 1\""), std::string::npos);
    EXPECT_EQ(test::ModelDifferences(before, m), std::vector<std::string>{});

    // The "?" mended by typing over it, then Interpret.
    QPlainTextEdit* atoms = w->TextField10;
    atoms->setFocus();
    QTest::keyClick(atoms, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(atoms, Qt::Key_Up);
    QTest::keyClick(atoms, Qt::Key_Home);
    for (int i = 0; i < 9; ++i) QTest::keyClick(atoms, Qt::Key_Right);
    QTest::keyClick(atoms, Qt::Key_Delete);
    QTest::keyClicks(atoms, QStringLiteral("0.5"));
    ASSERT_EQ(Text(atoms), "C1 C 0.1 0.2 0.3 0.02 Uiso 1\nO1 O 0.4 0.5 0.6 0.03 Uiso 1\n");
    t.messages.shown.clear();
    Click(w->PushButton1);
    EXPECT_TRUE(t.messages.shown.empty());
    EXPECT_EQ(m.CurrentFileName, "damaged.cif");
    ASSERT_EQ(m.AtomCount, 2);
    EXPECT_EQ(m.AtomXYZ(2, 2), 0.5f);
    EXPECT_EQ(m.SymCount, 2);
    EXPECT_EQ(m.ListCount, 0);
    EXPECT_EQ(m.BondInstrCount, 0);
    EXPECT_EQ(m.StructureTitle, "C O");
    EXPECT_EQ(w->ListBox2->count(), 2);

    // Imported once: a later Interpret keeps what was made of the atoms since.
    m.ListCount = 1;
    Click(w->PushButton1);
    EXPECT_EQ(m.ListCount, 1);
}

// A file refused after the several-structures question has shown its first
// structure in the window: the window shows again what it showed before.
TEST(DamagedCifImport, ARefusalAfterTheQuestionShowsTheFormAsBefore) {
    QTemporaryDir dir;
    std::string text = DamagedCif;
    text.replace(text.find("O1 O 0.4 ? 0.6"), 14, "O1 O 0.4 0.5 0.6");
    text +=
        "#===END\nloop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
        "N1 0.5 0.5 0.5\n_publ_section_abstract\n;\nThe second structure\n";
    const QString cif = test::WriteTestFile(dir, "two.cif", text);
    EditorApp t;
    Model& m = t.m();
    test::BuildFixtureStructure(m);
    m.CurrentFileName = "ring.zel";
    const Model before = m;

    t.main().PushButtonParameters->click();
    QPointer<WindowParam> w = t.param();
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    auto shown = [&] {
        std::vector<std::string> texts;
        for (QLineEdit* field : {w->TextField1, w->TextField2, w->TextField3, w->TextField4, w->TextField5,
                                 w->TextField6, w->TextField7, w->TextField8, w->TextField11})
            texts.push_back(Text(field));
        texts.push_back(Text(w->TextField9));
        texts.push_back(Text(w->TextField10));
        texts.push_back(std::to_string(w->ListBox2->count()));
        return texts;
    };
    const std::vector<std::string> formBefore = shown();
    t.messages.shown.clear();
    t.messages.answers = {3};  // "Yes": read the next structure
    t.openAnswers = {cif};
    Click(w->PushButton4);

    ASSERT_EQ(t.messages.shown.size(), 2u);
    EXPECT_TRUE(t.messages.shown[0].threeButtons);
    EXPECT_EQ(t.messages.shown[1].message,
              "The file two.cif could not be read: the text field that opens on line 33 is never closed.");
    EXPECT_EQ(shown(), formBefore);
    EXPECT_EQ(test::ModelDifferences(before, m), std::vector<std::string>{});

    // Closing the window interprets what it shows: the structure held.
    t.messages.shown.clear();
    Click(w->PushButton2);
    EXPECT_TRUE(t.messages.shown.empty());
    EXPECT_EQ(m.AtomCount, before.AtomCount);
    EXPECT_EQ(m.CurrentFileName, "ring.zel");
}
