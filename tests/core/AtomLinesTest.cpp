#include <gtest/gtest.h>

#include <utility>

#include "core/AtomLines.h"

namespace ovalyx {
namespace {

struct LineCase {
    const char* line;
    const char* name;
    float x, y, z;
    const char* comment;
};

TEST(AtomLines, CommaStyleFieldsAndCommentRules) {
    const LineCase cases[] = {
        {"C1, 0.1, 0.2, 0.3", "C1", 0.1f, 0.2f, 0.3f, ""},
        {"Na1,0,0,0", "Na1", 0, 0, 0, ""},
        {"O1, 0, 0.25, 0.5", "O1", 0, 0.25f, 0.5f, ""},
        {"    C1,  0.25000,  0.50000, -0.12500", "C1", 0.25f, 0.5f, -0.125f, ""},
        {"C1, 0.1, 0.2, 0.3, ring carbon", "C1", 0.1f, 0.2f, 0.3f, " ring carbon"},
        {"H1, 0.1, 0.2, 0.3, H", "H1", 0.1f, 0.2f, 0.3f, ""},
        {"C1, 0.1, 0.2, 0.3, 0.05", "C1", 0.1f, 0.2f, 0.3f, ""},
        {"C1, 0.1, 0.2, 0.3, 0.05, bridging", "C1", 0.1f, 0.2f, 0.3f, " bridging"},
        {"C1, 0.1, 0.2, 0.3, 0.05, a, b", "C1", 0.1f, 0.2f, 0.3f, " a, b"},
        {"C1, 0.1, 0.2,, x", "C1", 0.1f, 0.2f, 0, ""},
        // An empty z field: the rest of the line is z, never a comment.
        {"C1, 0.1, 0.2,, carbon", "C1", 0.1f, 0.2f, 0, ""},
        {"C1, 0.1, 0.2,, 0.5, a note", "C1", 0.1f, 0.2f, 0, ""},
        // Too few fields: the missing ones read as empty.
        {"C1, 0.1, 0.2", "C1", 0.1f, 0.2f, 0, ""},
        {"C1,0.1", "C1", 0.1f, 0, 0, ""},
        // Fewer than three commas: x, y and z are the values after the name,
        // however they are separated; no comment.
        {"C1 0.1 0.2 0.3", "C1", 0.1f, 0.2f, 0.3f, ""},
        {"C1\t0.1\t-0.2\t0.3", "C1", 0.1f, -0.2f, 0.3f, ""},
        {"C1,0.1 0.2 0.3", "C1", 0.1f, 0.2f, 0.3f, ""},
        {"C1, 0.1, 0.2 0.3", "C1", 0.1f, 0.2f, 0.3f, ""},
        {"C1 0.25(2) 0.5 0.75", "C1", 0.25f, 0.5f, 0.75f, ""},
        {"C1 0.1 0.2 0.3 0.05 ring carbon", "C1", 0.1f, 0.2f, 0.3f, ""},
        {"C1 0.1 0.2", "C1", 0.1f, 0.2f, 0, ""},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.line);
        Model m;
        m.AtomComment(1) = "old";
        const AtomLineResult r = ParseAtomLine(m, t.line);
        EXPECT_TRUE(r.stored);
        EXPECT_EQ(m.AtomCount, 1);
        EXPECT_EQ(m.AtomName(1), t.name);
        EXPECT_FLOAT_EQ(m.AtomXYZ(1, 1), t.x);
        EXPECT_FLOAT_EQ(m.AtomXYZ(2, 1), t.y);
        EXPECT_FLOAT_EQ(m.AtomXYZ(3, 1), t.z);
        EXPECT_EQ(m.AtomComment(1), t.comment);
        EXPECT_EQ(m.AtomKind(1), 12.0f);
    }
}

TEST(AtomLines, CifStyleRowsReadThermalValueAndOccupancy) {
    const LineCase cases[] = {
        {"C1 C 0.25(5) -0.125(2) 0.5(7) 0.02(1) Uani 1 1 d . . .", "C1", 0.25f, -0.125f, 0.5f, ""},
        {"O1 O -0.125(2) 0.5 0.25 0.02(1) Uiso 0.5 1 d . . .", "O1", -0.125f, 0.5f, 0.25f, "0.5 atom "},
        {"H1 H 0.1 0.2 0.3 0.05 Uiso 1 1 calc R . .", "H1", 0.1f, 0.2f, 0.3f, "calc"},
        {"H2 H 0.1 0.2 0.3 0.05 Uiso 0.5 1 CALC R", "H2", 0.1f, 0.2f, 0.3f, "0.5 atom calc"},
        {"Fe1 Fe 0.1 0.2", "Fe1", 0.1f, 0.2f, 0, ""},  // short row
        {"Cu1 Cu 0.1 0.2 0.3 0.01 Uani 2 1 d", "Cu1", 0.1f, 0.2f, 0.3f, "2 atom "},  // only exactly 1 is a full atom
        {"C1 C 0.1 0.2 0.3  0.05 Uiso 1", "C1", 0.1f, 0.2f, 0.3f, "Uiso atom "},  // two blanks shift the fields
        // Two blanks before the occupancy leave it empty: still an occupancy, not a full atom.
        {"H3 H 0.1 0.2 0.3 0.05 Uiso  1 calc", "H3", 0.1f, 0.2f, 0.3f, " atom calc"},
        {"Fe2 Fe 0.1 0.2 0.3 0.01 Uiso", "Fe2", 0.1f, 0.2f, 0.3f, ""},  // the row ends before its occupancy
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.line);
        Model m;
        ASSERT_TRUE(ParseAtomLine(m, t.line).stored);
        EXPECT_EQ(m.AtomName(1), t.name);
        EXPECT_FLOAT_EQ(m.AtomXYZ(1, 1), t.x);
        EXPECT_FLOAT_EQ(m.AtomXYZ(2, 1), t.y);
        EXPECT_FLOAT_EQ(m.AtomXYZ(3, 1), t.z);
        EXPECT_EQ(m.AtomComment(1), t.comment);
        EXPECT_EQ(m.AtomThermal(7, 1), 6.0f);
    }
    // The isotropic value is the number read from R4 on to the end of the row.
    const std::pair<const char*, float> isotropic[] = {
        {cases[0].line, 0.02f},
        {"C1 C 0.1 0.2 0.3  0.05 Uiso 1", 0.05f},  // R4 empty: the number after it
        {"Fe1 Fe 0.1 0.2", 0.0f},
    };
    for (const auto& [line, value] : isotropic) {
        SCOPED_TRACE(line);
        Model m;
        ParseAtomLine(m, line);
        EXPECT_FLOAT_EQ(m.AtomThermal(1, 1), value);
    }
}

