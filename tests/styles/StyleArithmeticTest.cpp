// The arithmetic of the Atom Styles window, the bond list window and the
// bond-instruction editor, without any window.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "StylesTestSupport.h"
#include "core/Listings.h"
#include "styles/StyleControls.h"
#include "styles/WindowBond.h"
#include "styles/WindowBondEdit.h"
#include "styles/WindowKind.h"
#include "support/Recorders.h"

using namespace ovalyx;
using test::InstructionRow;
using test::RecordingRepaint;
using test::RecordingReportSink;

namespace {
// Recorders for the report and the repaint requests. The model keeps only their addresses, so a
// Seams has to stay alive and in place for as long as the model may report or repaint through it.
struct Seams {
    RecordingReportSink report;
    RecordingRepaint repaint;
    // Call this after SetUpAtoms: that helper resets the model and carries only Report across the
    // reset.
    void plugInto(Model& m) {
        m.Report = &report;
        m.Repaint = &repaint;
    }
};

std::vector<float> Kinds(const Model& m) {
    std::vector<float> kinds;
    for (std::int64_t n = 1; n <= m.AtomCount; ++n) kinds.push_back(m.AtomKind(n));
    return kinds;
}
}  // namespace

// ---- Atom styles ---------------------------------------------------------------

TEST(AtomStyles, KindCodeFromColourBoxAndStyle) {
    struct Case {
        std::int64_t colour;
        bool solid;
        int typeIndex;
        std::int64_t expected;
    };
    // The code is 100 for solid, plus ten times the colour, plus the style digit: 100 + 40 + 4
    // gives 144. The digits do not follow the order of the list: indices 0, 1, 2 and 3 become 4,
    // 2, 3 and 1, so a raw index must not be added in place of AtomStyleDigit.
    const Case cases[] = {
        {4, true, 0, 144},   // colour 4, solid, "Hollow"
        {1, true, 3, 111},   // solid black with black lines, "Shaded"
        {1, false, 1, 12},   // the designed choice: colour 1, "Principal"
        {9, false, 2, 93},   // "Quadrant"
        {9, true, 2, 193},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AtomKindCodeOf(c.colour, c.solid, AtomStyleDigit(c.typeIndex)), c.expected) << c.expected;
}

TEST(AtomStyles, ChangeStylesTheTypedRunWithinTheAtoms) {
    constexpr float U = 12.0f;  // untouched
    constexpr float S = 144.0f;
    // `acts` is the expected return value. It tells a refused run from an accepted one that
    // happens to reach no atom: the latter still rebuilds the list and asks for a repaint.
    struct Case {
        const char* from;
        const char* to;
        bool acts;
        std::vector<float> kinds;  // of the five atoms afterwards
    };
    // The typed text is reduced to whole numbers before the run is cut to the five atoms. An empty
    // second text counts as 0, which lies before the first atom of the run and so leaves that atom
    // alone; "155501" gives 155501 / 100000 = 1; "1e1" is 10 and is cut to 5.
    const Case cases[] = {
        // A first number of 0 (or one that reads as 0) does nothing at all.
        {"", "5", false, {U, U, U, U, U}},
        {"0", "5", false, {U, U, U, U, U}},
        {"0.5", "5", false, {U, U, U, U, U}},
        {"abc", "5", false, {U, U, U, U, U}},
        // A negative first number would start outside the table: refused too.
        {"-3", "2", false, {U, U, U, U, U}},
        {"3", "", true, {U, U, S, U, U}},
        {"4", "2", true, {U, U, U, S, U}},         // reversed: the first atom alone
        {"2", "99", true, {U, S, S, S, S}},        // cut at the last atom
        {"9", "", true, {U, U, U, U, U}},          // beyond the atoms: none changes, the list is rebuilt
        {"155501", "", true, {S, U, U, U, U}},     // a designator code counts as its atom number
        {"100001", "", true, {S, U, U, U, U}},
        {"100000", "", true, {U, U, U, U, U}},     // a bare atom number beyond any structure
        {"2.9", " 3.99", true, {U, S, S, U, U}},   // cut toward zero, leading blanks skipped
        {" 1", "1e1", true, {S, S, S, S, S}},
    };
    for (const Case& c : cases) {
        Model m;
        test::SetUpAtoms(m, 5);
        Seams seams;
        seams.plugInto(m);
        // The leftover row shows whether the list was touched: a refused run has to leave it, an
        // accepted one has to clear it before listing.
        seams.report.rows = {"old row"};
        const bool acted = ChangeAtomStyles(m, TypedAtomNumber(c.from), TypedAtomNumber(c.to), 144);
        EXPECT_EQ(acted, c.acts) << c.from << " to " << c.to;
        EXPECT_EQ(Kinds(m), c.kinds) << c.from << " to " << c.to;
        if (c.acts) {
            EXPECT_EQ(seams.report.clears, 1) << c.from;
            // Two rows precede the atoms, so five atoms give 2 + 5 = 7 rows and atom n stands at
            // index n + 1.
            ASSERT_EQ(seams.report.rows.size(), 7u) << c.from;
            EXPECT_EQ(seams.report.rows[0], "Atoms:");
            EXPECT_EQ(seams.repaint.requests, 1) << c.from;
        } else {
            EXPECT_EQ(seams.report.clears, 0) << c.from;
            EXPECT_EQ(seams.report.rows, std::vector<std::string>{"old row"}) << c.from;
            EXPECT_EQ(seams.repaint.requests, 0) << c.from;
        }
    }
}

