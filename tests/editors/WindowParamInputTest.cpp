// What the Parameters window's Interpret makes of typed input that used to
// be taken silently: blank-separated atom lines, fewer atoms under a
// selected list, cell angles that cannot form a cell, values that cannot be
// read; and how fast it shows a file's very long row.
#include <algorithm>
#include <cmath>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <ctime>
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "support/FixtureStructure.h"

using namespace ovalyx;
using test::EditorApp;
using test::OpenActiveParam;
using test::Rows;
using test::Press;
using test::Text;
using test::TypeCell;
using test::TypeInto;

namespace {

void PressInterpret(WindowParam* w) { test::Press(w, "PushButton1"); }

}  // namespace

TEST(WindowParamInput, FewerTypedAtomsLeaveTheListWithTheirImagesOnly) {
    EditorApp t;
    Model& m = t.m();
    test::BuildFixtureStructure(m);
    ASSERT_EQ(m.ListCount, test::FixtureAtoms);
    WindowParam* w = OpenActiveParam(t);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(m.AtomCount, test::FixtureAtoms);

    auto* atoms = w->findChild<QPlainTextEdit*>(QStringLiteral("TextField10"));
    ASSERT_NE(atoms, nullptr);
    TypeInto(atoms, {QStringLiteral("C1 0.1 0.2 0.3"), QStringLiteral("C2 0.5 0.25 -0.125")});
    PressInterpret(w);

    ASSERT_EQ(m.AtomCount, 2);
    EXPECT_EQ(Rows(w->ListBox2), (std::vector<std::string>{"  1)     C1  0.10000  0.20000  0.30000   aniso ",
                                                           "  2)     C2  0.50000  0.25000 -0.12500   aniso "}));
    EXPECT_EQ(m.AtomXYZ(3, 1), 0.3f);
    EXPECT_EQ(m.AtomXYZ(3, 2), -0.125f);
    ASSERT_EQ(m.ListCount, 2);
    EXPECT_EQ(m.ListADC(1), 155501);
    EXPECT_EQ(m.ListADC(2), 255501);
    EXPECT_TRUE(t.messages.shown.empty());
}

TEST(WindowParamInput, AnglesThatFormNoCellAreKeptAndReported) {
    EditorApp t;
    Model& m = t.m();
    WindowParam* w = OpenActiveParam(t);
    ASSERT_NE(w, nullptr);
    ASSERT_NO_FATAL_FAILURE(TypeCell(w, {"8.2", "8.2", "8.2", "120", "120", "120"}));
    TypeInto(w->findChild<QPlainTextEdit*>(QStringLiteral("TextField10")),
             {QStringLiteral("Fe1, 0, 0, 0"), QStringLiteral("N1, 0.2, 0.1, 0.05")});
    PressInterpret(w);

    ASSERT_EQ(t.messages.shown.size(), 1u);
    EXPECT_EQ(t.messages.shown[0].message, "The cell angles \xCE\xB1, \xCE\xB2 and \xCE\xB3 do not form a cell.");
    EXPECT_EQ(Text(w->TextField6), "120");
    EXPECT_EQ(Text(w->TextField8), "120");
    EXPECT_EQ(m.CellParams(8), 120.0f);
    EXPECT_EQ(m.AtomCount, 2);

    // Corrected, the same form interprets without a word.
    TypeInto(w->TextField8, {QStringLiteral("100")});
    PressInterpret(w);
    EXPECT_EQ(t.messages.shown.size(), 1u);
    EXPECT_EQ(m.CellParams(9), 100.0f);
}

