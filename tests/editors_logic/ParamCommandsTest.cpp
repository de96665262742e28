/*
 * Checks the commands that work on the atom form: sorting hydrogen lines to the end, starting a
 * new structure, and sizing the form's boxes. Most tests type text into a ParamForm, let
 * InterpretParamForm carry it into a Model, and then write values straight into the model that the
 * text does not hold. The command under test then runs on both, and form and model must still
 * describe the same atoms. ParamFillMode sets the direction of an interpretation, 0 from form to
 * model and 1 from model to form, so tests set it before the calls where it matters.
 */
#include "editors/logic/ParamCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>

#include "core/Cell.h"
#include "editors/logic/ParamInterpret.h"
#include "support/Recorders.h"

namespace ovalyx {
namespace {

// Each call builds a separate model already reset to its start-up state, so values that one test
// stores cannot reach another.
std::unique_ptr<Model> freshModel() {
    auto m = std::make_unique<Model>();
    m->resetToStartup();
    return m;
}

// Works on text alone, without a model. Lines may be separated by \n, \r or \r\n; every line that
// comes out ends with the line end passed in, even when the last typed line had none. Reading
// stops at the first blank line, just as the form's own atom list does.
TEST(MoveHydrogenLines, Cases) {
    const struct {
        const char* name;
        const char* text;
        const char* expected;
    } cases[] = {
        {"empty text", "", ""},
        {"hydrogens of either case go last, both groups keep their order",
         "H1, .1, .2, .3\nC1, .1, .1, .1\nh2, .2, .2, .2\nO1, .3, .3, .3\nH3, .4, .4, .4\n",
         "C1, .1, .1, .1\r\nO1, .3, .3, .3\r\nH1, .1, .2, .3\r\nh2, .2, .2, .2\r\nH3, .4, .4, .4\r\n"},
        {"only the first character counts", "Hg1, 0, 0, 0\r\nC1, 0, 0, 0",
         "C1, 0, 0, 0\r\nHg1, 0, 0, 0\r\n"},
        {"a text already in order is trimmed and collapsed only", "  C1,   0.1,  0.2, 0.3  \rO1, 0, 0, 0",
         "C1, 0.1, 0.2, 0.3\r\nO1, 0, 0, 0\r\n"},
        {"a blank line drops itself and everything after it", "H1, 0, 0, 0\n   \nC1, 0, 0, 0\n",
         "H1, 0, 0, 0\r\n"},
        {"only hydrogens", "H1 a\nH2 b", "H1 a\r\nH2 b\r\n"},
    };
    // The case name is printed on failure, since the texts alone would not show which rule broke.
    for (const auto& c : cases) EXPECT_EQ(MoveHydrogenLinesToEnd(c.text, "\r\n"), c.expected) << c.name;
}

TEST(MoveHydrogenLines, MoreLinesThanTheModelHoldsAreKept) {
    std::string text;
    // Odd numbers become H and even ones C, 225 of each. The sorted text must therefore begin with
    // C2 and end with H449.
    for (int i = 1; i <= 450; ++i) text += (i % 2 ? "H" : "C") + std::to_string(i) + ", 0, 0, 0\n";
    const std::string moved = MoveHydrogenLinesToEnd(text, "\r\n");
    EXPECT_EQ(moved.find("C2, "), 0u);
    EXPECT_NE(moved.find("\r\nH449, 0, 0, 0\r\n"), std::string::npos);
    // Each line ends with one \n, so counting them counts the lines: 450, more than the 400 atoms
    // a model takes.
    EXPECT_EQ(std::count(moved.begin(), moved.end(), '\n'), 450);
}

// Thermal values (six coefficients and the type) and a style of its own for
// each atom, told apart by the atom's name.
struct OwnValues {
    // Index j - 1 holds row j of AtomThermal, so the type at index 6 is row 7.
    float thermal[7];
    float kind;
};
// Any name not listed gets the O1 values, so callers must check the atom's name separately.
OwnValues ValuesOf(const std::string& name) {
    if (name == "H1") return {{0.031f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 6.0f}, 21.0f};
    if (name == "C1") return {{0.012f, 0.021f, 0.034f, 0.001f, 0.002f, 0.003f, 8.0f}, 34.0f};
    if (name == "h2") return {{0.25f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 7.0f}, 44.0f};
    return {{0.045f, 0.036f, 0.027f, -0.004f, 0.0f, 0.005f, 8.0f}, 13.0f};  // O1
}

TEST(MoveHydrogenToEnd, MovedAtomsKeepTheirOwnThermalValuesAndStyles) {
    auto mp = freshModel();
    Model& m = *mp;
    ParamForm f;
    f.TextField3 = "10";
    f.TextField4 = "11";
    f.TextField5 = "12";
    f.TextField6 = "90";
    f.TextField7 = "100";
    f.TextField8 = "90";
    f.TextField10 = "H1, .1, .1, .1\nC1, .2, .2, .2, aniso,ring carbon\nh2, .3, .3, .3\nO1, .4, .4, .4\n";
    // The atoms must exist before values can be stored for them; this first pass creates slots 1
    // to 4 in typed order.
    InterpretParamForm(m, f);
    ASSERT_EQ(m.AtomCount, 4);
    for (std::int64_t n = 1; n <= 4; ++n) {
        const OwnValues v = ValuesOf(m.AtomName(n));
        for (std::int64_t j = 1; j <= 7; ++j) m.AtomThermal(j, n) = v.thermal[j - 1];
        m.AtomKind(n) = v.kind;
    }
    // Form to model: the lines carry no fifth number, so the values just stored stay in their
    // slots and the axes are computed from them.
    m.ParamFillMode = 0;
    InterpretParamForm(m, f);  // the axes of these values
    std::map<std::string, std::array<float, 12>> axesBefore;
    for (std::int64_t n = 1; n <= 4; ++n) {
        // Keyed by name, because the slot numbers change with the move. Elements 0 to 2 hold the
        // three axis lengths and 3 to 11 the axis components: k = 1, c = 1 gives 3, and k = 3, c =
        // 3 gives 11.
        std::array<float, 12>& a = axesBefore[m.AtomName(n)];
        for (std::int64_t k = 1; k <= 3; ++k) {
            a[static_cast<std::size_t>(k - 1)] = m.AtomAxisLength(k, n);
            for (std::int64_t c = 1; c <= 3; ++c) a[static_cast<std::size_t>(k * 3 + c - 1)] = m.AtomAxes(c, k, n);
        }
    }
    m.ParamFillMode = 1;  // the command parses whatever the direction was

    // Slots 1, 2, 3, 4 must go to 3, 1, 4, 2. If only the text were sorted, C1 would take over the
    // values of H1, because an interpretation leaves values in their slots.
    MoveHydrogenToEnd(m, f);

    EXPECT_EQ(f.TextField10,
              "C1, .2, .2, .2, aniso,ring carbon\r\nO1, .4, .4, .4\r\nH1, .1, .1, .1\r\nh2, .3, .3, .3\r\n");
    EXPECT_EQ(m.ParamFillMode, 0);
    ASSERT_EQ(m.AtomCount, 4);
    const char* order[] = {"C1", "O1", "H1", "h2"};
    for (std::int64_t n = 1; n <= 4; ++n) {
        const std::string name = order[n - 1];
        SCOPED_TRACE(name);
        EXPECT_EQ(m.AtomName(n), name);
        const OwnValues v = ValuesOf(name);
        // Compared exactly: the values are carried along, so not even a rounding difference is
        // accepted.
        for (std::int64_t j = 1; j <= 7; ++j) EXPECT_EQ(m.AtomThermal(j, n), v.thermal[j - 1]) << "row " << j;
        EXPECT_EQ(m.AtomKind(n), v.kind);
        const std::array<float, 12>& a = axesBefore[name];
        for (std::int64_t k = 1; k <= 3; ++k) {
            EXPECT_EQ(m.AtomAxisLength(k, n), a[static_cast<std::size_t>(k - 1)]);
            for (std::int64_t c = 1; c <= 3; ++c)
                EXPECT_EQ(m.AtomAxes(c, k, n), a[static_cast<std::size_t>(k * 3 + c - 1)]);
        }
    }
    EXPECT_EQ(m.AtomComment(1), "ring carbon");
    EXPECT_EQ(m.AtomComment(3), "");
    ASSERT_EQ(f.ListBox2.size(), 4u);
    // The list counts from 0, so row 2 is atom 3, the moved H1.
    EXPECT_NE(f.ListBox2[2].find("H1"), std::string::npos);
    EXPECT_NE(f.ListBox2[2].find("0.0310"), std::string::npos);  // its own isotropic U in the echo
}

// Moving lines changes no cell: the view the user turned to stays.
TEST(MoveHydrogenToEnd, KeepsTheChosenView) {
    auto mp = freshModel();
    Model& m = *mp;
    ParamForm f;
    f.TextField3 = "7.5";
    f.TextField8 = "115";
    f.TextField10 = "H1, .1, .1, .1\nC1, .2, .2, .2\n";
    ASSERT_TRUE(InterpretParamForm(m, f));
    // The nine values run from 0.04 at (1, 1) to 0.12 at (3, 3) and all differ, so a swapped or
    // transposed element would show.
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
            m.Orientation(r, c) = m.PanelOrientation(r, c) = 0.01f * static_cast<float>(r + 3 * c);
    const Matrix3 turned = m.Orientation;
    // Filling first puts the held cell into the form; the command then reads back the same cell,
    // which is the condition for keeping the view.
    m.ParamFillMode = 1;
    InterpretParamForm(m, f);
    ASSERT_TRUE(MoveHydrogenToEnd(m, f));
    EXPECT_EQ(m.AtomName(1), "C1");
    EXPECT_EQ(m.Orientation.data, turned.data);
    EXPECT_EQ(m.PanelOrientation.data, turned.data);
}

// A form the interpretation would refuse moves nothing: the records stay
// with their atoms and the text stays as typed.
TEST(MoveHydrogenToEnd, AFormThatCannotBeReadMovesNothing) {
    auto mp = freshModel();
    Model& m = *mp;
    test::RecordingMessages messages;
    m.Messages = &messages;
    ParamForm f;
    f.TextField10 = "H1, .1, .1, .1\r\nC1, .2, .2, .2\r\n";
    ASSERT_TRUE(InterpretParamForm(m, f));
    // Stored after the interpretation and absent from the text, so it shows whether the atom
    // records were touched.
    m.AtomThermal(1, 1) = 0.25f;
    // One line uses decimal commas, the other has no coordinates. The hydrogen stands first in
    // both, so a move carried out regardless would change the order.
    for (const char* typed : {"H1, .1, .1, .1\r\nC1, 0,2 0,2 0,2\r\n", "H1, .1, .1, .1\r\nC1\r\n"}) {
        SCOPED_TRACE(typed);
        // Cleared on each pass so that exactly one message is counted per refused text.
        messages.shown.clear();
        f.TextField10 = typed;
        EXPECT_FALSE(MoveHydrogenToEnd(m, f));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].message.rfind("The atom line \"C1", 0), 0u);
        EXPECT_EQ(f.TextField10, typed);
        EXPECT_EQ(m.AtomName(1), "H1");
        EXPECT_EQ(m.AtomThermal(1, 1), 0.25f);
        EXPECT_EQ(m.AtomXYZ(1, 2), 0.2f);
    }
}