TEST(AtomStyles, ChangeListsTheNewStylesAndRepeatsToTheSameResult) {
    Model m;
    test::SetUpAtoms(m, 3);
    Seams seams;
    seams.plugInto(m);
    // Colour 4, solid and type index 0 make 144, the literal passed to the second call below, so
    // both calls ask for the same change.
    ChangeAtomStyles(m, 2, 3, AtomKindCodeOf(4, true, AtomStyleDigit(0)));
    const std::vector<std::string> once = seams.report.rows;
    RecordingReportSink expected;
    ListAtoms(m, expected);
    EXPECT_EQ(once, expected.rows);
    ASSERT_EQ(once.size(), 5u);
    // Index 2 is atom 1, still 12: colour 1 and digit 2, "principal". Index 3 is atom 2 with 144:
    // the listing shows 144 / 10 = 14 as the color, so the hundred for solid appears there as an
    // added ten.
    EXPECT_NE(once[2].find(" color 1 principal   "), std::string::npos) << once[2];
    EXPECT_NE(once[3].find(" color 14 hollow      "), std::string::npos) << once[3];
    ChangeAtomStyles(m, 2, 3, 144);
    EXPECT_EQ(seams.report.rows, once);
    EXPECT_EQ(Kinds(m), (std::vector<float>{12.0f, 144.0f, 144.0f}));
}

TEST(AtomStyles, HintGivesTheCountWithThePluralWord) {
    for (std::int64_t count : {0, 1, 24})
        EXPECT_EQ(AtomNumberHint(count),
                  "Use only the atom number to specify atoms (all symmetries will be used). There are " +
                      std::to_string(count) + " atoms.");
}

// ---- Bond list ---------------------------------------------------------------------

TEST(BondList, EitherRowOfAnInstructionNamesIt) {
    // Row 0 is the heading and -1 means no selection; both give 0, which names no instruction.
    // Instruction k fills rows 2k - 1 and 2k, so row 49 gives (49 + 1) / 2 = 25.
    const std::pair<std::int64_t, std::int64_t> cases[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {49, 25}};
    for (const auto& [row, instruction] : cases) EXPECT_EQ(BondInstructionOfRow(row), instruction) << row;
}

TEST(BondList, DefaultInstructionLiesBeyondTheCountUntilStored) {
    Model m;
    test::SetUpAtoms(m, 7);
    m.BondInstrCount = 2;
    // The default goes into the row after the last counted one. Both atom ranges run from 1 to the
    // atom count, here 7, and the count of instructions rises only when the row is stored.
    WriteDefaultBondInstruction(m, 3);
    EXPECT_EQ(InstructionRow(m, 3), (std::vector<float>{1.0f, 7.0f, 1.0f, 7.0f, 2.0f, 0.9f, 0.04f, 5.0f, 1.0f}));
    EXPECT_EQ(m.BondInstrCount, 2);
}

