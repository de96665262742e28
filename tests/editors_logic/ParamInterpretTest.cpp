#include "editors/logic/ParamInterpret.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/Cell.h"
#include "core/EquivalentPositions.h"
#include "core/NumberText.h"
#include "core/Text.h"
#include "support/Recorders.h"
#include "support/StoredValues.h"
#include "plot/ThermalEllipsoids.h"

namespace ovalyx {
namespace {

std::unique_ptr<Model> freshModel() {
    auto m = std::make_unique<Model>();
    m->resetToStartup();
    return m;
}

// A typed form: a non-orthogonal cell, two positions with a centering
// vector, comma-style and CIF-style atom lines, mixed line ends.
ParamForm typedForm() {
    ParamForm f;
    f.TextField1 = "  Test structure  ";
    f.TextField2 = " C 2/c ";
    f.TextField3 = "8.5";
    f.TextField4 = "9.25(3)";
    f.TextField5 = "";
    f.TextField6 = "90";
    f.TextField7 = "105.5";
    f.TextField8 = "";
    f.TextField9 = "x, y, z\r\n-x,  y, 1/2-z\n";
    f.TextField11 = ".5,.5,0";
    f.TextField10 =
        "C1, 0.1, 0.2, 0.3, ring carbon\n"
        "O1 O 0.25(5) -0.125(2) 0.5(7) 0.02(1) Uiso 0.5 1 d . . .\r\n"
        "H1   H 0.1 0.2 0.3 0.05 Uiso 1 1 calc R . .\r"
        "Carbon12, 0.5, 0.5, 0.5\n"
        "\n"
        "N9, 0.9, 0.9, 0.9\n";
    return f;
}

TEST(ParamInterpret, TypedFormIntoModel) {
    auto mp = freshModel();
    Model& m = *mp;
    ParamForm f = typedForm();
    InterpretParamForm(m, f);

    EXPECT_EQ(m.StructureTitle, "Test structure");
    EXPECT_EQ(m.SpaceGroupName, "C 2/c");
    // Completed cell values written back.
    EXPECT_EQ(f.TextField3, "8.5");
    EXPECT_EQ(f.TextField4, "9.25");
    EXPECT_EQ(f.TextField5, "10");
    EXPECT_EQ(f.TextField6, "90");
    EXPECT_EQ(f.TextField7, "105.5");
    EXPECT_EQ(f.TextField8, "90");
    EXPECT_EQ(m.CellParams(2), 9.25f);
    EXPECT_EQ(m.CellParams(8), 105.5f);

    // Two typed operations and their two centred copies, appended to the text.
    ASSERT_EQ(m.SymCount, 4);
    EXPECT_EQ(f.TextField9, "x, y, z\r\n-x,  y, 1/2-z\n\r\n.500+x,.500+y,+z\r\n.500-x,.500+y,.500-z");
    const std::vector<std::string> symmetryRows = {
        " 1) .0000  1x  0y  0z   .0000  0x  1y  0z   .0000  0x  0y  1z   ",
        " 2) .0000 -1x  0y  0z   .0000  0x  1y  0z   .5000  0x  0y -1z   ",
        " 3) .5000  1x  0y  0z   .5000  0x  1y  0z   .0000  0x  0y  1z   ",
        " 4) .5000 -1x  0y  0z   .5000  0x  1y  0z   .5000  0x  0y -1z   ",
    };
    EXPECT_EQ(f.ListBox1, symmetryRows);

    // Atoms up to the first blank line, with their echo rows.
    ASSERT_EQ(m.AtomCount, 4);
    const std::vector<std::string> atomRows = {
        "  1)     C1  0.10000  0.20000  0.30000   aniso  ring carbon",
        "  2)     O1  0.25000 -0.12500  0.50000  0.0200 0.5 atom ",
        "  3)     H1  0.10000  0.20000  0.30000  0.0500 calc",
        "  4) Carbon12  0.50000  0.50000  0.50000   aniso ",
    };
    EXPECT_EQ(f.ListBox2, atomRows);
    EXPECT_EQ(m.AtomName(4), "Carbon12");
    EXPECT_EQ(m.AtomXYZ(2, 2), -0.125f);
    EXPECT_EQ(m.AtomThermal(7, 3), 6.0f);
    EXPECT_EQ(m.AtomKind(1), 12.0f);
    EXPECT_EQ(m.ParamFillMode, 0);
    // The closing steps computed the ellipsoids: an isotropic U of 0.05.
    EXPECT_NEAR(m.AtomAxisLength(1, 3), 0.22361f, 1e-5f);
}

TEST(ParamInterpret, FillThenInterpretGivesTheSameModel) {
    auto firstModel = freshModel();
    Model& m = *firstModel;
    ParamForm typed = typedForm();
    InterpretParamForm(m, typed);
    m.AtomName(2) = "Oxygen_long";  // a name longer than six characters
    m.AtomComment(1) = " bridging";  // no "a" or "c": not taken for a value
    m.AtomComment(4) = "C, ring, two";
    m.AtomKind(3) = 34.0f;
    auto before = std::make_unique<Model>(m);

    ParamForm f = typed;
    m.ParamFillMode = 1;
    InterpretParamForm(m, f);
    EXPECT_EQ(m.ParamFillMode, 0);
    EXPECT_EQ(f.TextField1, "Test structure");
    EXPECT_EQ(f.TextField2, "C 2/c");
    EXPECT_EQ(f.TextField4, "9.25");
    EXPECT_EQ(f.TextField7, "105.5000");
    EXPECT_EQ(f.TextField8, "90.0000");
    EXPECT_EQ(f.TextField9, "+x,+y,+z\r\n-x,+y,.500-z\r\n.500+x,.500+y,+z\r\n.500-x,.500+y,.500-z\r\n");
    EXPECT_EQ(f.TextField10,
              "C1,  0.10000,  0.20000,  0.30000, aniso, bridging\r\n"
              "Oxygen_long,  0.25000, -0.12500,  0.50000,  0.0200,0.5 atom \r\n"
              "H1,  0.10000,  0.20000,  0.30000,  0.0500,calc\r\n"
              "Carbon12,  0.50000,  0.50000,  0.50000, aniso,C, ring, two\r\n");
    EXPECT_EQ(f.ListBox2[1], "  2) Oxygen_long  0.25000 -0.12500  0.50000  0.0200 0.5 atom ");
    EXPECT_EQ(f.ListBox1.size(), 4u);

    // Interpreting the filled form (the window's close) reproduces the model.
    InterpretParamForm(m, f);
    ASSERT_EQ(m.SymCount, before->SymCount);
    for (std::int64_t s = 1; s <= m.SymCount; ++s)
        for (std::int64_t i = 1; i <= 3; ++i) {
            EXPECT_EQ(m.SymTrans(i, s), before->SymTrans(i, s));
            for (std::int64_t j = 1; j <= 3; ++j) EXPECT_EQ(m.SymRot(j, i, s), before->SymRot(j, i, s));
        }
    for (std::int64_t k : {1, 2, 3, 7, 8, 9}) EXPECT_EQ(m.CellParams(k), before->CellParams(k));
    ASSERT_EQ(m.AtomCount, before->AtomCount);
    for (std::int64_t n = 1; n <= m.AtomCount; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(m.AtomName(n), before->AtomName(n));
        EXPECT_EQ(m.AtomComment(n), before->AtomComment(n));
        EXPECT_EQ(m.AtomKind(n), before->AtomKind(n));
        for (std::int64_t j = 1; j <= 3; ++j) EXPECT_EQ(m.AtomXYZ(j, n), before->AtomXYZ(j, n));
        for (std::int64_t r = 1; r <= 7; ++r) EXPECT_EQ(m.AtomThermal(r, n), before->AtomThermal(r, n));
    }
    EXPECT_EQ(m.StructureTitle, before->StructureTitle);
    EXPECT_EQ(m.SpaceGroupName, before->SpaceGroupName);
}

// Cards with blanks between signs, translations and letters give their
// operations, and every translation, ten cells or more and whole cells with
// a fraction too, comes back through the window's text as the same float.
TEST(ParamInterpret, CardsAreReadAsWrittenAndKeptThroughTheWindow) {
    auto mp = freshModel();
    Model& m = *mp;
    test::RecordingMessages messages;
    m.Messages = &messages;
    ParamForm f;
    f.TextField9 = "-x, -y, 1/2+ z\r\n-x, 1/2 + y, -z\r\n- x, y, z\r\nx - 12, y + 1.5, -10.25 - z\r\n";
    ASSERT_TRUE(InterpretParamForm(m, f));
    EXPECT_TRUE(messages.shown.empty());
    const float want[4][3][4] = {
        {{-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0.5f}},
        {{-1, 0, 0, 0}, {0, 1, 0, 0.5f}, {0, 0, -1, 0}},
        {{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}},
        {{1, 0, 0, -12}, {0, 1, 0, 1.5f}, {0, 0, -1, -10.25f}},
    };
    ASSERT_EQ(m.SymCount, 4);
    for (std::int64_t s = 1; s <= 4; ++s)
        for (std::int64_t i = 1; i <= 3; ++i) {
            SCOPED_TRACE("operation " + std::to_string(s) + " row " + std::to_string(i));
            for (std::int64_t j = 1; j <= 3; ++j) EXPECT_EQ(m.SymRot(j, i, s), want[s - 1][i - 1][j - 1]);
            EXPECT_EQ(m.SymTrans(i, s), want[s - 1][i - 1][3]);
        }

    m.ParamFillMode = 1;
    ParamForm shown;
    InterpretParamForm(m, shown);
    EXPECT_EQ(shown.TextField9, "-x,-y,.500+z\r\n-x,.500+y,-z\r\n-x,+y,+z\r\n-12.000+x,1.500+y,-10.250-z\r\n");
    auto again = freshModel();
    ASSERT_TRUE(InterpretParamForm(*again, shown));
    ASSERT_EQ(again->SymCount, 4);
    for (std::int64_t s = 1; s <= 4; ++s)
        for (std::int64_t i = 1; i <= 3; ++i) {
            EXPECT_EQ(again->SymTrans(i, s), m.SymTrans(i, s));
            for (std::int64_t j = 1; j <= 3; ++j) EXPECT_EQ(again->SymRot(j, i, s), m.SymRot(j, i, s));
        }
}

// Comments come back through a fill and an interpretation exactly as they
// were, blanks included, and the echo rows show them so.
TEST(ParamInterpret, CommentsSurviveFillAndInterpretExactly) {
    const std::vector<std::string> comments = {
        "two  blanks  between", "trailing blanks  ", "  leading", "\tx, c", "0.5 atom ", "H", ",", "a,,b",
    };
    for (const bool isotropic : {false, true}) {
        SCOPED_TRACE(isotropic ? "isotropic" : "anisotropic");
        auto mp = freshModel();
        Model& m = *mp;
        ParamForm f;
        for (std::size_t k = 0; k < comments.size(); ++k) f.TextField10 += "C" + std::to_string(k + 1) + ", 0.1, 0.2, 0.3\r\n";
        InterpretParamForm(m, f);
        ASSERT_EQ(m.AtomCount, static_cast<std::int64_t>(comments.size()));
        for (std::size_t k = 0; k < comments.size(); ++k) {
            const std::int64_t n = static_cast<std::int64_t>(k) + 1;
            m.AtomComment(n) = comments[k];
            m.AtomThermal(1, n) = 0.03f;
            m.AtomThermal(7, n) = isotropic ? 6.0f : 9.0f;
        }
        m.ParamFillMode = 1;
        InterpretParamForm(m, f);
        InterpretParamForm(m, f);
        for (std::size_t k = 0; k < comments.size(); ++k) {
            SCOPED_TRACE(comments[k]);
            const std::int64_t n = static_cast<std::int64_t>(k) + 1;
            EXPECT_EQ(m.AtomComment(n), comments[k]);
            const std::string& row = f.ListBox2[k];
            EXPECT_EQ(row.substr(row.size() - comments[k].size() - 1), " " + comments[k]);
            EXPECT_EQ(m.AtomXYZ(3, n), 0.3f);
        }
    }
    // A typed comment keeps its blanks as typed; the fields around it are
    // read as usual.
    auto mp = freshModel();
    ParamForm typed;
    typed.TextField10 = "  N1,   0.5,  0.25,   0.125,   ring   carbon  \r\n";
    InterpretParamForm(*mp, typed);
    EXPECT_EQ(mp->AtomName(1), "N1");
    EXPECT_EQ(mp->AtomXYZ(3, 1), 0.125f);
    EXPECT_EQ(mp->AtomComment(1), "   ring   carbon  ");

    // Words after a typed value are kept as typed from the first of them;
    // the form shows them after the value and its comma, and reads them
    // back alike.
    typed.TextField10 = "  N1,   0.5,  0.25,   0.125,  0.05   ring,  carbon  \r\n";
    ASSERT_TRUE(InterpretParamForm(*mp, typed));
    EXPECT_EQ(mp->AtomThermal(1, 1), 0.05f);
    EXPECT_EQ(mp->AtomComment(1), "ring,  carbon  ");
    mp->ParamFillMode = 1;
    ParamForm shown;
    InterpretParamForm(*mp, shown);
    EXPECT_EQ(shown.TextField10, "N1,  0.50000,  0.25000,  0.12500,  0.0500,ring,  carbon  \r\n");
    ASSERT_TRUE(InterpretParamForm(*mp, shown));
    EXPECT_EQ(mp->AtomThermal(1, 1), 0.05f);
    EXPECT_EQ(mp->AtomComment(1), "ring,  carbon  ");
}

// A view turned away from the cell's own frame, as Quick Start, Best Plane
// or a saved file leave it.
void turnView(Model& m) {
    const float rows[3][3] = {{0.07761308f, 0.03558657f, -0.032870427f},
                              {-0.02117301f, 0.08013577f, 0.04519934f},
                              {0.05102119f, -0.01433062f, 0.06912055f}};
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) {
            m.Orientation(r, c) = rows[r - 1][c - 1];
            m.PanelOrientation(r, c) = rows[r - 1][c - 1] * 2.0f;
            m.DrawMatrix(r, c) = rows[r - 1][c - 1] * 3.0f;
            m.PanelMatrix(r, c) = rows[r - 1][c - 1] * 4.0f;
        }
}

std::vector<std::string> viewChanges(const Model& before, const Model& after) {
    std::vector<std::string> changes;
    const std::pair<const char*, const Matrix3 Model::*> views[] = {{"Orientation", &Model::Orientation},
                                                                    {"PanelOrientation", &Model::PanelOrientation},
                                                                    {"DrawMatrix", &Model::DrawMatrix},
                                                                    {"PanelMatrix", &Model::PanelMatrix}};
    for (const auto& [name, matrix] : views)
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c)
                if (!test::SameFloat((before.*matrix)(r, c), (after.*matrix)(r, c)))
                    changes.push_back(std::string(name) + "(" + std::to_string(r) + "," + std::to_string(c) + ")");
    return changes;
}

