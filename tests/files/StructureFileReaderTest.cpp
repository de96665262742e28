#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "StructureFileTestSupport.h"
#include "core/ADC.h"
#include "core/EquivalentPositions.h"
#include "core/Text.h"
#include "core/TypedRefusal.h"
#include "editors/logic/ParamInterpret.h"
#include "files/FileEncoding.h"
#include "files/StructureFileReader.h"
#include "files/StructureFileWriter.h"
#include "support/Recorders.h"

using namespace ovalyx;
using namespace ovalyx::test;

namespace {

constexpr const char* kOrderMessage = "Anisotropic values assumed to be in 11 22 33 12 13 23 order.";
constexpr const char* kSurplusMessage = "The file held more than the program can take.";
constexpr const char* kEndedEarlyMessage = "The file ended early.";
// The explanations of values that cannot be used, read as 0.
constexpr const char* kNumbersRead = "Text that is no number, or a number beyond the float range, read as 0.";
constexpr const char* kOutOfRange =
    "Numbers the windows do not take read as 0: a coordinate takes -1000 to 1000, a thermal value -10000 to 10000, "
    "a thermal type 0 to 9, a bond line's atoms whole numbers 0 to 400, its distances 0 to 100 \xC3\x85 and its "
    "radius 0 to 1 \xC3\x85.";

// A fresh model with recording seams plugged in.
struct Fixture {
    std::unique_ptr<Model> m = FreshModel();
    RecordingMessages messages;
    RecordingRepaint repaint;
    RecordingHost host;
    Fixture() {
        m->Messages = &messages;
        m->Repaint = &repaint;
    }
    bool load(const std::string& text, const std::string& name = "test.zel") {
        return LoadStructureText(*m, text, name, &host);
    }
    bool load(const std::vector<std::string>& lines) { return load(JoinLines(lines)); }
};

std::vector<std::string> WithLine(std::size_t index, const std::string& text) {
    auto lines = ExampleLines();
    lines[index] = text;
    return lines;
}

std::string ReplaceEvery(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

TEST(StructureFileReader, ExampleFileLoadsTheExampleStructure) {
    Fixture f;
    f.m->WindowGraphOpen = true;
    ASSERT_TRUE(f.load(ExampleText(), "nacl.zel"));
    Model& m = *f.m;

    EXPECT_EQ(m.CurrentFileName, "nacl.zel");
    EXPECT_EQ(m.StructureTitle, "Test structure");
    EXPECT_EQ(m.SpaceGroupName, "P 1");
    EXPECT_EQ(m.SymCount, 1);
    EXPECT_EQ(m.SymRot(1, 1, 1), 1.0f);
    EXPECT_EQ(m.SymRot(2, 1, 1), 0.0f);
    ASSERT_EQ(m.AtomCount, 2);
    EXPECT_EQ(m.AtomName(1), "Na1");
    EXPECT_EQ(m.AtomName(2), "Cl1");
    EXPECT_EQ(m.AtomXYZ(3, 2), 0.5f);
    EXPECT_EQ(m.AtomThermal(1, 2), 0.012f);
    EXPECT_EQ(m.AtomThermal(7, 1), 9.0f);
    EXPECT_EQ(m.AnisoOrder, "11 22 33 12 13 23 ");
    EXPECT_EQ(m.CellParams(1), 10.0f);
    EXPECT_EQ(m.CellParams(9), 90.0f);
    EXPECT_GT(m.MetricTensor(1, 1), 99.0f);  // the cell set-up ran
    EXPECT_EQ(m.Orientation(2, 2), 0.1f);   // the saved orientation replaced the default frame
    // The ellipsoids follow the loaded cell: U = 0.01 gives 0.1 Å.
    EXPECT_NEAR(m.AtomAxisLength(1, 1), 0.1f, 1e-5f);
    EXPECT_NEAR(m.AtomAxisLength(3, 2), 0.10954f, 1e-4f);

    ASSERT_EQ(m.ListCount, 2);
    EXPECT_EQ(m.ListADC(1), 155501);
    EXPECT_EQ(m.ListADC(2), 255501);
    EXPECT_EQ(m.ListXYZ(1, 1), 0.0f);
    EXPECT_EQ(m.ListXYZ(2, 2), 0.5f);
    EXPECT_EQ(m.AtomKind(1), 12.0f);
    EXPECT_EQ(m.AtomKind(2), 24.0f);
    ASSERT_EQ(m.BondInstrCount, 1);
    EXPECT_EQ(m.BondInstr(1, 5), 3.0f);
    EXPECT_EQ(m.BondInstr(1, 7), 0.04f);
    EXPECT_EQ(m.BondInstr(1, 9), 1.0f);
    EXPECT_EQ(m.ProbabilityScale, 1.538f);
    EXPECT_EQ(m.ScaleFill, 0.85f);
    EXPECT_EQ(m.HydrogenScale, 1.0f);
    EXPECT_EQ(m.PrintScale, 4.0f);
    EXPECT_EQ(m.LineWidth, 1.0f);
    EXPECT_EQ(m.StereoAngle, 1.0f);
    EXPECT_EQ(m.SearchRange(2), 255501);
    EXPECT_EQ(m.SearchMaxDistance, 2.0f);

    EXPECT_TRUE(f.messages.shown.empty());
    EXPECT_EQ(f.host.calls, (std::vector<std::string>{"buttons", "inventory"}));
    EXPECT_EQ(f.repaint.requests, 1);
}

TEST(StructureFileReader, ExampleReadIntoClearedModelWritesTheSameBytes) {
    Fixture f;
    ASSERT_TRUE(f.load(ExampleText()));
    EXPECT_EQ(ComposeStructureFile(*f.m), ExampleText());
}

TEST(StructureFileReader, TabSeparatedCopyReadsIdentically) {
    Fixture commas, tabs;
    ASSERT_TRUE(commas.load(ExampleText()));
    ASSERT_TRUE(tabs.load(ReplaceEvery(ExampleText(), ", ", "\t")));
    EXPECT_EQ(ComposeStructureFile(*tabs.m), ComposeStructureFile(*commas.m));
    EXPECT_EQ(tabs.m->ListCount, 2);
    EXPECT_TRUE(tabs.messages.shown.empty());
}

TEST(StructureFileReader, LineEndsAndByteOrderMark) {
    const std::string unix = ReplaceEvery(ExampleText(), "\r\n", "\n");
    const std::string inputs[] = {unix, "\xEF\xBB\xBF" + ExampleText(), ReplaceEvery(ExampleText(), "\r\n", "\r")};
    for (const auto& text : inputs) {
        Fixture f;
        ASSERT_TRUE(f.load(text));
        EXPECT_EQ(ComposeStructureFile(*f.m), ExampleText());
    }
}

TEST(StructureFileReader, ScaleLineVariants) {
    struct Case {
        const char* line;
        float p, fill, h, print, width, stereo;
    } cases[] = {
        {"2.000, .500, 1.200, 3.0, 1.5, 3", 2.0f, 0.5f, 1.2f, 3.0f, 1.5f, 3.0f},
        {"0, 0, 0, 0, 0, 0", 1.5382f, 0.85f, 1.0f, 4.0f, 1.0f, 1.0f},
        {"-1, -1, -1, -1, -1, -2", 1.5382f, 0.85f, 1.0f, 4.0f, 1.0f, -2.0f},
        {"", 1.5382f, 0.85f, 1.0f, 4.0f, 1.0f, 1.0f},
        {"2, 1", 2.0f, 1.0f, 1.0f, 4.0f, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.m->ProbabilityScale = 9.0f;  // not kept from before
        ASSERT_TRUE(f.load(WithLine(23, c.line)));
        EXPECT_EQ(f.m->ProbabilityScale, c.p) << c.line;
        EXPECT_EQ(f.m->ScaleFill, c.fill) << c.line;
        EXPECT_EQ(f.m->HydrogenScale, c.h) << c.line;
        EXPECT_EQ(f.m->PrintScale, c.print) << c.line;
        EXPECT_EQ(f.m->LineWidth, c.width) << c.line;
        EXPECT_EQ(f.m->StereoAngle, c.stereo) << c.line;
    }
}

TEST(StructureFileReader, ThermalHeaderForms) {
    struct Case {
        const char* header;
        const char* order;
        bool message;
    } cases[] = {
        {"Thermal parameters (11 22 33 12 13 23 ) and type", "11 22 33 12 13 23 ", false},
        {"Thermal parameters (11 22 33 23 13 12 ) and type", "11 22 33 23 13 12 ", false},
        {"Thermal parameters (11, 22, 33, 12, 13, 23) and type", "11 22 33 12 13 23 ", false},
        {"thermal parameters (11, 22, 33, 23, 13, 12) and type", "11 22 33 23 13 12 ", false},
        {"Thermal parameters () and type", "11 22 33 12 13 23 ", true},
        {"Thermal parameters (11 22 33 23 13 12) and type", "11 22 33 12 13 23 ", true},
        {"Thermal parameters", "11 22 33 12 13 23 ", true},
        {"Thermal parameters (11 22 33 23 13 12 ", "11 22 33 12 13 23 ", true},
        {"Thermal parameters )11 22 33 23 13 12 ( and type", "11 22 33 12 13 23 ", true},
    };
    for (const auto& c : cases) {
        Fixture f;
        ASSERT_TRUE(f.load(WithLine(8, c.header)));
        EXPECT_EQ(f.m->AnisoOrder, c.order) << c.header;
        ASSERT_EQ(f.messages.shown.size(), c.message ? 1u : 0u) << c.header;
        if (c.message) {
            EXPECT_EQ(f.messages.shown[0].message, kOrderMessage);
        }
        EXPECT_EQ(f.m->AtomThermal(1, 2), 0.012f) << c.header;  // the thermal lines still read
    }
}

// A second line other than the cell header refuses the file. A file that
// otherwise has the structure file's lines (the space-group line third to
// fifth) is named at line 2, as a header left blank is; any other file gets
// the format message.
TEST(StructureFileReader, SecondLineDecidesAndRefusalLeavesTheStructureAlone) {
    auto titleTwice = ExampleLines();
    titleTwice.insert(titleTwice.begin(), "Test structure");
    auto noTitle = ExampleLines();
    noTitle.erase(noTitle.begin());
    auto noHeader = ExampleLines();
    noHeader.erase(noHeader.begin() + 1);
    constexpr int accepted = -1, format = 0;
    struct Case {
        std::string text;
        int named;  // the line named, or accepted, or the format message
    } cases[] = {
        {JoinLines(WithLine(1, "cell parameters")), accepted},
        {JoinLines(WithLine(1, "CELL PARAMETERS")), accepted},
        {JoinLines(WithLine(1, "Cell parameters ")), 2},
        {JoinLines(WithLine(1, "Cell")), 2},
        {JoinLines(WithLine(1, "10, 10, 10, 90, 90, 90")), 2},
        {JoinLines(titleTwice), 2},
        {JoinLines(noTitle), 2},
        {JoinLines(noHeader), 2},
        {"data_quartz\r\n_cell_length_a 4.9\r\n", format},
        {"data_quartz\r\n_cell_length_a 4.9\r\n_cell_length_b 4.9\r\n_cell_length_c 5.4\r\n"
         "_symmetry_space_group_name_H-M 'P 32 2 1'\r\n",
         format},
        {"Test structure\r\n", format},
        {"", format},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        Fixture f;
        ASSERT_TRUE(f.load(ExampleText(), "before.zel"));
        f.m->AtomKind(2) = 34.0f;
        f.messages.shown.clear();
        f.host.calls.clear();

        EXPECT_EQ(f.load(c.text, "after.cif"), c.named == accepted);
        if (c.named == accepted) {
            EXPECT_EQ(f.m->AtomCount, 2);
            EXPECT_EQ(f.m->CurrentFileName, "after.cif");
            continue;
        }
        ASSERT_EQ(f.messages.shown.size(), 1u);
        if (c.named == format) {
            EXPECT_EQ(f.messages.shown[0].message,
                      "The file does not appear to be a suitable format.\r\nTry using the Parameters command instead.");
        } else {
            EXPECT_EQ(f.messages.shown[0].message,
                      "The file after.cif was not loaded: its line 2 does not fit its section.");
            EXPECT_EQ(f.messages.shown[0].explanation,
                      "Line 2 reads " + QuotedForMessage(SplitLines(c.text)[1]) +
                          "; the header \"Cell parameters\" comes here. Nothing was changed.");
        }
        EXPECT_EQ(f.m->CurrentFileName, "before.zel");
        EXPECT_EQ(f.m->StructureTitle, "Test structure");
        EXPECT_EQ(f.m->AtomCount, 2);
        EXPECT_EQ(f.m->SymCount, 1);
        EXPECT_EQ(f.m->ListCount, 2);
        EXPECT_EQ(f.m->BondInstrCount, 1);
        EXPECT_EQ(f.m->AtomKind(2), 34.0f);
        EXPECT_TRUE(f.host.calls.empty());
    }
}

TEST(StructureFileReader, ThermalLinesReadBetweenTheirOwnSeparators) {
    Fixture f;
    auto lines = WithLine(9, " 0.01000,  0.01000,  0.01000,  0.00000,  12.50000, -0.00100, 9");
    lines[10] = " 0.00000,  0.01000,  0.01000,  0.00000,  0.00000,  0.00000, 9";
    f.m->AtomThermal(4, 2) = 0.7f;  // left from an earlier structure
    ASSERT_TRUE(f.load(lines));
    EXPECT_EQ(f.m->AtomThermal(5, 1), 12.5f);
    EXPECT_EQ(f.m->AtomThermal(6, 1), -0.001f);
    EXPECT_EQ(f.m->AtomThermal(7, 1), 9.0f);
    // A whole line with a first value of 0 is the record as saved; it is
    // drawn as a sphere of 0.2 Å.
    const float saved[] = {0.0f, 0.01f, 0.01f, 0.0f, 0.0f, 0.0f, 9.0f};
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(f.m->AtomThermal(k, 2), saved[k - 1]) << k;
    EXPECT_NEAR(f.m->AtomAxisLength(1, 2), 0.2f, 1e-6f);
}

// A hand-written line that gives no thermal values, or less than the whole
// record, makes the atom a sphere of 0.2 Å with no other coefficients.
TEST(StructureFileReader, ThermalLinesWithoutValuesMakeSpheres) {
    for (const char* line : {"", "0", "0, 0, 0", " 0.00000,  0.01000,  0.01000,  0.00000,  0.00000,  0.00000",
                             "-1, 0, 0, 0, 0, 0, sphere", "0, 0, 0, 0, 0, 0, 9.5"}) {
        SCOPED_TRACE(line);
        Fixture f;
        ASSERT_TRUE(f.load(WithLine(10, line)));
        EXPECT_EQ(f.m->AtomThermal(1, 2), 0.2f);
        EXPECT_EQ(f.m->AtomThermal(7, 2), 7.0f);
        for (int k = 2; k <= 6; ++k) EXPECT_EQ(f.m->AtomThermal(k, 2), 0.0f) << k;
        EXPECT_NEAR(f.m->AtomAxisLength(1, 2), 0.2f, 1e-6f);
    }
}

// The ellipsoids are computed once the saved orientation is in, so a
// sphere or isotropic atom lies along the loaded view axes.
TEST(StructureFileReader, EllipsoidsFollowTheLoadedOrientation) {
    auto lines = WithLine(9, " 0.35000,  0.00000,  0.00000,  0.00000,  0.00000,  0.00000, 7");
    lines[10] = " 0.04000,  0.00000,  0.00000,  0.00000,  0.00000,  0.00000, 6";
    lines[13] = " 0.00000000,  0.10000000,  0.00000000";
    lines[14] = "-0.10000000,  0.00000000,  0.00000000";
    Fixture f;
    ASSERT_TRUE(f.load(lines));
    for (std::int64_t n = 1; n <= 2; ++n)
        for (int k = 1; k <= 3; ++k) {
            EXPECT_NEAR(f.m->AtomAxisLength(k, n), n == 1 ? 0.35f : 0.2f, 1e-6f);
            for (int i = 1; i <= 3; ++i) EXPECT_EQ(f.m->AtomAxes(i, k, n), f.m->Orientation(i, k)) << n;
        }
    EXPECT_EQ(f.m->AtomAxes(1, 2, 1), 0.1f);
    EXPECT_EQ(f.m->AtomAxes(2, 1, 1), -0.1f);
}

// A view header right after the thermal header gives every atom the
// start-up record, drawn as the 0.2 Å sphere, and names the atoms; the
// sections after it read as they stand.
TEST(StructureFileReader, EarlyViewHeaderEndsTheThermalBlock) {
    auto lines = ExampleLines();
    lines.erase(lines.begin() + 9, lines.begin() + 11);  // no thermal lines
    Fixture f;
    f.m->AtomThermal(1, 2) = 0.3f;
    ASSERT_TRUE(f.load(JoinLines(lines), "spheres.zel"));
    // Not the value of the atom that held the slot before.
    for (std::int64_t n = 1; n <= 2; ++n) {
        EXPECT_EQ(f.m->AtomThermal(1, n), 0.0f);
        EXPECT_NEAR(f.m->AtomAxisLength(1, n), 0.2f, 1e-6f);
    }
    EXPECT_EQ(f.m->Orientation(1, 1), 0.1f);
    EXPECT_EQ(f.m->ListCount, 2);
    EXPECT_EQ(f.m->BondInstrCount, 1);
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].message, "The file spheres.zel gives no thermal lines for its atoms.");
    EXPECT_EQ(f.messages.shown[0].explanation,
              "Line 10, \"Origin and rotation matrix\", comes right after the thermal header: Na1 and Cl1 have no "
              "thermal values and are drawn as spheres of 0.2 \xC3\x85.");
}

// The view header after some thermal lines ends the section there: the lines
// read are the first atoms', the others are spheres, and all are named.
TEST(StructureFileReader, ViewHeaderAfterSomeThermalLinesNamesTheAtomsWithout) {
    auto lines = ExampleLines();
    lines[9] = " 0.05000,  0.05000,  0.05000,  0.00000,  0.00000,  0.00000, 9";
    lines.erase(lines.begin() + 10);  // Cl1's line
    Fixture f;
    f.m->AtomThermal(1, 2) = 0.3f;
    ASSERT_TRUE(f.load(JoinLines(lines), "short.zel"));
    EXPECT_EQ(f.m->AtomThermal(1, 1), 0.05f);
    EXPECT_EQ(f.m->AtomThermal(1, 2), 0.0f);  // not the value the slot held before
    EXPECT_NEAR(f.m->AtomAxisLength(1, 2), 0.2f, 1e-6f);
    EXPECT_EQ(f.m->ListCount, 2);
    EXPECT_EQ(f.m->BondInstrCount, 1);
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].message, "The file short.zel gives thermal lines for only 1 of its 2 atoms.");
    EXPECT_EQ(f.messages.shown[0].explanation,
              "Line 11, \"Origin and rotation matrix\", ends the thermal section, whose lines are taken for the "
              "first atoms in order: Cl1 has no thermal values and is drawn as a sphere of 0.2 \xC3\x85.");
}