TEST(AtomLines, EchoRows) {
    struct Case {
        const char* line;
        float thermalType;  // held by the slot before the line
        const char* echo;
    };
    const Case cases[] = {
        {"C1, 0.1, 0.2, 0.3", 0, "  1)     C1  0.10000  0.20000  0.30000   aniso "},
        {"C1 C 0.25(5) -0.125(2) 0.5(7) 0.02(1) Uani 1 1 d . . .", 0,
         "  1)     C1  0.25000 -0.12500  0.50000  0.0200 "},
        {"Carbon12, -1.5, 10.25, 0, ring carbon", 0, "  1) Carbon12 -1.50000  10.25000  0.00000   aniso  ring carbon"},
        {"Cl1, 0.1, 0.2, 0.3", 7, "  1)    Cl1  0.10000  0.20000  0.30000  0.0000 "},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.line);
        Model m;
        m.AtomThermal(7, 1) = t.thermalType;
        EXPECT_EQ(ParseAtomLine(m, t.line).echo, t.echo);
    }
}

TEST(AtomLines, SearchInstructionFollowsTheAtomCountAndStylesStay) {
    Model m;
    m.AtomKind(2) = 34;
    for (const char* line : {"C1,0.1,0.2,0.3", "C2,0.2,0.2,0.3", "C3,0.3,0.2,0.3"}) ParseAtomLine(m, line);
    EXPECT_EQ(m.AtomCount, 3);
    EXPECT_EQ(m.SearchRange(1), 155501);
    EXPECT_EQ(m.SearchRange(2), 355501);
    EXPECT_EQ(m.SearchRange(3), 1);
    EXPECT_EQ(m.SearchRange(4), 3);
    EXPECT_EQ(m.SearchMaxDistance, 2.0f);
    EXPECT_EQ(m.AtomKind(1), 12.0f);
    EXPECT_EQ(m.AtomKind(2), 34.0f);
    // The echo numbers the atom in three columns.
    EXPECT_EQ(ParseAtomLine(m, "C4,0,0,0").echo.substr(0, 5), "  4) ");
}

TEST(AtomLines, LinesThatStoreNothing) {
    Model m;
    ParseAtomLine(m, "C1, 0.1, 0.2, 0.3");
    const Model before = m;
    const AtomLineResult r = ParseAtomLine(m, "C1");
    EXPECT_FALSE(r.stored);
    EXPECT_EQ(r.echo, " ");
    EXPECT_EQ(m.AtomCount, 1);
    EXPECT_EQ(m.AtomName(2), before.AtomName(2));

    m.AtomCount = MaxAtoms - 1;
    EXPECT_TRUE(ParseAtomLine(m, "X400, 0.5, 0.5, 0.5").stored);
    EXPECT_EQ(m.AtomCount, MaxAtoms);
    EXPECT_EQ(m.SearchRange(2), 40055501);
    const AtomLineResult full = ParseAtomLine(m, "X401, 0.5, 0.5, 0.5");
    EXPECT_FALSE(full.stored);
    EXPECT_EQ(m.AtomCount, MaxAtoms);
    EXPECT_EQ(m.AtomName(MaxAtoms), "X400");
}

}  // namespace
}  // namespace ovalyx