TEST(MoveHydrogenToEnd, ALineBeyondTheModelsCapacityComesInAsANewAtom) {
    auto mp = freshModel();
    Model& m = *mp;
    ParamForm f;
    // H0 and 400 carbons make 401 lines for 400 slots: H0 takes slot 1, C1 slot 2 and C399 slot
    // 400, leaving C400 unread. After the move the carbons fill all the slots and H0 is the line
    // left over.
    std::string text = "H0, .5, .5, .5\n";
    for (int i = 1; i <= MaxAtoms; ++i) text += "C" + std::to_string(i) + ", .1, .1, .1\n";
    f.TextField10 = text;
    InterpretParamForm(m, f);
    ASSERT_EQ(m.AtomCount, MaxAtoms);  // the last carbon is not read
    for (std::int64_t n = 1; n <= MaxAtoms; ++n) {
        // The value is the slot number, so it tells afterwards which slot an atom came from.
        m.AtomThermal(1, n) = static_cast<float>(n);
        m.AtomKind(n) = 22.0f;
    }

    MoveHydrogenToEnd(m, f);

    ASSERT_EQ(m.AtomCount, MaxAtoms);
    EXPECT_EQ(m.AtomName(1), "C1");
    EXPECT_EQ(m.AtomThermal(1, 1), 2.0f);  // C1 was atom 2
    EXPECT_EQ(m.AtomName(MaxAtoms), "C400");
    EXPECT_EQ(m.AtomThermal(1, MaxAtoms), 0.0f);  // nothing stored for it before
    EXPECT_EQ(m.AtomKind(MaxAtoms), 12.0f);       // the default style of a new atom
}