// A line of blanks among the atom lines is no atom, tabs or not: each atom
// keeps its own thermal line and nothing is named.
TEST(StructureFileReader, BlankLinesAmongTheAtomsGiveNoAtom) {
    for (const char* blank : {"", "   ", "\t", " \t ", "\t\t"}) {
        SCOPED_TRACE(QuotedForMessage(blank));
        auto lines = ExampleLines();
        lines.insert(lines.begin() + 7, blank);
        Fixture f;
        ASSERT_TRUE(f.load(JoinLines(lines)));
        EXPECT_TRUE(f.messages.shown.empty());
        ASSERT_EQ(f.m->AtomCount, 2);
        EXPECT_EQ(f.m->AtomName(2), "Cl1");
        EXPECT_EQ(f.m->AtomThermal(1, 1), 0.01f);
        EXPECT_EQ(f.m->AtomThermal(1, 2), 0.012f);
        EXPECT_EQ(f.m->AtomThermal(7, 2), 9.0f);
    }
}

TEST(StructureFileReader, OriginLine) {
    struct Case {
        const char* line;
        float x, y, z;
    } cases[] = {
        {" 0.25000,  0.50000, -0.12500", 0.25f, 0.5f, -0.125f},
        {"", 0.5f, 0.25f, 0.125f},          // atom 1
        {" 0.25000,  0.5", 0.5f, 0.25f, 0.125f},
        {"0.1,0.2,", 0.1f, 0.2f, 0.0f},
    };
    for (const auto& c : cases) {
        Fixture f;
        auto lines = WithLine(12, c.line);
        lines[6] = "   Na1,  0.50000,  0.25000,  0.12500";
        ASSERT_TRUE(f.load(lines));
        EXPECT_EQ(f.m->ViewOrigin(1), c.x) << c.line;
        EXPECT_EQ(f.m->ViewOrigin(2), c.y) << c.line;
        EXPECT_EQ(f.m->ViewOrigin(3), c.z) << c.line;
    }
}

TEST(StructureFileReader, SelectedCodes) {
    struct Case {
        const char* count;
        const char* codes;
        std::vector<std::int64_t> kept;
    } cases[] = {
        {"2 atoms selected", "00155501, 00955501", {155501}},
        {"2 atoms selected", "00155501, 00155501", {155501, 155501}},  // not merged
        {"3 atoms selected", "00255501, 00155501, 01256504", {255501, 155501}},
        {"5 atoms selected", "00155501, -0155501, 0, 2, 500", {155501, 2}},
        {"2 atoms selected", "00255501\t00155501", {255501, 155501}},
        {"2 atoms selected", "00255501, 00155501,", {255501, 155501}},  // a comma at the end adds none
        // Operations the file lacks (it has the identity alone), or 00.
        {"4 atoms selected", "00155507, 00155501, 00255500, 00256502", {155501}},
        {"0 atoms selected", "Atom color and kind", {}},
        {" atoms selected", "Atom color and kind", {}},
    };
    for (const auto& c : cases) {
        Fixture f;
        auto lines = WithLine(16, c.count);
        lines[17] = c.codes;
        if (std::string(c.codes) == "Atom color and kind") lines.erase(lines.begin() + 18);
        ASSERT_TRUE(f.load(lines));
        ASSERT_EQ(f.m->ListCount, static_cast<std::int64_t>(c.kept.size())) << c.codes;
        for (std::size_t i = 0; i < c.kept.size(); ++i) EXPECT_EQ(f.m->ListADC(i + 1), c.kept[i]) << c.codes;
        EXPECT_EQ(f.m->AtomKind(2), 24.0f) << c.codes;  // the lines after still line up
        EXPECT_TRUE(f.messages.shown.empty()) << c.codes;
    }
    Fixture f;
    auto three = WithLine(17, "00155501, 00155501, 00256501");
    three[16] = "3 atoms selected";
    ASSERT_TRUE(f.load(three));
    EXPECT_EQ(f.m->ListXYZ(1, 2), 0.0f);
    EXPECT_EQ(f.m->ListXYZ(1, 3), 0.5f);
    EXPECT_EQ(f.m->ListXYZ(2, 3), 1.5f);
}

TEST(StructureFileReader, KindsAndBondLines) {
    Fixture f;
    auto lines = WithLine(19, "0, 24");
    lines[20] = "2 bond types";
    lines.insert(lines.begin() + 22, "3, 4");
    f.m->BondInstr(2, 5) = 7.5f;
    ASSERT_TRUE(f.load(lines));
    EXPECT_EQ(f.m->AtomKind(1), 14.0f);
    EXPECT_EQ(f.m->AtomKind(2), 24.0f);
    EXPECT_EQ(f.m->AtomKind(3), 0.0f);  // no atom, no kind
    ASSERT_EQ(f.m->BondInstrCount, 2);
    EXPECT_EQ(f.m->BondInstr(2, 1), 3.0f);
    EXPECT_EQ(f.m->BondInstr(2, 2), 4.0f);
    EXPECT_EQ(f.m->BondInstr(2, 5), 0.0f);  // columns the line lacks read as 0, not as before
    EXPECT_EQ(f.m->ProbabilityScale, 1.538f);

    Fixture none;
    auto noBonds = WithLine(20, "0 bond types");
    noBonds.erase(noBonds.begin() + 21);
    ASSERT_TRUE(none.load(noBonds));
    EXPECT_EQ(none.m->BondInstrCount, 0);
    EXPECT_EQ(none.m->PrintScale, 4.0f);
}

TEST(StructureFileReader, MoreThanTheTablesHoldIsIgnoredWithOneMessage) {
    auto ex = ExampleLines();
    auto build = [&](auto edit) {
        auto lines = ex;
        edit(lines);
        return lines;
    };
    const std::string identity = ex[4];
    struct Case {
        const char* what;
        std::vector<std::string> lines;
    } cases[] = {
        {"symmetry", build([&](auto& l) { l.insert(l.begin() + 5, 110, identity); })},
        {"atoms", build([&](auto& l) {
             l.insert(l.begin() + 8, 405, "    C1,  0.10000,  0.10000,  0.10000");
             l.insert(l.begin() + 8 + 405 + 1 + 2, 405, ex[9]);
             std::string kinds = "12";
             for (int i = 0; i < 406; ++i) kinds += ", 24";
             l[19 + 810] = kinds;
         })},
        {"codes", build([&](auto& l) {
             std::string codes = "00155501";
             for (int i = 0; i < 1005; ++i) codes += ", 00255501";
             l[16] = "1006 atoms selected";
             l[17] = codes;
         })},
        {"kinds", build([&](auto& l) {
             l.insert(l.begin() + 8, 405, "    C1,  0.10000,  0.10000,  0.10000");
             l.insert(l.begin() + 8 + 405 + 1 + 2, 405, ex[9]);
             std::string kinds = "12\t24";
             for (int i = 0; i < 405; ++i) kinds += "\t24";
             l[19 + 810] = kinds;
         })},
        {"bond count", build([&](auto& l) {
             l[20] = "27 bond types";
             l.insert(l.begin() + 21, 26, ex[21]);
         })},
        {"bond fields", build([&](auto& l) { l[21] = ex[21] + ", 7"; })},
    };
    for (const auto& c : cases) {
        Fixture f;
        ASSERT_TRUE(f.load(c.lines)) << c.what;
        ASSERT_EQ(f.messages.shown.size(), 1u) << c.what;
        EXPECT_EQ(f.messages.shown[0].message, kSurplusMessage) << c.what;
        EXPECT_LE(f.m->SymCount, MaxSymOps);
        EXPECT_LE(f.m->AtomCount, MaxAtoms);
        EXPECT_LE(f.m->ListCount, MaxListAtoms);
        EXPECT_LE(f.m->BondInstrCount, MaxBondInstr);
        // Whatever was dropped, the sections after it still line up.
        EXPECT_EQ(f.m->PrintScale, 4.0f) << c.what;
        EXPECT_EQ(f.m->ProbabilityScale, 1.538f) << c.what;
        EXPECT_EQ(f.host.calls.size(), 2u);
    }
    Fixture f;
    ASSERT_TRUE(f.load(cases[0].lines));
    EXPECT_EQ(f.m->SymCount, MaxSymOps);
    ASSERT_TRUE(f.load(cases[1].lines));
    EXPECT_EQ(f.m->AtomCount, MaxAtoms);
    ASSERT_TRUE(f.load(cases[2].lines));
    EXPECT_EQ(f.m->ListCount, MaxListAtoms);
    ASSERT_TRUE(f.load(cases[4].lines));
    EXPECT_EQ(f.m->BondInstrCount, MaxBondInstr);
}

TEST(StructureFileReader, FileWithoutThermalLineOrEndingEarly) {
    // Cut after the atom lines: everything after reads as empty.
    std::vector<std::string> lines(ExampleLines().begin(), ExampleLines().begin() + 8);
    Fixture f;
    ASSERT_TRUE(f.load(lines));
    EXPECT_EQ(f.m->AtomCount, 2);
    EXPECT_EQ(f.m->AnisoOrder, "11 22 33 12 13 23 ");
    EXPECT_EQ(f.m->AtomThermal(7, 1), 7.0f);
    EXPECT_EQ(f.m->ListCount, 0);
    EXPECT_EQ(f.m->AtomKind(1), 12.0f);  // the style a new atom gets
    EXPECT_EQ(f.m->PrintScale, 4.0f);
    EXPECT_EQ(f.host.calls.size(), 2u);
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].message, kEndedEarlyMessage);

    // Cut after the space group: no phantom operation from the missing line.
    Fixture g;
    ASSERT_TRUE(g.load(std::vector<std::string>(ExampleLines().begin(), ExampleLines().begin() + 4)));
    EXPECT_EQ(g.m->SymCount, 0);
    EXPECT_EQ(g.m->AtomCount, 0);
}