// Interpreting a form that gives the cell held keeps the view the user
// chose, whether the form was filled from the structure or typed; any
// change of a cell value, however small, and an imported structure give the
// cell's own frame.
TEST(ParamInterpret, TheViewStaysWhileTheCellStays) {
    auto mp = freshModel();
    Model& m = *mp;
    ParamForm typed = typedForm();
    ASSERT_TRUE(InterpretParamForm(m, typed));
    turnView(m);
    ComputeThermalEllipsoids(m);
    const auto turned = std::make_unique<Model>(m);

    ParamForm f;
    m.ParamFillMode = 1;
    InterpretParamForm(m, f);  // the window's opening
    for (int pass = 1; pass <= 2; ++pass) {  // its close, then Interpret again
        SCOPED_TRACE(pass);
        ASSERT_TRUE(InterpretParamForm(m, f));
        EXPECT_EQ(viewChanges(*turned, m), std::vector<std::string>{});
        EXPECT_EQ(test::StoredValueChanges(*turned, m), std::vector<std::string>{});
    }
    // The typed form, whose empty fields give the defaults held.
    ParamForm again = typed;
    ASSERT_TRUE(InterpretParamForm(m, again));
    EXPECT_EQ(viewChanges(*turned, m), std::vector<std::string>{});

    struct Change {
        std::string ParamForm::*field;
        std::string typed;
    };
    using F = ParamForm;
    const std::vector<Change> changes = {
        {&F::TextField3, "8.500001"}, {&F::TextField4, "9.2500005"}, {&F::TextField5, "10.000001"},
        {&F::TextField6, "90.00001"}, {&F::TextField7, "105.50001"}, {&F::TextField8, "89.99999"},
        {&F::TextField5, "12"},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.typed);
        auto cp = std::make_unique<Model>(*turned);
        ParamForm g;
        cp->ParamFillMode = 1;
        InterpretParamForm(*cp, g);
        g.*c.field = c.typed;
        ASSERT_TRUE(InterpretParamForm(*cp, g));
        auto expected = std::make_unique<Model>(*cp);
        ComputeCellMetric(*expected);  // the cell's own frame
        EXPECT_EQ(viewChanges(*expected, *cp), std::vector<std::string>{});
        EXPECT_NE(viewChanges(*turned, *cp), std::vector<std::string>{});
    }

    // A CIF import of the same cell is another structure: its own frame.
    auto cp = std::make_unique<Model>(*turned);
    ParamForm imported = typed;
    imported.PendingImport = PendingCifImport{"same.cif", "", ""};
    ASSERT_TRUE(InterpretParamForm(*cp, imported));
    auto expected = std::make_unique<Model>(*cp);
    ComputeCellMetric(*expected);
    EXPECT_EQ(viewChanges(*expected, *cp), std::vector<std::string>{});
    EXPECT_NE(viewChanges(*turned, *cp), std::vector<std::string>{});
}

