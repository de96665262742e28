#include "editors/logic/ParamCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "editors/logic/ParamInterpret.h"
#include "support/Recorders.h"

namespace ovalyx {
namespace {

std::unique_ptr<Model> freshModel() {
    auto m = std::make_unique<Model>();
    m->resetToStartup();
    return m;
}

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
    for (const auto& c : cases) EXPECT_EQ(MoveHydrogenLinesToEnd(c.text, "\r\n"), c.expected) << c.name;
}

TEST(MoveHydrogenLines, MoreLinesThanTheModelHoldsAreKept) {
    std::string text;
    for (int i = 1; i <= 450; ++i) text += (i % 2 ? "H" : "C") + std::to_string(i) + ", 0, 0, 0\n";
    const std::string moved = MoveHydrogenLinesToEnd(text, "\r\n");
    EXPECT_EQ(moved.find("C2, "), 0u);
    EXPECT_NE(moved.find("\r\nH449, 0, 0, 0\r\n"), std::string::npos);
    EXPECT_EQ(std::count(moved.begin(), moved.end(), '\n'), 450);
}

TEST(MoveHydrogenToEnd, MovedAtomsTakeTheValuesStoredAtTheirNewPlace) {
    auto mp = freshModel();
    Model& m = *mp;
    ParamForm f;
    f.TextField3 = f.TextField4 = f.TextField5 = "10";
    f.TextField10 = "H1, .1, .1, .1\nC1, .2, .2, .2\n";
    InterpretParamForm(m, f);
    ASSERT_EQ(m.AtomCount, 2);
    m.AtomThermal(1, 1) = 0.011f;
    m.AtomThermal(1, 2) = 0.022f;
    m.AtomKind(2) = 34.0f;
    m.ParamFillMode = 1;  // the command parses whatever the direction was

    MoveHydrogenToEnd(m, f);

    EXPECT_EQ(f.TextField10, "C1, .2, .2, .2\r\nH1, .1, .1, .1\r\n");
    EXPECT_EQ(m.ParamFillMode, 0);
    EXPECT_EQ(m.AtomName(1), "C1");
    EXPECT_EQ(m.AtomName(2), "H1");
    EXPECT_FLOAT_EQ(m.AtomThermal(1, 1), 0.011f);  // by position, not by atom
    EXPECT_FLOAT_EQ(m.AtomThermal(1, 2), 0.022f);
    EXPECT_FLOAT_EQ(m.AtomKind(2), 34.0f);
    ASSERT_EQ(f.ListBox2.size(), 2u);
    EXPECT_NE(f.ListBox2[1].find("H1"), std::string::npos);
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
    m.AtomKind(1) = 12.0f;
    m.AtomKind(2) = 23.0f;
    m.AtomThermal(1, 1) = 0.05f;
    m.ListCount = 3;
    m.BondInstrCount = 2;
    m.CifAnisoText = "C1 .01 .01 .01 0 0 0\r\n";
    m.AnisoOrder = "11 22 33 23 13 12 ";
    m.ParamFillMode = 1;

    NewParamStructure(m, f);

    EXPECT_EQ(m.AtomCount, 0);
    EXPECT_EQ(m.SymCount, 0);
    EXPECT_EQ(m.ListCount, 0);
    EXPECT_EQ(m.BondInstrCount, 0);
    EXPECT_EQ(m.AtomKind(1), 0.0f);
    EXPECT_EQ(m.AtomKind(2), 0.0f);
    EXPECT_TRUE(m.CifAnisoText.empty());
    // Untouched: stored rows, texts, order, direction.
    EXPECT_FLOAT_EQ(m.AtomThermal(1, 1), 0.05f);
    EXPECT_EQ(m.AtomName(1), "C1");
    EXPECT_EQ(m.StructureTitle, "Title");
    EXPECT_EQ(m.CellParams(1), 7.0f);
    EXPECT_EQ(m.AnisoOrder, "11 22 33 23 13 12 ");
    EXPECT_EQ(m.ParamFillMode, 1);

    for (const std::string* field : {&f.TextField1, &f.TextField2, &f.TextField3, &f.TextField4, &f.TextField5,
                                     &f.TextField6, &f.TextField7, &f.TextField8, &f.TextField9, &f.TextField10,
                                     &f.TextField11})
        EXPECT_TRUE(field->empty());
    EXPECT_EQ(f.ListBox1, ParamSymmetryListDesignRows());
    EXPECT_TRUE(f.ListBox2.empty());
}

TEST(NewParamStructure, AtomsTypedAfterwardsTakeTheDefaultStyle) {
    auto mp = freshModel();
    Model& m = *mp;
    ParamForm f;
    f.TextField10 = "C1, .1, .1, .1\n";
    InterpretParamForm(m, f);
    const float defaultStyle = m.AtomKind(1);
    m.AtomKind(1) = 45.0f;
    NewParamStructure(m, f);
    f.TextField10 = "N1, .3, .3, .3\n";
    m.ParamFillMode = 0;
    InterpretParamForm(m, f);
    ASSERT_EQ(m.AtomCount, 1);
    EXPECT_EQ(m.AtomKind(1), defaultStyle);
}

TEST(ParamLayout, RulesForSizes) {
    const struct {
        int w, h;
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
