/*
 * Checks the exact text ComposeStructureFile produces and how SaveStructureFile puts it on disk.
 * The first tests change a few fields of the example or a fresh model and compare single lines,
 * picked by their index from 0, or the whole text. The later ones save into a TempDir and look at
 * the file's bytes, the model's current name, the recorded messages and what else lies in the
 * folder. A failed save must leave the old file and the name alone and show one message.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "StructureFileTestSupport.h"
#include "core/Text.h"
#include "files/FileEncoding.h"
#include "files/StructureFileReader.h"
#include "files/StructureFileWriter.h"
#include "support/Recorders.h"

using namespace ovalyx;
using namespace ovalyx::test;

namespace {

std::vector<std::string> Lines(const std::string& text) { return SplitLines(text); }

// Binary mode keeps "\r\n" as it is on platforms that translate line ends. A file that cannot be
// opened gives an empty string, not an error, so a missing file shows up in the comparison.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A folder that exists as long as the object does. The destructor deletes it with all its
// contents, so keep it a local of one test and do not copy it: the first copy destroyed would take
// the folder from the other.
class TempDir {
public:
    TempDir() {
        // The object's address and the test's name keep folders apart. current_test_info() is null
        // outside a running test, so the object has to be created within a test body.
        path_ = std::filesystem::temp_directory_path() /
                ("ovalyx-writer-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An aborted run may have left a folder of the same name; its files would upset the tests
        // that count the entries.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

TEST(StructureFileWriter, ExampleStructureGivesTheExampleFileByteForByte) {
    auto m = ExampleModel();
    EXPECT_EQ(ComposeStructureFile(*m), ExampleText());
}

TEST(StructureFileWriter, ProposedNames) {
    // The first ".txt" and the first ".cif" are each replaced, in any letter case and also in the
    // middle of a name. So "my.cif.txt" changes twice, to "my.zel.zel", while the second ".cif" of
    // "a.cif.cif" stays. An empty name gets a default.
    struct Case {
        const char* current;
        const char* proposed;
    } cases[] = {
        {"", "MyZelta"},
        {"quartz.txt", "quartz.zel"},
        {"quartz.cif", "quartz.zel"},
        {"quartz.zel", "quartz.zel"},
        {"data.CIF", "data.zel"},
        {"my.cif.txt", "my.zel.zel"},
        {"notes.txt.bak", "notes.zel.bak"},
        {"a.cif.cif", "a.zel.cif"},  // the first occurrence only
        {"\xC3\x85ngstr\xC3\xB6m.Txt", "\xC3\x85ngstr\xC3\xB6m.zel"},
    };
    for (const auto& c : cases) EXPECT_EQ(ProposedStructureFileName(c.current), c.proposed) << c.current;
}

TEST(StructureFileWriter, EmptyStructureHasThermalHeaderAndEmptyKindLine) {
    auto m = FreshModel();
    m->StructureTitle = "";
    m->ListCount = 0;
    const auto lines = Lines(ComposeStructureFile(*m));
    // Seven lines fewer than the example file: no operation, atom, thermal, code or bond lines.
    // The headings and the two count lines stay, and so does the kind line, though empty.
    const std::vector<std::string> expected = {
        "",
        "Cell parameters",
        "0, 0, 0, 0, 0, 0",
        "Symmetry matrices for space group ",
        "Atom coordinates (x,y,z,name)",
        "Thermal parameters (11 22 33 12 13 23 ) and type",
        "Origin and rotation matrix",
        " 0.00000,  0.00000,  0.00000",
        " 0.00000000,  0.00000000,  0.00000000",
        " 0.00000000,  0.00000000,  0.00000000",
        " 0.00000000,  0.00000000,  0.00000000",
        "0 atoms selected",
        "Atom color and kind",
        "",
        "0 bond types",
        "Scale factors (ellipsoid, overall, hydrogen, print, line, stereo)",
        "1.5382, .850, 1.000, 4.0, 1., 1",
    };
    EXPECT_EQ(lines, expected);
}

TEST(StructureFileWriter, AtomLinesKeepLongNamesAndCommentsWhole) {
    auto m = ExampleModel();
    // Names are right-aligned to six characters: "C1" gets four blanks, "Carbon" none. A longer
    // name is not cut but gets one blank in front, as " Carbon12". A comment follows after ", ,"
    // with its own blanks kept; without one, nothing is added.
    struct Case {
        const char* name;
        const char* comment;
        const char* line;
    } cases[] = {
        {"C1", "", "    C1,  0.00000,  0.00000,  0.00000"},
        {"Carbon", "", "Carbon,  0.00000,  0.00000,  0.00000"},
        {"Carbon12", "", " Carbon12,  0.00000,  0.00000,  0.00000"},
        {"Thermal", "", " Thermal,  0.00000,  0.00000,  0.00000"},
        {"C1", " ring carbon", "    C1,  0.00000,  0.00000,  0.00000, , ring carbon"},
        {"H1", "H", "    H1,  0.00000,  0.00000,  0.00000, ,H"},
        {"C2", "a, b", "    C2,  0.00000,  0.00000,  0.00000, ,a, b"},
    };
    for (const auto& c : cases) {
        m->AtomName(1) = c.name;
        m->AtomComment(1) = c.comment;
        EXPECT_EQ(Lines(ComposeStructureFile(*m))[6], c.line) << c.name << "|" << c.comment;
    }
}

// Changes many fields at once and checks one line per section, since each section has its own
// number format.
TEST(StructureFileWriter, NumberFormsOfTheLayout) {
    auto m = ExampleModel();
    // -x, y+1/2, -z as operation 1.
    m->SymRot(1, 1, 1) = -1.0f;
    m->SymRot(3, 3, 1) = -1.0f;
    m->SymTrans(2, 1) = 0.5f;
    m->SymTrans(3, 1) = -0.25f;
    m->AtomXYZ(1, 1) = -0.125f;
    m->AtomThermal(5, 1) = 12.5f;
    m->AtomThermal(6, 1) = -0.001f;
    m->ListCount = 1;
    m->ListADC(1) = 1256504;
    m->BondInstrCount = 1;
    m->BondInstr(1, 5) = 1.7f;
    m->BondInstr(1, 6) = 0.9f;
    m->BondInstr(1, 9) = 12.0f;
    m->ProbabilityScale = 2.0f;
    m->ScaleFill = 0.5f;
    m->PrintScale = 0.5f;
    m->LineWidth = 1.5f;
    m->StereoAngle = -2.0f;
    m->CellParams(1) = 12.5f;
    m->CellParams(8) = 101.25f;

    const auto lines = Lines(ComposeStructureFile(*m));
    EXPECT_EQ(lines[2], "12.5, 10, 10, 90, 101.25, 90");
    // Translations have four decimals and no zero before the point: 0.5 gives .5000 and -0.25
    // gives -.2500.
    EXPECT_EQ(lines[4], ".0000 -1x  0y  0z ,.5000  0x  1y  0z ,-.2500  0x  0y -1z ");
    EXPECT_EQ(lines[6], "   Na1, -0.12500,  0.00000,  0.00000");
    // A blank takes the place of a minus sign, so 0.01 and -0.001 line up. 12.5 simply makes its
    // column one character wider.
    EXPECT_EQ(lines[9], " 0.01000,  0.01000,  0.01000,  0.00000,  12.50000, -0.00100, 9");
    EXPECT_EQ(lines[16], "1 atoms selected");
    EXPECT_EQ(lines[17], "01256504");
    EXPECT_EQ(lines[21], "1, 2, 1, 2, 1.7000, .9000, .0400, 5, 12");
    // Each scale factor has its own form: three decimals for the first three, then shorter ones,
    // so 0.5 is .500 as overall scale but .5 as print scale.
    EXPECT_EQ(lines[23], "2.000, .500, 1.000, .5, 1.5, -2");
}

TEST(StructureFileWriter, NoCodeLineWithoutSelectionAndNoBondLinesWithoutInstructions) {
    auto m = ExampleModel();
    m->ListCount = 0;
    m->BondInstrCount = 0;
    const auto lines = Lines(ComposeStructureFile(*m));
    // The example's 24 lines less the code line and the bond line. What follows the code line
    // moves up by one, what follows the bond line by two: the scale heading goes from 22 to 20.
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines[16], "0 atoms selected");
    EXPECT_EQ(lines[17], "Atom color and kind");
    EXPECT_EQ(lines[19], "0 bond types");
    EXPECT_EQ(lines[20], "Scale factors (ellipsoid, overall, hydrogen, print, line, stereo)");
}

TEST(StructureFileWriter, ThousandCodesOnOneLine) {
    auto m = ExampleModel();
    m->ListCount = MaxListAtoms;
    for (std::int64_t i = 1; i <= MaxListAtoms; ++i) m->ListADC(i) = 155501 + (i % 2) * 100000;
    const auto lines = Lines(ComposeStructureFile(*m));
    EXPECT_EQ(lines[16], "1000 atoms selected");
    // Each code takes eight digits plus ", ", and the last has no separator: 10 * 1000 - 2 = 9998
    // characters, all on one line without wrapping.
    EXPECT_EQ(lines[17].size(), static_cast<std::size_t>(10 * MaxListAtoms - 2));
}

TEST(StructureFileWriter, SaveReplacesTheTargetWholeAndNamesIt) {
    TempDir dir;
    const auto target = dir.path() / "quartz.zel";
    {
        // Far longer than the new text, so writing over it without cutting it off would leave a
        // tail of x's. The block closes the stream before the save.
        std::ofstream old(target, std::ios::binary);
        old << std::string(5000, 'x');
    }
    auto m = ExampleModel();
    RecordingMessages messages;
    m->Messages = &messages;
    m->CurrentFileName = "quartz.txt";

    ASSERT_TRUE(SaveStructureFile(*m, target));
    EXPECT_EQ(ReadAll(target), ExampleText());
    // The model takes the target's file name without its folder, in place of the old quartz.txt.
    EXPECT_EQ(m->CurrentFileName, "quartz.zel");
    EXPECT_TRUE(messages.shown.empty());
    // Nothing but the target is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(StructureFileWriter, FailedSaveKeepsOldFileAndNameAndSaysSo) {
    TempDir dir;
    // A folder where the file should go cannot be replaced; a missing folder
    // cannot take the temporary file.
    const auto occupied = dir.path() / "taken.zel";
    // The inner folder makes the target a folder with contents, which a rename cannot replace.
    std::filesystem::create_directories(occupied / "inside");
    const std::filesystem::path targets[] = {occupied, dir.path() / "missing" / "new.zel"};
    for (const auto& target : targets) {
        auto m = ExampleModel();
        RecordingMessages messages;
        m->Messages = &messages;
        m->CurrentFileName = "before.zel";

        EXPECT_FALSE(SaveStructureFile(*m, target)) << target;
        EXPECT_EQ(m->CurrentFileName, "before.zel");
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].message, "The structure was not saved.");
    }
    EXPECT_TRUE(std::filesystem::is_directory(occupied / "inside"));
    // Only taken.zel is left: no temporary file remains, and the missing folder was not created.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// Load refuses a line longer than MaxFileLineLength characters, so Save
// writes no such file: the old one stays, and the structure with it. A line
// of that many characters, some of two bytes, is written and loads back.
TEST(StructureFileWriter, SaveRefusesALineThatLoadWouldRefuse) {
    TempDir dir;
    const auto target = dir.path() / "long.zel";
    {
        std::ofstream old(target, std::ios::binary);
        old << "old";
    }
    const std::int64_t limit = static_cast<std::int64_t>(MaxFileLineLength);
    struct Case {
        const char* what;
        std::function<void(Model&)> set;
        std::int64_t line;  // 0: saved
    };
    std::string letters;
    // Half the limit in letters, each of two bytes. Joined twice below, they reach an even limit
    // in characters but twice that in bytes, so counting bytes would wrongly refuse the title.
    for (std::int64_t i = 0; i < limit / 2; ++i) letters += "\xC3\x85";
    // The case that saves has to stay last: it replaces the file, and the refused ones before it
    // expect to find "old". The name and the comment reach the limit exactly; the coordinates on
    // the same line push them over it.
    const Case cases[] = {
        {"title", [](Model& m) { m.StructureTitle = std::string(MaxFileLineLength + 1, 'T'); }, 1},
        {"atom name", [](Model& m) { m.AtomName(2) = std::string(MaxFileLineLength, 'N'); }, 8},
        {"comment", [](Model& m) { m.AtomComment(1) = std::string(MaxFileLineLength, 'c'); }, 7},
        {"title of two-byte letters at the limit", [&](Model& m) { m.StructureTitle = letters + letters; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = ExampleModel();
        RecordingMessages messages;
        m->Messages = &messages;
        m->CurrentFileName = "before.zel";
        c.set(*m);
        if (c.line > 0) {
            EXPECT_FALSE(SaveStructureFile(*m, target));
            EXPECT_EQ(ReadAll(target), "old");
            EXPECT_EQ(m->CurrentFileName, "before.zel");
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].message, "The structure was not saved.");
            // rfind with position 0 tests whether the text starts with the given words. The report
            // is cut to 80 characters because the explanation could be very long.
            EXPECT_EQ(messages.shown[0].explanation.rfind("Its line " + std::to_string(c.line) + " would be ", 0), 0u)
                << messages.shown[0].explanation.substr(0, 80);
        } else {
            ASSERT_TRUE(SaveStructureFile(*m, target))
                << (messages.shown.empty() ? "" : messages.shown[0].explanation.substr(0, 200));
            EXPECT_TRUE(messages.shown.empty());
            auto back = FreshModel();
            back->Messages = &messages;
            // The same recorder now listens to the reader, so the empty list below covers both the
            // save and the load.
            EXPECT_TRUE(LoadStructureText(*back, ReadAll(target), "long.zel"));
            EXPECT_EQ(back->StructureTitle, m->StructureTitle);
            EXPECT_TRUE(messages.shown.empty());
        }
    }
}

TEST(StructureFileWriter, SaveLeavesFilesOfSimilarNamesAloneAndKeepsPermissions) {
    namespace fs = std::filesystem;
    TempDir dir;
    const auto target = dir.path() / "quartz.zel";
    {
        std::ofstream old(target, std::ios::binary);
        old << "old";
        // Its name begins with the target's name plus ".saving", as does the folder below. The
        // save must neither take them over nor clear them away.
        std::ofstream other(dir.path() / "quartz.zel.savings", std::ios::binary);
        other << "someone else's";
    }
    fs::create_directory(dir.path() / "quartz.zel.saving1");
    // Read and write for the owner, read for the group, nothing for others. This differs from what
    // a new file usually gets, so a replacement that did not carry the permissions over would be
    // noticed.
    const auto perms = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(target, perms);

    auto m = ExampleModel();
    RecordingMessages messages;
    m->Messages = &messages;
    ASSERT_TRUE(SaveStructureFile(*m, target));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(ReadAll(target), ExampleText());
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, perms);
    EXPECT_EQ(ReadAll(dir.path() / "quartz.zel.savings"), "someone else's");
    EXPECT_TRUE(fs::is_directory(dir.path() / "quartz.zel.saving1"));
    // The target and its two neighbours, with no temporary file left beside them.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 3);
}