// The fifth field of a comma-style line, when it begins with a number, is
// the atom's isotropic value, read as a CIF row's: stored as type 6, which
// takes a value above 0.2 for B. A sphere (type 7) keeps its type. Words
// after the number are the comment. A fifth field that begins with a word
// leaves the slot's values as they were.
TEST(ParamInterpret, AFifthFieldThatIsANumberIsTheIsotropicValue) {
    struct Case {
        std::string line;
        float slotType;   // the thermal type the slot held
        float value;      // AtomThermal(1) stored
        float type;       // AtomThermal(7) stored
        std::string comment;
        std::string echoTail;  // the end of the echo row
    };
    const std::vector<Case> cases = {
        {"C1, 0.1, 0.2, 0.3, 0.25", 0.0f, 0.25f, 6.0f, "", "  0.2500 "},
        {"C1, 0.1, 0.2, 0.3, 0.05", 0.0f, 0.05f, 6.0f, "", "  0.0500 "},
        {"C1, 0.1, 0.2, 0.3, 3.5, ring carbon", 9.0f, 3.5f, 6.0f, " ring carbon", "  3.5000  ring carbon"},
        {"C1,0.1,0.2,0.3,0.02(1)", 0.0f, 0.02f, 6.0f, "", "  0.0200 "},
        {"C1, 0.1, 0.2, 0.3, -0.01", 6.0f, -0.01f, 6.0f, "", " -0.0100 "},
        {"C1, 0.1, 0.2, 0.3, 1e-3,x", 0.0f, 0.001f, 6.0f, "x", "  0.0010 x"},
        {"C1, 0.1, 0.2, 0.3, 0.15", 7.0f, 0.15f, 7.0f, "", "  0.1500 "},
        {"C1, 0.1, 0.2, 0.3, 25, cation", 7.0f, 25.0f, 7.0f, " cation", "  25.0000  cation"},
        // Words after the number: the comment, up to the end of the line.
        {"C1, 0.1, 0.2, 0.3, 0.05 ring carbon", 9.0f, 0.05f, 6.0f, "ring carbon", "  0.0500 ring carbon"},
        {"C1, 0.1, 0.2, 0.3, 0.05(1) H", 0.0f, 0.05f, 6.0f, "H", "  0.0500 H"},
        {"C1, 0.1, 0.2, 0.3, 0.15\tsite 2, bridging", 7.0f, 0.15f, 7.0f, "site 2, bridging",
         "  0.1500 site 2, bridging"},
        {"C1, 0.1, 0.2, 0.3, 0.05 , bridging", 9.0f, 0.05f, 6.0f, " bridging", "  0.0500  bridging"},
        // No number: the slot's values stay.
        {"C1, 0.1, 0.2, 0.3, H", 0.0f, 0.7f, 0.0f, "", "   aniso "},
        {"C1, 0.1, 0.2, 0.3, aniso, bridging", 9.0f, 0.7f, 9.0f, " bridging", "   aniso  bridging"},
        {"C1, 0.1, 0.2, 0.3, ring carbon", 6.0f, 0.7f, 6.0f, " ring carbon", "  0.7000  ring carbon"},
        {"C1, 0.1, 0.2, 0.3, ring carbon 0.05", 6.0f, 0.7f, 6.0f, " ring carbon 0.05", "  0.7000  ring carbon 0.05"},
        {"C1, 0.1, 0.2, 0.3, information", 9.0f, 0.7f, 9.0f, " information", "   aniso  information"},
        {"C1, 0.1, 0.2, 0.3, , 0.5", 9.0f, 0.7f, 9.0f, " 0.5", "   aniso  0.5"},
        {"C1, 0.1, 0.2, 0.3", 9.0f, 0.7f, 9.0f, "", "   aniso "},
        // A CIF row reads its own value, as before.
        {"C1 C 0.1 0.2 0.3 0.04 Uiso 1", 9.0f, 0.04f, 6.0f, "", "  0.0400 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto mp = freshModel();
        Model& m = *mp;
        m.AtomThermal(1, 1) = 0.7f;
        m.AtomThermal(2, 1) = 0.02f;
        m.AtomThermal(7, 1) = c.slotType;
        ParamForm f;
        f.TextField10 = c.line + "\r\n";
        ASSERT_TRUE(InterpretParamForm(m, f));
        ASSERT_EQ(m.AtomCount, 1);
        EXPECT_EQ(m.AtomThermal(1, 1), c.value);
        EXPECT_EQ(m.AtomThermal(2, 1), 0.02f);
        EXPECT_EQ(m.AtomThermal(7, 1), c.type);
        EXPECT_EQ(m.AtomComment(1), c.comment);
        EXPECT_EQ(m.AtomXYZ(3, 1), 0.3f);
        ASSERT_EQ(f.ListBox2.size(), 1u);
        EXPECT_EQ(f.ListBox2[0], "  1)     C1  0.10000  0.20000  0.30000" + c.echoTail);
    }

    // The example of a new atom: drawn as B = 0.25, not as the 0.2 Å sphere
    // of an atom without values.
    auto mp = freshModel();
    ParamForm f;
    f.TextField10 = "C1, 0.1, 0.2, 0.3, 0.25\r\n";
    ASSERT_TRUE(InterpretParamForm(*mp, f));
    const float rms = static_cast<float>(std::sqrt(0.25 * IsotropicBToU));
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(mp->AtomAxisLength(k, 1), rms, 1e-6f) << k;
}

// A line whose values are set off with blanks, as a paper's table prints
// them, takes a fifth number and words after it as the same line with
// commas does; the form shows the atom so that it reads back unchanged. A
// CIF atom row (a type symbol after the label) reads as before.
TEST(ParamInterpret, ALineSetOffWithBlanksReadsItsFifthFieldAsACommaLineDoes) {
    struct Case {
        std::string line;
        std::string withCommas;  // the same atom written with commas; empty: a CIF row
        float slotType;          // the thermal type the slot held (its value 0.7)
        float value;             // AtomThermal(1) stored
        float type;              // AtomThermal(7) stored
        std::string comment;
    };
    const std::vector<Case> cases = {
        {"O1 0.346810 0.346810 -0.061360 1.0", "O1, 0.346810, 0.346810, -0.061360, 1.0", 0.0f, 1.0f, 6.0f, ""},
        {"O1\t0.346810\t0.346810\t-0.061360\t1.0", "O1, 0.346810, 0.346810, -0.061360, 1.0", 9.0f, 1.0f, 6.0f, ""},
        {"  C1   0.1 0.2 0.3   -0.01", "C1, 0.1, 0.2, 0.3, -0.01", 9.0f, -0.01f, 6.0f, ""},
        {"C1 0.1 0.2 0.3 0.05 ring carbon", "C1, 0.1, 0.2, 0.3, 0.05 ring carbon", 9.0f, 0.05f, 6.0f, "ring carbon"},
        {"C1 0.1 0.2 0.3 0.15 site  2  bridging", "C1, 0.1, 0.2, 0.3, 0.15 site  2  bridging", 7.0f, 0.15f, 7.0f,
         "site  2  bridging"},
        {"C1,0.1 0.2 0.3 0.05, bridging", "C1, 0.1, 0.2, 0.3, 0.05,bridging", 9.0f, 0.05f, 6.0f, "bridging"},
        {"C1 0.1 0.2 0.3 0.02(1) Uiso", "C1, 0.1, 0.2, 0.3, 0.02(1) Uiso", 0.0f, 0.02f, 6.0f, "Uiso"},
        // A CIF atom row without its type symbol.
        {"O1 0.34681(5) 0.34681(5) -0.06136(5) 0.0123(2) Uani 1 1 d . . .",
         "O1, 0.34681(5), 0.34681(5), -0.06136(5), 0.0123(2) Uani 1 1 d . . .", 9.0f, 0.0123f, 6.0f,
         "Uani 1 1 d . . ."},
        // Words alone: a comment with an "a" or "c", passed over without.
        {"C1 0.1 0.2 0.3 ring carbon", "C1, 0.1, 0.2, 0.3,ring carbon", 6.0f, 0.7f, 6.0f, "ring carbon"},
        {"C1 0.1 0.2 0.3 H", "C1, 0.1, 0.2, 0.3, H", 0.0f, 0.7f, 0.0f, ""},
        {"C1 0.1 0.2 0.3", "C1, 0.1, 0.2, 0.3", 9.0f, 0.7f, 9.0f, ""},
        // CIF atom rows, as before.
        {"O1 O 0.1 0.2 0.3 0.02(1) Uiso 0.5 1 d . . .", "", 9.0f, 0.02f, 6.0f, "0.5 atom "},
        {"H1 H 0.1 0.2 0.3 ? Uiso 1 1 calc R", "", 9.0f, 0.0f, 6.0f, "calc"},
    };
    auto interpret = [](const std::string& line, float slotType) {
        auto m = freshModel();
        m->AtomThermal(1, 1) = 0.7f;
        m->AtomThermal(7, 1) = slotType;
        test::RecordingMessages messages;
        m->Messages = &messages;
        ParamForm f;
        f.TextField10 = line + "\r\n";
        EXPECT_TRUE(InterpretParamForm(*m, f));
        EXPECT_TRUE(messages.shown.empty()) << messages.shown[0].message;
        m->Messages = nullptr;
        return std::make_pair(std::move(m), f);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto [m, f] = interpret(c.line, c.slotType);
        ASSERT_EQ(m->AtomCount, 1);
        EXPECT_EQ(m->AtomThermal(1, 1), c.value);
        EXPECT_EQ(m->AtomThermal(7, 1), c.type);
        EXPECT_EQ(m->AtomComment(1), c.comment);
        EXPECT_EQ(m->AtomXYZ(2, 1) > 0.1f, true);
        if (!c.withCommas.empty()) {
            auto [commas, commaForm] = interpret(c.withCommas, c.slotType);
            EXPECT_EQ(test::StoredValueChanges(*commas, *m), std::vector<std::string>{});
            EXPECT_EQ(f.ListBox2, commaForm.ListBox2);
        }
        // What the window then shows reads back as the same atom.
        const auto before = std::make_unique<Model>(*m);
        m->ParamFillMode = 1;
        ASSERT_TRUE(InterpretParamForm(*m, f));
        ASSERT_TRUE(InterpretParamForm(*m, f));
        EXPECT_EQ(test::StoredValueChanges(*before, *m), std::vector<std::string>{}) << f.TextField10;
    }
}

// What the form shows reads back as the same value and type: opening and
// closing the window changes nothing, for every kind of atom; editing a
// shown value changes that atom's ellipsoid and nothing else.
TEST(ParamInterpret, ShownIsotropicValuesReadBackAndEditsTakeEffect) {
    struct Atom {
        float type;
        float value;
        std::string comment;
    };
    const std::vector<Atom> atoms = {
        {6.0f, 0.05f, ""},          {6.0f, 0.0360f, "calc"},  {6.0f, 2.8423107f, ""},  // B from a CIF U
        {6.0f, 0.2f, "0.5 atom "},  {6.0f, 0.20000002f, ""},  {6.0f, -0.0123456f, ""},
        {6.0f, 1e-7f, ""},          {6.0f, 9999.9f, ""},      {7.0f, 0.3f, ""},
        {7.0f, 0.123456789f, "ring"}, {9.0f, 0.011f, ""},     {9.0f, 0.012f, "ring carbon"},
        {8.0f, 0.013f, "0.5"},      {0.0f, 1.5f, ""},         {0.0f, 0.0f, ""},
    };
    auto mp = freshModel();
    Model& m = *mp;
    ParamForm f;
    for (std::size_t k = 0; k < atoms.size(); ++k)
        f.TextField10 += "A" + std::to_string(k + 1) + ", 0.1, 0.2, 0." + std::to_string(k + 1) + "\r\n";
    ASSERT_TRUE(InterpretParamForm(m, f));
    ASSERT_EQ(m.AtomCount, static_cast<std::int64_t>(atoms.size()));
    for (std::size_t k = 0; k < atoms.size(); ++k) {
        const std::int64_t n = static_cast<std::int64_t>(k) + 1;
        m.AtomThermal(7, n) = atoms[k].type;
        m.AtomThermal(1, n) = atoms[k].value;
        for (std::int64_t j = 2; j <= 6; ++j) m.AtomThermal(j, n) = 0.001f * static_cast<float>(j);
        m.AtomComment(n) = atoms[k].comment;
    }
    ComputeThermalEllipsoids(m);
    const auto before = std::make_unique<Model>(m);
    m.ParamFillMode = 1;
    InterpretParamForm(m, f);
    const ParamForm shown = f;
    ASSERT_TRUE(InterpretParamForm(m, f));
    EXPECT_EQ(test::StoredValueChanges(*before, m), std::vector<std::string>{});

    // The shown value of the first atom edited: 0.05 becomes 0.08.
    ParamForm edited = shown;
    const std::size_t at = edited.TextField10.find(",  0.0500\r\n");
    ASSERT_NE(at, std::string::npos) << edited.TextField10;
    edited.TextField10.replace(at, 9, ",  0.0800");
    ASSERT_TRUE(InterpretParamForm(m, edited));
    EXPECT_EQ(m.AtomThermal(1, 1), 0.08f);
    EXPECT_EQ(m.AtomThermal(7, 1), 6.0f);
    EXPECT_FLOAT_EQ(m.AtomAxisLength(1, 1), static_cast<float>(std::sqrt(0.08)));
    EXPECT_EQ(test::StoredValueChanges(*before, m),
              (std::vector<std::string>{"AtomThermal(1, 1) 0.05 -> 0.08",
                                        "AtomAxisLength(1, 1) " + ExactNumberText(before->AtomAxisLength(1, 1)) +
                                            " -> " + ExactNumberText(m.AtomAxisLength(1, 1)),
                                        "AtomAxisLength(2, 1) " + ExactNumberText(before->AtomAxisLength(2, 1)) +
                                            " -> " + ExactNumberText(m.AtomAxisLength(2, 1)),
                                        "AtomAxisLength(3, 1) " + ExactNumberText(before->AtomAxisLength(3, 1)) +
                                            " -> " + ExactNumberText(m.AtomAxisLength(3, 1))}));
}

TEST(ParamInterpret, EmptyAndDesignForms) {
    auto mp = freshModel();
    Model& m = *mp;
    ParamForm empty;
    empty.TextField9 = "";
    InterpretParamForm(m, empty);
    EXPECT_EQ(m.StructureTitle, "");
    for (const std::string* field : {&empty.TextField3, &empty.TextField4, &empty.TextField5})
        EXPECT_EQ(*field, "10");
    for (const std::string* field : {&empty.TextField6, &empty.TextField7, &empty.TextField8})
        EXPECT_EQ(*field, "90");
    EXPECT_EQ(m.SymCount, 0);
    EXPECT_EQ(m.AtomCount, 0);
    EXPECT_TRUE(empty.ListBox1.empty());
    EXPECT_TRUE(empty.ListBox2.empty());

    ParamForm design;  // "x, y, z" as designed
    InterpretParamForm(m, design);
    EXPECT_EQ(m.SymCount, 1);
    ASSERT_EQ(design.ListBox1.size(), 1u);
    EXPECT_EQ(design.ListBox1[0], " 1) .0000  1x  0y  0z   .0000  0x  1y  0z   .0000  0x  0y  1z   ");
}

// Atoms without an operation have no place: an empty Equivalent Positions
// field (or one whose first line is blank, up to which it is read) gives
// x, y, z alone, shown first in the field with the centering's copies of it,
// and says so. A form without atoms needs no operation.
TEST(ParamInterpret, AtomsWithoutAnOperationGetXYZAlone) {
    struct Case {
        const char* what;
        std::string positions, centering, atoms;
        std::string shown;  // the field afterwards
        std::int64_t operations;
    };
    const std::vector<Case> cases = {
        {"empty", "", "", "C1, 0.1, 0.2, 0.3", "x, y, z", 1},
        {"blanks", " \r\n\t", "", "C1 0.1 0.2 0.3", "x, y, z", 1},
        {"a blank first line", "\r\n-x, -y, -z", "", "C1, 0.1, 0.2, 0.3", "x, y, z\r\n\r\n-x, -y, -z", 1},
        {"with a centering", "", ".5 .5 0", "C1, 0.1, 0.2, 0.3", "x, y, z\r\n.500+x,.500+y,+z", 2},
        {"no atoms", "", "", "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto mp = freshModel();
        Model& m = *mp;
        test::RecordingMessages messages;
        m.Messages = &messages;
        ParamForm f;
        f.TextField9 = c.positions;
        f.TextField11 = c.centering;
        f.TextField10 = c.atoms;
        ASSERT_TRUE(InterpretParamForm(m, f));
        EXPECT_EQ(f.TextField9, c.shown);
        ASSERT_EQ(m.SymCount, c.operations);
        EXPECT_EQ(static_cast<std::int64_t>(f.ListBox1.size()), c.operations);
        if (c.operations == 0) {
            EXPECT_TRUE(messages.shown.empty());
            continue;
        }
        EXPECT_EQ(FormatEquivalentPosition(m, 1), "+x,+y,+z");
        EXPECT_EQ(f.ListBox1[0], " 1) .0000  1x  0y  0z   .0000  0x  1y  0z   .0000  0x  0y  1z   ");
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].message,
                  "Equivalent Positions holds no symmetry operation: x, y, z alone is used.");
        EXPECT_EQ(messages.shown[0].explanation,
                  "The field takes one operation on each line, up to the first blank one, such as -x, y+1/2, -z; "
                  "atoms need at least x, y, z to be placed.");
        // Interpreted again, the field gives the same and says nothing.
        messages.shown.clear();
        ASSERT_TRUE(InterpretParamForm(m, f));
        EXPECT_EQ(m.SymCount, c.operations);
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_EQ(f.TextField9, c.shown);
    }
}