// Each field or line that cannot be read is refused with a message naming it
// and what it takes; the structure and every typed text stay as they were.
TEST(WindowParamInput, UnreadableValuesAreRefusedAndKeptAsTyped) {
    EditorApp t;
    Model& m = t.m();
    WindowParam* w = OpenActiveParam(t);
    ASSERT_NE(w, nullptr);
    const std::vector<std::pair<const char*, QString>> good = {
        {"TextField3", QStringLiteral("5.5")},
        {"TextField6", QStringLiteral("90")},
        {"TextField9", QStringLiteral("x, y, z")},
        {"TextField11", QString()},
        {"TextField10", QStringLiteral("C1, 0.1, 0.2, 0.3")},
    };
    auto control = [w](const char* name) { return w->findChild<QWidget*>(QString::fromLatin1(name)); };
    auto shown = [&](const char* name) {
        QWidget* c = control(name);
        if (auto* field = qobject_cast<QLineEdit*>(c)) return field->text();
        return qobject_cast<QPlainTextEdit*>(c)->toPlainText();
    };
    for (const auto& [name, text] : good) TypeInto(control(name), {text});
    PressInterpret(w);
    ASSERT_TRUE(t.messages.shown.empty());
    ASSERT_EQ(m.AtomCount, 1);

    struct Case {
        const char* field;
        std::vector<QString> typed;
        std::string message;  // its beginning
        bool decimalComma;
    };
    const std::string length = "Cell length a takes a number of \xC3\x85ngstroms greater than 0";
    const std::string atomLine = "The atom line \"";
    const std::vector<Case> cases = {
        {"TextField3", {"5,5"}, length, true},
        {"TextField3", {"abc"}, length, false},
        {"TextField3", {"-5"}, length, false},
        {"TextField3", {"0"}, length, false},
        {"TextField3", {"1e30"}, "Cell length a takes at most 10000 \xC3\x85: \"1e30\" is too large.", false},
        {"TextField6", {"0"}, "Cell angle \xCE\xB1 takes a number of degrees greater than 0 and less than 180", false},
        {"TextField6", {"180"}, "Cell angle \xCE\xB1 takes less than 180 degrees: \"180\" is too large.", false},
        {"TextField9", {"x, y, z", "x, y, z+0,5"}, "The equivalent position \"x, y, z+0,5\" takes", true},
        {"TextField9", {"x, y"}, "The equivalent position \"x, y\" takes", false},
        // The structure file's joined coefficients: "0x" would put every image on x = 0.
        {"TextField9", {"0x, y, z"}, "The equivalent position \"0x, y, z\" takes", false},
        {"TextField9", {"1x, y, z"}, "The equivalent position \"1x, y, z\" takes", false},
        {"TextField9", {"-1x, y, z"}, "The equivalent position \"-1x, y, z\" takes", false},
        {"TextField11", {".5"}, "The centering position takes three numbers", false},
        {"TextField11", {"0,5 0,5 0"}, "The centering position takes three numbers", true},
        {"TextField10", {"X1 0,25 0,25 0,25"}, atomLine + "X1 0,25 0,25 0,25\" takes a name", true},
        {"TextField10", {"X1, 0,25, 0,25, 0,25"}, atomLine + "X1, 0,25, 0,25, 0,25\" takes a name", true},
        {"TextField3", {"10000.1"}, "Cell length a takes at most 10000 \xC3\x85: \"10000.1\" is too large.", false},
        {"TextField10", {"X3 abc 0.5 0.5"}, atomLine + "X3 abc 0.5 0.5\" takes", false},
        {"TextField10", {"X2, 0.1, 0.2, 1e30"}, atomLine + "X2, 0.1, 0.2, 1e30\" takes", false},
        {"TextField10", {"X4, 0.1, 0.2, 0.3, 20000"}, "The isotropic U of the atom line \"X4, 0.1, 0.2, 0.3, 20000\"",
         false},
        {"TextField10", {"X4, 0.1, 0.2, 0.3, 0,25"}, "The isotropic U of the atom line \"X4, 0.1, 0.2, 0.3, 0,25\"",
         true},
        {"TextField10", {"X4, 0.1, 0.2, 0.3, inf"}, "The isotropic U of the atom line \"X4, 0.1, 0.2, 0.3, inf\" takes",
         false},
        {"TextField10", {"X4, 0.1, 0.2, 0.3, 0.05 0.06"},
         "The isotropic U of the atom line \"X4, 0.1, 0.2, 0.3, 0.05 0.06\" takes", false},
        {"TextField10", {"X5,0,5,0,5,0,5"}, atomLine + "X5,0,5,0,5,0,5\" takes a name", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed.back().toStdString());
        t.messages.shown.clear();
        TypeInto(control(c.field), c.typed);
        const QString typed = shown(c.field);
        PressInterpret(w);
        ASSERT_EQ(t.messages.shown.size(), 1u);
        EXPECT_EQ(t.messages.shown[0].message.rfind(c.message, 0), 0u) << t.messages.shown[0].message;
        EXPECT_EQ(t.messages.shown[0].explanation.find("Use a point as the decimal separator") != std::string::npos,
                  c.decimalComma);
        EXPECT_EQ(shown(c.field), typed);
        EXPECT_EQ(Text(w->TextField3), c.field == std::string("TextField3") ? typed.toStdString() : "5.5");
        EXPECT_EQ(m.CellParams(1), 5.5f);
        EXPECT_EQ(m.CellParams(7), 90.0f);
        EXPECT_EQ(m.SymCount, 1);
        ASSERT_EQ(m.AtomCount, 1);
        EXPECT_EQ(m.AtomName(1), "C1");
        EXPECT_EQ(m.AtomXYZ(3, 1), 0.3f);
        for (const auto& [name, text] : good)
            if (name == std::string(c.field)) TypeInto(control(name), {text});
    }
    t.messages.shown.clear();
    PressInterpret(w);
    EXPECT_TRUE(t.messages.shown.empty());
}