TEST(BondList, DeleteMovesTheLaterInstructionsForward) {
    struct Case {
        std::int64_t count, deleted;
        std::vector<std::int64_t> remaining;  // original numbers, in their new places
    };
    // The full table of 25 is the widest move: all the remaining rows shift by one, up to the
    // last, which has no row after it to copy from.
    const Case cases[] = {
        {3, 1, {2, 3}},
        {3, 2, {1, 3}},
        {3, 3, {1, 2}},
        {1, 1, {}},
        {25, 1, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}},
    };
    for (const Case& c : cases) {
        Model m;
        for (std::int64_t k = 1; k <= c.count; ++k) test::SetInstruction(m, k);
        m.BondInstrCount = c.count;
        ASSERT_TRUE(DeleteBondInstruction(m, c.deleted)) << c.count << " " << c.deleted;
        ASSERT_EQ(m.BondInstrCount, static_cast<std::int64_t>(c.remaining.size()));
        for (std::size_t i = 0; i < c.remaining.size(); ++i) {
            // The values of SetInstruction follow from the number, so a scratch model can rebuild
            // the row as it was before the deletion: instruction 2 has ranges 2 to 3 and 4 to 5,
            // wherever it has moved since.
            Model original;
            test::SetInstruction(original, c.remaining[i]);
            EXPECT_EQ(InstructionRow(m, static_cast<std::int64_t>(i) + 1), InstructionRow(original, c.remaining[i]))
                << "deleting " << c.deleted << " of " << c.count << ", place " << i + 1;
        }
    }
}

TEST(BondList, DeleteRefusesANumberThatNamesNoInstruction) {
    // 3 is refused although its row holds values, because the count of 2 decides what exists; 26
    // lies beyond the table altogether.
    for (std::int64_t k : {-1, 0, 3, 26}) {
        Model m;
        test::SetInstruction(m, 1);
        test::SetInstruction(m, 2);
        test::SetInstruction(m, 3);
        m.BondInstrCount = 2;
        EXPECT_FALSE(DeleteBondInstruction(m, k)) << k;
        EXPECT_EQ(m.BondInstrCount, 2) << k;
        Model same;
        test::SetInstruction(same, 1);
        test::SetInstruction(same, 2);
        for (std::int64_t i = 1; i <= 2; ++i) EXPECT_EQ(InstructionRow(m, i), InstructionRow(same, i)) << k;
    }
}

TEST(BondList, ListHeightFollowsTheWindowAndNeverGoesNegative) {
    // The list is the window's height less 95: 300 gives 205 and 96 gives 1. A window of 64 would
    // give -31, which is raised to 0.
    const std::pair<int, int> cases[] = {{300, 205}, {400, 305}, {96, 1}, {95, 0}, {64, 0}};
    for (const auto& [window, list] : cases) EXPECT_EQ(BondListHeight(window), list) << window;
}

// ---- Bond-instruction editor --------------------------------------------------------

TEST(BondEditor, FormShowsTheRow) {
    Model m;
    const float row[10] = {0, 1, 24, 12345678, 0, 2.0f, 0.9f, 0.04f, 5, 1};
    for (int c = 1; c <= 9; ++c) m.BondInstr(4, c) = row[c];
    const BondInstructionForm form = BondFormFromRow(m, 4);
    // Six blanks before one digit; two digits and more fill eight characters.
    const std::array<std::string, 9> expected = {"", "      1", "      24", "12345678", "      0",
                                                 "2", "0.9", "0.04", "5"};
    // Columns 1 to 8 have a text each; column 9, the colour code, becomes the colour and solid
    // choice checked after the loop.
    for (std::size_t c = 1; c <= 8; ++c) EXPECT_EQ(form.field[c], expected[c]) << c;
    EXPECT_EQ(form.colour, 1);
    EXPECT_FALSE(form.solid);
}

TEST(BondEditor, RealsThatSevenDigitsCannotNameStoreUnchangedBitForBit) {
    // Several of these floats lie next to round values or need more than seven digits, so a form
    // that rounded its text to seven would store a neighbour. They also stay inside what a store
    // accepts unaltered: lengths below 100, a radius below 1, lines below 6 and codes such as 14,
    // which come back as they went in.
    const float rows[][9] = {
        {1, 12, 3, 40, 1.23456776f, std::nextafter(0.9f, 1.0f), 0.0412345678f, std::nextafter(2.5f, 3.0f), 14},
        {2, 2, 5, 5, 98.7654321f, 1.23456789e-5f, 0.0123456789f, std::nextafter(6.0f, 0.0f), 1},
        {7, 9, 1, 400, std::nextafter(100.0f, 0.0f), 1.0e-40f, std::nextafter(1.0f, 0.0f), 0.1f, 19},
    };
    for (const auto& row : rows) {
        Model m;
        for (int c = 1; c <= 9; ++c) m.BondInstr(1, c) = row[c - 1];
        ASSERT_TRUE(StoreBondInstruction(m, 1, BondFormFromRow(m, 1), nullptr));
        for (int c = 1; c <= 9; ++c)
            EXPECT_EQ(std::bit_cast<std::uint32_t>(m.BondInstr(1, c)), std::bit_cast<std::uint32_t>(row[c - 1]))
                << "column " << c << ": " << row[c - 1] << " came back as " << m.BondInstr(1, c);
    }
    // Values of a few digits still show as typed.
    Model m;
    // Digits are added only where they are needed: the float nearest 0.9 shows as "0.9" and not as
    // 0.899999976.
    WriteDefaultBondInstruction(m, 1);
    const BondInstructionForm form = BondFormFromRow(m, 1);
    EXPECT_EQ(form.field[5], "2");
    EXPECT_EQ(form.field[6], "0.9");
    EXPECT_EQ(form.field[7], "0.04");
}