TEST(ParamInterpret, CenteringTextTakesThreeNumbersOrNothing) {
    struct Case {
        std::string centering;
        std::int64_t operations;
    };
    const std::vector<Case> cases = {
        {"", 2}, {".5 .5 0", 4}, {"0.5\t0.5\t0", 4}, {"0,0,0", 2}, {"1/2,1/2,0", 4}, {"-1/3 2/3 +2/3", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.centering);
        auto mp = freshModel();
        ParamForm f;
        f.TextField9 = "x, y, z\r\n-x, -y, -z";
        f.TextField11 = c.centering;
        InterpretParamForm(*mp, f);
        EXPECT_EQ(mp->SymCount, c.operations);
        EXPECT_EQ(static_cast<std::int64_t>(SplitLines(f.TextField9).size()), c.operations);
    }
    // Interpreting the expanded text again finds only duplicates.
    auto mp = freshModel();
    ParamForm f;
    f.TextField9 = "x, y, z\r\n-x, -y, -z";
    f.TextField11 = ".5,.5,0";
    InterpretParamForm(*mp, f);
    const std::string expanded = f.TextField9;
    InterpretParamForm(*mp, f);
    EXPECT_EQ(f.TextField9, expanded);
    EXPECT_EQ(mp->SymCount, 4);
}

