/*
 * Checks that the text ComposeStructureFile makes from a model is read back by LoadStructureText
 * into an equal model. Each test builds a model in memory, composes it, loads the text into a
 * second, fresh model and compares fields; some also compose the second model and expect the same
 * text. Where messages matter, a RecordingMessages is attached to the second model before the
 * load, and an empty list means the reader had nothing to report. The texts stay in strings, with
 * no file on disk. Indices into split lines start at 0, so lines[8] is the ninth line.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <functional>
#include <random>
#include <sstream>

#include "StructureFileTestSupport.h"
#include "core/Cell.h"
#include "core/Text.h"
#include "editors/logic/ParamInterpret.h"
#include "editors/logic/ThermalForm.h"
#include "editors/logic/ThermalOpening.h"
#include "files/CifImport.h"
#include "plot/ThermalEllipsoids.h"
#include "selection/logic/UnitCellCommand.h"
#include "files/StructureFileReader.h"
#include "files/StructureFileWriter.h"
#include "support/Recorders.h"

using namespace ovalyx;
using namespace ovalyx::test;

namespace {

// A structure at every capacity: 400 atoms with long names and awkward
// comments, 100 operations, 1000 selected codes and 25 bond instructions.
std::unique_ptr<Model> FullModel() {
    // The fixed seed repeats the same generator sequence in each run, so a failure can be
    // reproduced. Both lambdas draw from this one generator: adding, removing or moving a draw
    // changes the values drawn after it.
    std::mt19937 rng(20220809);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    // Both ends are included here, unlike uniform, whose upper end is excluded. The limits below
    // count on that: pick(1, MaxAtoms) can name the last atom.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };

    auto m = FreshModel();
    m->StructureTitle = "Full \xC3\x85 structure, with commas";
    // Padded so that the array index equals the CellParams element: edges at 1 to 3, angles at 7
    // to 9. Elements 4 to 6 are not set here and not compared later.
    const float cell[] = {0, 12.5f, 7.25f, 30.125f, 0, 0, 0, 91.5f, 104.25f, 119.75f};
    for (int e : {1, 2, 3, 7, 8, 9}) m->CellParams(e) = cell[e];
    m->SpaceGroupName = "P 21/c";
    m->SymCount = MaxSymOps;
    // About one translation in four is a whole number from -30 to 30; the others are twelfths from
    // -25 to 25, so a draw of 18 gives 1.5 and a draw of 4 gives a third that has no exact float.
    for (int s = 1; s <= MaxSymOps; ++s)
        for (int i = 1; i <= 3; ++i) {
            // Within a cell, whole cells, whole cells with a fraction, ten
            // cells and more: a saved 1.5 must not come back as .5.
            m->SymTrans(i, s) = pick(0, 3) == 0 ? static_cast<float>(pick(-30, 30))
                                                : static_cast<float>(pick(-300, 300)) / 12.0f;
            // Every output row with a letter, as the program makes them.
            do {
                // Coefficients are -1, 0 or 1. A row of three zeros, 1 chance in 27, is drawn
                // again by the loop's condition.
                for (int j = 1; j <= 3; ++j) m->SymRot(j, i, s) = static_cast<float>(pick(-1, 1));
            } while (m->SymRot(1, i, s) == 0.0f && m->SymRot(2, i, s) == 0.0f && m->SymRot(3, i, s) == 0.0f);
        }

    // Texts that could be mistaken for something else in the file: beginnings of section headings,
    // numbers, lone commas, a leading tab and blanks that must survive. The index is n % 10 below,
    // so the list needs ten entries.
    const char* comments[] = {"", " ring carbon", "H", "a, b, c", "\tbridging, see note", "Thermal", " Orig ",
                              ",", "0.5 atom calc", "\xC3\x85ngstr\xC3\xB6m"};
    m->AtomCount = MaxAtoms;
    // The second of the two known orders, with 23 before 13 and 12. A reader that fell back to the
    // order assumed for a never-set one would fail the comparison.
    m->AnisoOrder = "11 22 33 23 13 12 ";
    for (int n = 1; n <= MaxAtoms; ++n) {
        // Names repeat on purpose: atoms 2, 102, 202 and 302 are all H2, and each ninth one of ten
        // is "O 1" with a blank inside. Atoms can therefore be matched by index, not by name.
        switch (n % 5) {
            case 0: m->AtomName(n) = "Carbon" + std::to_string(n); break;
            case 1: m->AtomName(n) = "Thermal" + std::to_string(n); break;
            case 2: m->AtomName(n) = "H" + std::to_string(n % 100); break;
            case 3: m->AtomName(n) = "Atom" + std::to_string(n % 10); break;
            default: m->AtomName(n) = "O 1"; break;
        }
        // Since 10 is a multiple of 5, a comment always meets the same form of name: atom 5 and
        // atom 15 are both "Carbon" names with the comment "Thermal".
        m->AtomComment(n) = comments[n % 10];
        for (int j = 1; j <= 3; ++j) m->AtomXYZ(j, n) = uniform(-1.5f, 1.5f);
        // Every seventh atom gets a first value and type 7, with elements 2 to 6 left as
        // FreshModel set them. The others get six drawn values and type 6 when n divides by 3,
        // else 9: atom 3 has type 6, atom 21 type 7, because this test comes first.
        if (n % 7 == 0) {
            m->AtomThermal(1, n) = 0.2f;  // a sphere
            m->AtomThermal(7, n) = 7.0f;
        } else {
            for (int k = 1; k <= 3; ++k) m->AtomThermal(k, n) = uniform(0.005f, 0.05f);
            for (int k = 4; k <= 6; ++k) m->AtomThermal(k, n) = uniform(-0.004f, 0.004f);
            m->AtomThermal(7, n) = n % 3 == 0 ? 6.0f : 9.0f;
        }
        // The styles the Atom Styles window gives: colours 1 to 9, and 11
        // to 19 for solid ones.
        const int colour = pick(1, 18);
        // Skips colour 10 by moving draws of 10 to 18 up by one. A draw of 9 with 2 gives 92, a
        // draw of 10 with 2 gives 112. The reader replaces a style outside this scheme, so other
        // values here would not come back.
        m->AtomKind(n) = static_cast<float>((colour < 10 ? colour : colour + 1) * 10 + pick(1, 4));
    }
    for (int j = 1; j <= 3; ++j) m->ViewOrigin(j) = uniform(-2.0f, 2.0f);
    // Nine independent numbers, not a true rotation. The comparison later expects them back as
    // given, without any normalising.
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) m->Orientation(r, c) = uniform(-0.2f, 0.2f);
    m->ListCount = MaxListAtoms;
    // The atom number stands above five lower digits: atom 256 with 5, 5, 5 and 1 gives 25655501,
    // and the largest possible code is 40099999, eight digits. The order in which the draws within
    // this sum are made is left to the compiler, so the exact codes may differ between compilers.
    for (int i = 1; i <= MaxListAtoms; ++i)
        m->ListADC(i) = pick(1, MaxAtoms) * 100000LL + pick(1, 9) * 10000 + pick(1, 9) * 1000 + pick(1, 9) * 100 +
                        pick(1, 99);
    m->BondInstrCount = MaxBondInstr;
    for (int k = 1; k <= MaxBondInstr; ++k) {
        // A braced list is evaluated left to right, so these nine draws have a fixed order.
        // Columns count from 1 in BondInstr and from 0 in row, hence c - 1 below.
        const float row[] = {static_cast<float>(pick(1, 400)), static_cast<float>(pick(1, 400)),
                             static_cast<float>(pick(1, 400)), static_cast<float>(pick(1, 400)),
                             uniform(1.0f, 3.0f), uniform(0.0f, 1.0f), uniform(0.01f, 0.1f),
                             static_cast<float>(pick(0, 9)), static_cast<float>(pick(1, 19))};
        for (int c = 1; c <= 9; ++c) m->BondInstr(k, c) = row[c - 1];
    }
    // These six values all differ from the start-up ones (1.5382, 0.85, 1, 4, 1 and 1), so a value
    // the reader skipped would show up as the start-up value.
    m->ProbabilityScale = 2.1234f;
    m->ScaleFill = 0.5f;
    m->HydrogenScale = 0.75f;
    m->PrintScale = 3.5f;
    m->LineWidth = 2.0f;
    m->StereoAngle = -3.5f;
    return m;
}

}  // namespace

// Compares in two stages. Equal text after a second save shows that nothing the writer prints was
// lost, but an error made alike by writer and reader could hide there, so the fields are then
// compared with the source model too.
TEST(StructureFileRoundTrip, FullStructureComesBackEqual) {
    auto a = FullModel();
    const std::string text = ComposeStructureFile(*a);

    auto b = FreshModel();
    RecordingMessages messages;
    b->Messages = &messages;
    // ASSERT rather than EXPECT, since after a refused load every later comparison would fail and
    // bury the cause.
    ASSERT_TRUE(LoadStructureText(*b, text, "full.zel"));
    EXPECT_TRUE(messages.shown.empty());

    // Written again, the loaded structure gives the same file.
    const auto before = SplitLines(text), after = SplitLines(ComposeStructureFile(*b));
    // The sizes must agree before the loop below indexes both lists with the same i.
    ASSERT_EQ(after.size(), before.size());
    // Stops at the first line that differs, since a shifted section would otherwise report all the
    // lines after it. The number shown counts from 1, as an editor does.
    for (std::size_t i = 0; i < before.size(); ++i) ASSERT_EQ(after[i], before[i]) << "line " << i + 1;

    EXPECT_EQ(b->StructureTitle, a->StructureTitle);
    // EXPECT_EQ on floats is exact equality, here and in the comparisons below: the text has to
    // carry enough digits to rebuild the same float.
    for (int e : {1, 2, 3, 7, 8, 9}) EXPECT_EQ(b->CellParams(e), a->CellParams(e)) << e;
    EXPECT_EQ(b->SpaceGroupName, a->SpaceGroupName);
    EXPECT_EQ(b->AnisoOrder, a->AnisoOrder);
    ASSERT_EQ(b->SymCount, a->SymCount);
    for (int s = 1; s <= MaxSymOps; ++s)
        for (int i = 1; i <= 3; ++i) {
            EXPECT_EQ(b->SymTrans(i, s), a->SymTrans(i, s)) << s;
            for (int j = 1; j <= 3; ++j) EXPECT_EQ(b->SymRot(j, i, s), a->SymRot(j, i, s)) << s;
        }
    // The counts are asserted because the loops run to the capacity limits and would otherwise
    // compare entries beyond those loaded.
    ASSERT_EQ(b->AtomCount, a->AtomCount);
    for (int n = 1; n <= MaxAtoms; ++n) {
        EXPECT_EQ(b->AtomName(n), a->AtomName(n)) << n;
        EXPECT_EQ(b->AtomComment(n), a->AtomComment(n)) << n;
        EXPECT_EQ(b->AtomKind(n), a->AtomKind(n)) << n;
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(b->AtomXYZ(j, n), a->AtomXYZ(j, n)) << n;
        for (int k = 1; k <= 7; ++k) EXPECT_EQ(b->AtomThermal(k, n), a->AtomThermal(k, n)) << n;
        EXPECT_NE(b->AtomAxisLength(1, n), 0.0f) << n;  // ellipsoids computed for every atom
    }
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(b->ViewOrigin(r), a->ViewOrigin(r));
        for (int c = 1; c <= 3; ++c) EXPECT_EQ(b->Orientation(r, c), a->Orientation(r, c));
    }
    ASSERT_EQ(b->ListCount, a->ListCount);
    for (int i = 1; i <= MaxListAtoms; ++i) EXPECT_EQ(b->ListADC(i), a->ListADC(i)) << i;
    ASSERT_EQ(b->BondInstrCount, a->BondInstrCount);
    for (int k = 1; k <= MaxBondInstr; ++k)
        for (int c = 1; c <= 9; ++c) EXPECT_EQ(b->BondInstr(k, c), a->BondInstr(k, c)) << k << "," << c;
    EXPECT_EQ(b->ProbabilityScale, 2.1234f);
    EXPECT_EQ(b->ScaleFill, 0.5f);
    EXPECT_EQ(b->HydrogenScale, 0.75f);
    EXPECT_EQ(b->PrintScale, 3.5f);
    EXPECT_EQ(b->LineWidth, 2.0f);
    EXPECT_EQ(b->StereoAngle, -3.5f);
}

// The smallest file: only title and cell are filled in. The zero counts must be read as empty
// sections, not as an error.
TEST(StructureFileRoundTrip, EmptyStructureReadsBackEmpty) {
    auto a = FreshModel();
    a->StructureTitle = "Nothing yet";
    // A fresh model has a cell of zeros, so a real one is set before saving.
    for (int e : {1, 2, 3}) a->CellParams(e) = 5.0f;
    for (int e : {7, 8, 9}) a->CellParams(e) = 90.0f;
    const std::string text = ComposeStructureFile(*a);

    auto b = FreshModel();
    RecordingMessages messages;
    b->Messages = &messages;
    RecordingHost host;
    // The host is an optional argument. With one given, the reader makes its closing calls on it,
    // and the two expected below show that an empty structure is finished like any other.
    ASSERT_TRUE(LoadStructureText(*b, text, "empty.zel", &host));
    EXPECT_EQ(b->AtomCount, 0);
    EXPECT_EQ(b->SymCount, 0);
    EXPECT_EQ(b->ListCount, 0);
    EXPECT_EQ(b->BondInstrCount, 0);
    EXPECT_EQ(b->StructureTitle, "Nothing yet");
    EXPECT_EQ(b->CellParams(1), 5.0f);
    // No print scale was set on the source, so this is the start-up 4.0 after passing through the
    // file.
    EXPECT_EQ(b->PrintScale, 4.0f);
    // The never-set order is written as the one the program assumes.
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(b->AnisoOrder, "11 22 33 12 13 23 ");
    EXPECT_EQ(host.calls.size(), 2u);
}

// Saves atom 1 with a difficult name or comment and checks that neither atom 2 nor the thermal
// block suffers. The writer puts ", ," between coordinates and comment, so ", leading comma" is
// written as ", ,, leading comma" and just the first two commas may be taken away.
TEST(StructureFileRoundTrip, NamesAndCommentsComeBackExactly) {
    struct Case {
        const char* name;
        const char* comment;
    } cases[] = {
        {"Carbon12", ""}, {"Thermal", " ring carbon"}, {"C1", "H"}, {"C2", "0.05"}, {"C3", "a, b"},
        {"C4", ", leading comma"}, {"Atom", "trailing blanks  "}, {"Orig", "\t"}, {"", "c"},
    };
    for (const auto& c : cases) {
        auto a = ExampleModel();
        a->AtomName(1) = c.name;
        a->AtomComment(1) = c.comment;
        // The second name differs by one letter, so a reader that mixed up the two atom lines
        // would be noticed. For the empty name it is just "x".
        a->AtomName(2) = std::string(c.name) + "x";
        auto b = FreshModel();
        ASSERT_TRUE(LoadStructureText(*b, ComposeStructureFile(*a), "x.zel"));
        ASSERT_EQ(b->AtomCount, 2) << c.name;
        EXPECT_EQ(b->AtomName(1), c.name);
        EXPECT_EQ(b->AtomName(2), std::string(c.name) + "x");
        EXPECT_EQ(b->AtomComment(1), c.comment) << c.name;
        EXPECT_EQ(b->AtomThermal(1, 2), 0.012f) << c.name;  // the thermal block still lines up
    }
}

// The plain form keeps its short text for values typed with a few digits and
// grows only as far as a value needs to come back bit for bit.
TEST(StructureFileRoundTrip, PlainNumbersComeBackExactly) {
    // A null text leaves the printed form open and checks only what comes back. The given texts
    // run from a short "10" to the eight digits that one third needs, 0.33333334; the float just
    // above 90 needs 90.00001.
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {10.0f, "10"},
        {12.5f, "12.5"},
        {1.5382f, "1.5382"},
        {10.123457f, "10.123457"},
        {1.0f / 3.0f, "0.33333334"},
        {std::nextafter(90.0f, 100.0f), "90.00001"},
        {0.00001f, nullptr},
        {123456.79f, nullptr},
        {3.0e7f, nullptr},
        {std::numeric_limits<float>::denorm_min() * 3, nullptr},
    };
    for (const auto& c : cases) {
        auto a = ExampleModel();
        // The same value goes to three places that use the plain form: a cell edge, an atom style
        // and the stereo turn, the last one negated to cover the sign.
        a->CellParams(1) = c.value;
        a->AtomKind(2) = c.value;
        a->StereoAngle = -c.value;
        const std::string text = ComposeStructureFile(*a);
        const auto lines = SplitLines(text);
        if (c.text) {
            EXPECT_EQ(lines[2], std::string(c.text) + ", 10, 10, 90, 90, 90");
            EXPECT_EQ(lines[19], "12, " + std::string(c.text));
            EXPECT_EQ(lines[23], "1.538, .850, 1.000, 4.0, 1., -" + std::string(c.text));
        }

        auto b = FreshModel();
        ASSERT_TRUE(LoadStructureText(*b, text, "plain.zel"));
        // An edge the Parameters window does not take is not kept.
        EXPECT_EQ(b->CellParams(1), c.value <= LongestCellEdge ? c.value : 10.0f) << lines[2];
        // No style the Atom Styles window gives: a new atom's.
        EXPECT_EQ(b->AtomKind(2), 12.0f) << lines[19];
        // A stereo turn beyond a full circle is not kept.
        EXPECT_EQ(b->StereoAngle, c.value <= 360.0f ? -c.value : 1.0f) << lines[23];
    }
}

// A line break typed or pasted into a one-line text must not split its line
// of the file: the file would be refused or its sections shifted.
TEST(StructureFileRoundTrip, LineBreaksInTextsBecomeBlanks) {
    auto a = ExampleModel();
    a->StructureTitle = "Test\r\nstructure";
    a->SpaceGroupName = "P\n1";
    a->AtomName(1) = "Na\r1";
    a->AtomName(2) = "Chlorine\n1";
    a->AtomComment(1) = "ring\ncarbon\r";
    const std::string text = ComposeStructureFile(*a);
    // The same 24 lines as the example file: no text opened a new line.
    EXPECT_EQ(SplitLines(text).size(), ExampleLines().size());

    auto b = FreshModel();
    RecordingMessages messages;
    b->Messages = &messages;
    ASSERT_TRUE(LoadStructureText(*b, text, "breaks.zel"));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(b->StructureTitle, "Test  structure");
    EXPECT_EQ(b->SpaceGroupName, "P 1");
    ASSERT_EQ(b->AtomCount, 2);
    EXPECT_EQ(b->AtomName(1), "Na 1");
    EXPECT_EQ(b->AtomName(2), "Chlorine 1");
    EXPECT_EQ(b->AtomComment(1), "ring carbon ");
    // Values from the sections after the atom lines, down to the last line of the file. They are
    // the example's own, so a shift anywhere above would change them.
    EXPECT_EQ(b->AtomThermal(1, 2), 0.012f);
    EXPECT_EQ(b->ListCount, 2);
    EXPECT_EQ(b->BondInstrCount, 1);
    EXPECT_EQ(b->ProbabilityScale, 1.538f);
}

// A structure whose order of anisotropic values was never set (typed, or
// imported from a CIF without an anisotropic loop) is written with the order
// the program reads it in, so the program's own file loads without the
// order message; the two known orders are written as they stand.
TEST(StructureFileRoundTrip, OwnFilesLoadWithoutTheOrderMessage) {
    // An empty order and an unknown one, "U_11 U_22 ", are both written as 11 22 33 12 13 23. The
    // blank before the closing bracket is part of the order text.
    const struct {
        const char* order;
        const char* header;
    } cases[] = {
        {"", "Thermal parameters (11 22 33 12 13 23 ) and type"},
        {"U_11 U_22 ", "Thermal parameters (11 22 33 12 13 23 ) and type"},
        {"11 22 33 12 13 23 ", "Thermal parameters (11 22 33 12 13 23 ) and type"},
        {"11 22 33 23 13 12 ", "Thermal parameters (11 22 33 23 13 12 ) and type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        auto a = ExampleModel();
        a->AnisoOrder = c.order;
        const std::string text = ComposeStructureFile(*a);
        EXPECT_EQ(SplitLines(text)[8], c.header);
        auto b = FreshModel();
        RecordingMessages messages;
        b->Messages = &messages;
        ASSERT_TRUE(LoadStructureText(*b, text, "own.zel", nullptr));
        EXPECT_TRUE(messages.shown.empty());
        // Holds for the replaced orders as well: the second model takes over the written order, so
        // its own save prints the same heading.
        EXPECT_EQ(ComposeStructureFile(*b), text);
    }
}

// Every kind of atom the program itself makes loads back as it was saved:
// the same record, the same ellipsoid, and a second save gives the same
// bytes. A first value of 0 is such a record (an atom imported without U,
// one typed without thermal values); only a hand-written line that gives
// less becomes the reader's 0.2 Å sphere.
TEST(StructureFileRoundTrip, EveryAtomTheProgramMakesLoadsBackAsSaved) {
    // ASSERT_TRUE returns from the function it stands in, so the lambda must return void, and a
    // failed import leaves only this lambda: the test body goes on with the model as it is.
    auto importCif = [](Model& m, const std::string& text) {
        ParamForm form;
        std::istringstream in(text);
        ASSERT_TRUE(ImportCif(m, form, in, "t.cif"));
    };
    // Cell and two symmetry operations shared by the imported cases, which append their atom loops
    // to it. On its own it is the "no atoms" case.
    const std::string cell =
        "_cell_length_a 7.1\n_cell_length_b 8.2\n_cell_length_c 9.3\n_cell_angle_alpha 90\n"
        "_cell_angle_beta 104.5\n_cell_angle_gamma 90\n"
        "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n-x,y+1/2,-z+1/2\n";
    struct Case {
        const char* name;
        std::function<void(Model&)> make;
    };
    const std::vector<Case> cases = {
        {"CIF atoms without U", [&](Model& m) {
             // No column gives a displacement value, so the atoms keep a first thermal value of 0,
             // which has to survive the save.
             importCif(m, cell + "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n"
                                 "_atom_site_fract_z\nFe1 0.1 0.2 0.3\nO2 0.4 0.5 0.6\n");
         }},
        {"CIF atoms with Uiso and applied Uij", [&](Model& m) {
             importCif(m, cell + "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n"
                                 "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\nFe1 0.1 0.2 0.3 0.012\n"
                                 "O2 0.4 0.5 0.6 0.025\nloop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n"
                                 "_atom_site_aniso_U_22\n_atom_site_aniso_U_33\n_atom_site_aniso_U_23\n"
                                 "_atom_site_aniso_U_13\n_atom_site_aniso_U_12\n"
                                 "Fe1 0.011 0.012 0.013 0.001 -0.002 0.0005\n");
             // The anisotropic loop is applied in a second step, as through the thermal window:
             // the form is filled from the imported model and then interpreted back into it. O2
             // has no row in that loop, so the file holds both kinds of record.
             ThermalForm thermal;
             FillThermalFormForOpening(m, thermal);
             ASSERT_TRUE(InterpretThermalForm(m, thermal));
         }},
        {"atoms typed without thermal values", [](Model& m) {
             ParamForm form;
             form.TextField3 = "6";
             form.TextField4 = "7";
             form.TextField5 = "8";
             form.TextField6 = form.TextField7 = form.TextField8 = "90";
             // The first atom line separates its values with commas, the second with blanks; both
             // forms go through the same interpretation.
             form.TextField10 = "C1, 0.1, 0.2, 0.3\r\nC2 0.3 0.2 0.1\r\n";
             InterpretParamForm(m, form);
         }},
        {"the unit cell with its corner atom", [](Model& m) {
             // Copies the example into the caller's model, which is why the recorder pointer is
             // cleared afterwards. The copy has no computed ellipsoids yet, and the final
             // comparison reads them, so they are computed here before the command runs.
             m = *ExampleModel();
             m.Messages = nullptr;
             ComputeCellMetric(m);
             ComputeThermalEllipsoids(m);
             RunUnitCellCommand(m, "Choose Unit Cell", "0.5,0.5,0.5", true);
         }},
        {"records of every type, first value 0 or below", [](Model& m) {
             m = *ExampleModel();
             m.Messages = nullptr;
             m.AtomCount = 20;
             for (std::int64_t n = 1; n <= 20; ++n) {
                 m.AtomName(n) = "X" + std::to_string(n);
                 for (int j = 1; j <= 3; ++j) m.AtomXYZ(j, n) = 0.05f * static_cast<float>(n);
                 // Atoms come in pairs that share a type: atoms 7 and 8 both have type 3, with
                 // first values -0.01 and 0. The integer division below thus gives types 0 to 9,
                 // each with both first values.
                 m.AtomThermal(1, n) = n % 2 == 0 ? 0.0f : -0.01f;
                 for (int k = 2; k <= 6; ++k) m.AtomThermal(k, n) = 0.001f * static_cast<float>(k);
                 m.AtomThermal(7, n) = static_cast<float>((n - 1) / 2);
                 // A style the reader accepts. Others are replaced on loading, and the second save
                 // would then differ.
                 m.AtomKind(n) = 12.0f;
             }
             ComputeCellMetric(m);
             ComputeThermalEllipsoids(m);
         }},
        {"no atoms", [&](Model& m) { importCif(m, cell); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = FreshModel();
        c.make(*a);
        const std::string saved = ComposeStructureFile(*a);

        auto b = FreshModel();
        RecordingMessages messages;
        b->Messages = &messages;
        ASSERT_TRUE(LoadStructureText(*b, saved, "own.zel"));
        EXPECT_TRUE(messages.shown.empty());
        // The strictest check of the loop: byte for byte the same text, so no record may be
        // changed by the reader, not even one whose first value is 0 or negative.
        EXPECT_EQ(ComposeStructureFile(*b), saved);
        ASSERT_EQ(b->AtomCount, a->AtomCount);
        for (std::int64_t n = 1; n <= a->AtomCount; ++n)
            for (int k = 1; k <= 3; ++k) {
                // The first model's axes were computed before the save, the second's by the
                // reader, so they are compared within a small tolerance instead of bit for bit.
                // With no atoms the loop does not run.
                EXPECT_NEAR(b->AtomAxisLength(k, n), a->AtomAxisLength(k, n), 2e-6f) << a->AtomName(n);
                for (int i = 1; i <= 3; ++i) EXPECT_NEAR(b->AtomAxes(i, k, n), a->AtomAxes(i, k, n), 1e-6f);
            }
    }
}