// Cards typed with blanks between a sign or a translation and its letter
// give their operations, translations of whole cells as typed; a card that
// still gives none is refused, named, and changes nothing.
TEST(WindowParamInput, CardsWithBlanksGiveTheirOperations) {
    EditorApp t;
    Model& m = t.m();
    WindowParam* w = OpenActiveParam(t);
    ASSERT_NE(w, nullptr);
    auto control = [w](const char* name) { return w->findChild<QWidget*>(QString::fromLatin1(name)); };
    TypeInto(control("TextField3"), {QStringLiteral("5.5")});
    TypeInto(control("TextField10"), {QStringLiteral("C1, 0.1, 0.2, 0.3")});
    TypeInto(control("TextField9"), {QStringLiteral("-x, -y, 1/2+ z"), QStringLiteral("-x, 1/2 + y, -z"),
                                      QStringLiteral("- x, y, z"), QStringLiteral("x - 12, y + 1.5, z")});
    PressInterpret(w);
    ASSERT_TRUE(t.messages.shown.empty());
    const float want[4][3][4] = {
        {{-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0.5f}},
        {{-1, 0, 0, 0}, {0, 1, 0, 0.5f}, {0, 0, -1, 0}},
        {{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}},
        {{1, 0, 0, -12}, {0, 1, 0, 1.5f}, {0, 0, 1, 0}},
    };
    auto expectOperations = [&] {
        ASSERT_EQ(m.SymCount, 4);
        for (std::int64_t s = 1; s <= 4; ++s)
            for (std::int64_t i = 1; i <= 3; ++i) {
                SCOPED_TRACE("operation " + std::to_string(s) + " row " + std::to_string(i));
                for (std::int64_t j = 1; j <= 3; ++j) EXPECT_EQ(m.SymRot(j, i, s), want[s - 1][i - 1][j - 1]);
                EXPECT_EQ(m.SymTrans(i, s), want[s - 1][i - 1][3]);
            }
    };
    expectOperations();

    TypeInto(control("TextField9"), {QStringLiteral("x, y, z"), QStringLiteral("x, y, - w")});
    PressInterpret(w);
    ASSERT_EQ(t.messages.shown.size(), 1u);
    EXPECT_EQ(t.messages.shown[0].message.rfind("The equivalent position \"x, y, - w\" takes", 0), 0u)
        << t.messages.shown[0].message;
    EXPECT_EQ(Text(w->TextField9), "x, y, z\nx, y, - w");
    expectOperations();
}