TEST(NewParamStructure, EmptiesCountsFormAndImportedRowsOnly) {
    auto mp = freshModel();
    Model& m = *mp;
    ParamForm f;
    f.TextField1 = "Title";
    f.TextField2 = "P 1";
    f.TextField3 = f.TextField4 = f.TextField5 = "7";
    f.TextField11 = ".5 .5 0";
    f.TextField10 = "C1, .1, .1, .1\nC2, .2, .2, .2\n";
    InterpretParamForm(m, f);
    // Everything the command should clear is first given a value other than its start-up one;
    // otherwise the zeros expected below would prove nothing.
    m.AtomKind(1) = 12.0f;
    m.AtomKind(2) = 23.0f;
    m.AtomThermal(1, 1) = 0.05f;
    m.ListCount = 3;
    m.BondInstrCount = 2;
    m.CifAnisoText = "C1 .01 .01 .01 0 0 0\r\n";
    m.AnisoOrder = "11 22 33 23 13 12 ";
    m.ParamFillMode = 1;
    m.ViewOrigin(1) = 0.3716f;
    m.ViewOrigin(3) = -0.5f;

    NewParamStructure(m, f);

    EXPECT_EQ(m.AtomCount, 0);
    EXPECT_EQ(m.SymCount, 0);
    EXPECT_EQ(m.ListCount, 0);
    EXPECT_EQ(m.BondInstrCount, 0);
    EXPECT_EQ(m.AtomKind(1), 0.0f);
    EXPECT_EQ(m.AtomKind(2), 0.0f);
    EXPECT_EQ(m.AtomThermal(1, 1), 0.0f);
    EXPECT_EQ(m.AtomName(1), "");
    EXPECT_TRUE(m.CifAnisoText.empty());
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(m.ViewOrigin(j), 0.0f) << j;  // the start-up origin
    // Untouched: texts, cell, order, direction.
    EXPECT_EQ(m.StructureTitle, "Title");
    // The model keeps its title and cell although the form fields that show them are emptied.
    EXPECT_EQ(m.CellParams(1), 7.0f);
    EXPECT_EQ(m.AnisoOrder, "11 22 33 23 13 12 ");
    EXPECT_EQ(m.ParamFillMode, 1);

    for (const std::string* field : {&f.TextField1, &f.TextField2, &f.TextField3, &f.TextField4, &f.TextField5,
                                     &f.TextField6, &f.TextField7, &f.TextField8, &f.TextField9, &f.TextField10,
                                     &f.TextField11})
        EXPECT_TRUE(field->empty());
    // The symmetry list goes back to its design rows, while the atom list becomes empty.
    EXPECT_EQ(f.ListBox1, ParamSymmetryListDesignRows());
    EXPECT_TRUE(f.ListBox2.empty());
}

