#include "editors/logic/ThermalForm.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/Cell.h"
#include "editors/logic/ThermalOpening.h"
#include "support/Recorders.h"

namespace ovalyx {
namespace {

struct Fixture {
    std::unique_ptr<Model> model = std::make_unique<Model>();
    test::RecordingMessages messages;
    Model& m = *model;

    // A cubic 10 Å cell with atoms C1, O1, N1.
    Fixture() {
        m.resetToStartup();
        m.Messages = &messages;
        for (std::int64_t k : {1, 2, 3}) m.CellParams(k) = 10.0f;
        for (std::int64_t k : {7, 8, 9}) m.CellParams(k) = 90.0f;
        ComputeCellMetric(m);
        m.AtomCount = 3;
        m.AtomName(1) = "C1";
        m.AtomName(2) = "O1";
        m.AtomName(3) = "N1";
    }
    std::array<float, 7> thermal(std::int64_t n) const {
        std::array<float, 7> t{};
        for (std::int64_t r = 1; r <= 7; ++r) t[r - 1] = m.AtomThermal(r, n);
        return t;
    }
};

TEST(ThermalForm, AppliesLinesByNameAndListsAxisLengths) {
    Fixture f;
    ThermalForm form;
    form.TextField1 =
        "O1 0.04 0.04 0.04 0 0 0\n"
        "  C1, 0.01, 0.02, 0.03, 0, 0, 0, 8\r\n"
        "n1, 0.0100, 0.0100, 0.0100, 0.0000, 0.0000, 0.0000\r"
        "C1 9 9 9 9 9 9\n";  // beyond the atom count: not read
    ASSERT_TRUE(InterpretThermalForm(f.m, form));

    EXPECT_EQ(f.m.AnisoOrder, "11 22 33 12 13 23 ");
    EXPECT_EQ(f.thermal(1), (std::array<float, 7>{0.01f, 0.02f, 0.03f, 0, 0, 0, 8}));
    EXPECT_EQ(f.thermal(2), (std::array<float, 7>{0.04f, 0.04f, 0.04f, 0, 0, 0, 9}));
    EXPECT_EQ(f.thermal(3), (std::array<float, 7>{0.01f, 0.01f, 0.01f, 0, 0, 0, 9}));
    const std::vector<std::string> rows = {
        "    C1  0.10000  0.14142  0.17321",
        "    O1  0.20000  0.20000  0.20000",
        "    N1  0.10000  0.10000  0.10000",
    };
    EXPECT_EQ(form.ListBox2, rows);
    EXPECT_TRUE(f.messages.shown.empty());
}

TEST(ThermalForm, UnknownNameStopsWithAMessage) {
    Fixture f;
    f.m.AtomThermal(1, 2) = 0.5f;
    f.m.AtomAxisLength(1, 1) = -7.0f;
    f.m.AnisoOrder = "11 22 33 12 13 23 ";
    ThermalForm form;
    form.RadioButton1 = false;
    form.ListBox2 = {"earlier row"};
    form.TextField1 = "C1 0.01 0.01 0.01 0 0 0\r\nXx9, 1, 2, 3, 4, 5, 6\r\nO1 0.04 0.04 0.04 0 0 0\r\n";
    EXPECT_FALSE(InterpretThermalForm(f.m, form));

    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].message, "Atom name Xx9 does not match previous names. Please check values.");
    EXPECT_EQ(f.m.AtomThermal(1, 1), 0.01f);  // the line before stays applied
    EXPECT_EQ(f.m.AtomThermal(1, 2), 0.5f);   // the line after is not
    EXPECT_EQ(f.m.AnisoOrder, "11 22 33 23 13 12 ");
    EXPECT_EQ(f.m.AtomAxisLength(1, 1), -7.0f);  // no recomputation
    EXPECT_EQ(form.ListBox2, std::vector<std::string>{"earlier row"});
}