// The isotropic value typed after the coordinates is the atom's: a new atom
// gets it, and an edited shown value changes the drawn ellipsoid when the
// window closes.
TEST(WindowParamInput, TheTypedIsotropicValueIsTheAtoms) {
    EditorApp t;
    Model& m = t.m();
    WindowParam* w = OpenActiveParam(t);
    ASSERT_NE(w, nullptr);
    auto* atoms = w->findChild<QPlainTextEdit*>(QStringLiteral("TextField10"));
    ASSERT_NE(atoms, nullptr);
    TypeInto(atoms, {QStringLiteral("C1, 0.1, 0.2, 0.3, 0.25"), QStringLiteral("N1, 0.2, 0.1, 0.05, 0.05, amine")});
    PressInterpret(w);
    ASSERT_TRUE(t.messages.shown.empty());
    ASSERT_EQ(m.AtomCount, 2);
    EXPECT_EQ(m.AtomThermal(1, 1), 0.25f);
    EXPECT_EQ(m.AtomThermal(7, 1), 6.0f);
    EXPECT_EQ(m.AtomThermal(1, 2), 0.05f);
    EXPECT_EQ(m.AtomThermal(7, 2), 6.0f);
    EXPECT_EQ(m.AtomComment(2), " amine");
    EXPECT_EQ(Rows(w->ListBox2), (std::vector<std::string>{"  1)     C1  0.10000  0.20000  0.30000  0.2500 ",
                                                           "  2)     N1  0.20000  0.10000  0.05000  0.0500  amine"}));
    Press(w, "PushButton2");  // Close
    ASSERT_FALSE(m.WindowParamOpen);
    const float drawn = m.AtomAxisLength(1, 2);
    EXPECT_FLOAT_EQ(drawn, static_cast<float>(std::sqrt(0.05)));

    // The value shown, 0.0500, edited to 0.0800.
    w = OpenActiveParam(t);
    ASSERT_NE(w, nullptr);
    atoms = w->findChild<QPlainTextEdit*>(QStringLiteral("TextField10"));
    const std::string shown = Text(atoms);
    ASSERT_EQ(shown, "C1,  0.10000,  0.20000,  0.30000,  0.2500\nN1,  0.20000,  0.10000,  0.05000,  0.0500, amine\n");
    TypeInto(atoms, {QStringLiteral("C1,  0.10000,  0.20000,  0.30000,  0.2500"),
                     QStringLiteral("N1,  0.20000,  0.10000,  0.05000,  0.0800, amine")});
    Press(w, "PushButton2");  // Close
    ASSERT_FALSE(m.WindowParamOpen);
    EXPECT_EQ(m.AtomThermal(1, 2), 0.08f);
    EXPECT_EQ(m.AtomThermal(7, 2), 6.0f);
    EXPECT_EQ(m.AtomThermal(1, 1), 0.25f);
    EXPECT_FLOAT_EQ(m.AtomAxisLength(1, 2), static_cast<float>(std::sqrt(0.08)));
    EXPECT_NE(m.AtomAxisLength(1, 2), drawn);
    EXPECT_TRUE(t.messages.shown.empty());
}