// A file cut after any line from the third on keeps what it held and says
// once that it ended early, whichever section the cut falls in; the whole
// file, with or without the last line end, says nothing.
TEST(StructureFileReader, FileCutAfterAnyLineSaysOnceThatItEndedEarly) {
    const auto& all = ExampleLines();
    for (std::size_t n = 2; n < all.size(); ++n) {
        SCOPED_TRACE("cut after line " + std::to_string(n));
        Fixture f;
        ASSERT_TRUE(f.load(std::vector<std::string>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n))));
        ASSERT_EQ(f.messages.shown.size(), 1u);
        EXPECT_EQ(f.messages.shown[0].message, kEndedEarlyMessage);
        EXPECT_EQ(f.messages.shown[0].explanation, "What it held was loaded; the structure may be incomplete.");
        EXPECT_EQ(f.host.calls, (std::vector<std::string>{"buttons", "inventory"}));
        EXPECT_EQ(f.repaint.requests, 1);
        // What was read stays: the atoms once their lines are in, the
        // selection once its code line is, the bond once its line is.
        EXPECT_EQ(f.m->AtomCount, n >= 8 ? 2 : n >= 7 ? 1 : 0);
        EXPECT_EQ(f.m->ListCount, n >= 18 ? 2 : 0);
        EXPECT_EQ(f.m->BondInstrCount, n >= 21 ? 1 : 0);
        if (n >= 8) {
            EXPECT_EQ(f.m->AtomKind(2), n >= 20 ? 24.0f : 12.0f);
        }
    }
    for (const std::string& text : {ExampleText(), ExampleText().substr(0, ExampleText().size() - 2)}) {
        Fixture f;
        ASSERT_TRUE(f.load(text));
        EXPECT_TRUE(f.messages.shown.empty());
    }
    // A thermal header without a known order still says so in a cut file.
    Fixture g;
    auto cut = WithLine(8, "Thermal parameters () and type");
    cut.resize(12);
    ASSERT_TRUE(g.load(cut));
    ASSERT_EQ(g.messages.shown.size(), 2u);
    EXPECT_EQ(g.messages.shown[0].message, kOrderMessage);
    EXPECT_EQ(g.messages.shown[1].message, kEndedEarlyMessage);
}