TEST(BondEditor, ColourCodeOpensAndStoresUnchangedAsTheButtonsAllow) {
    struct Case {
        float code;
        std::int64_t colour;
        bool solid;
        float stored;  // after storing the form unchanged
    };
    // A code of 10 or more opens as solid and its last whole digit is the colour, a 0 there
    // becoming colour 1. Storing gives the colour plus 10 for solid: 25 opens as solid 5 and
    // stores 15, 20 opens as solid 1 and stores 11. Codes below 1 open as plain colour 1.
    const Case cases[] = {
        {14, 4, true, 14}, {9, 9, false, 9}, {1, 1, false, 1},   {10, 1, true, 11}, {20, 1, true, 11},
        {0, 1, false, 1},  {25, 5, true, 15}, {-3, 1, false, 1}, {19.7f, 9, true, 19},
    };
    for (const Case& c : cases) {
        Model m;
        WriteDefaultBondInstruction(m, 1);
        m.BondInstr(1, 9) = c.code;
        const BondInstructionForm form = BondFormFromRow(m, 1);
        EXPECT_EQ(form.colour, c.colour) << c.code;
        EXPECT_EQ(form.solid, c.solid) << c.code;
        ASSERT_TRUE(StoreBondInstruction(m, 1, form, nullptr));
        EXPECT_EQ(m.BondInstr(1, 9), c.stored) << c.code;
    }
}

TEST(BondEditor, StoreTakesAtomNumbersOfTheRangeFields) {
    // From 100001 on, a number is a designator and is divided by 100000: 1256504 gives 12 and
    // 40012345 gives 400. Smaller ones are atom numbers as they stand, with the fraction dropped.
    const std::pair<const char*, float> cases[] = {
        {"1256504", 12}, {"100001", 1}, {"12.9", 12}, {"  7", 7}, {"400", 400}, {"40012345", 400}, {"0", 0},
    };
    for (const auto& [typed, stored] : cases) {
        Model m;
        BondInstructionForm form = BondFormFromRow(m, 1);
        for (int c = 1; c <= 4; ++c) form.field[static_cast<std::size_t>(c)] = typed;
        ASSERT_TRUE(StoreBondInstruction(m, 1, form, nullptr));
        for (int c = 1; c <= 4; ++c) EXPECT_EQ(m.BondInstr(1, c), stored) << typed << " column " << c;
    }
}

TEST(BondEditor, StoreKeepsTypedValuesAndBoundsOnlyTheNumberOfLines) {
    // A negative number of lines becomes 1 while 0 is kept, and a number above 6 becomes 6;
    // fractions between stay. This field is bounded instead of refused, unlike the lengths and the
    // radius.
    const std::pair<const char*, float> lines[] = {{"-2", 1}, {"0", 0}, {"2.5", 2.5f}, {"6", 6}, {"7", 6}, {"1e30", 6}};
    for (const auto& [typed, stored] : lines) {
        Model m;
        m.AtomCount = 5;
        BondInstructionForm form;
        form.field = {"", "7", "3", "9", "2", "0.5", "3.25", "0.01", typed};
        form.colour = 4;
        form.solid = true;
        ASSERT_TRUE(StoreBondInstruction(m, 1, form, nullptr));
        // A reversed range, atoms beyond the structure and a minimum above
        // the maximum are all stored as typed.
        EXPECT_EQ(InstructionRow(m, 1), (std::vector<float>{7, 3, 9, 2, 0.5f, 3.25f, 0.01f, stored, 14}))
            << typed;
    }
}

