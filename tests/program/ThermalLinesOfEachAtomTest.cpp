// Anisotropic values through the windows: a CIF cut at 400 atoms offers the
// Thermal Parameters window only its own atoms' rows, and atoms that share a
// label keep their own values through Include anisotropic Uij, Save, Load
// and the windows opened and closed again.
#include <QListWidget>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppTestSupport.h"
#include "program/ProgramDriving.h"

using namespace ovalyx;

using test::Choose;
using test::Click;
using test::ImportCif;
using test::Save;
using test::Start;
using test::Tool;
using test::WriteFile;

namespace {

std::string CifHead() {
    return "data_test\n_cell_length_a 20\n_cell_length_b 20\n_cell_length_c 20\n_cell_angle_alpha 90\n"
           "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_equiv_pos_as_xyz 'x, y, z'\n"
           "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";
}

const char* AnisoHead =
    "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n_atom_site_aniso_U_33\n"
    "_atom_site_aniso_U_12\n_atom_site_aniso_U_13\n_atom_site_aniso_U_23\n";

// The messages shown since `from` that refuse a thermal line.
std::vector<std::string> Refusals(const test::TestApp& t, std::size_t from) {
    std::vector<std::string> refusals;
    for (std::size_t i = from; i < t.messages.shown.size(); ++i)
        if (t.messages.shown[i].message.find("does not match") != std::string::npos ||
            t.messages.shown[i].message.find("thermal line") != std::string::npos)
            refusals.push_back(t.messages.shown[i].message);
    return refusals;
}

}  // namespace

// 416 atoms, every fourth a hydrogen without a Uij row: the first 400 are
// taken with their rows, so the window opens and closes without a refusal
// and lists 400 atoms. With the rows of C401 to C415 it would refuse them.
TEST(ThermalLinesOfEachAtom, CutStructureOpensAndClosesTheThermalWindow) {
    QTemporaryDir dir;
    auto label = [](int k) { return (k % 4 == 0 ? "H" : "C") + std::to_string(k); };
    std::string cif = CifHead();
    for (int k = 1; k <= 416; ++k) cif += label(k) + " 0." + std::to_string(100 + k) + " 0.2 0.3\n";
    cif += AnisoHead;
    for (int k = 1; k <= 416; ++k)
        if (k % 4 != 0) cif += label(k) + " 0.01 0.02 0.03 0 0 0\n";

    test::TestApp t;
    Start(t);
    ImportCif(t, WriteFile(dir, "many.cif", cif));
    ASSERT_EQ(t.m().AtomCount, 400);
    // The cut, and the hydrogens without a displacement value of their own.
    ASSERT_GE(t.messages.shown.size(), 2u);
    const test::RecordedMessage& cut = t.messages.shown[t.messages.shown.size() - 2];
    EXPECT_EQ(cut.message, "Only the first 400 atoms were taken.");
    EXPECT_NE(cut.explanation.find("12 anisotropic (Uij) rows"), std::string::npos);
    EXPECT_EQ(t.messages.shown.back().message,
              "The file many.cif gives no displacement value for 100 atoms: H4, H8, H12, H16, H20 and 95 more.");

    const std::size_t before = t.messages.shown.size();
    Click(Tool(t, ToolWindow::Param), "PushButton3");  // Include anisotropic Uij
    QWidget* thermal = Tool(t, ToolWindow::Thermal);
    ASSERT_NE(thermal, nullptr);
    auto* rms = thermal->findChild<QListWidget*>(QStringLiteral("ListBox2"));
    ASSERT_NE(rms, nullptr);
    EXPECT_EQ(rms->count(), 400);
    if (rms->count() == 400) {
        EXPECT_EQ(rms->item(398)->text().trimmed().left(5), QStringLiteral("C399 "));
    }
    Click(thermal, "PushButton2");  // Close
    EXPECT_FALSE(t.m().WindowThermalOpen);
    EXPECT_EQ(Refusals(t, before), std::vector<std::string>{});
    EXPECT_EQ(t.m().AtomThermal(3, 399), 0.03f);
    EXPECT_EQ(t.m().AtomThermal(7, 399), 9.0f);
}

// C1A and C2A listed twice with other values: each atom keeps its own
// tensor through Include anisotropic Uij, and the structure saves, loads,
// goes through both windows and saves again to the same bytes.
TEST(ThermalLinesOfEachAtom, RepeatedLabelsSaveLoadAndSaveToTheSameBytes) {
    QTemporaryDir dir;
    const std::string cif = CifHead() +
                            "C1A 0.10 0.10 0.10\nC2A 0.15 0.10 0.10\nO1 0.30 0.30 0.30\n"
                            "C1A 0.12 0.11 0.10\nC2A 0.17 0.11 0.10\n" +
                            AnisoHead +
                            "C1A 0.011 0.012 0.013 0.001 0.002 0.003\nC2A 0.021 0.022 0.023 0 0 0\n"
                            "O1 0.031 0.032 0.033 0 0 0\nC1A 0.041 0.042 0.043 0.004 0.005 0.006\n"
                            "C2A 0.051 0.052 0.053 0 0 0\n";
    test::TestApp t;
    Start(t);
    ImportCif(t, WriteFile(dir, "disorder.cif", cif));
    ASSERT_EQ(t.m().AtomCount, 5);
    ASSERT_FALSE(t.messages.shown.empty());
    EXPECT_EQ(t.messages.shown.back().message,
              "The file disorder.cif gives several atoms the same label: C1A and C2A.");
    Click(Tool(t, ToolWindow::Param), "PushButton3");  // Include anisotropic Uij
    Click(Tool(t, ToolWindow::Thermal), "PushButton2");
    const float firstValue[5] = {0.011f, 0.021f, 0.031f, 0.041f, 0.051f};
    for (std::int64_t n = 1; n <= 5; ++n) {
        EXPECT_EQ(t.m().AtomThermal(1, n), firstValue[n - 1]) << n;
        EXPECT_EQ(t.m().AtomThermal(7, n), 9.0f) << n;
    }
    const std::string saved = Save(t, dir, "first.zel");

    const std::size_t before = t.messages.shown.size();
    t.openAnswers = {dir.filePath(QStringLiteral("first.zel"))};
    Click(&t.main(), "PushButtonLoad");
    ASSERT_EQ(t.m().AtomCount, 5);
    EXPECT_EQ(Save(t, dir, "loaded.zel"), saved);

    Choose(t, "ParametersThermal");
    Click(Tool(t, ToolWindow::Thermal), "PushButton2");
    EXPECT_EQ(Save(t, dir, "thermal.zel"), saved);

    Choose(t, "ParametersModify");
    Click(Tool(t, ToolWindow::Param), "PushButton3");  // on to the Thermal Parameters window
    Click(Tool(t, ToolWindow::Thermal), "PushButton2");
    EXPECT_EQ(Save(t, dir, "parameters.zel"), saved);
    EXPECT_EQ(t.messages.shown.size(), before);
}