// A value typed with words after it is the atom's value, the words its
// comment; a value that cannot be used is refused naming the line.
TEST(WindowParamInput, ATypedValueTakesTheWordsAfterItAsTheComment) {
    EditorApp t;
    Model& m = t.m();
    WindowParam* w = OpenActiveParam(t);
    ASSERT_NE(w, nullptr);
    auto* atoms = w->findChild<QPlainTextEdit*>(QStringLiteral("TextField10"));
    ASSERT_NE(atoms, nullptr);
    TypeInto(atoms, {QStringLiteral("C1, 0.1, 0.2, 0.3, 0.05 ring carbon")});
    PressInterpret(w);
    ASSERT_TRUE(t.messages.shown.empty());
    ASSERT_EQ(m.AtomCount, 1);
    EXPECT_EQ(m.AtomThermal(1, 1), 0.05f);
    EXPECT_EQ(m.AtomThermal(7, 1), 6.0f);
    EXPECT_EQ(m.AtomComment(1), "ring carbon");
    EXPECT_EQ(Rows(w->ListBox2),
              (std::vector<std::string>{"  1)     C1  0.10000  0.20000  0.30000  0.0500 ring carbon"}));

    TypeInto(atoms, {QStringLiteral("C1, 0.1, 0.2, 0.3, inf")});
    PressInterpret(w);
    ASSERT_EQ(t.messages.shown.size(), 1u);
    EXPECT_EQ(t.messages.shown[0].message,
              "The isotropic U of the atom line \"C1, 0.1, 0.2, 0.3, inf\" takes one number from -10000 to 10000, "
              "such as 0.05 (a value above 0.2 is read as B), with or without words after it for a comment, or a "
              "comment in its place.");
    EXPECT_EQ(Text(atoms), "C1, 0.1, 0.2, 0.3, inf");
    EXPECT_EQ(m.AtomThermal(1, 1), 0.05f);
    EXPECT_EQ(m.AtomComment(1), "ring carbon");

    // Opened again, the form shows the value and the comment, and closing
    // it changes nothing.
    TypeInto(atoms, {QStringLiteral("C1, 0.1, 0.2, 0.3, 0.05 ring carbon")});
    Press(w, "PushButton2");  // Close
    ASSERT_FALSE(m.WindowParamOpen);
    w = OpenActiveParam(t);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Text(w->findChild<QPlainTextEdit*>(QStringLiteral("TextField10"))),
              "C1,  0.10000,  0.20000,  0.30000,  0.0500,ring carbon\n");
    Press(w, "PushButton2");  // Close
    EXPECT_EQ(m.AtomThermal(1, 1), 0.05f);
    EXPECT_EQ(m.AtomComment(1), "ring carbon");
    EXPECT_EQ(t.messages.shown.size(), 1u);
}

// A row of a paper's table, typed with blanks, gives its atom the isotropic
// value after the coordinates, as the same row with commas does; opened
// again, the window shows the atom in its own form, which reads back.
TEST(WindowParamInput, ATableRowTypedWithBlanksTakesItsIsotropicValue) {
    EditorApp t;
    Model& m = t.m();
    WindowParam* w = OpenActiveParam(t);
    ASSERT_NE(w, nullptr);
    auto* atoms = w->findChild<QPlainTextEdit*>(QStringLiteral("TextField10"));
    ASSERT_NE(atoms, nullptr);
    TypeInto(atoms, {QStringLiteral("O1 0.346810 0.346810 -0.061360 1.0"),
                     QStringLiteral("C2 0.1 0.2 0.3 0.05 ring  carbon")});
    PressInterpret(w);
    ASSERT_TRUE(t.messages.shown.empty()) << t.messages.shown[0].message;
    ASSERT_EQ(m.AtomCount, 2);
    EXPECT_EQ(m.AtomXYZ(3, 1), -0.06136f);
    EXPECT_EQ(m.AtomThermal(1, 1), 1.0f);
    EXPECT_EQ(m.AtomThermal(7, 1), 6.0f);
    EXPECT_EQ(m.AtomThermal(1, 2), 0.05f);
    EXPECT_EQ(m.AtomComment(2), "ring  carbon");
    EXPECT_EQ(Rows(w->ListBox2), (std::vector<std::string>{"  1)     O1  0.34681  0.34681 -0.06136  1.0000 ",
                                                           "  2)     C2  0.10000  0.20000  0.30000  0.0500 ring  carbon"}));
    Press(w, "PushButton2");  // Close
    ASSERT_FALSE(m.WindowParamOpen);
    const Model closed = m;

    w = OpenActiveParam(t);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Text(w->findChild<QPlainTextEdit*>(QStringLiteral("TextField10"))),
              "O1,  0.34681,  0.34681, -0.06136,  1.0000\nC2,  0.10000,  0.20000,  0.30000,  0.0500,ring  carbon\n");
    Press(w, "PushButton2");  // Close
    ASSERT_FALSE(m.WindowParamOpen);
    for (std::int64_t k = 1; k <= 7; ++k) EXPECT_EQ(m.AtomThermal(k, 1), closed.AtomThermal(k, 1)) << k;
    EXPECT_EQ(m.AtomComment(2), "ring  carbon");
    EXPECT_TRUE(t.messages.shown.empty());
}