TEST(BondEditor, StoreRaisesTheCountOnceRefillsTheListAndRepaints) {
    Model m;
    test::SetUpAtoms(m, 4);
    RecordingRepaint repaint;
    m.Repaint = &repaint;
    test::SetInstruction(m, 1);
    test::SetInstruction(m, 2);
    m.BondInstrCount = 2;
    WriteDefaultBondInstruction(m, 3);
    RecordingReportSink list;
    list.rows = {"stale"};
    const BondInstructionForm unchanged = BondFormFromRow(m, 3);
    // The first press stores row 3 while the count is 2 and raises it to 3; the second finds the
    // row counted already and only stores, refills and repaints again.
    for (int press = 1; press <= 2; ++press) {
        ASSERT_TRUE(StoreBondInstruction(m, 3, unchanged, &list));
        EXPECT_EQ(m.BondInstrCount, 3);
        EXPECT_EQ(InstructionRow(m, 3), (std::vector<float>{1, 4, 1, 4, 2.0f, 0.9f, 0.04f, 5, 1}));
        RecordingReportSink expected;
        ListBondInstructions(m, expected);
        EXPECT_EQ(list.rows, expected.rows);
        EXPECT_EQ(list.rows.size(), 7u);
        EXPECT_EQ(list.rows[0], "Bond instructions:");
        EXPECT_EQ(list.rows[5].substr(0, 3), "3) ");
        EXPECT_EQ(repaint.requests, press);
    }
    // Editing an earlier instruction leaves the count alone.
    ASSERT_TRUE(StoreBondInstruction(m, 1, BondFormFromRow(m, 1), &list));
    EXPECT_EQ(m.BondInstrCount, 3);
}

// Values that no bond instruction can have are refused with a message that
// names the field; the row, the count, the list and the drawings stay.
TEST(BondEditor, StoreRefusesWhatNoInstructionCanHold) {
    const std::string origin = "The origin run's \"From atom\" takes an atom number from 0 to 400.";
    // \xC3\x85 is the letter Å in UTF-8. A hexadecimal escape runs on over hexadecimal digits, so
    // a letter from a to f straight after it would be swallowed; the n here ends it.
    const std::string radius = "The \"Bond radius\" takes a number of \xC3\x85ngstroms from 0 to 1.";
    const std::string longest = "The \"Maximum distance\" takes a number of \xC3\x85ngstroms from 0 to 100.";
    const std::string shortest = "The \"Minimum distance\" takes a number of \xC3\x85ngstroms from 0 to 100.";
    struct Case {
        std::size_t field;
        const char* typed;
        std::string message;
        bool decimalComma = false;  // the hint to write a point
    };
    // Text that is not one number, or lies below the range, is answered with what the field takes;
    // a value above the range with the limit and the typed text. The comma hint depends on whether
    // the text would pass with a point: 1.5 would, 200.5 is still above 100. Field 8 has no "too
    // large" case, since its large values are cut to 6.
    const Case cases[] = {
        {1, "1,5", origin, true},
        {5, "2,5", longest, true},
        {7, "0,04", radius, true},
        {8, "1,5", "The \"Number of lines\" takes a number.", true},
        {5, "200,5", longest},  // a point would not help
        {1, "-1", origin},
        {1, "-3.7", origin},
        {1, "401", "The origin run's \"From atom\" takes at most atom number 400: \"401\" is too large."},
        {1, "100000", "The origin run's \"From atom\" takes at most atom number 400: \"100000\" is too large."},  // below 100001 a bare atom number
        {1, "40112345", "The origin run's \"From atom\" takes at most atom number 400: \"40112345\" is too large."},
        {1, "1e30", "The origin run's \"From atom\" takes at most atom number 400: \"1e30\" is too large."},
        {1, "abc", origin},
        {1, "", origin},
        {1, "7 to 9", origin},
        {2, "-1", "The origin run's \"to atom\" takes an atom number from 0 to 400."},
        {3, "x", "The target run's \"From atom\" takes an atom number from 0 to 400."},
        {4, "1e30", "The target run's \"to atom\" takes at most atom number 400: \"1e30\" is too large."},
        {5, "-2", longest},
        {5, "2.0(1)", longest},
        {5, "100.001", "The \"Maximum distance\" takes at most 100 \xC3\x85: \"100.001\" is too large."},
        {5, "1e30", "The \"Maximum distance\" takes at most 100 \xC3\x85: \"1e30\" is too large."},
        {6, "-0.1", shortest},
        {6, "1e30", "The \"Minimum distance\" takes at most 100 \xC3\x85: \"1e30\" is too large."},
        {7, "-0.01", radius},
        {7, "", radius},
        {7, "1.001", "The \"Bond radius\" takes at most 1 \xC3\x85: \"1.001\" is too large."},
        {7, "1e30", "The \"Bond radius\" takes at most 1 \xC3\x85: \"1e30\" is too large."},  // a cylinder that covers the whole drawing
        {8, "x", "The \"Number of lines\" takes a number."},
        {8, "", "The \"Number of lines\" takes a number."},
    };
    for (const Case& c : cases) {
        Model m;
        test::SetUpAtoms(m, 4);
        test::RecordingMessages messages;
        RecordingRepaint repaint;
        m.Messages = &messages;
        m.Repaint = &repaint;
        WriteDefaultBondInstruction(m, 1);
        // With the count at 0 a completed store of row 1 would raise it, so a refusal that still
        // counted the row would show.
        m.BondInstrCount = 0;
        BondInstructionForm form = BondFormFromRow(m, 1);
        form.field[c.field] = c.typed;
        // The colour changes too, though only the text is at fault: column 9 has to stay 1, so a
        // store refused for one field may not leave another part written.
        form.colour = 3;
        RecordingReportSink list;
        list.rows = {"kept"};
        EXPECT_FALSE(StoreBondInstruction(m, 1, form, &list)) << c.field << " " << c.typed;
        ASSERT_EQ(messages.shown.size(), 1u) << c.field << " " << c.typed;
        EXPECT_EQ(messages.shown[0].message, c.message) << c.typed;
        EXPECT_EQ(messages.shown[0].explanation,
                  std::string(c.decimalComma ? "Use a point as the decimal separator, not a comma. " : "") +
                      "The bond instruction was not changed.");
        EXPECT_EQ(InstructionRow(m, 1), (std::vector<float>{1, 4, 1, 4, 2.0f, 0.9f, 0.04f, 5, 1})) << c.typed;
        EXPECT_EQ(m.BondInstrCount, 0);
        EXPECT_EQ(list.rows, std::vector<std::string>{"kept"});
        EXPECT_EQ(repaint.requests, 0);
    }
}