TEST(NewParamStructure, AtomsTypedAfterwardsStartAsInAFreshProgram) {
    const std::string typed = "N1, .3, .3, .3\nN2, .4, .4, .4\nN3, .5, .5, .5\n";
    auto freshp = freshModel();
    Model& fresh = *freshp;
    ParamForm freshForm;
    freshForm.TextField10 = typed;
    InterpretParamForm(fresh, freshForm);
    ASSERT_EQ(fresh.AtomCount, 3);

    // A structure of four atoms with ellipsoids and styles, then one of two:
    // slots 3 and 4 still hold the first structure's values.
    auto mp = freshModel();
    Model& m = *mp;
    ParamForm f;
    f.TextField10 = "C1, .1, .1, .1\nC2, .2, .2, .2\nC3, .1, .2, .3\nC4, .3, .2, .1\n";
    InterpretParamForm(m, f);
    for (std::int64_t n = 1; n <= 4; ++n) {
        const float values[7] = {0.02f, 0.03f, 0.04f, 0.001f, 0.0f, 0.002f, 8.0f};
        for (std::int64_t j = 1; j <= 7; ++j) m.AtomThermal(j, n) = values[j - 1];
        m.AtomKind(n) = 45.0f;
    }
    // Computes the axes of the four ellipsoids, so that the slots hold derived values as well as
    // typed ones.
    InterpretParamForm(m, f);
    f.TextField10 = "C1, .1, .1, .1\nC2, .2, .2, .2\n";
    InterpretParamForm(m, f);
    ASSERT_EQ(m.AtomCount, 2);
    // A view turned by the user, about z, in the same cell as the next structure.
    m.Orientation(1, 1) = m.Orientation(2, 2) = 0.0f;
    m.Orientation(1, 2) = 0.1f;
    m.Orientation(2, 1) = -0.1f;
    // Run after Orientation is changed, so that the matrices derived from it follow the turn.
    ComputeViewMatrices(m);

    // Interpreting an unchanged cell keeps the view, so the return to the cell's own frame checked
    // below has to come from this call.
    NewParamStructure(m, f);
    f.TextField10 = typed;
    m.ParamFillMode = 0;
    InterpretParamForm(m, f);

    ASSERT_EQ(m.AtomCount, 3);
    for (std::int64_t n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(m.AtomName(n), fresh.AtomName(n));
        EXPECT_EQ(m.AtomComment(n), fresh.AtomComment(n));
        EXPECT_EQ(m.AtomKind(n), fresh.AtomKind(n));
        for (std::int64_t j = 1; j <= 7; ++j) EXPECT_EQ(m.AtomThermal(j, n), fresh.AtomThermal(j, n)) << "row " << j;
        for (std::int64_t k = 1; k <= 3; ++k) {
            EXPECT_EQ(m.AtomAxisLength(k, n), fresh.AtomAxisLength(k, n));
            for (std::int64_t c = 1; c <= 3; ++c) EXPECT_EQ(m.AtomAxes(c, k, n), fresh.AtomAxes(c, k, n));
        }
    }
    // The new structure starts from the cell's frame, as in a fresh program.
    for (std::int64_t i = 1; i <= 3; ++i)
        for (std::int64_t j = 1; j <= 3; ++j) {
            EXPECT_EQ(m.Orientation(i, j), fresh.Orientation(i, j)) << i << j;
            EXPECT_EQ(m.DrawMatrix(i, j), fresh.DrawMatrix(i, j)) << i << j;
        }
    // The slots above the count are as at start-up too.
    EXPECT_EQ(m.AtomThermal(1, 4), 0.0f);
    EXPECT_EQ(m.AtomKind(4), 0.0f);
    EXPECT_EQ(m.AtomName(4), "");
}