// Qt lays out an unbroken run of digits wrapped at word boundaries in time
// that grows with the square of its length (a megabyte took half a minute);
// the import must show such a row as fast as a row of words of the same
// length, and keep it exactly.
TEST(WindowParamInput, AMegabyteRowFillsTheWindowAsFastAsWordsAndWhole) {
    // The tail is one value of the loop's last column, or each word the
    // value of a column of its own: a value of several words is no word of
    // the atom line. The second atom stands in a loop of its own.
    auto importRow = [](const std::string& tail, bool wordColumns, double& seconds) {
        const std::string row = "C1 C 0.1 0.2 0.3 0.02 Uiso 1 " + tail;
        const std::string head = "loop_\n_atom_site_label\n_atom_site_type_symbol\n"
                                 "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                                 "_atom_site_U_iso_or_equiv\n_atom_site_adp_type\n"
                                 "_atom_site_occupancy\n";
        std::string columns = "_atom_site_calc_flag\n";
        if (wordColumns) {
            columns.clear();
            const std::size_t words = static_cast<std::size_t>(std::count(tail.begin(), tail.end(), ' ')) + 1;
            for (std::size_t k = 1; k <= words; ++k) columns += "_atom_site_word_" + std::to_string(k) + "\n";
        }
        QTemporaryDir dir;
        const QString cif = test::WriteTestFile(dir, "long.cif",
                                                "data_long\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n"
                                                "loop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\n\n" +
                                                    head + columns + row + "\n" + head +
                                                    "_atom_site_calc_flag\nO1 O 0.4 0.5 0.6 0.03 Uiso 1 d\n");
        EditorApp t;
        WindowParam* w = OpenActiveParam(t);
        ASSERT_NE(w, nullptr);
        t.openAnswers = {cif};
        // Processor time of this process: other work on the machine counts
        // little, the layout counts.
        const std::clock_t start = std::clock();
        QTest::mouseClick(w->PushButton4, Qt::LeftButton);
        w->TextField10->setFocus();
        w->repaint();
        QCoreApplication::processEvents();
        seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        EXPECT_EQ(t.m().AtomCount, 2);
        // Byte for byte, compared without printing a megabyte.
        EXPECT_TRUE(Text(w->TextField10) == row + "\nO1 O 0.4 0.5 0.6 0.03 Uiso 1 d\n");
    };
    std::string words = "7777777";
    while (words.size() < (1u << 20)) words += " 7777777";
    double wordSeconds = 0.0, digitSeconds = 0.0;
    importRow(words, true, wordSeconds);
    importRow(std::string(words.size(), '7'), false, digitSeconds);
    // Laid out at word boundaries the digits took half a minute or more;
    // bench_paste holds the ratio, this bound only catches that.
    EXPECT_LT(digitSeconds, 20.0) << digitSeconds << " s against " << wordSeconds << " s";
}