// A centred translation is brought back once: a sum of 1 or more loses 1,
// then one of -1 or less gains 1.
TEST(ParamInterpret, CenteredTranslationsAreAdjustedOnce) {
    struct Case {
        std::string position, centering, text;
        std::int64_t axis;  // the centred axis
        float translation;  // of the added operation along it
    };
    const std::vector<Case> cases = {
        {"x, y+1/2, z", "0 .5 0", "x, y+1/2, z\r\n+x,+y,+z", 2, 0.0f},
        {"x, y-1/2, z", "0 -.5 0", "x, y-1/2, z\r\n+x,+y,+z", 2, 0.0f},
        {"x, y, z-0.75", "0,0,-0.75", "x, y, z-0.75\r\n+x,+y,-.500+z", 3, -0.5f},
        {"x, y+1/4, z", "0,.5,0", "x, y+1/4, z\r\n+x,.750+y,+z", 2, 0.75f},
        {"x,y,z", "1,1,1", "x,y,z", 1, 0.0f},  // the copy is the operation itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position + " | " + c.centering);
        auto mp = freshModel();
        ParamForm f;
        f.TextField9 = c.position;
        f.TextField11 = c.centering;
        InterpretParamForm(*mp, f);
        EXPECT_EQ(f.TextField9, c.text);
        const std::int64_t added = c.text == c.position ? 1 : 2;
        ASSERT_EQ(mp->SymCount, added);
        if (added == 2) {
            EXPECT_EQ(mp->SymTrans(c.axis, 2), c.translation);
        }
    }
}