TEST(ParamLayout, RulesForSizes) {
    // The rows fit widths that share w - 40 as 35 and 65 percent in one pair and 55 and 45 in the
    // other, with the right-hand box 25 beyond the left one's width, and heights of h - 295. For
    // 1000 x 700, 960 gives 336, 624, 528 and 432, and the height is 405. Small windows give
    // negative sizes, which are not clamped: at width 30, -10 gives -3.5, cut to -3.
    const struct {
        int w, h;
        // Filled by position, so the numbers in each row depend on the order in which
        // ParamBoxLayout declares its members.
        ParamBoxLayout expected;
    } cases[] = {
        // TextField9 width, ListBox1 left+width, TextField10 w+h, ListBox2 left, w, h
        {1000, 700, {336, 361, 624, 528, 405, 553, 432, 405}},
        {941, 500, {315, 340, 585, 495, 205, 520, 405, 205}},
        {900, 600, {301, 326, 559, 473, 305, 498, 387, 305}},
        {800, 600, {266, 291, 494, 418, 305, 443, 342, 305}},
        {64, 64, {8, 33, 15, 13, -231, 38, 10, -231}},
        {30, 300, {-3, 22, -6, -5, 5, 20, -4, 5}},  // truncation toward zero
    };
    for (const auto& c : cases) {
        const ParamBoxLayout b = ParamLayoutForSize(c.w, c.h);
        const ParamBoxLayout& e = c.expected;
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(b.TextField9Width, e.TextField9Width);
        EXPECT_EQ(b.ListBox1Left, e.ListBox1Left);
        EXPECT_EQ(b.ListBox1Width, e.ListBox1Width);
        EXPECT_EQ(b.TextField10Width, e.TextField10Width);
        EXPECT_EQ(b.TextField10Height, e.TextField10Height);
        EXPECT_EQ(b.ListBox2Left, e.ListBox2Left);
        EXPECT_EQ(b.ListBox2Width, e.ListBox2Width);
        EXPECT_EQ(b.ListBox2Height, e.ListBox2Height);
    }
}

}  // namespace
}  // namespace ovalyx