TEST(ThermalForm, OrderChoiceChangesOnlyHowValuesAreRead) {
    Fixture a, b, c;
    ThermalForm first, second, swapped;
    first.TextField1 = second.TextField1 = "C1 0.02 0.03 0.04 0.001 0.004 0.008\r\n";
    second.RadioButton1 = false;
    // Under the other order the same line means U12 and U23 exchanged.
    swapped.TextField1 = "C1 0.02 0.03 0.04 0.008 0.004 0.001\r\n";
    ASSERT_TRUE(InterpretThermalForm(a.m, first));
    ASSERT_TRUE(InterpretThermalForm(b.m, second));
    ASSERT_TRUE(InterpretThermalForm(c.m, swapped));

    EXPECT_EQ(a.thermal(1), b.thermal(1));
    EXPECT_EQ(b.m.AnisoOrder, "11 22 33 23 13 12 ");
    EXPECT_NE(first.ListBox2[0], second.ListBox2[0]);
    EXPECT_EQ(second.ListBox2[0], swapped.ListBox2[0]);
    for (std::int64_t k = 1; k <= 3; ++k) EXPECT_EQ(b.m.AtomAxisLength(k, 1), c.m.AtomAxisLength(k, 1));
}

TEST(ThermalForm, ShortAndLongLinesReadFromTheirOwnFields) {
    struct Case {
        std::string line, defaultType;
        std::array<float, 7> stored;
    };
    const std::vector<Case> cases = {
        {"C1, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6", "9", {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 9}},
        {"C1, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 9.5", "9", {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 9.5f}},
        {"C1\t0.1\t0.2\t0.3\t0.4\t0.5\t0.6\t4", "9", {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 4}},
        {"C1 0.1(1) 0.2 0.3 0.4 0.5 0.6(2) Uani", "9", {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 9}},
        {"C1 0.1 0.2 0.3 0.4 0.5 0.6 7 99", "9", {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 7}},
        {"C1, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6,", "9", {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 9}},
        {"C1, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6", "8.7", {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 8}},
        {"C1 0.1 0.2 0.3 0.4 0.5 0.6 C", "0", {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0}},
        // Compact comma lines: every comma a separator.
        {"C1,0.0195,0.02,0.02,0,0,0", "9", {0.0195f, 0.02f, 0.02f, 0, 0, 0, 9}},
        {"C1,0.1,0.2,0.3,0,0,0,5", "9", {0.1f, 0.2f, 0.3f, 0, 0, 0, 5}},
        // A decimal comma after the type is passed over with the rest.
        {"C1, 0.1, 0.2, 0.3, 0, 0, 0, 5, 1,0 occupancy", "9", {0.1f, 0.2f, 0.3f, 0, 0, 0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Fixture f;
        for (std::int64_t r = 1; r <= 7; ++r) f.m.AtomThermal(r, 1) = -1.0f;
        ThermalForm form;
        form.TextField1 = c.line;
        form.TextField2 = c.defaultType;
        ASSERT_TRUE(InterpretThermalForm(f.m, form));
        EXPECT_EQ(f.thermal(1), c.stored);
    }
}

// A value that cannot be used refuses the whole press: nothing is stored,
// not even from the lines before it, and the order stays.
TEST(ThermalForm, UnusableValuesAreRefusedWithNothingStored) {
    struct Case {
        std::string line, defaultType, message;
        bool decimalComma;
    };
    const std::string defaultTypeMessage = "Default type takes a thermal type code from 0 to 9, such as 9.";
    auto lineMessage = [](const std::string& line) {
        return "The thermal line \"" + line +
               "\" takes an atom name, six coefficients from -10000 to 10000 and, if it is not the default, a "
               "type code from 0 to 9, such as C1, 0.02, 0.03, 0.025, 0.001, 0.002, -0.001, 9.";
    };
    const std::string good = "C1 0.1 0.2 0.3 0.4 0.5 0.6";
    const std::vector<Case> cases = {
        {good, "", defaultTypeMessage, false},
        {good, "abc", defaultTypeMessage, false},
        {good, "10", "Default type takes less than 10: \"10\" is too large.", false},
        {good, "1e30", "Default type takes less than 10: \"1e30\" is too large.", false},
        {good, "-1", defaultTypeMessage, false},
        {good, "9,5", defaultTypeMessage, true},
        {"O1 0,01 0,02 0,03 0 0 0", "9", lineMessage("O1 0,01 0,02 0,03 0 0 0"), true},
        // One decimal comma among blanks: split at it first, the line would
        // read as the name "O1 0", which no atom has.
        {"O1 0,0195 0.0200 0.0200 0 0 0", "9", lineMessage("O1 0,0195 0.0200 0.0200 0 0 0"), true},
        {"O1\t0,0195\t0.02\t0.02\t0\t0\t0", "9", lineMessage("O1\t0,0195\t0.02\t0.02\t0\t0\t0"), true},
        // Among ", " separators it would read as the values 0 and 195.
        {"O1, 0,0195, 0.0200, 0.0200, 0, 0, 0", "9", lineMessage("O1, 0,0195, 0.0200, 0.0200, 0, 0, 0"), true},
        {"O1 0.1 0.2 0.3", "9", lineMessage("O1 0.1 0.2 0.3"), false},
        {"O1", "9", lineMessage("O1"), false},
        {"O1,,0.2,0.3,0.4,0.5,0.6", "9", lineMessage("O1,,0.2,0.3,0.4,0.5,0.6"), false},
        {"O1, 0.1, 0.2, 0.3, 0.4, 0.5,, 8", "9", lineMessage("O1, 0.1, 0.2, 0.3, 0.4, 0.5,, 8"), false},
        {"O1 0.1 0.2 0.3 0.4 0.5 abc", "9", lineMessage("O1 0.1 0.2 0.3 0.4 0.5 abc"), false},
        {"O1 0.1 0.2 0.3 0.4 0.5 1e30", "9", lineMessage("O1 0.1 0.2 0.3 0.4 0.5 1e30"), false},
        {"O1 0.1 0.2 0.3 0.4 0.5 0.6 12", "9", lineMessage("O1 0.1 0.2 0.3 0.4 0.5 0.6 12"), false},
        {"O1 0.1 0.2 0.3 0.4 0.5 0.6 9x", "9", lineMessage("O1 0.1 0.2 0.3 0.4 0.5 0.6 9x"), false},
        {"O1 0.1 0.2 0.3 0.4 0.5 0.6 inf", "9", lineMessage("O1 0.1 0.2 0.3 0.4 0.5 0.6 inf"), false},
        {"O1, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, NaN, Uani", "9",
         lineMessage("O1, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, NaN, Uani"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line + " | " + c.defaultType);
        Fixture f;
        for (std::int64_t n = 1; n <= 3; ++n)
            for (std::int64_t r = 1; r <= 7; ++r) f.m.AtomThermal(r, n) = -1.0f;
        f.m.AnisoOrder = "11 22 33 23 13 12 ";
        ThermalForm form;
        form.TextField1 = "C1 0.01 0.01 0.01 0 0 0\r\n" + c.line + "\r\n";
        form.TextField2 = c.defaultType;
        form.ListBox2 = {"kept"};
        const ThermalForm typed = form;
        EXPECT_FALSE(InterpretThermalForm(f.m, form));
        ASSERT_EQ(f.messages.shown.size(), 1u);
        EXPECT_EQ(f.messages.shown[0].message, c.message);
        EXPECT_EQ(f.messages.shown[0].explanation.find("Use a point") != std::string::npos, c.decimalComma);
        for (std::int64_t n = 1; n <= 3; ++n) EXPECT_EQ(f.thermal(n), (std::array<float, 7>{-1, -1, -1, -1, -1, -1, -1}));
        EXPECT_EQ(f.m.AnisoOrder, "11 22 33 23 13 12 ");
        EXPECT_EQ(form.TextField1, typed.TextField1);
        EXPECT_EQ(form.ListBox2, typed.ListBox2);
    }
}

// A line without a name is refused as any line that gives no atom, also
// when an atom's name is empty (as a structure file may hold it): it would
// be matched to that atom, or named as "Atom name  does not match".
TEST(ThermalForm, LinesWithoutANameAreRefused) {
    for (const std::string line : {", 0.1, 0.2, 0.3, 0.4, 0.5, 0.6", ",0.1,0.2,0.3,0.4,0.5,0.6, 8"}) {
        for (const bool nameless : {false, true}) {
            SCOPED_TRACE(line + (nameless ? " | an atom without a name" : ""));
            Fixture f;
            if (nameless) f.m.AtomName(2) = "";
            ThermalForm form;
            form.TextField1 = "C1 0.01 0.01 0.01 0 0 0\r\n" + line + "\r\n";
            EXPECT_FALSE(InterpretThermalForm(f.m, form));
            ASSERT_EQ(f.messages.shown.size(), 1u);
            EXPECT_EQ(f.messages.shown[0].message.rfind("The thermal line \"" + line + "\" takes an atom name,", 0), 0u)
                << f.messages.shown[0].message;
            EXPECT_EQ(f.thermal(1), (std::array<float, 7>{}));
            EXPECT_EQ(f.thermal(2), (std::array<float, 7>{}));
        }
    }
}

TEST(ThermalForm, AnUnknownNameShowsItsControlCharacters) {
    Fixture f;
    ThermalForm form;
    form.TextField1 = std::string("C1\x01\x00 0.01 0.01 0.01 0 0 0", 25);
    EXPECT_FALSE(InterpretThermalForm(f.m, form));
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].message,
              "Atom name C1\\x01\\x00 does not match previous names. Please check values.");
}

// Atoms that bear one name (a disordered part listed twice) each take their
// own line: the k-th line of the name goes to its k-th atom, whatever lines
// of other names stand between, and any further line to its last atom, as
// every line of a unique name goes to its one atom.
TEST(ThermalForm, RepeatedNamesTakeTheirLinesInOrder) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::string text;               // lines whose first value says which line it is
        std::vector<float> firstValue;  // per atom afterwards; 0 for no line
    };
    const std::vector<Case> cases = {
        {"twice, in order", {"C1", "C1"}, "C1 1 0 0 0 0 0\nC1 2 0 0 0 0 0\n", {1, 2}},
        {"other names between", {"C1", "O1", "C1", "O1"},
         "O1 1 0 0 0 0 0\nC1 2 0 0 0 0 0\nO1 3 0 0 0 0 0\nC1 4 0 0 0 0 0\n", {2, 1, 4, 3}},
        {"letter case", {"C1", "c1"}, "c1 1 0 0 0 0 0\nC1 2 0 0 0 0 0\n", {1, 2}},
        {"fewer lines than atoms", {"C1", "C1", "C1"}, "C1 1 0 0 0 0 0\nC1 2 0 0 0 0 0\n", {1, 2, 0}},
        {"more lines than atoms", {"C1", "C1", "N1"}, "C1 1 0 0 0 0 0\nC1 2 0 0 0 0 0\nC1 3 0 0 0 0 0\n",
         {1, 3, 0}},
        {"a unique name given twice", {"C1", "N1"}, "C1 1 0 0 0 0 0\nC1 2 0 0 0 0 0\n", {2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.m.AtomCount = static_cast<std::int64_t>(c.names.size());
        for (std::int64_t n = 1; n <= f.m.AtomCount; ++n) f.m.AtomName(n) = c.names[static_cast<std::size_t>(n - 1)];
        ThermalForm form;
        form.TextField1 = c.text;
        ASSERT_TRUE(InterpretThermalForm(f.m, form));
        for (std::int64_t n = 1; n <= f.m.AtomCount; ++n)
            EXPECT_EQ(f.m.AtomThermal(1, n), c.firstValue[static_cast<std::size_t>(n - 1)]) << "atom " << n;
        EXPECT_TRUE(f.messages.shown.empty());
        // Interpreting again counts afresh.
        ASSERT_TRUE(InterpretThermalForm(f.m, form));
        for (std::int64_t n = 1; n <= f.m.AtomCount; ++n)
            EXPECT_EQ(f.m.AtomThermal(1, n), c.firstValue[static_cast<std::size_t>(n - 1)]) << "atom " << n;
    }
}

// The lines the window fills from the atoms read back to every atom's own
// values, repeated names too.
TEST(ThermalForm, ShownLinesReadBackToEachAtomOfARepeatedName) {
    Fixture f;
    f.m.AtomCount = 4;
    f.m.AtomName(1) = "C1A";
    f.m.AtomName(2) = "O1";
    f.m.AtomName(3) = "C1A";
    f.m.AtomName(4) = "C1A";
    for (std::int64_t n = 1; n <= 4; ++n) {
        for (std::int64_t k = 1; k <= 3; ++k) f.m.AtomThermal(k, n) = 0.01f * static_cast<float>(n + k);
        f.m.AtomThermal(7, n) = 9.0f;
    }
    f.m.AtomThermal(4, 3) = 0.004f;
    const auto before = std::make_unique<Model>(f.m);
    ThermalForm form;
    FillThermalFormForOpening(f.m, form);
    ASSERT_TRUE(InterpretThermalForm(f.m, form));
    EXPECT_EQ(f.m.AtomThermal.data, before->AtomThermal.data);
}

// A structure cut at MaxAtoms keeps the lines of the atoms it took: a line
// of a name left out goes once every atom taken under that name has one.
TEST(ThermalForm, LinesOfAtomsLeftOutAreDropped) {
    struct Case {
        const char* what;
        std::vector<std::string> taken, leftOut;
        std::string text, kept;
    };
    const std::vector<Case> cases = {
        {"nothing left out", {"C1"}, {}, "C1 1\r\nX9 2\r\n", "C1 1\r\nX9 2\r\n"},
        {"the lines of left-out names", {"C1", "C2"}, {"C3", "H3"}, "C1 1\r\nC3 2\r\nC2 3\r\nc3 4\r\n",
         "C1 1\r\nC2 3\r\n"},
        {"a name both taken and left out", {"C1", "C2"}, {"C1"}, "C1 1\r\nC2 2\r\nC1 3\r\n", "C1 1\r\nC2 2\r\n"},
        {"two taken, one left out", {"C1", "C1"}, {"C1"}, "C1 1\nC1 2\nC1 3\n", "C1 1\nC1 2\n"},
        {"a name no atom has stays", {"C1"}, {"C2"}, "Q1 1\r\nC2 2\r\n", "Q1 1\r\n"},
        {"separators and blanks as the window reads them", {"C1"}, {"C2"}, "  C2, 1, 2\r\nC2\t1\r\nC1,1\r\n",
         "C1,1\r\n"},
        {"the last line without its end", {"C1"}, {"C2"}, "C2 1\r\nC1 2", "C1 2"},
        {"letter case beyond ASCII", {"\xC3\xA4" "1"}, {"\xC3\x84" "1", "\xC3\xA4" "2"},
         "\xC3\x84" "1 1\n\xC3\xA4" "1 2\n\xC3\x84" "2 3\n", "\xC3\x84" "1 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.m.AtomCount = static_cast<std::int64_t>(c.taken.size());
        for (std::int64_t n = 1; n <= f.m.AtomCount; ++n) f.m.AtomName(n) = c.taken[static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(ThermalLinesOfAtomsTaken(f.m, c.text, c.leftOut), c.kept);
    }
}

TEST(ThermalForm, BlankLineEndsTheTextAndEmptyTextReadsNothing) {
    Fixture f;
    f.m.AtomThermal(1, 2) = 0.5f;
    ThermalForm form;
    form.TextField1 = "C1 0.01 0.01 0.01 0 0 0\r\n   \r\nO1 0.04 0.04 0.04 0 0 0\r\n";
    ASSERT_TRUE(InterpretThermalForm(f.m, form));
    EXPECT_EQ(f.m.AtomThermal(1, 1), 0.01f);
    EXPECT_EQ(f.m.AtomThermal(1, 2), 0.5f);

    Fixture g;
    ThermalForm empty;
    ASSERT_TRUE(InterpretThermalForm(g.m, empty));
    EXPECT_EQ(empty.ListBox2.size(), 3u);  // every atom listed
}

}  // namespace
}  // namespace ovalyx