// A centering by thirds or sixths, as fractions or rounded decimals, adds
// translations that are those fractions to the float, and a sum that
// passes a cell stays exact; other translations add as floats do. The text
// the form then shows reads back to the same floats.
TEST(ParamInterpret, CenteringByThirdsAddsExactThirds) {
    const auto third = [](int n) { return static_cast<float>(n / 3.0); };
    struct Case {
        std::string position, centering, added;
        std::array<float, 3> translation;  // of the added operation
    };
    const std::vector<Case> cases = {
        {"x,y,z", "0.3333 0.6667 0.6667", ".333+x,.667+y,.667+z", {third(1), third(2), third(2)}},
        {"x,y,z", "1/3, 2/3, 2/3", ".333+x,.667+y,.667+z", {third(1), third(2), third(2)}},
        {"x+2/3,y+2/3,z+2/3", ".6667,.6667,.6667", ".333+x,.333+y,.333+z", {third(1), third(1), third(1)}},
        {"-x+1/6,y,z-5/6", "0.3333 0 0.1667", ".500-x,+y,-.667+z", {0.5f, 0.0f, -third(2)}},
        {"x+0.1234,y,z", "0.3333,0,0", ".45673335+x,+y,+z", {0.1234f + third(1), 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position + " | " + c.centering);
        auto mp = freshModel();
        Model& m = *mp;
        ParamForm f;
        f.TextField9 = c.position;
        f.TextField11 = c.centering;
        ASSERT_TRUE(InterpretParamForm(m, f));
        ASSERT_EQ(m.SymCount, 2);
        EXPECT_EQ(f.TextField9, c.position + "\r\n" + c.added);
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(m.SymTrans(i, 2), c.translation[static_cast<std::size_t>(i - 1)]) << i;
        // Shown again and read back, centering emptied: the same floats.
        ParamForm shown;
        FillParamForm(m, shown);
        ASSERT_TRUE(InterpretParamForm(m, shown));
        ASSERT_EQ(m.SymCount, 2);
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(m.SymTrans(i, 2), c.translation[static_cast<std::size_t>(i - 1)]) << i;
    }
}

TEST(ParamInterpret, Capacities) {
    auto mp = freshModel();
    Model& m = *mp;
    ParamForm f;
    // 101 operations typed: the table takes 100 and the last stays unread.
    f.TextField9.clear();
    for (int k = 0; k < 101; ++k) f.TextField9 += "x, y, z\r\n";
    // 60 operations and a centering that would add 60 more: 40 fit.
    ParamForm centred;
    centred.TextField9.clear();
    for (int k = 0; k < 60; ++k) centred.TextField9 += "x, y, z+0." + std::to_string(k / 10) + std::to_string(k % 10) + "\r\n";
    centred.TextField11 = "0.5 0.5 0.5";
    f.TextField10 = "N1, 0.1, 0.2, 0.3\r\n";
    for (int k = 0; k < 405; ++k) f.TextField10 += "C" + std::to_string(k) + ", 0.1, 0.2, 0.3\r\n";

    InterpretParamForm(m, f);
    EXPECT_EQ(m.SymCount, MaxSymOps);
    EXPECT_EQ(m.AtomCount, MaxAtoms);
    ASSERT_EQ(f.ListBox2.size(), static_cast<std::size_t>(MaxAtoms));
    EXPECT_EQ(f.ListBox2[0], "  1)     N1  0.10000  0.20000  0.30000   aniso ");
    EXPECT_EQ(m.AtomName(MaxAtoms), "C398");

    InterpretParamForm(m, centred);
    EXPECT_EQ(m.SymCount, MaxSymOps);
    // 60 typed lines, then (after the empty line the text ended with) 40.
    const std::vector<std::string> lines = SplitLines(centred.TextField9);
    ASSERT_EQ(lines.size(), 101u);
    EXPECT_EQ(lines[60], "");
    EXPECT_EQ(lines[61], ".500+x,.500+y,.500+z");
}

// Fewer atom lines than before: the listed images of the atoms that are
// gone leave the list, the others keep their order, codes and positions.
TEST(ParamInterpret, ListFollowsTheAtomsWhenTheCountDrops) {
    auto mp = freshModel();
    Model& m = *mp;
    ParamForm f;
    for (int k = 1; k <= 24; ++k) f.TextField10 += "C" + std::to_string(k) + ", 0.01, 0.02, 0.03\r\n";
    InterpretParamForm(m, f);
    ASSERT_EQ(m.AtomCount, 24);
    const std::int64_t codes[] = {155501, 2455501, 255502, 1356501, 2155501, 165501};
    for (std::int64_t code : codes) {
        ++m.ListCount;
        m.ListADC(m.ListCount) = code;
        for (std::int64_t j = 1; j <= 3; ++j) m.ListXYZ(j, m.ListCount) = static_cast<float>(m.ListCount * 10 + j);
    }

    // The same count keeps the list whole.
    InterpretParamForm(m, f);
    EXPECT_EQ(m.ListCount, 6);

    f.TextField10 = "C1 0.1 0.2 0.3\r\nC2, 0.5, 0.5, 0.5\r\n";
    InterpretParamForm(m, f);
    ASSERT_EQ(m.AtomCount, 2);
    ASSERT_EQ(m.ListCount, 3);
    const std::int64_t keptCodes[] = {155501, 255502, 165501};
    const std::int64_t keptFrom[] = {1, 3, 6};
    for (std::int64_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(m.ListADC(i), keptCodes[i - 1]);
        for (std::int64_t j = 1; j <= 3; ++j)
            EXPECT_EQ(m.ListXYZ(j, i), static_cast<float>(keptFrom[i - 1] * 10 + j)) << i << "," << j;
    }
    EXPECT_EQ(m.AtomXYZ(3, 1), 0.3f);  // blank-separated values

    f.TextField10.clear();
    InterpretParamForm(m, f);
    EXPECT_EQ(m.ListCount, 0);
}

// Angles that cannot form a cell are kept as typed and reported once; the
// rest of the form is read as usual.
TEST(ParamInterpret, AnglesThatFormNoCellAreKeptWithAMessage) {
    struct Case {
        const char *alpha, *beta, *gamma;
        bool reported;
    };
    const Case cases[] = {
        {"120", "120", "120", true}, {"100", "100", "170", true}, {"10", "10", "90", true},
        {"20", "30", "60", true},    {"90", "", "120", false},  {"101", "96", "112", false},
    };
    for (const Case& c : cases) {
        auto mp = freshModel();
        Model& m = *mp;
        test::RecordingMessages messages;
        m.Messages = &messages;
        ParamForm f;
        f.TextField3 = "7.5";
        f.TextField6 = c.alpha;
        f.TextField7 = c.beta;
        f.TextField8 = c.gamma;
        f.TextField10 = "Fe1, 0, 0, 0\r\nN1, 0.1, 0.1, 0.1\r\n";
        InterpretParamForm(m, f);
        ASSERT_EQ(messages.shown.size(), c.reported ? 1u : 0u) << c.alpha << " " << c.beta << " " << c.gamma;
        if (c.reported) {
            EXPECT_EQ(messages.shown[0].message, "The cell angles \xCE\xB1, \xCE\xB2 and \xCE\xB3 do not form a cell.");
            EXPECT_EQ(f.TextField6, c.alpha);
            EXPECT_EQ(m.CellParams(7), std::stof(c.alpha));
        }
        EXPECT_EQ(m.CellParams(1), 7.5f);
        EXPECT_EQ(m.AtomCount, 2);
    }
}

// A form that holds a value the interpretation cannot use is refused whole:
// one message naming the field or quoting the line, the model as it was and
// the form as typed. Only the named field differs from a good form.
TEST(ParamInterpret, UnusableValuesRefuseTheWholeForm) {
    struct Case {
        std::string ParamForm::*field;
        std::string typed;
        std::string message;  // its beginning
        bool decimalComma;
    };
    using F = ParamForm;
    const std::string a = "Cell length a takes a number of \xC3\x85ngstroms greater than 0 and at most 10000";
    const std::string gamma = "Cell angle \xCE\xB3 takes a number of degrees greater than 0 and less than 180";
    const std::string centering = "The centering position takes three numbers from -1 to 1";
    auto card = [](const std::string& c) { return "The equivalent position \"" + c + "\" takes"; };
    auto atom = [](const std::string& l) { return "The atom line \"" + l + "\" takes"; };
    auto isotropic = [](const std::string& l) { return "The isotropic U of the atom line \"" + l + "\" takes"; };
    const std::vector<Case> cases = {
        {&F::TextField3, "5,5", a, true},
        {&F::TextField3, "abc", a, false},
        {&F::TextField3, "-5", a, false},
        {&F::TextField3, "0", a, false},
        {&F::TextField3, "1e30", "Cell length a takes at most 10000 \xC3\x85: \"1e30\" is too large.", false},
        {&F::TextField3, "5.5 A", a, false},
        {&F::TextField3, "5.5(3", a, false},
        {&F::TextField3, "5.5 (3)", a, false},
        {&F::TextField3, "10000.1", "Cell length a takes at most 10000 \xC3\x85: \"10000.1\" is too large.", false},
        {&F::TextField5, "2e4(3)", "Cell length c takes at most 10000 \xC3\x85: \"2e4(3)\" is too large.", false},
        {&F::TextField3, "1e-60", a, false},  // 0 as a 32-bit real
        {&F::TextField4, "0.0", "Cell length b takes", false},
        {&F::TextField5, "x", "Cell length c takes", false},
        {&F::TextField8, "0", gamma, false},
        {&F::TextField8, "-90", gamma, false},
        {&F::TextField8, "180", "Cell angle \xCE\xB3 takes less than 180 degrees: \"180\" is too large.", false},
        {&F::TextField6, "1e30", "Cell angle \xCE\xB1 takes less than 180 degrees: \"1e30\" is too large.", false},
        {&F::TextField8, "9O", gamma, false},
        {&F::TextField8, "90,5", gamma, true},
        {&F::TextField9, "x, y, z+0,5", card("x, y, z+0,5"), true},
        {&F::TextField9, "x, y", card("x, y"), false},
        {&F::TextField9, "x, y, z, 0", card("x, y, z, 0"), false},
        {&F::TextField9, "x+0.5+0.25, y, z", card("x+0.5+0.25, y, z"), false},
        {&F::TextField9, "2x, y, z", card("2x, y, z"), false},
        {&F::TextField9, "x, y, q", card("x, y, q"), false},
        {&F::TextField9, "x, x+y+x, z", card("x, x+y+x, z"), false},
        {&F::TextField9, "x, y+1/0, z", card("x, y+1/0, z"), false},
        {&F::TextField9, "0.5, y, z", card("0.5, y, z"), false},
        {&F::TextField9, "x y z 0.5", card("x y z 0.5"), false},
        {&F::TextField9, "-x, -y, 1/2", card("-x, -y, 1/2"), false},  // a coordinate without a letter
        {&F::TextField9, "x, y, - w", card("x, y, - w"), false},
        {&F::TextField9, "x, y, 1/2 z", card("x, y, 1/2 z"), false},  // no sign between the terms
        {&F::TextField9, "- , y, z", card("- , y, z"), false},
        {&F::TextField11, ".5", centering, false},
        {&F::TextField11, ".5,.5", centering, false},
        {&F::TextField11, "a,b,c", centering, false},
        {&F::TextField11, "2,0,0", centering, false},
        {&F::TextField11, "1/2,1/0,0", centering, false},
        {&F::TextField11, "4/3,0,0", centering, false},
        {&F::TextField11, "1/2x,0,0", centering, false},
        {&F::TextField11, ".5,.5,0,0", centering, false},
        {&F::TextField11, "0,5 0,5 0", centering, true},
        {&F::TextField11, "0,5,0,5,0", centering, true},  // more commas than three numbers need
        {&F::TextField10, "X1 0,25 0,25 0,25", atom("X1 0,25 0,25 0,25"), true},
        {&F::TextField10, "X1, 0,25, 0,25, 0,25", atom("X1, 0,25, 0,25, 0,25"), true},
        {&F::TextField10, "X1, -1,5, 0,5, 2,25, 0,05", atom("X1, -1,5, 0,5, 2,25, 0,05"), true},
        {&F::TextField10, "X1, 0.25, 0,25, 0,25", atom("X1, 0.25, 0,25, 0,25"), true},  // mixed
        // Blanks between the fields and one decimal comma: the comma is found
        // first, and the line would be the atom "X1 0" at x = 25.
        {&F::TextField10, "X1 0,25 0.5 0.5", atom("X1 0,25 0.5 0.5"), true},
        {&F::TextField10, "X1\t0,5\t0\t0", atom("X1\t0,5\t0\t0"), true},
        {&F::TextField10, "X3 abc 0.5 0.5", atom("X3 abc 0.5 0.5"), false},
        {&F::TextField10, "X2, 0.1, 0.2, 1e30", atom("X2, 0.1, 0.2, 1e30"), false},
        {&F::TextField10, "C1", atom("C1"), false},
        {&F::TextField10, "C1, 0.1, 0.2,, x", atom("C1, 0.1, 0.2,, x"), false},
        // A line set off with blanks reads its fifth field as a comma line does.
        {&F::TextField10, "C1 0.1 0.2 0.3 0.05 0.06", isotropic("C1 0.1 0.2 0.3 0.05 0.06"), false},
        {&F::TextField10, "C1 0.1 0.2 0.3 inf", isotropic("C1 0.1 0.2 0.3 inf"), false},
        {&F::TextField10, "C1	0.1	0.2	0.3	2e4 ring", isotropic("C1	0.1	0.2	0.3	2e4 ring"), false},
        {&F::TextField10, "C1 0.1 0.2 0.3 0,05", atom("C1 0.1 0.2 0.3 0,05"), true},
        {&F::TextField10, "C1 C 0.1 0.2 0.3 abc Uiso 1", atom("C1 C 0.1 0.2 0.3 abc Uiso 1"), false},
        {&F::TextField10, "C1 C 0.1 0.2 ?", atom("C1 C 0.1 0.2 ?"), false},
        {&F::TextField10, "C1, 0.1, 0.2, 0.3, 10000.5", isotropic("C1, 0.1, 0.2, 0.3, 10000.5"), false},
        {&F::TextField10, "C1, 0.1, 0.2, 0.3, -2e4, ring", isotropic("C1, 0.1, 0.2, 0.3, -2e4, ring"), false},
        {&F::TextField10, "C1, 0.1, 0.2, 0.3, 1e99", isotropic("C1, 0.1, 0.2, 0.3, 1e99"), false},
        {&F::TextField10, "C1, 0.1, 0.2, 0.3, 0,25", isotropic("C1, 0.1, 0.2, 0.3, 0,25"), true},
        {&F::TextField10, "C1, 0.1, 0.2, 0.3, 1,5, ring", isotropic("C1, 0.1, 0.2, 0.3, 1,5, ring"), true},
        {&F::TextField10, "C1, 0.1, 0.2, 0.3, 0,05 ring carbon", isotropic("C1, 0.1, 0.2, 0.3, 0,05 ring carbon"),
         true},
        // A number that cannot be used, or two numbers, before any word.
        {&F::TextField10, "C1, 0.1, 0.2, 0.3, inf", isotropic("C1, 0.1, 0.2, 0.3, inf"), false},
        {&F::TextField10, "C1, 0.1, 0.2, 0.3, -Infinity, ring", isotropic("C1, 0.1, 0.2, 0.3, -Infinity, ring"), false},
        {&F::TextField10, "C1, 0.1, 0.2, 0.3, nan", isotropic("C1, 0.1, 0.2, 0.3, nan"), false},
        {&F::TextField10, "C1, 0.1, 0.2, 0.3, NaN ring carbon", isotropic("C1, 0.1, 0.2, 0.3, NaN ring carbon"), false},
        {&F::TextField10, "C1, 0.1, 0.2, 0.3, 2e4 ring", isotropic("C1, 0.1, 0.2, 0.3, 2e4 ring"), false},
        {&F::TextField10, "C1, 0.1, 0.2, 0.3, 0.05x ring", isotropic("C1, 0.1, 0.2, 0.3, 0.05x ring"), false},
        {&F::TextField10, "C1, 0.1, 0.2, 0.3, 0.05 0.06", isotropic("C1, 0.1, 0.2, 0.3, 0.05 0.06"), false},
        {&F::TextField10, "C1, 0.1, 0.2, 0.3, 0.05 -.06 ring", isotropic("C1, 0.1, 0.2, 0.3, 0.05 -.06 ring"), false},
        {&F::TextField10, "C1, 0.1, 0.2, 0.3, 0.05(1) nan", isotropic("C1, 0.1, 0.2, 0.3, 0.05(1) nan"), false},
        // Compact, with decimal commas: with points for them no separator is
        // left, but the commas are more than the numbers need.
        {&F::TextField10, "C1,0,5,0,5,0,5", atom("C1,0,5,0,5,0,5"), true},
        {&F::TextField10, "C1,0,5", atom("C1,0,5"), false},
    };
    auto goodForm = [] {
        ParamForm f;
        f.TextField3 = "5.5";
        f.TextField9 = "x, y, z\r\n-x, -y, -z";
        f.TextField10 = "N1, 0.5, 0.5, 0.5\r\n";
        return f;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        auto mp = freshModel();
        Model& m = *mp;
        test::RecordingMessages messages;
        m.Messages = &messages;
        ParamForm first = goodForm();
        ASSERT_TRUE(InterpretParamForm(m, first));
        ParamForm f = first;
        std::string& field = f.*c.field;
        // Lines go in front of the good ones, so that they are read.
        field = c.field == &F::TextField9 || c.field == &F::TextField10 ? c.typed + "\r\n" + field : c.typed;
        const ParamForm typed = f;
        EXPECT_FALSE(InterpretParamForm(m, f));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].message.rfind(c.message, 0), 0u) << messages.shown[0].message;
        EXPECT_EQ(messages.shown[0].explanation.find("Use a point as the decimal separator") != std::string::npos,
                  c.decimalComma);
        EXPECT_EQ(f.*c.field, typed.*c.field);
        EXPECT_EQ(f.TextField9, typed.TextField9);
        EXPECT_EQ(f.ListBox1, first.ListBox1);
        EXPECT_EQ(f.ListBox2, first.ListBox2);
        EXPECT_EQ(m.CellParams(1), 5.5f);
        EXPECT_EQ(m.SymCount, 2);
        ASSERT_EQ(m.AtomCount, 1);
        EXPECT_EQ(m.AtomName(1), "N1");
    }
}