TEST(BondEditor, LengthsAndRadiusAreTakenUpToTheirEdges) {
    Model m;
    WriteDefaultBondInstruction(m, 1);
    BondInstructionForm form = BondFormFromRow(m, 1);
    // The limits themselves are allowed; values above them, such as 100.001 or 1.001, are refused.
    // A minimum equal to the maximum is taken as well.
    form.field[5] = "100";
    form.field[6] = "100";
    form.field[7] = "1";
    ASSERT_TRUE(StoreBondInstruction(m, 1, form, nullptr));
    EXPECT_EQ(m.BondInstr(1, 5), 100.0f);
    EXPECT_EQ(m.BondInstr(1, 6), 100.0f);
    EXPECT_EQ(m.BondInstr(1, 7), 1.0f);
}

TEST(BondEditor, StoreOutsideTheTableChangesNothing) {
    for (std::int64_t k : {-1, 0, 26, 1000}) {
        Model m;
        RecordingRepaint repaint;
        m.Repaint = &repaint;
        m.BondInstrCount = 2;
        RecordingReportSink list;
        BondInstructionForm form;
        form.field = {"", "1", "2", "3", "4", "2", "1", "0.1", "3"};
        EXPECT_FALSE(StoreBondInstruction(m, k, form, &list)) << k;
        EXPECT_EQ(m.BondInstrCount, 2) << k;
        // A store that took number 0 as given would write into this row.
        EXPECT_EQ(m.BondInstr(0, 1), 0.0f) << k;
        EXPECT_EQ(list.clears, 0) << k;
        EXPECT_EQ(repaint.requests, 0) << k;
    }
}

TEST(BondEditor, FormOfARowOutsideTheTableIsEmpty) {
    for (std::int64_t k : {-5, 26}) {
        // A row that does not exist reads as zeros: six blanks and a 0 in an atom field, "0" in a
        // length, and code 0 opens as colour 1.
        const BondInstructionForm form = BondFormFromRow(Model{}, k);
        EXPECT_EQ(form.field[1], "      0") << k;
        EXPECT_EQ(form.field[5], "0") << k;
        EXPECT_EQ(form.colour, 1) << k;
    }
}