// A file cut inside its last line, the scale line, or inside its thermal
// header says once that it ended early, and nothing more. A whole scale line
// without its line end, or a short one that has its line end, is no cut.
TEST(StructureFileReader, FileCutInsideALineSaysOnceThatItEndedEarly) {
    const std::string whole = ExampleText();
    const std::string scale = "1.538, .850, 1.000, 4.0, 1., 1\r\n";
    const std::string beforeScale = whole.substr(0, whole.size() - scale.size());
    const std::string header = "Thermal parameters (11 22 33 12 13 23 ) and type\r\n";
    const std::string beforeHeader = whole.substr(0, whole.find(header));
    const struct {
        const char* what;
        std::string text;
        bool endedEarly;
        float stereo;
    } cases[] = {
        {"scale line cut after its fifth comma", beforeScale + "1.538, .850, 1.000, 4.0, 1.,", true, 1.0f},
        {"scale line cut after a blank", beforeScale + "1.538, .850, 1.000, 4.0, 1., ", true, 1.0f},
        {"scale line cut in its second value", beforeScale + "1.538, .8", true, 1.0f},
        {"scale line cut after one digit", beforeScale + "1", true, 1.0f},
        {"whole scale line without its line end", beforeScale + "2.000, .500, 1.200, 3.0, 1.5, 3", false, 3.0f},
        {"short scale line with its line end", beforeScale + "2.000, .500\r\n", false, 1.0f},
        {"thermal header cut in its order", beforeHeader + "Thermal parameters (11 22 3", true, 1.0f},
        {"thermal header cut before its order", beforeHeader + "Thermal param", true, 1.0f},
        {"file ending with a whole thermal header", beforeHeader + header, true, 1.0f},
        {"file ending with an empty order", beforeHeader + "Thermal parameters () and type\r\n", true, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        ASSERT_TRUE(f.load(c.text));
        if (c.endedEarly) {
            ASSERT_EQ(f.messages.shown.size(), 1u);
            EXPECT_EQ(f.messages.shown[0].message, kEndedEarlyMessage);
        } else {
            EXPECT_TRUE(f.messages.shown.empty());
        }
        EXPECT_EQ(f.m->StereoAngle, c.stereo);
        EXPECT_EQ(f.m->AnisoOrder, "11 22 33 12 13 23 ");
    }
}

// Orientation rows that a cut or damaged file lacks leave the default frame
// of the cell: a zero matrix would give every atom zero-length axes, and the
// plot would show names without ellipsoids or bonds.
TEST(StructureFileReader, MissingOrEmptyOrientationKeepsTheCellFrame) {
    const std::vector<std::string> zeroRow = {" 0.00000000,  0.00000000,  0.00000000"};
    struct Case {
        const char* what;
        std::vector<std::string> lines;
    } cases[] = {
        {"cut after the origin", std::vector<std::string>(ExampleLines().begin(), ExampleLines().begin() + 13)},
        {"cut after two rows", std::vector<std::string>(ExampleLines().begin(), ExampleLines().begin() + 15)},
        {"empty rows", WithLine(14, "")},
        {"all-zero matrix", [&] {
             auto l = ExampleLines();
             for (int r = 13; r <= 15; ++r) l[static_cast<std::size_t>(r)] = zeroRow[0];
             return l;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        ASSERT_TRUE(f.load(c.lines));
        // The default frame of a 10 Å cube: 0.1 along each axis.
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j) EXPECT_NEAR(f.m->Orientation(i, j), i == j ? 0.1f : 0.0f, 1e-6f);
        // Spheres and isotropic atoms take that frame as their axes.
        for (int k = 1; k <= 3; ++k) EXPECT_NEAR(f.m->AtomAxes(k, k, 1), 0.1f, 1e-6f);
    }
    // A complete matrix, however turned, is the file's own.
    Fixture g;
    auto lines = WithLine(13, " 0.00000000,  0.10000000,  0.00000000");
    lines[14] = "-0.10000000,  0.00000000,  0.00000000";
    ASSERT_TRUE(g.load(lines));
    EXPECT_EQ(g.m->Orientation(1, 2), 0.1f);
    EXPECT_EQ(g.m->Orientation(2, 1), -0.1f);
}

// Nothing of the structure held before stays with the loaded one: an atom
// typed after the load starts from the start-up thermal record and style,
// a short bond line does not take the columns of an earlier instruction,
// and a code of an operation the file lacks is not placed by the old table.
TEST(StructureFileReader, NothingOfTheStructureBeforeStays) {
    // The structure before: five atoms of their own thermal values and
    // styles, 18 operations, three full bond instructions.
    auto big = ExampleModel();
    big->AtomCount = 5;
    for (std::int64_t n = 1; n <= 5; ++n) {
        big->AtomName(n) = "Fe" + std::to_string(n);
        for (int k = 1; k <= 6; ++k) big->AtomThermal(k, n) = 0.05f + 0.01f * static_cast<float>(k);
        big->AtomThermal(7, n) = 9.0f;
        big->AtomKind(n) = 53.0f;
    }
    big->SymCount = 18;
    for (std::int64_t s = 2; s <= 18; ++s)
        for (int i = 1; i <= 3; ++i) {
            big->SymRot(i, i, s) = -1.0f;
            big->SymTrans(i, s) = 0.125f * static_cast<float>(s % 8);
        }
    big->BondInstrCount = 3;
    for (int k = 1; k <= 3; ++k)
        for (int c = 1; c <= 9; ++c) big->BondInstr(k, c) = 7.0f;
    Fixture f;
    ASSERT_TRUE(f.load(ComposeStructureFile(*big), "big.zel"));
    ASSERT_EQ(f.m->SymCount, 18);

    auto lines = ExampleLines();
    lines[16] = "3 atoms selected";
    lines[17] = "00155501, 00255501, 00155507";
    lines[20] = "2 bond types";
    lines.insert(lines.begin() + 22, "1, 2");
    ASSERT_TRUE(f.load(lines));
    ASSERT_EQ(f.m->AtomCount, 2);
    EXPECT_EQ(f.m->ListCount, 2);  // no operation 7 in this file
    for (int c = 3; c <= 9; ++c) EXPECT_EQ(f.m->BondInstr(2, c), 0.0f) << c;
    for (std::int64_t n = 3; n <= MaxAtoms; ++n) {
        for (int k = 1; k <= 7; ++k) ASSERT_EQ(f.m->AtomThermal(k, n), 0.0f) << n << "," << k;
        ASSERT_EQ(f.m->AtomKind(n), 0.0f) << n;
    }

    // A third atom typed in the Parameters window and interpreted.
    ParamForm form;
    FillParamForm(*f.m, form);
    form.TextField10 += "O3, 0.25, 0.25, 0.25\r\n";
    InterpretParamForm(*f.m, form);
    ASSERT_EQ(f.m->AtomCount, 3);
    EXPECT_EQ(f.m->AtomName(3), "O3");
    EXPECT_EQ(f.m->AtomKind(3), 12.0f);
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(f.m->AtomAxisLength(k, 3), 0.2f, 1e-6f) << k;
    const std::vector<std::string> saved = SplitLines(ComposeStructureFile(*f.m));
    EXPECT_EQ(saved[12], " 0.00000,  0.00000,  0.00000,  0.00000,  0.00000,  0.00000, 0");
}

// Cell values that give no cell, or that the Parameters window does not
// take, are replaced; the load names them as the file gave them. Angles
// that are each taken but cannot form a cell together are kept, with the
// message the Parameters window gives.
TEST(StructureFileReader, CellValuesThatGiveNoCellAreNamed) {
    constexpr const char* Replaced = "They were replaced: 10 \xC3\x85 for a length, 90\xC2\xB0 for an angle.";
    constexpr const char* NoCell = "The cell angles \xCE\xB1, \xCE\xB2 and \xCE\xB3 do not form a cell.";
    struct Case {
        const char* cell;
        std::array<float, 6> stored;  // a, b, c, alpha, beta, gamma
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases = {
        {"5, 6, 7, 90, 101.5, 90", {5, 6, 7, 90, 101.5f, 90}, {}},
        {"0, 6, -7, 90, 90, 90", {10, 6, 10, 90, 90, 90},
         {"The file cell.zel gives cell values that cannot be used: a = 0 and c = -7."}},
        {"NaN, 1e39, inf, 90, 90, 90", {10, 10, 10, 90, 90, 90},
         {"The file cell.zel gives cell values that cannot be used: a = NaN, b = 1e39 and c = inf."}},
        {"5, 5, 5, 0, nan, 90", {5, 5, 5, 90, 90, 90},
         {"The file cell.zel gives cell values that cannot be used: \xCE\xB1 = 0 and \xCE\xB2 = nan."}},
        {"5, 5, abc", {5, 5, 10, 90, 90, 90},
         {"The file cell.zel gives cell values that cannot be used: c = abc, \xCE\xB1 (none given), "
          "\xCE\xB2 (none given) and \xCE\xB3 (none given)."}},
        {"5, 5, 5, 120, 120, 120", {5, 5, 5, 120, 120, 120}, {NoCell}},
        // Values the Parameters window does not take are replaced too; what
        // is left of the cell is judged as it stands.
        {"-5, 5, 5, 100, 200, 90", {10, 5, 5, 100, 90, 90},
         {"The file cell.zel gives cell values that cannot be used: a = -5 and \xCE\xB2 = 200."}},
        {"12000, 5, 10000, -30, 180, 179.9", {10, 5, 10000, 90, 90, 179.9f},
         {"The file cell.zel gives cell values that cannot be used: a = 12000, \xCE\xB1 = -30 and "
          "\xCE\xB2 = 180."}},
        {"10000.001, 5, 5, 0.001, 90, 90", {10, 5, 5, 0.001f, 90, 90},
         {"The file cell.zel gives cell values that cannot be used: a = 10000.001."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        Fixture f;
        ASSERT_TRUE(f.load(JoinLines(WithLine(2, c.cell)), "cell.zel"));
        const std::int64_t element[] = {1, 2, 3, 7, 8, 9};
        for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(f.m->CellParams(element[k]), c.stored[k]) << k;
        std::vector<std::string> shown;
        for (const auto& r : f.messages.shown) shown.push_back(r.message);
        EXPECT_EQ(shown, c.shown);
        if (!c.shown.empty() && c.shown[0] != NoCell) EXPECT_EQ(f.messages.shown[0].explanation, Replaced);
        EXPECT_EQ(f.m->AtomCount, 2);  // the rest loads as it stands
        EXPECT_EQ(f.m->BondInstrCount, 1);
    }
}

// Text that is no number, or a number beyond the float range, reads as 0
// and is named, and so does a number the window showing it would refuse
// (Parameters, Thermal Parameters, the bond editor); scale factors the
// Adjust window would refuse take their start-up values and are named. All
// in one message.
TEST(StructureFileReader, ValuesThatCannotBeUsedAreNamedAndNotKept) {
    constexpr const char* Numbers = kNumbersRead;
    constexpr const char* Ranges = kOutOfRange;
    constexpr const char* Scales = "Scale factors the Adjust window does not take got their start-up values.";
    constexpr const char* Symmetry =
        "A symmetry operation with an output coordinate that has no x, y or z became x, y, z with its translations.";
    // Operation 1 as x, y, z with the given translations.
    auto identityWith = [](float tx, float ty, float tz) {
        return [=](const Model& m) {
            EXPECT_EQ(m.SymCount, 1);
            for (std::int64_t i = 1; i <= 3; ++i)
                for (std::int64_t j = 1; j <= 3; ++j) EXPECT_EQ(m.SymRot(j, i, 1), i == j ? 1.0f : 0.0f);
            EXPECT_EQ(m.SymTrans(1, 1), tx);
            EXPECT_EQ(m.SymTrans(2, 1), ty);
            EXPECT_EQ(m.SymTrans(3, 1), tz);
            EXPECT_TRUE(EquivalentPositionReadable(FormatEquivalentPosition(m, 1)));
        };
    };
    struct Case {
        std::size_t line;
        const char* text;
        std::string named;
        std::string explanation;
        std::function<void(const Model&)> check;
    };
    const std::vector<Case> cases = {
        {6, "   Na1,  nan,  -inf,  1e309", "atom Na1 x = nan, atom Na1 y = -inf and atom Na1 z = 1e309", Numbers,
         [](const Model& m) {
             for (std::int64_t j = 1; j <= 3; ++j) EXPECT_EQ(m.AtomXYZ(j, 1), 0.0f);
         }},
        {7, "   Cl1\t0.5\tNaN\t0.5", "atom Cl1 y = NaN", Numbers,
         [](const Model& m) { EXPECT_EQ(m.AtomXYZ(2, 2), 0.0f); }},
        // A name's control characters are written out, as the values' are.
        {6, "   Na\x01,  nan\x02,  0.5,  0.5", "atom Na\\x01 x = nan\\x02", Numbers,
         [](const Model& m) { EXPECT_EQ(m.AtomName(1), "Na\x01"); }},
        {6, "   Na\x7F,  0.5,  0.5,  5000", "atom Na\\x7F z = 5000", Ranges,
         [](const Model& m) { EXPECT_EQ(m.AtomXYZ(3, 1), 0.0f); }},
        {9, " 0.01000,  inf,  0.01000,  0.00000,  0.00000,  0.00000, 9", "atom Na1 thermal value 2 = inf", Numbers,
         [](const Model& m) {
             EXPECT_EQ(m.AtomThermal(2, 1), 0.0f);
             EXPECT_EQ(m.AtomThermal(1, 1), 0.01f);
         }},
        {6, "   Na1,  5000,  -1000.5,  1000", "atom Na1 x = 5000 and atom Na1 y = -1000.5", Ranges,
         [](const Model& m) {
             EXPECT_EQ(m.AtomXYZ(1, 1), 0.0f);
             EXPECT_EQ(m.AtomXYZ(2, 1), 0.0f);
             EXPECT_EQ(m.AtomXYZ(3, 1), 1000.0f);
         }},
        {7, "   Cl1   0.5  2000 0.5", "atom Cl1 y = 2000", Ranges,  // blanks alone, leading ones too
         [](const Model& m) {
             EXPECT_EQ(m.AtomXYZ(1, 2), 0.5f);
             EXPECT_EQ(m.AtomXYZ(2, 2), 0.0f);
         }},
        {6, "   Na1,  nan,  1e4,  0", "atom Na1 x = nan and atom Na1 y = 1e4", std::string(Numbers) + " " + Ranges,
         [](const Model& m) { EXPECT_EQ(m.AtomXYZ(2, 1), 0.0f); }},
        {9, " 20000,  0.01000,  0.01000,  0.00000,  0.00000, -10000.5, 12",
         "atom Na1 thermal value 1 = 20000, atom Na1 thermal value 6 = -10000.5 and atom Na1 thermal type = 12",
         Ranges,
         [](const Model& m) {
             EXPECT_EQ(m.AtomThermal(1, 1), 0.0f);
             EXPECT_EQ(m.AtomThermal(2, 1), 0.01f);
             EXPECT_EQ(m.AtomThermal(6, 1), 0.0f);
             EXPECT_EQ(m.AtomThermal(7, 1), 0.0f);
         }},
        {10, " 0.01200,  0.01200,  0.01200,  0.00000,  0.00000,  0.00000, -1", "atom Cl1 thermal type = -1", Ranges,
         [](const Model& m) { EXPECT_EQ(m.AtomThermal(7, 2), 0.0f); }},
        // Values the windows take, to their bounds.
        {10, " 0.01200,  0.01200,  0.01200,  10000, -10000,  0.00000, 9.9", "", "",
         [](const Model& m) {
             EXPECT_EQ(m.AtomThermal(4, 2), 10000.0f);
             EXPECT_EQ(m.AtomThermal(5, 2), -10000.0f);
             EXPECT_EQ(m.AtomThermal(7, 2), 9.9f);
         }},
        {21, "401, 155501, -1, 400, 100.5, -0.1, 1.5, 5, 1",
         "bond line 1 value 1 = 401, bond line 1 value 3 = -1, bond line 1 value 5 = 100.5, bond line 1 value 6 = "
         "-0.1 and bond line 1 value 7 = 1.5",
         Ranges,
         [](const Model& m) {
             EXPECT_EQ(m.BondInstr(1, 1), 0.0f);
             EXPECT_EQ(m.BondInstr(1, 2), 155501.0f);  // the code of atom 1, as the editor takes it
             EXPECT_EQ(m.BondInstr(1, 3), 0.0f);
             EXPECT_EQ(m.BondInstr(1, 4), 400.0f);
             EXPECT_EQ(m.BondInstr(1, 5), 0.0f);
             EXPECT_EQ(m.BondInstr(1, 6), 0.0f);
             EXPECT_EQ(m.BondInstr(1, 7), 0.0f);
         }},
        {21, "0, 400, 1, 2, 100, 0, 1, -7, 99", "", "",
         [](const Model& m) {
             EXPECT_EQ(m.BondInstr(1, 5), 100.0f);
             EXPECT_EQ(m.BondInstr(1, 7), 1.0f);
             EXPECT_EQ(m.BondInstr(1, 8), -7.0f);  // the editor bounds the number of lines itself
         }},
        {12, " nan,  0.5,  0.5", "view origin x = nan", Numbers,
         [](const Model& m) { EXPECT_EQ(m.ViewOrigin(1), 0.0f); }},
        // The row read as 0s leaves no orientation: the view is the cell's.
        {13, " 1e309,  0.00000000,  0.00000000",
         "orientation row 1 value 1 = 1e309 and orientation rows (they do not span space)",
         std::string(Numbers) + " Orientation rows that do not span space leave the view the cell's default one.",
         [](const Model& m) { EXPECT_NEAR(m.Orientation(1, 1), 0.1f, 1e-6f); }},
        {21, "1, 2, 1, 2, inf, 2.0000, .0400, 5, 1", "bond line 1 value 5 = inf", Numbers,
         [](const Model& m) { EXPECT_EQ(m.BondInstr(1, 5), 0.0f); }},
        {23, "20, 1.2, 1.000, 4.0, 1., 1", "ellipsoid scale factor = 20 and overall scale factor = 1.2", Scales,
         [](const Model& m) {
             EXPECT_EQ(m.ProbabilityScale, 1.5382f);
             EXPECT_EQ(m.ScaleFill, 0.85f);
         }},
        {23, "0.05, 0.05, 11, 0, -1, 400",
         "ellipsoid scale factor = 0.05, overall scale factor = 0.05, hydrogen scale factor = 11, saving size = 0, "
         "line thickness = -1 and stereo rotation = 400",
         Scales,
         [](const Model& m) {
             EXPECT_EQ(m.ProbabilityScale, 1.5382f);
             EXPECT_EQ(m.ScaleFill, 0.85f);
             EXPECT_EQ(m.HydrogenScale, 1.0f);
             EXPECT_EQ(m.PrintScale, 4.0f);
             EXPECT_EQ(m.LineWidth, 1.0f);
             EXPECT_EQ(m.StereoAngle, 1.0f);
         }},
        {23, "nan, 0.1, -10, 4.0, 1., -360", "ellipsoid scale factor = nan and hydrogen scale factor = -10", Scales,
         [](const Model& m) {
             EXPECT_EQ(m.ScaleFill, 0.1f);
             EXPECT_EQ(m.StereoAngle, -360.0f);
         }},
        // Symmetry operations whose output row has no x, y or z, in the
        // writer's layout and as typed cards.
        {4, ".5000  0x  0y  0z ,.0000  0x  1y  0z ,.2500  0x  0y  1z ",
         "symmetry operation 1 = .5000  0x  0y  0z ,.0000  0x  1y  0z ,.2500  0x  0y  1z", Symmetry,
         identityWith(0.5f, 0.0f, 0.25f)},
        {4, ".0000 -1x  0y  0z ,.5000  0x  0y  0z ,.0000  0x  0y  0z ",
         "symmetry operation 1 = .0000 -1x  0y  0z ,.5000  0x  0y  0z ,.0000  0x  0y  0z", Symmetry,
         identityWith(0.0f, 0.5f, 0.0f)},
        {4, ".5, y, z", "symmetry operation 1 = .5, y, z", Symmetry, identityWith(0.5f, 0.0f, 0.0f)},
        {4, "-x, y", "symmetry operation 1 = -x, y", Symmetry, identityWith(0.0f, 0.0f, 0.0f)},
        {4, "abc", "symmetry operation 1 = abc", Symmetry, identityWith(0.0f, 0.0f, 0.0f)},
        {4, "-x, 1/2, - w", "symmetry operation 1 = -x, 1/2, - w", Symmetry, identityWith(0.0f, 0.5f, 0.0f)},
        {4, "", "symmetry operation 1 (none given)", Symmetry, identityWith(0.0f, 0.0f, 0.0f)},
        {4, "1x 0y 0z, 0x 0y 0z, 0x 0y 1z, and a long tail the message does not show",
         "symmetry operation 1 = 1x 0y 0z, 0x 0y 0z, 0x 0y 1z, and a long tail the message do...", Symmetry,
         identityWith(0.0f, 0.0f, 0.0f)},
        // Operations the window takes as the form shows them stay as they are.
        {4, "9.0000 -1x  0y  0z ,.0000  0x  1y  1z ,-.7500  1x  0y  0z ", "", "",
         [](const Model& m) {
             EXPECT_EQ(m.SymRot(1, 1, 1), -1.0f);
             EXPECT_EQ(m.SymTrans(1, 1), 9.0f);
             EXPECT_EQ(m.SymRot(3, 2, 1), 1.0f);
             EXPECT_EQ(m.SymRot(1, 3, 1), 1.0f);
             EXPECT_EQ(m.SymTrans(3, 1), -0.75f);
         }},
        // Cards with blanks between a sign or a translation and its letter.
        {4, "-x, -y, 1/2+ z", "", "",
         [](const Model& m) {
             EXPECT_EQ(m.SymRot(1, 1, 1), -1.0f);
             EXPECT_EQ(m.SymRot(2, 2, 1), -1.0f);
             EXPECT_EQ(m.SymRot(3, 3, 1), 1.0f);
             EXPECT_EQ(m.SymTrans(3, 1), 0.5f);
         }},
        {4, "- x, 1/2 + y, -z", "", "",
         [](const Model& m) {
             EXPECT_EQ(m.SymRot(1, 1, 1), -1.0f);
             EXPECT_EQ(m.SymRot(2, 2, 1), 1.0f);
             EXPECT_EQ(m.SymTrans(2, 1), 0.5f);
             EXPECT_EQ(m.SymRot(3, 3, 1), -1.0f);
         }},
        // Whole cells with a fraction, and ten cells or more, which the
        // window shows as they are.
        {4, "1.5000 -1x  0y  0z ,.0000  0x  1y  1z ,12.0000  1x  0y  0z ", "", "",
         [](const Model& m) {
             EXPECT_EQ(m.SymRot(1, 1, 1), -1.0f);
             EXPECT_EQ(m.SymTrans(1, 1), 1.5f);
             EXPECT_EQ(m.SymTrans(3, 1), 12.0f);
         }},
        // Values Adjust takes, and the stereo 0 it stores as 1 itself.
        {23, "10, 1, 10, 4.0, 1., 0", "", "",
         [](const Model& m) {
             EXPECT_EQ(m.ProbabilityScale, 10.0f);
             EXPECT_EQ(m.ScaleFill, 1.0f);
             EXPECT_EQ(m.StereoAngle, 1.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Fixture f;
        ASSERT_TRUE(f.load(JoinLines(WithLine(c.line, c.text)), "values.zel"));
        if (c.named.empty()) {
            EXPECT_TRUE(f.messages.shown.empty());
        } else {
            ASSERT_EQ(f.messages.shown.size(), 1u);
            EXPECT_EQ(f.messages.shown[0].message, "The file values.zel gives values that cannot be used: " + c.named + ".");
            EXPECT_EQ(f.messages.shown[0].explanation, c.explanation);
        }
        EXPECT_EQ(f.m->AtomCount, 2);
        if (c.check) c.check(*f.m);
    }

    // A replaced operation keeps its place: later ones, and the atom codes
    // that name them, keep their numbers.
    {
        Fixture f;
        auto lines = ExampleLines();
        lines.insert(lines.begin() + 5, {"0x, 0y, 0z", "-x, -y, -z+1/2"});
        lines[19] = "00155503, 00255501";
        ASSERT_TRUE(f.load(JoinLines(lines), "ops.zel"));
        ASSERT_EQ(f.messages.shown.size(), 1u);
        EXPECT_EQ(f.messages.shown[0].message,
                  "The file ops.zel gives values that cannot be used: symmetry operation 2 = 0x, 0y, 0z.");
        ASSERT_EQ(f.m->SymCount, 3);
        EXPECT_EQ(FormatEquivalentPosition(*f.m, 2), "+x,+y,+z");
        EXPECT_EQ(FormatEquivalentPosition(*f.m, 3), "-x,-y,.500-z");
        ASSERT_EQ(f.m->ListCount, 2);
        EXPECT_EQ(f.m->ListADC(1), 155503);
        EXPECT_EQ(f.m->ListXYZ(3, 1), 0.5f);  // Na1 at 0,0,0 through -x, -y, -z+1/2
    }

    // Many values make one message that names the first eight.
    Fixture many;
    auto lines = ExampleLines();
    lines[21] = "nan, nan, nan, nan, nan, nan, nan, nan, nan";
    lines[23] = "20, 1.2, 1.000, 4.0, 1., 1";
    ASSERT_TRUE(many.load(JoinLines(lines), "many.zel"));
    ASSERT_EQ(many.messages.shown.size(), 1u);
    EXPECT_NE(many.messages.shown[0].message.find("bond line 1 value 8 = nan and 3 more."), std::string::npos)
        << many.messages.shown[0].message;
    EXPECT_EQ(many.messages.shown[0].explanation, std::string(Numbers) + " " + Scales);
}

// Only a regular file is read: a named pipe, a device or a folder is
// refused at once, without waiting for data that may never come.
TEST(StructureFileReader, PipesDevicesAndFoldersAreRefusedAtOnce) {
    const auto dir = std::filesystem::temp_directory_path() / "ovalyx-reader-special";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto pipe = dir / "pipe.zel";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const std::filesystem::path& special : {pipe, std::filesystem::path("/dev/null"), dir}) {
        SCOPED_TRACE(special.string());
        Fixture f;
        ASSERT_TRUE(f.load(ExampleText(), "before.zel"));
        f.messages.shown.clear();
        auto loading = std::async(std::launch::async, [&] { return LoadStructureFile(*f.m, special, &f.host); });
        if (loading.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            ADD_FAILURE() << "still waiting for the pipe";
            // Let the waiting load see an empty pipe's end.
            const int writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) close(writer);
        }
        EXPECT_FALSE(loading.get());
        ASSERT_EQ(f.messages.shown.size(), 1u);
        EXPECT_EQ(f.messages.shown[0].message, "The file could not be loaded.");
        EXPECT_EQ(f.messages.shown[0].explanation,
                  special.string() + "\r\nIt is not a file of data but a folder, a device or a pipe.");
        EXPECT_EQ(f.m->CurrentFileName, "before.zel");
        EXPECT_EQ(f.m->AtomCount, 2);
    }
    std::filesystem::remove_all(dir);
}

TEST(StructureFileReader, FromPaths) {
    Fixture f;
    EXPECT_FALSE(LoadStructureFile(*f.m, std::nullopt, &f.host));
    EXPECT_TRUE(f.messages.shown.empty());
    EXPECT_EQ(f.repaint.requests, 0);

    const auto dir = std::filesystem::temp_directory_path() / "ovalyx-reader-paths";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto file = dir / "nacl.txt";
    {
        std::ofstream out(file, std::ios::binary);
        out << ExampleText();
    }
    ASSERT_TRUE(LoadStructureFile(*f.m, file, &f.host));
    EXPECT_EQ(f.m->CurrentFileName, "nacl.txt");
    EXPECT_EQ(f.m->AtomCount, 2);

    for (const auto& bad : {dir / "missing.zel", dir}) {
        f.messages.shown.clear();
        EXPECT_FALSE(LoadStructureFile(*f.m, bad, &f.host)) << bad;
        ASSERT_EQ(f.messages.shown.size(), 1u);
        EXPECT_EQ(f.messages.shown[0].message, "The file could not be loaded.");
        EXPECT_EQ(f.m->CurrentFileName, "nacl.txt");
        EXPECT_EQ(f.m->AtomCount, 2);
    }
    std::filesystem::remove_all(dir);
}

// A translation of a whole cell or more (an operation typed as "x+1") is
// written with its integer digits; reading it back must keep them, or every
// saved code of that operation would point one cell away after the load.
// Every translation loads as saved, whole cells with a fraction and ten
// cells or more too, as the Parameters window and the CIF import keep them:
// the window's text of it reads back as the same float.
TEST(StructureFileReader, SymmetryTranslationsKeepWholeCells) {
    struct Case {
        const char* line;
        float t1, t2, t3;
    } cases[] = {
        {".0000  1x  0y  0z ,.5000  0x  1y  0z ,-.2500  0x  0y  1z ", 0.0f, 0.5f, -0.25f},
        {"1.0000  1x  0y  0z ,-9.0000  0x  1y  0z ,.3333  0x  0y  1z ", 1.0f, -9.0f, 1.0f / 3.0f},
        {".33330  1x  0y  0z ,.6667  0x  1y  0z ,-.1667  0x  0y  1z ", 0.3333f, 2.0f / 3.0f, -1.0f / 6.0f},
        {"1.0000  1x  0y  0z ,1.5000  0x  1y  0z ,2.2500  0x  0y  1z ", 1.0f, 1.5f, 2.25f},
        {"-1.0000 -1x  0y  0z ,-1.5000  0x -1y  0z ,12.0000  0x  0y -1z ", -1.0f, -1.5f, 12.0f},
        {"-10.3333333  1x  0y  0z ,123456.7  0x  1y  0z ,-1.6666666  0x  0y  1z ", -10.3333333f, 123456.7f,
         -1.6666666f},
        {"x+1.5, y-1.5, 1/2+z", 1.5f, -1.5f, 0.5f},  // a typed card reads as any card does
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Fixture f;
        ASSERT_TRUE(f.load(WithLine(4, c.line)));
        ASSERT_EQ(f.m->SymCount, 1);
        EXPECT_EQ(f.m->SymTrans(1, 1), c.t1);
        EXPECT_EQ(f.m->SymTrans(2, 1), c.t2);
        EXPECT_EQ(f.m->SymTrans(3, 1), c.t3);
        EXPECT_EQ(f.m->AtomCount, 2);
        EXPECT_TRUE(f.messages.shown.empty());
        // What the Parameters window shows reads back as what was loaded.
        Model back;
        ParseEquivalentPosition(back, FormatEquivalentPosition(*f.m, 1));
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(back.SymTrans(i, 1), f.m->SymTrans(i, 1));
    }

    // The round trip keeps the saved selection where it was.
    Fixture f;
    ASSERT_TRUE(f.load(ExampleLines()));
    f.m->SymTrans(1, 1) = 1.0f;
    f.m->SymTrans(3, 1) = -2.0f;
    const std::string saved = ComposeStructureFile(*f.m);
    Fixture g;
    ASSERT_TRUE(g.load(saved));
    EXPECT_EQ(g.m->SymTrans(1, 1), 1.0f);
    EXPECT_EQ(g.m->SymTrans(3, 1), -2.0f);
    EXPECT_EQ(g.m->ListXYZ(1, 2), 1.5f);
    EXPECT_EQ(g.m->ListXYZ(3, 2), -1.5f);
    EXPECT_EQ(ComposeStructureFile(*g.m), saved);
}

// A field that holds more than one number, or a number with text after it,
// is named like a value that is no number and takes what such a value
// takes: 0, a cell's 10 Å or 90°, a scale's start-up value; a selected code
// is dropped. The lenient reading would keep the leading number silently.
TEST(StructureFileReader, NumbersWithMoreAfterThemAreNamedAndNotKept) {
    constexpr const char* Damaged = "A value that holds more than one number, or text after its number, read as 0.";
    constexpr const char* Scales = "Scale factors the Adjust window does not take got their start-up values.";
    constexpr const char* Symmetry = "A symmetry operation with text that is no part of its terms (\".50ab\", \"1 1x\") "
                                     "was read as far as its terms go: check it in the Parameters window.";
    const std::string nul("\0", 1);
    struct Case {
        std::size_t line;
        std::string text;
        std::string named;  // after "gives values that cannot be used: "
        std::string explanation;
        std::function<void(const Model&)> check;
    };
    const std::vector<Case> cases = {
        {7, "   Cl1,  0 .45300,  0.20120abc,  0.2" + nul + "0120",
         "atom Cl1 x = 0 .45300, atom Cl1 y = 0.20120abc and atom Cl1 z = 0.2\\x00" "0120", Damaged,
         [](const Model& m) {
             for (std::int64_t j = 1; j <= 3; ++j) EXPECT_EQ(m.AtomXYZ(j, 2), 0.0f) << j;
             EXPECT_EQ(m.AtomName(2), "Cl1");
         }},
        // A NUL byte after the leading digit, in a tab-separated copy.
        {7, "   Cl1\t5" + nul + ".25\t0.5\t0.5", "atom Cl1 x = 5\\x00.25", Damaged,
         [](const Model& m) {
             EXPECT_EQ(m.AtomXYZ(1, 2), 0.0f);
             EXPECT_EQ(m.AtomXYZ(2, 2), 0.5f);
         }},
        {9, " 0.01000,  0.01000 0.5,  0.01000,  0.00000,  0.00000,  0.00000, 9",
         "atom Na1 thermal value 2 = 0.01000 0.5", Damaged,
         [](const Model& m) {
             EXPECT_EQ(m.AtomThermal(1, 1), 0.01f);
             EXPECT_EQ(m.AtomThermal(2, 1), 0.0f);
             EXPECT_EQ(m.AtomThermal(7, 1), 9.0f);
         }},
        // A whole line of the writer's with a damaged type is still the
        // saved record, not a sphere.
        {10, " 0.00000,  0.01200,  0.01200,  0.00000,  0.00000,  0.00000, 9x", "atom Cl1 thermal type = 9x", Damaged,
         [](const Model& m) {
             EXPECT_EQ(m.AtomThermal(1, 2), 0.0f);
             EXPECT_EQ(m.AtomThermal(2, 2), 0.012f);
             EXPECT_EQ(m.AtomThermal(7, 2), 0.0f);
         }},
        {12, " 0.25000,  0.5abc,  0.00000", "view origin y = 0.5abc", Damaged,
         [](const Model& m) {
             EXPECT_EQ(m.ViewOrigin(1), 0.25f);
             EXPECT_EQ(m.ViewOrigin(2), 0.0f);
         }},
        {13, " 0.10000000,  0.00000000,  0.00000000,  0.5", "orientation row 1 value 3 = 0.00000000,  0.5", Damaged,
         {}},
        {19, "12, 24x", "style of atom 2 = 24x", Damaged, [](const Model& m) { EXPECT_EQ(m.AtomKind(2), 14.0f); }},
        {21, "1, 2, 1, 2, 3.0O00, 2.0000, .0400, 5, 1", "bond line 1 value 5 = 3.0O00", Damaged,
         [](const Model& m) {
             EXPECT_EQ(m.BondInstr(1, 5), 0.0f);
             EXPECT_EQ(m.BondInstr(1, 6), 2.0f);
         }},
        {17, "00155501, 0025550l", "selected code 2 = 0025550l",
         "Selected atom codes that are no single whole number were dropped.",
         [](const Model& m) {
             EXPECT_EQ(m.ListCount, 1);
             EXPECT_EQ(m.ListADC(1), 155501);
         }},
        {23, "1.538, .8 50, 1.000, 4.0, 1., 2x", "overall scale factor = .8 50 and stereo rotation = 2x", Scales,
         [](const Model& m) {
             EXPECT_EQ(m.ScaleFill, 0.85f);
             EXPECT_EQ(m.StereoAngle, 1.0f);
         }},
        // A symmetry line with text its terms do not take is read as far as
        // they go and named.
        {4, ".50ab  1x  0y  0z ,.0000  0x  1y  0z ,.0000  0x  0y  1z ",
         "symmetry operation 1 = .50ab  1x  0y  0z ,.0000  0x  1y  0z ,.0000  0x  0y  1z", Symmetry,
         [](const Model& m) { EXPECT_EQ(m.SymTrans(1, 1), 0.5f); }},
        {4, ".0000  1 1x  0y  0z ,.0000  0x  1y  0z ,.0000  0x  0y  1z ",
         "symmetry operation 1 = .0000  1 1x  0y  0z ,.0000  0x  1y  0z ,.0000  0x  0y  1z", Symmetry, nullptr},
        {4, "x+0.5 0, y, z", "symmetry operation 1 = x+0.5 0, y, z", Symmetry, nullptr},
        // Lines that read as written: the writer's form, a hand-typed card
        // with blanks, a translation with whole cells.
        {4, "-.2500 -1x  0y  0z ,1.5000  0x  1y  0z ,.0000  0x  0y  1z ", "", "",
         [](const Model& m) {
             EXPECT_EQ(m.SymTrans(1, 1), -0.25f);
             EXPECT_EQ(m.SymRot(1, 1, 1), -1.0f);
             EXPECT_EQ(m.SymTrans(2, 1), 1.5f);
         }},
        {4, "- x, 1/2 + y, z", "", "", [](const Model& m) { EXPECT_EQ(m.SymRot(1, 1, 1), -1.0f); }},
        // A standard uncertainty in brackets, as every window takes it, is
        // one number; blanks around a value are no text after it.
        {7, "   Cl1,  0.50000(3),  0.5 ,\t0.5", "", "",
         [](const Model& m) {
             for (std::int64_t j = 1; j <= 3; ++j) EXPECT_EQ(m.AtomXYZ(j, 2), 0.5f) << j;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named.empty() ? c.text : c.named);
        Fixture f;
        ASSERT_TRUE(f.load(ExampleText(), "good.zel"));
        f.messages.shown.clear();
        ASSERT_TRUE(f.load(JoinLines(WithLine(c.line, c.text)), "values.zel"));
        if (c.named.empty()) {
            EXPECT_TRUE(f.messages.shown.empty());
        } else {
            ASSERT_EQ(f.messages.shown.size(), 1u);
            EXPECT_EQ(f.messages.shown[0].message,
                      "The file values.zel gives values that cannot be used: " + c.named + ".");
            EXPECT_EQ(f.messages.shown[0].explanation, c.explanation);
        }
        EXPECT_EQ(f.m->AtomCount, 2);
        EXPECT_EQ(f.m->BondInstrCount, 1);
        if (c.check) c.check(*f.m);
    }

    // A cell value with more after it is replaced as one that gives no cell.
    Fixture f;
    ASSERT_TRUE(f.load(JoinLines(WithLine(2, "5, 6, 7 .5, 90, 90abc, 90")), "cell.zel"));
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].message,
              "The file cell.zel gives cell values that cannot be used: c = 7 .5 and \xCE\xB2 = 90abc.");
    EXPECT_EQ(f.m->CellParams(3), 10.0f);
    EXPECT_EQ(f.m->CellParams(8), 90.0f);
}

// The thermal header after the third of 26 atom lines: the atom lines after
// it would be read as thermal lines, view origin, rotation rows, counts,
// kinds and scale factors, and 23 atoms would vanish.
TEST(StructureFileReader, ThermalHeaderAmongTheAtomLinesRefusesTheFile) {
    auto many = ExampleModel();
    many->AtomCount = 26;
    for (std::int64_t n = 1; n <= 26; ++n) {
        many->AtomName(n) = "C" + std::to_string(n);
        for (std::int64_t j = 1; j <= 3; ++j) many->AtomXYZ(j, n) = 0.125f * static_cast<float>(j);
        many->AtomThermal(1, n) = 0.02f;
        many->AtomThermal(7, n) = 6.0f;
    }
    auto lines = SplitLines(ComposeStructureFile(*many));
    const auto thermal = std::find(lines.begin(), lines.end(), "Thermal parameters (11 22 33 12 13 23 ) and type");
    ASSERT_NE(thermal, lines.end());
    std::rotate(lines.begin() + 9, thermal, thermal + 1);  // after C3's line, the ninth
    ASSERT_EQ(lines[10], "    C4,  0.12500,  0.25000,  0.37500");
    Fixture f;
    ASSERT_TRUE(f.load(ExampleText(), "good.zel"));
    f.messages.shown.clear();
    EXPECT_FALSE(f.load(JoinLines(lines), "moved.zel"));
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].message, "The file moved.zel was not loaded: its line 11 does not fit its section.");
    EXPECT_EQ(f.messages.shown[0].explanation,
              "Line 11 reads \"    C4,  0.12500,  0.25000,  0.37500\"; the thermal section takes one line for each "
              "of the 3 atoms before it. Nothing was changed.");
    EXPECT_EQ(f.m->CurrentFileName, "good.zel");
    EXPECT_EQ(f.m->AtomCount, 2);
}

// An atom line, a name and x, y, z, fits no place outside the atom section:
// in each place of the example, in the comma or the blank style, the line
// is named and nothing changes. Lines of numbers with a damaged first value
// ("nan, 0.1, -10, 4.0") are no atom lines.
TEST(StructureFileReader, AnAtomLineOutsideTheAtomSectionIsNamed) {
    const std::size_t places[] = {2, 3, 4, 5, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
    for (const std::string atom : {"    O1,  0.25000,  0.25000,  0.25000", "O1 0.25 0.25 0.25",
                                   "    O1,  0.25000,  0.25000,  0.25000, 0.05 ring oxygen", "O1\t0.25\t0.25\t0.25",
                                   "O1 O 0.25 0.25 0.25 0.05"}) {
        for (const std::size_t at : places) {
            SCOPED_TRACE(atom + " at line " + std::to_string(at + 1));
            Fixture f;
            ASSERT_TRUE(f.load(ExampleText(), "good.zel"));
            f.messages.shown.clear();
            EXPECT_FALSE(f.load(JoinLines(WithLine(at, atom)), "moved.zel"));
            ASSERT_EQ(f.messages.shown.size(), 1u);
            EXPECT_EQ(f.messages.shown[0].message,
                      "The file moved.zel was not loaded: its line " + std::to_string(at + 1) +
                          " does not fit its section.");
            EXPECT_TRUE(f.messages.shown[0].explanation.starts_with("Line " + std::to_string(at + 1) + " reads " +
                                                                    QuotedForMessage(atom) + "; "));
            EXPECT_EQ(f.m->CurrentFileName, "good.zel");
            EXPECT_EQ(f.m->AtomCount, 2);
        }
    }
    for (const auto& [at, line] : std::vector<std::pair<std::size_t, std::string>>{
             {23, "nan, 0.1, -10, 4.0, 1., -360"}, {21, "inf, 2, 1, 2, 3.0000, 2.0000, .0400, 5, 1"},
             {19, "NaN, 24"}, {4, "-x, -y, 1/2+z"}}) {
        SCOPED_TRACE(line);
        Fixture f;
        EXPECT_TRUE(f.load(WithLine(at, line)));
        EXPECT_EQ(f.m->AtomCount, 2);
    }
}

// A line of one section where another's belongs means a line was lost or
// added, and everything after it would be read shifted. Such a file is
// refused before anything changes, naming the first line that does not fit
// (its number and text) and what its section holds there.
TEST(StructureFileReader, SectionsOutOfStepAreRefusedNamingTheLine) {
    const auto ex = ExampleLines();
    auto build = [&](auto edit) {
        auto lines = ex;
        edit(lines);
        return lines;
    };
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        int line;             // the line named, from 1
        std::string text;     // its text, as quoted
        std::string expected; // what the section holds there
    };
    const std::string atomLine =
        "the atom section takes a name and x, y, z on each line, up to the header \"Thermal parameters "
        "(\xE2\x80\xA6) and type\"";
    const std::string thirdThermal = " 0.05000,  0.05000,  0.05000,  0.00000,  0.00000,  0.00000, 9";
    const std::vector<Case> cases = {
        {"an atom line that is only a name",
         build([&](auto& l) {
             l.insert(l.begin() + 7, "    O1");
             l.insert(l.begin() + 11, thirdThermal);
         }),
         8, "    O1", atomLine},
        {"a name without blanks", build([&](auto& l) { l.insert(l.begin() + 7, "O1"); }), 8, "O1", atomLine},
        {"an atom line without z", build([&](auto& l) { l[7] = "   Cl1,  0.50000,  0.50000"; }), 8,
         "   Cl1,  0.50000,  0.50000", atomLine},
        {"a thermal line more than atoms", build([&](auto& l) { l.insert(l.begin() + 11, thirdThermal); }), 12,
         thirdThermal,
         "the header \"Origin and rotation matrix\" comes here, after one thermal line for each of the 2 atoms"},
        // The first thermal line would be an atom named by its first number.
        {"no thermal header", build([&](auto& l) { l.erase(l.begin() + 8); }), 9, ex[9], atomLine},
        {"no thermal header before short thermal lines", build([&](auto& l) {
             l.erase(l.begin() + 8);
             l[8] = "0.02, 0.02, 0.02, 0, 0, 0, 6";
         }),
         9, "0.02, 0.02, 0.02, 0, 0, 0, 6", atomLine},
        // A typed operation would be the space group's name.
        {"no space-group line before a typed operation", build([&](auto& l) {
             l.erase(l.begin() + 3);
             l[3] = "x, y, z";
         }),
         4, "x, y, z", "the line \"Symmetry matrices for space group \xE2\x80\xA6\" comes here"},
        {"no atom header", build([&](auto& l) { l.erase(l.begin() + 5); }), 6, ex[6],
         "the symmetry section takes one operation on each line, up to the header \"Atom coordinates "
         "(x,y,z,name)\""},
        {"no space-group line", build([&](auto& l) { l.erase(l.begin() + 3); }), 4, ex[4],
         "the line \"Symmetry matrices for space group \xE2\x80\xA6\" comes here"},
        {"no cell line", build([&](auto& l) { l.erase(l.begin() + 2); }), 3, ex[3],
         "the cell (a, b, c, \xCE\xB1, \xCE\xB2, \xCE\xB3) comes here"},
        {"a rotation row lost", build([&](auto& l) { l.erase(l.begin() + 15); }), 16, "2 atoms selected",
         "row 3 of the rotation matrix (three numbers) comes here"},
        {"a negative count of selected atoms", build([&](auto& l) { l[16] = "-5 atoms selected"; }), 17,
         "-5 atoms selected", "the count of selected atoms comes here, \"n atoms selected\" with n from 0 up"},
        {"a count of selected atoms without its code line", build([&](auto& l) { l.erase(l.begin() + 17); }), 18,
         "Atom color and kind", "the codes of the 2 selected atoms that line 17 announces come here"},
        {"codes after a count of 0", build([&](auto& l) { l[16] = "0 atoms selected"; }), 18, ex[17],
         "the header \"Atom color and kind\" comes here, since line 17 announces no selected atoms"},
        {"no count line", build([&](auto& l) { l.erase(l.begin() + 16); }), 17, ex[17],
         "the count of selected atoms comes here, \"n atoms selected\" with n from 0 up"},
        {"no kind line", build([&](auto& l) { l.erase(l.begin() + 19); }), 20, "1 bond types",
         "the atom kinds come here"},
        {"a bond count far beyond the lines", build([&](auto& l) { l[20] = "1000000000 bond types"; }), 23,
         ex[22], "bond line 2 of the 1000000000 bond types that line 21 announces comes here"},
        {"a bond count below the lines", build([&](auto& l) { l[20] = "0 bond types"; }), 22, ex[21],
         "the header \"Scale factors (\xE2\x80\xA6)\" comes here, after the 0 bond lines that line 21 announces"},
        {"a bond count joined to a list", build([&](auto& l) { l[20] = "1, 2 bond types"; }), 21,
         "1, 2 bond types", "the count of bond types comes here, \"n bond types\" with n from 0 up"},
        // The thermal header moved up among the atom lines: the atom lines
        // after it would be read as thermal lines, view and counts.
        {"a thermal header after the first atom line", build([&](auto& l) { std::swap(l[7], l[8]); }), 9, ex[7],
         "the thermal section takes one line for the atom before it"},
        // A blank line reads as a line of nothing. Where a header or count
        // belongs it is the line that does not fit; among lines of one kind
        // it puts every line after it one place late, so that a line of data
        // comes where the header or count belongs: the blank line is named.
        {"a blank line among the thermal lines", build([&](auto& l) { l.insert(l.begin() + 10, ""); }), 11, "",
         "the thermal section takes one line for each of the 2 atoms before it: with this blank line, line 12 "
         "holds one line too many where the header \"Origin and rotation matrix\" belongs"},
        {"a blank line among the rotation rows", build([&](auto& l) { l.insert(l.begin() + 14, "  "); }), 15, "  ",
         "the view origin and the three rows of the rotation matrix take one line each: with this blank line, line "
         "17 holds one line too many where the count of selected atoms belongs"},
        {"a blank line before the codes", build([&](auto& l) { l.insert(l.begin() + 17, ""); }), 18, "",
         "the codes of the 2 selected atoms that line 17 announces take one line: with this blank line, line 19 "
         "holds one line too many where the header \"Atom color and kind\" belongs"},
        {"a blank line before the kinds", build([&](auto& l) { l.insert(l.begin() + 19, "\t"); }), 20, "\t",
         "the atom kinds take one line: with this blank line, line 21 holds one line too many where the count of "
         "bond types belongs"},
        {"a blank line before a bond line", build([&](auto& l) { l.insert(l.begin() + 21, ""); }), 22, "",
         "the 1 bond type that line 21 announces take one line each: with this blank line, line 23 holds one line "
         "too many where the header \"Scale factors (\xE2\x80\xA6)\" belongs"},
        {"a blank line before the cell", build([&](auto& l) { l.insert(l.begin() + 2, ""); }), 3, "",
         "the cell (a, b, c, \xCE\xB1, \xCE\xB2, \xCE\xB3) takes one line: with this blank line, line 4 holds one "
         "line too many where the line \"Symmetry matrices for space group \xE2\x80\xA6\" belongs"},
        {"a blank line before the space-group line", build([&](auto& l) { l.insert(l.begin() + 3, ""); }), 4, "",
         "the line \"Symmetry matrices for space group \xE2\x80\xA6\" comes here"},
        {"a blank line before the view header", build([&](auto& l) { l.insert(l.begin() + 11, ""); }), 12, "",
         "the header \"Origin and rotation matrix\" comes here, after one thermal line for each of the 2 atoms"},
        {"a blank line before the count of selected atoms", build([&](auto& l) { l.insert(l.begin() + 16, ""); }),
         17, "", "the count of selected atoms comes here, \"n atoms selected\" with n from 0 up"},
        {"a blank line before the style header", build([&](auto& l) { l.insert(l.begin() + 18, ""); }), 19, "",
         "the header \"Atom color and kind\" comes here"},
        {"a blank line before the bond count", build([&](auto& l) { l.insert(l.begin() + 20, ""); }), 21, "",
         "the count of bond types comes here, \"n bond types\" with n from 0 up"},
        {"a blank line before the scale header", build([&](auto& l) { l.insert(l.begin() + 22, ""); }), 23, "",
         "the header \"Scale factors (\xE2\x80\xA6)\" comes here, after the 1 bond line that line 21 announces"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        ASSERT_TRUE(f.load(ExampleText(), "good.zel"));
        f.messages.shown.clear();
        f.host.calls.clear();
        const int repaints = f.repaint.requests;
        EXPECT_FALSE(f.load(JoinLines(c.lines), "damaged.zel"));
        ASSERT_EQ(f.messages.shown.size(), 1u);
        const std::string at = std::to_string(c.line);
        EXPECT_EQ(f.messages.shown[0].message,
                  "The file damaged.zel was not loaded: its line " + at + " does not fit its section.");
        EXPECT_EQ(f.messages.shown[0].explanation,
                  "Line " + at + " reads " + QuotedForMessage(c.text) + "; " + c.expected + ". Nothing was changed.");
        // The structure shown before stays, and so does the report list.
        EXPECT_EQ(f.m->CurrentFileName, "good.zel");
        ASSERT_EQ(f.m->AtomCount, 2);
        EXPECT_EQ(f.m->AtomName(1), "Na1");
        EXPECT_EQ(f.m->AtomName(2), "Cl1");
        EXPECT_EQ(f.m->AtomXYZ(1, 2), 0.5f);
        EXPECT_EQ(f.m->AtomThermal(1, 2), 0.012f);
        EXPECT_EQ(f.m->ListCount, 2);
        EXPECT_EQ(f.m->AtomKind(2), 24.0f);
        EXPECT_EQ(f.m->BondInstrCount, 1);
        EXPECT_EQ(f.m->PrintScale, 4.0f);
        EXPECT_TRUE(f.host.calls.empty());
        EXPECT_EQ(f.repaint.requests, repaints);
    }

    // A file the program writes, with every count it can hold, and the
    // forms a count of 0 may take, still loads without a word.
    for (const char* count : {" atoms selected", "0 atoms selected"}) {
        Fixture f;
        auto lines = build([&](auto& l) {
            l[16] = count;
            l.erase(l.begin() + 17);
        });
        ASSERT_TRUE(f.load(lines)) << count;
        EXPECT_TRUE(f.messages.shown.empty()) << count;
        EXPECT_EQ(f.m->ListCount, 0);
    }
}

// A line longer than the CIF import takes is refused, naming it, before
// anything changes: read and shown it would hold the program for seconds.
// Characters count, not bytes; a line cut by the file's end counts too, and
// so does a line after the scale line, where nothing belongs.
TEST(StructureFileReader, LinesLongerThanTheLimitAreRefusedNamingThem) {
    const std::string longest(MaxFileLineLength, 'C');
    std::string wide;  // as many characters, each two bytes
    for (std::size_t k = 0; k < MaxFileLineLength; ++k) wide += "\xC3\x85";
    const struct {
        const char* what;
        std::string text;
        int line;  // 0: loads
        std::int64_t characters;
    } cases[] = {
        {"a name one character too long", JoinLines(WithLine(6, " " + longest + "1,  0.0,  0.0,  0.0")), 7,
         static_cast<std::int64_t>(MaxFileLineLength) + 20},
        {"a comment in the thermal lines", JoinLines(WithLine(9, " 0.01, 0, 0, 0, 0, 0, 9, " + longest)), 10,
         static_cast<std::int64_t>(MaxFileLineLength) + 25},
        {"a title", JoinLines(WithLine(0, longest + "x")), 1, static_cast<std::int64_t>(MaxFileLineLength) + 1},
        {"a last line without its line end", ExampleText() + longest + "x", 25,
         static_cast<std::int64_t>(MaxFileLineLength) + 1},
        {"the longest name", JoinLines(WithLine(6, longest.substr(18) + ",  0.0,  0.0,  0.0")), 0, 0},
        {"the longest name in two-byte characters", JoinLines(WithLine(6, wide.substr(36) + ",  0.0,  0.0,  0.0")), 0,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        ASSERT_TRUE(f.load(ExampleText(), "good.zel"));
        f.messages.shown.clear();
        if (c.line == 0) {
            EXPECT_TRUE(f.load(c.text, "long.zel"));
            EXPECT_TRUE(f.messages.shown.empty());
            EXPECT_EQ(CharLength(f.m->AtomName(1)), static_cast<std::int64_t>(MaxFileLineLength) - 18);
            continue;
        }
        EXPECT_FALSE(f.load(c.text, "long.zel"));
        ASSERT_EQ(f.messages.shown.size(), 1u);
        EXPECT_EQ(f.messages.shown[0].message, "The file long.zel was not loaded: its line " +
                                                   std::to_string(c.line) + " is " + std::to_string(c.characters) +
                                                   " characters long.");
        EXPECT_EQ(f.messages.shown[0].explanation,
                  "Load takes lines of at most 2097152 characters, far more than a structure needs. Nothing was "
                  "changed.");
        EXPECT_EQ(f.m->CurrentFileName, "good.zel");
        EXPECT_EQ(f.m->AtomName(1), "Na1");
    }
}

// Atoms without a symmetry operation have no place: no code names one and
// every command would find nothing. A file that lists no operation gets
// x, y, z alone, as the CIF import gives it, with the import's message; the
// codes and the origin are read through it. A file without atoms needs none.
TEST(StructureFileReader, AtomsWithoutAnOperationGetXYZAlone) {
    auto lines = ExampleLines();
    lines.erase(lines.begin() + 4);  // the only symmetry line
    lines[11] = "";                  // the origin: atom 1
    lines[16] = "00155501, 00255501";
    Fixture f;
    ASSERT_TRUE(f.load(JoinLines(lines), "nosym.zel"));
    ASSERT_EQ(f.messages.shown.size(), 2u);
    EXPECT_EQ(f.messages.shown[0].message, "The file nosym.zel lists no symmetry operations.");
    EXPECT_EQ(f.messages.shown[0].explanation, "x, y, z alone is used.");
    EXPECT_EQ(f.messages.shown[1].explanation, "A view origin that lacks any of x, y and z was put on atom 1.");
    ASSERT_EQ(f.m->SymCount, 1);
    EXPECT_EQ(FormatEquivalentPosition(*f.m, 1), "+x,+y,+z");
    for (std::int64_t i = 1; i <= 3; ++i) EXPECT_EQ(f.m->SymTrans(i, 1), 0.0f);
    EXPECT_EQ(f.m->AtomCount, 2);
    ASSERT_EQ(f.m->ListCount, 2);
    EXPECT_EQ(f.m->ListXYZ(1, 2), 0.5f);
    EXPECT_TRUE(ADCNamesAtom(*f.m, 255501));
    // Saved, it loads back to the same bytes without a word.
    Fixture again;
    ASSERT_TRUE(again.load(ComposeStructureFile(*f.m), "nosym.zel"));
    EXPECT_TRUE(again.messages.shown.empty());
    EXPECT_EQ(ComposeStructureFile(*again.m), ComposeStructureFile(*f.m));

    // A structure without atoms keeps no operation and says nothing.
    auto none = ExampleModel();
    none->AtomCount = none->SymCount = none->ListCount = none->BondInstrCount = 0;
    Fixture empty;
    ASSERT_TRUE(empty.load(ComposeStructureFile(*none), "empty.zel"));
    EXPECT_TRUE(empty.messages.shown.empty());
    EXPECT_EQ(empty.m->SymCount, 0);
    EXPECT_EQ(empty.m->AtomCount, 0);
}

namespace {

// Loads `lines` over the example and expects the refusal naming line `line`
// with its text and what its section takes there; the structure shown
// before stays.
void ExpectRefusedNaming(const std::vector<std::string>& lines, int line, const std::string& text,
                         const std::string& expected) {
    Fixture f;
    ASSERT_TRUE(f.load(ExampleText(), "good.zel"));
    f.messages.shown.clear();
    EXPECT_FALSE(f.load(JoinLines(lines), "damaged.zel"));
    ASSERT_EQ(f.messages.shown.size(), 1u);
    const std::string at = std::to_string(line);
    EXPECT_EQ(f.messages.shown[0].message,
              "The file damaged.zel was not loaded: its line " + at + " does not fit its section.");
    EXPECT_EQ(f.messages.shown[0].explanation,
              "Line " + at + " reads " + QuotedForMessage(text) + "; " + expected + ". Nothing was changed.");
    EXPECT_EQ(f.m->CurrentFileName, "good.zel");
    ASSERT_EQ(f.m->AtomCount, 2);
    EXPECT_EQ(f.m->AtomName(1), "Na1");
    EXPECT_EQ(f.m->SymCount, 1);
    EXPECT_EQ(f.m->AtomThermal(1, 2), 0.012f);
}

// The example without its atoms, as the writer puts a structure without
// atoms: no atom or thermal lines, no codes, an empty kind line.
std::vector<std::string> NoAtomLines() {
    auto lines = ExampleLines();
    lines.erase(lines.begin() + 9, lines.begin() + 11);  // the thermal lines
    lines.erase(lines.begin() + 6, lines.begin() + 8);   // the atom lines
    lines[12] = "0 atoms selected";
    lines.erase(lines.begin() + 13);
    lines[14] = "";
    return lines;
}

// A damaged file and the refusal it gets: the line named (from 1), its text
// and what its section takes there.
struct Refusal {
    const char* what;
    std::vector<std::string> lines;
    int line;
    std::string text;
    std::string expected;
};

void ExpectEachRefusedNaming(const std::vector<Refusal>& cases) {
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectRefusedNaming(c.lines, c.line, c.text, c.expected);
    }
}

std::vector<std::string> WithLineInserted(std::size_t index, const std::string& text) {
    auto lines = ExampleLines();
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(index), text);
    return lines;
}

const std::string kSavedOperation = ".0000 -1x  0y  0z ,.5000  0x  1y  0z ,.5000  0x  0y -1z ";
const std::string kAtomLines =
    "the atom section takes a name and x, y, z on each line, up to the header \"Thermal parameters "
    "(\xE2\x80\xA6) and type\"";
const std::string kSymmetryLines =
    "the symmetry section takes one operation on each line, up to the header \"Atom coordinates (x,y,z,name)\"";

}  // namespace

// A line of another section where an atom line belongs would load as an
// atom named by its first field, and every atom after it would take the
// thermal line of the atom before. The operation as the file writes it, the
// cell line, a bond line, the scale line and a header are named; an atom
// whose name is a number, with or without its isotropic value, still loads.
TEST(StructureFileReader, ALineOfAnotherSectionAmongTheAtomsIsNamed) {
    const struct {
        const char* what;
        std::size_t at;  // inserted before this line of the example (from 0)
        std::string text;
    } cases[] = {
        {"an operation right after the atom header", 6, kSavedOperation},
        {"an operation typed as a card", 7, "-x, 1/2+y, -z"},
        {"the cell line", 6, "10, 10, 10, 90, 90, 90"},
        {"the cell line set off with blanks", 7, "10 10 10 90 90 90"},
        {"a bond line", 8, "1, 2, 1, 2, 3.0000, 2.0000, .0400, 5, 1"},
        {"the scale line", 7, "1.538, .850, 1.000, 4.0, 1., 1"},
        {"the space-group line", 7, "Symmetry matrices for space group P 1"},
        {"the view header", 8, "Origin and rotation matrix"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto lines = WithLineInserted(c.at, c.text);
        lines.insert(lines.begin() + 10, ExampleLines()[10]);  // a thermal line for the atom it would be
        ExpectRefusedNaming(lines, static_cast<int>(c.at) + 1, c.text, kAtomLines);
    }

    for (const auto& [numbered, name] : std::vector<std::pair<std::string, std::string>>{
             {"     1,  0.10000,  0.20000,  0.30000", "1"}, {"2 0.1 0.2 0.3 0.05", "2"},
             {"3, 0.1, 0.2, 0.3, 0.05", "3"}}) {
        SCOPED_TRACE(numbered);
        auto lines = WithLineInserted(8, numbered);
        lines.insert(lines.begin() + 11, ExampleLines()[10]);
        lines[21] = "12, 24, 12";  // a kind for each atom
        Fixture f;
        ASSERT_TRUE(f.load(lines));
        EXPECT_TRUE(f.messages.shown.empty());
        ASSERT_EQ(f.m->AtomCount, 3);
        EXPECT_EQ(f.m->AtomName(3), name);
        EXPECT_EQ(f.m->AtomXYZ(2, 3), 0.2f);
    }
}

// Each other section takes no line of another's form either: an operation
// where numbers belong, a line of numbers alone among the operations, a
// line of more values than the cell or a thermal line holds.
TEST(StructureFileReader, ALineOfAnotherSectionElsewhereIsNamed) {
    const std::string thermal = ExampleLines()[9];
    const std::string bond = ExampleLines()[21];
    const std::string cell = "the cell (a, b, c, \xCE\xB1, \xCE\xB2, \xCE\xB3) comes here";
    const std::vector<Refusal> cases = {
        {"the cell line among the operations", WithLineInserted(5, "10, 10, 10, 90, 90, 90"), 6,
         "10, 10, 10, 90, 90, 90", kSymmetryLines},
        {"a thermal line among the operations", WithLineInserted(4, thermal), 5, thermal, kSymmetryLines},
        {"a bond line among the operations", WithLineInserted(5, bond), 6, bond, kSymmetryLines},
        {"a code line among the operations", WithLineInserted(5, "00155501"), 6, "00155501", kSymmetryLines},
        {"a thermal line for the cell", WithLine(2, thermal), 3, thermal, cell},
        {"an operation for the cell", WithLine(2, kSavedOperation), 3, kSavedOperation, cell},
        {"an operation for a thermal line", WithLine(10, kSavedOperation), 11, kSavedOperation,
         "the thermal section takes one line for each of the 2 atoms before it"},
        {"a bond line for a thermal line", WithLine(9, bond), 10, bond,
         "the thermal section takes one line for each of the 2 atoms before it"},
        {"an operation for the view origin", WithLine(12, "x, y, z"), 13, "x, y, z",
         "the view origin (x, y, z) comes here"},
        {"an operation for a rotation row", WithLine(14, kSavedOperation), 15, kSavedOperation,
         "row 2 of the rotation matrix (three numbers) comes here"},
        {"an operation for the codes", WithLine(17, "-x, -y, -z"), 18, "-x, -y, -z",
         "the codes of the 2 selected atoms that line 17 announces come here"},
        {"an operation for the style header", WithLine(18, "-x, -y, -z"), 19, "-x, -y, -z",
         "the header \"Atom color and kind\" comes here"},
        {"an operation for the kinds", WithLine(19, kSavedOperation), 20, kSavedOperation,
         "the atom kinds come here"},
        {"an operation for a bond line", WithLine(21, kSavedOperation), 22, kSavedOperation,
         "bond line 1 of the 1 bond type that line 21 announces comes here"},
        {"an operation for the scale factors", WithLine(23, "x y z"), 24, "x y z", "the six scale factors come here"},
        {"a bond line for the scale factors", WithLine(23, bond), 24, bond, "the six scale factors come here"},
    };
    ExpectEachRefusedNaming(cases);
}

// The file ends with its scale line. A line after it, an atom appended or
// any other text, with or without its line end and after blank lines too,
// is named; blank lines alone there load without a word.
TEST(StructureFileReader, ALineAfterTheScaleFactorsIsNamed) {
    const std::string atom = "    O1,  0.25000,  0.25000,  0.25000";
    const struct {
        const char* what;
        std::string text;
        int line;
        std::string named;
    } cases[] = {
        {"an atom appended", JoinLines(WithLineInserted(24, atom)), 25, atom},
        {"an atom without its line end", ExampleText() + atom, 25, atom},
        {"an atom after blank lines", ExampleText() + "\r\n  \r\n" + atom + "\r\n", 27, atom},
        {"a second structure", ExampleText() + ExampleText(), 25, "Test structure"},
        {"a note", ExampleText() + "checked by hand\r\n", 25, "checked by hand"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        ASSERT_TRUE(f.load(ExampleText(), "good.zel"));
        f.messages.shown.clear();
        EXPECT_FALSE(f.load(c.text, "damaged.zel"));
        ASSERT_EQ(f.messages.shown.size(), 1u);
        const std::string at = std::to_string(c.line);
        EXPECT_EQ(f.messages.shown[0].message,
                  "The file damaged.zel was not loaded: its line " + at + " does not fit its section.");
        EXPECT_EQ(f.messages.shown[0].explanation, "Line " + at + " reads " + QuotedForMessage(c.named) +
                                                       "; the file ends with the scale factors of line 24. Nothing "
                                                       "was changed.");
        EXPECT_EQ(f.m->CurrentFileName, "good.zel");
    }
    for (const std::string tail : {"\r\n", "\r\n\r\n", "  \t\r\n", "   "}) {
        Fixture f;
        ASSERT_TRUE(f.load(ExampleText() + tail));
        EXPECT_TRUE(f.messages.shown.empty());
        EXPECT_EQ(ComposeStructureFile(*f.m), ExampleText());
    }
}

// A header left blank is named where it belongs, not the line after it: the
// cell header (a file that otherwise has the structure file's lines), the
// atom header after operations or right after the space group, with or
// without atoms, and the thermal header. A file with a blank second line
// that is no structure file (a CIF) still gets the format message.
TEST(StructureFileReader, AHeaderLeftBlankIsNamedWhereItBelongs) {
    auto noOperation = WithLine(5, "");
    noOperation.erase(noOperation.begin() + 4);
    auto noAtoms = NoAtomLines();
    noAtoms[5] = "";
    const std::string atomHeader = "the header \"Atom coordinates (x,y,z,name)\" comes here";
    const std::vector<Refusal> cases = {
        {"the cell header", WithLine(1, ""), 2, "", "the header \"Cell parameters\" comes here"},
        {"the cell header as blanks", WithLine(1, "  "), 2, "  ", "the header \"Cell parameters\" comes here"},
        {"the atom header", WithLine(5, ""), 6, "", atomHeader},
        {"the atom header right after the space group", noOperation, 5, "", atomHeader},
        {"the atom header of a structure without atoms", noAtoms, 6, "", atomHeader},
        {"the thermal header", WithLine(8, "\t"), 9, "\t",
         "the header \"Thermal parameters (\xE2\x80\xA6) and type\" comes here"},
    };
    ExpectEachRefusedNaming(cases);

    Fixture f;
    EXPECT_FALSE(f.load("data_quartz\r\n\r\n_cell_length_a 4.9\r\n_cell_length_b 4.9\r\n", "quartz.cif"));
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].message,
              "The file does not appear to be a suitable format.\r\nTry using the Parameters command instead.");
}

// A line left empty where values belong is named among the values that
// cannot be used, with what it got: a saved file would otherwise state
// that value as the file's own. An empty cell or symmetry line is named
// alike; a structure without atoms writes its kind line empty and loads
// without a word.
TEST(StructureFileReader, AValueLineLeftEmptyIsNamed) {
    const struct {
        std::size_t line;
        std::string text;
        std::string named;
        std::string explanation;
        std::function<void(const Model&)> check;
    } cases[] = {
        {10, "", "atom Cl1 thermal values (none given)", "An empty thermal line makes its atom a sphere of 0.2 \xC3\x85.",
         [](const Model& m) {
             EXPECT_EQ(m.AtomThermal(1, 2), 0.2f);
             EXPECT_EQ(m.AtomThermal(7, 2), 7.0f);
             EXPECT_EQ(m.AtomThermal(1, 1), 0.01f);
         }},
        {12, "  ", "view origin (none given)", "A view origin that lacks any of x, y and z was put on atom 1.",
         [](const Model& m) { EXPECT_EQ(m.ViewOrigin(1), 0.0f); }},
        {12, " 0.25000,  0.5", "view origin = 0.25000,  0.5",
         "A view origin that lacks any of x, y and z was put on atom 1.",
         [](const Model& m) { EXPECT_EQ(m.ViewOrigin(1), 0.0f); }},
        {14, "", "orientation row 2 (none given)",
         "With an orientation row that lacks values the view is the cell's default one.",
         [](const Model& m) { EXPECT_NEAR(m.Orientation(2, 2), 0.1f, 1e-6f); }},
        {17, "", "selected codes (none given)", "An empty line of selected codes selects no atom.",
         [](const Model& m) { EXPECT_EQ(m.ListCount, 0); }},
        {19, "", "atom kinds (none given)", "An empty line of atom kinds leaves each atom the style a new atom gets.",
         [](const Model& m) {
             EXPECT_EQ(m.AtomKind(1), 12.0f);
             EXPECT_EQ(m.AtomKind(2), 12.0f);
         }},
        {21, "", "bond line 1 (none given)", "An empty bond line is a bond type of 0s, which draws no bond.",
         [](const Model& m) {
             ASSERT_EQ(m.BondInstrCount, 1);
             for (int c = 1; c <= 9; ++c) EXPECT_EQ(m.BondInstr(1, c), 0.0f) << c;
         }},
        {23, "", "scale factors (none given)", "An empty line of scale factors gives their start-up values.",
         [](const Model& m) {
             EXPECT_EQ(m.ProbabilityScale, 1.5382f);
             EXPECT_EQ(m.PrintScale, 4.0f);
         }},
        {4, "", "symmetry operation 1 (none given)",
         "A symmetry operation with an output coordinate that has no x, y or z became x, y, z with its translations.",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        Fixture f;
        f.m->ProbabilityScale = 9.0f;
        ASSERT_TRUE(f.load(JoinLines(WithLine(c.line, c.text)), "empty.zel"));
        ASSERT_EQ(f.messages.shown.size(), 1u);
        EXPECT_EQ(f.messages.shown[0].message, "The file empty.zel gives values that cannot be used: " + c.named + ".");
        EXPECT_EQ(f.messages.shown[0].explanation, c.explanation);
        EXPECT_EQ(f.m->AtomCount, 2);
        if (c.check) c.check(*f.m);
    }

    // Two kinds of empty lines: both named, each said once.
    Fixture f;
    auto lines = WithLine(9, "");
    lines[10] = "";
    lines[19] = "";
    ASSERT_TRUE(f.load(JoinLines(lines), "empty.zel"));
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].message,
              "The file empty.zel gives values that cannot be used: atom Na1 thermal values (none given), atom Cl1 "
              "thermal values (none given) and atom kinds (none given).");
    EXPECT_EQ(f.messages.shown[0].explanation,
              "An empty thermal line makes its atom a sphere of 0.2 \xC3\x85. An empty line of atom kinds leaves each "
              "atom the style a new atom gets.");
}

namespace {

// The example with its lines at the given indexes (from 0) replaced.
std::vector<std::string> WithLines(const std::vector<std::pair<std::size_t, std::string>>& edits) {
    auto lines = ExampleLines();
    for (const auto& [index, text] : edits) lines[index] = text;
    return lines;
}

// The example with Na1 alone: its atom, thermal line, code and kind.
std::vector<std::string> OneAtomLines() {
    auto lines = ExampleLines();
    lines.erase(lines.begin() + 10);  // Cl1's thermal line
    lines.erase(lines.begin() + 7);   // Cl1
    lines[14] = "1 atoms selected";
    lines[15] = "00155501";
    lines[17] = "12";
    return lines;
}

}  // namespace

// The view part of the file and the headers hold the other sections in
// step as well: a line of more kinds than atoms, codes other in number than
// the count announces, other text where a header or count belongs, an atom
// line left empty and a view header where a thermal line belongs are
// refused, naming the line at fault; nothing changes.
TEST(StructureFileReader, LinesOutOfStepInTheViewPartAndHeadersAreNamed) {
    const std::string cell = "10, 10, 10, 90, 90, 90";
    const std::string row = " 0.10000000,  0.00000000,  0.00000000";
    auto oneAtom = OneAtomLines();
    oneAtom[17] = cell;
    auto noAtoms = NoAtomLines();
    noAtoms[14] = "12";
    auto seventeen = WithLines({{16, "17 atoms selected"}, {17, cell}});
    const std::string blankAtom = kAtomLines +
                                  ": with this blank line, line 11 holds one line too many where the header \"Origin "
                                  "and rotation matrix\" belongs";
    const std::vector<Refusal> cases = {
        {"more kinds than atoms", WithLine(19, "12, 24, 33"), 20, "12, 24, 33",
         "the atom kinds come here, one for each of the 2 atoms: this line holds 3 values"},
        {"the cell line for the kinds", WithLine(19, cell), 20, cell,
         "the atom kinds come here, one for each of the 2 atoms: this line holds 6 values"},
        {"the cell line for the kind of one atom", oneAtom, 18, cell,
         "the atom kinds come here, one for the atom: this line holds 6 values"},
        {"a kind in a file without atoms", noAtoms, 15, "12",
         "the atom kinds come here, none in a file without atoms: this line holds 1 value"},
        {"one code for two selected atoms", WithLine(17, "00155501"), 18, "00155501",
         "the codes of the 2 selected atoms that line 17 announces come here: this line holds 1 value"},
        {"the cell line for 17 codes", seventeen, 18, cell,
         "the codes of the 17 selected atoms that line 17 announces come here: this line holds 6 values"},
        {"an orientation row for two codes", WithLine(17, row), 18, row,
         "the codes of the 2 selected atoms that line 17 announces come here: this line holds 3 values"},
        {"the first atom line left empty", WithLine(6, ""), 7, "", blankAtom},
        {"the last atom line left as blanks", WithLine(7, "   "), 8, "   ", blankAtom},
        {"the title for the space-group line", WithLine(3, "Test structure"), 4, "Test structure",
         "the line \"Symmetry matrices for space group \xE2\x80\xA6\" comes here"},
        {"the title for the atom header", WithLine(5, "Test structure"), 6, "Test structure",
         "the header \"Atom coordinates (x,y,z,name)\" comes here"},
        // A title of four words reads as a name and x, y, z; one of two as
        // an atom line without y and z.
        {"the title for the thermal header", WithLine(8, "NaCl Z4 Fm3m 300K"), 9, "NaCl Z4 Fm3m 300K",
         "the header \"Thermal parameters (\xE2\x80\xA6) and type\" comes here"},
        {"a short title for the thermal header", WithLine(8, "Test structure"), 9, "Test structure", kAtomLines},
        {"the title for the count of selected atoms", WithLine(16, "Test structure"), 17, "Test structure",
         "the count of selected atoms comes here, \"n atoms selected\" with n from 0 up"},
        {"the title for the count of bond types", WithLine(20, "Test structure"), 21, "Test structure",
         "the count of bond types comes here, \"n bond types\" with n from 0 up"},
        {"the view header for the first thermal line", WithLine(9, "Origin and rotation matrix"), 10,
         "Origin and rotation matrix",
         "the thermal section takes one line for each of the 2 atoms before it: line 11 after this header holds a "
         "thermal line"},
        {"the view header for the last thermal line", WithLine(10, "Origin and rotation matrix"), 11,
         "Origin and rotation matrix",
         "the thermal section takes one line for each of the 2 atoms before it: line 12 after this header holds "
         "the header again"},
    };
    ExpectEachRefusedNaming(cases);

    // The forms these lines take in a file the program writes, or typed by
    // hand, still load without a word: the kind lines of no atom and of one,
    // a count with its number alone, codes set off with tabs or ending in a
    // comma.
    const std::vector<std::vector<std::string>> loads = {
        NoAtomLines(),
        OneAtomLines(),
        WithLine(16, "2"),
        WithLine(20, "1"),
        WithLines({{16, "3 Atoms Selected"}, {17, "00155501\t00255501\t00155501"}}),
        WithLines({{17, "00155501, 00255501,"}, {19, "12, 24, "}}),
    };
    for (const auto& lines : loads) {
        SCOPED_TRACE(JoinLines(lines));
        Fixture f;
        ASSERT_TRUE(f.load(lines));
        EXPECT_TRUE(f.messages.shown.empty());
        EXPECT_EQ(f.m->AtomKind(1), f.m->AtomCount > 0 ? 12.0f : 0.0f);
        EXPECT_EQ(f.m->BondInstrCount, 1);
    }
}

// A value line short of its values, or with values its window would not
// give or take, loads with the line or the value named and what it got: a
// thermal line of fewer than six values (an orientation row there) makes
// its atom the 0.2 Å sphere; kinds short of the atoms leave the others a new
// atom's style, and a kind the Atom Styles window does not give gets it; a
// bond line of fewer than nine values reads 0 for the rest, and an atom
// number with a fraction reads 0; a code that is no whole number is
// dropped; words where an atom's x, y, z belong read as 0; orientation rows
// that do not span space leave the cell's view.
TEST(StructureFileReader, ShortOrForeignValueLinesAreNamedWithWhatTheyGot) {
    constexpr const char* Sphere = "A thermal line of fewer than six values makes its atom a sphere of 0.2 \xC3\x85.";
    constexpr const char* FewKinds =
        "A line of fewer atom kinds than atoms leaves the atoms after its last the style a new atom gets.";
    constexpr const char* Styles =
        "Atom styles the Atom Styles window does not give (a colour 1 to 9, or 11 to 19 for a solid one, times 10, "
        "plus a style 1 to 4) got the style a new atom gets.";
    constexpr const char* ShortBond = "A bond line of fewer than nine values reads as 0 for those it lacks.";
    constexpr const char* Ranges = kOutOfRange;
    constexpr const char* Codes = "Selected atom codes that are no single whole number were dropped.";
    constexpr const char* Numbers = kNumbersRead;
    auto sphere = [](const Model& m) {
        EXPECT_EQ(m.AtomThermal(1, 2), 0.2f);
        for (int k = 2; k <= 6; ++k) EXPECT_EQ(m.AtomThermal(k, 2), 0.0f) << k;
        EXPECT_EQ(m.AtomThermal(7, 2), 7.0f);
        EXPECT_EQ(m.AtomThermal(1, 1), 0.01f);  // the other atom's line is its own
    };
    const struct {
        std::vector<std::pair<std::size_t, std::string>> edits;
        std::string named;
        std::string explanation;
        std::function<void(const Model&)> check;
    } cases[] = {
        {{{10, " 0.18400000, -0.03000000, -0.02000000"}},
         "atom Cl1 thermal values = 0.18400000, -0.03000000, -0.02000000", Sphere, sphere},
        {{{10, " 0.01200,  0.01200,  0.01200,  0.00000,  0.00000"}},
         "atom Cl1 thermal values = 0.01200,  0.01200,  0.01200,  0.00000,  0.00000", Sphere, sphere},
        {{{10, "0"}}, "atom Cl1 thermal values = 0", Sphere, sphere},
        {{{19, "24"}}, "atom kinds = 24", FewKinds,
         [](const Model& m) {
             EXPECT_EQ(m.AtomKind(1), 24.0f);
             EXPECT_EQ(m.AtomKind(2), 12.0f);
         }},
        {{{19, "9.5, 24"}}, "style of atom 1 = 9.5", Styles,
         [](const Model& m) {
             EXPECT_EQ(m.AtomKind(1), 12.0f);
             EXPECT_EQ(m.AtomKind(2), 24.0f);
         }},
        {{{19, "10, 195"}}, "style of atom 1 = 10 and style of atom 2 = 195", Styles,
         [](const Model& m) { EXPECT_EQ(m.AtomKind(2), 12.0f); }},
        {{{19, "104, -12"}}, "style of atom 1 = 104 and style of atom 2 = -12", Styles,
         [](const Model& m) { EXPECT_EQ(m.AtomKind(1), 12.0f); }},
        {{{19, "0.1"}}, "atom kinds = 0.1 and style of atom 1 = 0.1", std::string(Styles) + " " + FewKinds,
         [](const Model& m) { EXPECT_EQ(m.AtomKind(1), 12.0f); }},
        {{{21, "1, 2, 1, 2, 3.0000"}}, "bond line 1 = 1, 2, 1, 2, 3.0000", ShortBond,
         [](const Model& m) {
             EXPECT_EQ(m.BondInstr(1, 5), 3.0f);
             for (int c = 6; c <= 9; ++c) EXPECT_EQ(m.BondInstr(1, c), 0.0f) << c;
         }},
        {{{21, "1, 2, , 2, 3.0000, 2.0000, .0400, 5, 1"}}, "bond line 1 = 1, 2, , 2, 3.0000, 2.0000, .0400, 5, 1",
         ShortBond, [](const Model& m) { EXPECT_EQ(m.BondInstr(1, 3), 0.0f); }},
        {{{21, "9.5, 2, 1, 2.5, 3.0000, 2.0000, .0400, 5, 1"}},
         "bond line 1 value 1 = 9.5 and bond line 1 value 4 = 2.5", Ranges,
         [](const Model& m) {
             EXPECT_EQ(m.BondInstr(1, 1), 0.0f);
             EXPECT_EQ(m.BondInstr(1, 2), 2.0f);
             EXPECT_EQ(m.BondInstr(1, 4), 0.0f);
         }},
        {{{17, "00155501, 2.5"}}, "selected code 2 = 2.5", Codes,
         [](const Model& m) {
             ASSERT_EQ(m.ListCount, 1);
             EXPECT_EQ(m.ListADC(1), 155501);
         }},
        {{{16, "3 atoms selected"}, {17, "00155501, , 00255501"}}, "selected code 2 (none given)", Codes,
         [](const Model& m) {
             ASSERT_EQ(m.ListCount, 2);
             EXPECT_EQ(m.ListADC(2), 255501);
         }},
        // A title put among the atom lines, set off with blanks as a line of
        // the Parameters window or a CIF row would be.
        {{{7, "Cl1 H10 N4 O2"}}, "atom Cl1 x = H10, atom Cl1 y = N4 and atom Cl1 z = O2", Numbers,
         [](const Model& m) {
             for (int j = 1; j <= 3; ++j) EXPECT_EQ(m.AtomXYZ(j, 2), 0.0f) << j;
         }},
        {{{7, "Salt form II at 0.25"}}, "atom Salt x = II and atom Salt y = at", Numbers,
         [](const Model& m) {
             EXPECT_EQ(m.AtomXYZ(1, 2), 0.0f);
             EXPECT_EQ(m.AtomXYZ(3, 2), 0.25f);
         }},
        {{{14, " 0.00000,  0.00000,  0.00000"}}, "orientation rows (they do not span space)",
         "Orientation rows that do not span space leave the view the cell's default one.",
         [](const Model& m) { EXPECT_NEAR(m.Orientation(2, 2), 0.1f, 1e-6f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        Fixture f;
        ASSERT_TRUE(f.load(JoinLines(WithLines(c.edits)), "short.zel"));
        ASSERT_EQ(f.messages.shown.size(), 1u);
        EXPECT_EQ(f.messages.shown[0].message, "The file short.zel gives values that cannot be used: " + c.named + ".");
        EXPECT_EQ(f.messages.shown[0].explanation, c.explanation);
        ASSERT_EQ(f.m->AtomCount, 2);
        c.check(*f.m);
    }

    // Every style the Atom Styles window gives, and 0 (the hollow style the
    // reader has always made of it), loads without a word, and so do a
    // thermal line of six numbers without its type, a bond line of nine
    // values and whole codes.
    for (std::int64_t colour : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19})
        for (std::int64_t style = 1; style <= 4; ++style) {
            const std::int64_t kind = colour * 10 + style;
            Fixture f;
            ASSERT_TRUE(f.load(WithLine(19, "0, " + std::to_string(kind))));
            EXPECT_TRUE(f.messages.shown.empty()) << kind;
            EXPECT_EQ(f.m->AtomKind(1), 14.0f);
            EXPECT_EQ(f.m->AtomKind(2), static_cast<float>(kind));
        }
    Fixture f;
    ASSERT_TRUE(f.load(WithLines({{10, " 0.01200,  0.01200,  0.01200,  0.00000,  0.00000,  0.00000"},
                                  {21, "1, 155501, 0, 400, 100, 0, 1, 7, 19"}})));
    EXPECT_TRUE(f.messages.shown.empty());
    EXPECT_EQ(f.m->AtomThermal(3, 2), 0.012f);
    EXPECT_EQ(f.m->BondInstr(1, 2), 155501.0f);
}