// A compact comma line whose coordinates and fifth field all come out whole
// was written with decimal commas: split at every comma it would store
// (0, 5, 0) with "0,5" as the comment. Nothing is stored, and the message
// says to write points.
TEST(ParamInterpret, CompactLineWithDecimalCommasIsRefused) {
    for (const std::string line : {"C1,0,5,0,5,0,5", "C1,0,25,0,5,-0,125"}) {
        SCOPED_TRACE(line);
        auto mp = freshModel();
        Model& m = *mp;
        test::RecordingMessages messages;
        m.Messages = &messages;
        ParamForm f;
        f.TextField10 = "N1, 0.5, 0.5, 0.5\r\n";
        ASSERT_TRUE(InterpretParamForm(m, f));
        f.TextField10 = line + "\r\n" + f.TextField10;
        EXPECT_FALSE(InterpretParamForm(m, f));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].message.rfind("The atom line \"" + line + "\" takes", 0), 0u)
            << messages.shown[0].message;
        EXPECT_EQ(messages.shown[0].explanation,
                  "Use a point as the decimal separator, not a comma. Nothing was changed.");
        ASSERT_EQ(m.AtomCount, 1);
        EXPECT_EQ(m.AtomName(1), "N1");
    }
}

// What a crystallographer writes, and what a CIF brings, is taken.
TEST(ParamInterpret, UsualWritingsAreTaken) {
    struct Case {
        std::string ParamForm::*field;
        std::string typed;
    };
    using F = ParamForm;
    const std::vector<Case> cases = {
        {&F::TextField3, "5.4321(3)"}, {&F::TextField3, " .5 "},     {&F::TextField3, "10000"},
        {&F::TextField8, "119.99"},    {&F::TextField8, "1e2"},      {&F::TextField11, "-1 1 0"},
        {&F::TextField9, "-x+1/2, y+1/2, -z+1/2"}, {&F::TextField9, "X,Y,Z"},
        {&F::TextField9, "x-y, x, z+5/6"},         {&F::TextField9, "1/2+x,1/2-y,z"},
        {&F::TextField9, "+x,.500+y,-z"},          {&F::TextField9, "x y z"},
        {&F::TextField9, "-x+1, -y+1, -z+1"},      {&F::TextField9, "x, y, z + 1/2"},
        {&F::TextField9, "x\ty\tz"},               {&F::TextField10, "C1 0.1 0.2 0.3"},
        {&F::TextField10, "C1, 0.25(3), -0.5, 1.125"},
        {&F::TextField10, "C1, 0.1, 0.2, 0.3, 0.05, ring carbon"},
        {&F::TextField10, "C1, 0.1, 0.2, 0.3, H"},
        {&F::TextField10, "C1, 1, 0, 0, , 25"},        // the structure file's empty fifth field
        {&F::TextField10, "C1, 1, 0, -1, 0.05, 2, 3"}, {&F::TextField10, "C1, 0, 0, 0"},
        {&F::TextField10, "C1, 0.5, 0, 0, 25"},
        {&F::TextField10, "Fe1, 0, 0, 0, 2"},          // whole numbers, but no decimal comma in them
        {&F::TextField10, "Na1, 1, 0, -1, 3, cation"},
        {&F::TextField10, "X1,0.5,0,0"},       // compact: every comma a separator
        {&F::TextField10, "C1,0.1, 0.25,0.3"},  // uneven blanks, points throughout
        {&F::TextField10, "C 1, 0.5, 0.5, 0.5"},  // a name with a blank
        {&F::TextField10, "C 1,0.5,0.5,0.5"},
        {&F::TextField10, "C1,  0.10000,  0.25000, -0.05000,  0.0500,0.5 atom"},  // as the window writes it
        {&F::TextField10, "C1, 0.1, 0.2, 0.3, 10000"},  {&F::TextField10, "C1, 0.1, 0.2, 0.3, -10000, ring"},
        {&F::TextField10, "C1, 0.1, 0.2, 0.3, 0.5,2nd site"},
        {&F::TextField10, "H1 H 0.1 0.2 0.3 ? Uiso 1 1 calc R"},
        {&F::TextField10, "O1 O -0.125(2) 0.5 0.25 0.02(1) Uiso 0.5 1 d . . ."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        auto mp = freshModel();
        test::RecordingMessages messages;
        mp->Messages = &messages;
        ParamForm f;
        f.*c.field = c.typed;
        EXPECT_TRUE(InterpretParamForm(*mp, f));
        EXPECT_TRUE(messages.shown.empty());
    }
}

// A line that gives no name would make an atom no thermal line can find:
// it is refused, naming the line, with nothing stored. CIF's "?" and "."
// stand for no label.
TEST(ParamInterpret, AtomLinesWithoutANameAreRefused) {
    const std::vector<std::string> nameless = {
        ", 0.1, 0.2, 0.3",
        " , 0.1, 0.2, 0.3, 0.05",
        ",0.1,0.2,0.3",
        "? C 0.1 0.2 0.3 0.05 Uiso 1",
        ". C 0.1 0.2 0.3 ?",
    };
    for (const std::string& line : nameless) {
        SCOPED_TRACE(line);
        auto mp = freshModel();
        Model& m = *mp;
        test::RecordingMessages messages;
        m.Messages = &messages;
        ParamForm first;
        first.TextField10 = "N1, 0.5, 0.5, 0.5";
        ASSERT_TRUE(InterpretParamForm(m, first));
        ParamForm f = first;
        f.TextField10 = "C1, 0.1, 0.1, 0.1\n" + line + "\nC2, 0.2, 0.2, 0.2";
        EXPECT_FALSE(InterpretParamForm(m, f));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].message, "The atom line \"" + CollapseSpaces(line) +
                                                 "\" gives no atom name: a line takes a name before its "
                                                 "coordinates, such as C1, 0.25, 0.5, 0.125.");
        EXPECT_EQ(messages.shown[0].explanation, "Nothing was changed.");
        ASSERT_EQ(m.AtomCount, 1);
        EXPECT_EQ(m.AtomName(1), "N1");
    }
    // A name of one character, "?" written before commas among them, is a name.
    for (const std::string line : {"?, 0.1, 0.2, 0.3", "X 0.1 0.2 0.3", "C1 ? 0.1 0.2 0.3 0.05"}) {
        SCOPED_TRACE(line);
        auto mp = freshModel();
        test::RecordingMessages messages;
        mp->Messages = &messages;
        ParamForm f;
        f.TextField10 = line;
        EXPECT_TRUE(InterpretParamForm(*mp, f));
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_EQ(mp->AtomCount, 1);
    }
}

// A refused line is quoted with its control characters written out: a
// message box would drop a NUL byte or end the text there.
TEST(ParamInterpret, RefusedLinesShowTheirControlCharacters) {
    const struct {
        std::string ParamForm::*field;
        std::string typed, quoted;
    } cases[] = {
        {&ParamForm::TextField10, std::string("X1, 0.1, 0.2, 0.3\0", 18), "\"X1, 0.1, 0.2, 0.3\\x00\""},
        {&ParamForm::TextField10, "X1, 0.1,\x01 0.2, 0.3", "\"X1, 0.1,\\x01 0.2, 0.3\""},
        {&ParamForm::TextField10, "X1\x1B, 0.1, 0.2, q", "\"X1\\x1B, 0.1, 0.2, q\""},
        {&ParamForm::TextField9, "x, y, z\x7F", "\"x, y, z\\x7F\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quoted);
        auto mp = freshModel();
        test::RecordingMessages messages;
        mp->Messages = &messages;
        ParamForm f;
        f.*c.field = c.typed;
        EXPECT_FALSE(InterpretParamForm(*mp, f));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_NE(messages.shown[0].message.find(c.quoted), std::string::npos) << messages.shown[0].message;
    }
}

TEST(ParamInterpret, FillFromModel) {
    auto mp = freshModel();
    Model& m = *mp;
    ParamForm f;
    f.TextField10 = "typed";

    // An empty model: the cell fields are empty (a zero was never set, and
    // the empty field reads back as the default), the lists and texts stay.
    m.ParamFillMode = 1;
    InterpretParamForm(m, f);
    EXPECT_EQ(f.TextField3, "");
    EXPECT_EQ(f.TextField6, "");
    EXPECT_EQ(f.TextField9, "x, y, z");
    EXPECT_EQ(f.ListBox1, ParamSymmetryListDesignRows());
    EXPECT_EQ(f.TextField10, "typed");

    m.CellParams(1) = 10.5f;
    m.CellParams(7) = 90.0f;
    m.SymCount = 2;
    m.SymRot(1, 1, 1) = m.SymRot(2, 2, 1) = m.SymRot(3, 3, 1) = 1.0f;
    m.SymRot(1, 1, 2) = -1.0f;
    m.SymRot(2, 2, 2) = 1.0f;
    m.SymRot(3, 3, 2) = -1.0f;
    m.SymTrans(2, 2) = 0.5f;
    m.AtomCount = 1;
    m.AtomName(1) = "C1";
    m.AtomXYZ(1, 1) = 0.1f;
    m.AtomXYZ(2, 1) = 0.25f;
    m.AtomXYZ(3, 1) = -0.05f;
    m.AtomThermal(1, 1) = 0.05f;
    m.AtomThermal(7, 1) = 6.0f;
    m.ParamFillMode = 1;
    InterpretParamForm(m, f);
    EXPECT_EQ(f.TextField3, "10.5");
    EXPECT_EQ(f.TextField6, "90.0000");
    EXPECT_EQ(f.TextField9, "+x,+y,+z\r\n-x,.500+y,-z\r\n");
    EXPECT_EQ(f.ListBox1[1], " 2) .0000 -1x  0y  0z   .5000  0x  1y  0z   .0000  0x  0y -1z   ");
    EXPECT_EQ(f.TextField10, "C1,  0.10000,  0.25000, -0.05000,  0.0500\r\n");
    EXPECT_EQ(f.ListBox2, std::vector<std::string>{"  1)     C1  0.10000  0.25000 -0.05000  0.0500 "});
    EXPECT_EQ(m.ParamFillMode, 0);
}

}  // namespace
}  // namespace ovalyx
