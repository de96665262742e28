// What the run commands and the distance search do with codes that name no
// atom of the structure, and with runs longer than one command may take.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/ADC.h"
#include "core/AtomRuns.h"
#include "core/NeighborSearch.h"
#include "core/NumberText.h"
#include "core/SelectedList.h"
#include "support/CoreFixtures.h"
#include "support/Recorders.h"

namespace ovalyx {
namespace {

// A 10 Å cube with three atoms and two operations (x, y, z and -x, -y, z).
class RunLimits : public ::testing::Test {
protected:
    Model m;
    test::RecordingReportSink report;
    test::RecordingMessages messages;

    void SetUp() override {
        m.resetToStartup();
        m.Report = &report;
        m.Messages = &messages;
        test::SetUpCubeWithTwofoldAlongC(m);
        m.AtomCount = 3;
        const float xyz[4][3] = {{}, {0.1f, 0.1f, 0.1f}, {0.2f, 0.1f, 0.1f}, {0.1f, 0.25f, 0.1f}};
        for (int n = 1; n <= 3; ++n) {
            m.AtomName(n) = "C" + std::to_string(n);
            for (int j = 1; j <= 3; ++j) m.AtomXYZ(j, n) = xyz[n][j - 1];
        }
        // Slot 4 and operation slot 3 hold what an earlier structure left.
        m.AtomXYZ(1, 4) = 0.15f;
        m.SymRot(1, 1, 3) = 1;
    }
    std::vector<std::string> shownMessages() const {
        std::vector<std::string> texts;
        for (const auto& s : messages.shown) texts.push_back(s.message);
        return texts;
    }
};

TEST_F(RunLimits, ACodeNamesAnAtomOnlyWithinTheAtomAndOperationCounts) {
    const struct {
        std::int64_t code;
        bool names;
    } cases[] = {
        {1, true},        {3, true},         {4, false},       {0, false},       {-1, false},
        {155501, true},   {355502, true},    {355503, false},  {155500, false},  {155599, false},
        {100001, true},   {399999 - 97, true}, {455501, false}, {40099999, false}, {INT64_MAX, false},
    };
    for (const auto& c : cases) EXPECT_EQ(ADCNamesAtom(m, c.code), c.names) << c.code;
    m.SymCount = 100;  // operation 100 has no two-digit number; 99 is the last a code names
    EXPECT_TRUE(ADCNamesAtom(m, 155599));
    m.AtomCount = 0;
    EXPECT_FALSE(ADCNamesAtom(m, 1));
}

// The run narrowed to the atoms and operations that exist, counted from the
// field ranges: a run of 24 atoms in every cell under every operation
// number is counted, not expanded.
TEST_F(RunLimits, RunsAreNarrowedToTheStructureAndCountedWithoutExpanding) {
    const struct {
        std::int64_t first, last;
        std::int64_t count;
    } cases[] = {
        {1, 3, 3},
        {155501, 355502, 6},
        {155501, 355599, 6},            // operations 3..99 do not exist
        {155500, 355502, 6},            // nor does operation 0
        {155503, 355599, 0},
        {156501, 155501, 0},            // b digit from 6 down to 5
        {155501, 955501, 3},            // atoms 4..9 do not exist
        {100001, 2499999, 3 * 2 * 1000},
        {-5, 2, 2},
        {1, 99955501, 3},
        {100001, 9999999999, 3 * 2 * 1000},
    };
    for (const auto& c : cases) {
        const StructureRun run = RunWithinStructure(m, c.first, c.last);
        EXPECT_EQ(run.count, c.count) << c.first << " " << c.last;
        EXPECT_EQ(RunFits(m, c.first, c.last), c.count <= MaxRunCodes) << c.first << " " << c.last;
        if (run.count == 0) continue;
        std::int64_t expanded = 0;
        ExpandADCRun(run.first, run.last, [&](std::int64_t code) {
            ++expanded;
            EXPECT_TRUE(ADCNamesAtom(m, code)) << code;
        });
        EXPECT_EQ(expanded, c.count) << c.first << " " << c.last;
    }
}

TEST_F(RunLimits, AtomRunSkipsCodesThatNameNoAtomWithOneMessage) {
    struct Case {
        const char* command;
        std::int64_t first, last;
        std::vector<std::int64_t> listed;
        std::size_t rows;
        std::vector<std::string> messages;
    };
    const std::string noOp3 = "The code 155503 names no atom: there are 3 atoms and 2 symmetry operations.";
    const Case cases[] = {
        {"Choose", 155501, 255503, {155501, 255501, 155502, 255502}, 0,
         {"The code 255503 names no atom: there are 3 atoms and 2 symmetry operations."}},
        {"Choose", 155503, 155503, {}, 0, {noOp3}},
        {"Choose", 155503, 355599, {}, 0, {"The run from 155503 to 355599 holds no atom of the structure."}},
        {"Choose", 155500, 155500, {}, 0, {"The code 155500 names no atom: there are 3 atoms and 2 symmetry operations."}},
        {"Plane", 155501, 355599, {}, 6, {"The code 355599 names no atom: there are 3 atoms and 2 symmetry operations."}},
        {"Plane", 155503, 155503, {}, 0, {noOp3}},
        {"Choose", 155501, 355502, {155501, 255501, 355501, 155502, 255502, 355502}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.first) + " " + std::to_string(c.last));
        m.ListCount = 0;
        report.rows.clear();
        messages.shown.clear();
        m.SearchRange(1) = c.first;
        m.SearchRange(2) = c.last;
        ApplyAtomRun(m, c.command);
        EXPECT_EQ(test::ListedCodes(m), c.listed);
        EXPECT_EQ(report.rows.size(), c.rows);
        EXPECT_EQ(shownMessages(), c.messages);
    }
    // Remove skips them too: operation 3's slot must not take out atom 1.
    m.ListCount = 0;
    m.SearchRange(1) = 155501;
    m.SearchRange(2) = 155501;
    ApplyAtomRun(m, "Choose");
    m.SearchRange(1) = 155503;
    m.SearchRange(2) = 155503;
    ApplyAtomRun(m, "Remove");
    EXPECT_EQ(test::ListedCodes(m), (std::vector<std::int64_t>{155501}));
}

// A run of more codes than the list can take is refused before anything is
// done, and at once: expanded, such a run wrote tens of millions of rows.
TEST_F(RunLimits, RunsTooLongAreRefusedAndChangeNothing) {
    for (const char* command : {"Choose", "Remove", "Plane", "Distances", "Angles"}) {
        SCOPED_TRACE(command);
        m.ListCount = 0;
        AddOrRemoveListAtom(m, 155501, Vec3{0, 0.1f, 0.1f, 0.1f});
        report.rows = {"earlier"};
        messages.shown.clear();
        m.CommandMode = command;
        m.SearchRange(1) = 100001;
        m.SearchRange(2) = 2499999;
        m.SearchRange(3) = 1;
        m.SearchRange(4) = 3;
        m.SearchMaxDistance = 3.0f;
        const auto start = std::chrono::steady_clock::now();
        if (std::string(command) == "Distances" || std::string(command) == "Angles")
            RunNeighborSearch(m);
        else
            ApplyAtomRun(m, command);
        // Expanded, such a run took minutes: a guard against that, not a speed check.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
        EXPECT_EQ(shownMessages(), std::vector<std::string>{
                                       "The run from 100001 to 2499999 holds 6000 atom codes; at most 1000 can be "
                                       "used at once."});
        EXPECT_EQ(report.rows, std::vector<std::string>{"earlier"});
        EXPECT_EQ(test::ListedCodes(m), (std::vector<std::int64_t>{155501}));
        EXPECT_EQ(m.SearchRange(1), 100001);
        EXPECT_EQ(m.SearchRange(2), 2499999);
    }
    // Exactly the limit is taken: atom 1 under operation 1 in all 1000 cells.
    messages.shown.clear();
    m.SearchRange(1) = 100001;
    m.SearchRange(2) = 199901;
    ApplyAtomRun(m, "Plane");
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(report.rows.size(), 1u + 1000u);
}

// Distances and Angles never use a code without an atom as an origin: it
// would be the bare cell translation, a place where no atom is.
TEST_F(RunLimits, SearchOriginsThatNameNoAtomAreSkipped) {
    struct Case {
        std::int64_t first, last;
        std::size_t origins;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {155599, 155599, 0, {"The code 155599 names no atom: there are 3 atoms and 2 symmetry operations."}},
        {155503, 355503, 0, {"The run from 155503 to 355503 holds no atom of the structure."}},
        {155500, 155500, 0, {"The code 155500 names no atom: there are 3 atoms and 2 symmetry operations."}},
        {155501, 155599, 2, {"The code 155599 names no atom: there are 3 atoms and 2 symmetry operations."}},
        {155500, 155502, 2, {"The code 155500 names no atom: there are 3 atoms and 2 symmetry operations."}},
        {1, 3, 3, {}},
    };
    for (const char* command : {"Distances", "Angles", "Choose", "Remove"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(command) + " " + std::to_string(c.first) + " " + std::to_string(c.last));
            m.ListCount = 0;
            report.rows.clear();
            messages.shown.clear();
            m.CommandMode = command;
            m.SearchRange(1) = c.first;
            m.SearchRange(2) = c.last;
            m.SearchRange(3) = 1;
            m.SearchRange(4) = 3;
            m.SearchMaxDistance = 1.6f;
            RunNeighborSearch(m);
            EXPECT_EQ(shownMessages(), c.messages);
            std::size_t origins = 0;
            for (const std::string& r : report.rows)
                if (r.rfind("Distance from (", 0) == 0) ++origins;
            const bool reports = std::string(command) == "Distances" || std::string(command) == "Angles";
            EXPECT_EQ(origins, reports ? c.origins : 0u);
            if (std::string(command) == "Choose") EXPECT_EQ(m.ListCount > 0, c.origins > 0);
        }
    }
}

// A listed code without an atom (a file can hold one) is no Grow origin.
TEST_F(RunLimits, GrowSkipsListedCodesThatNameNoAtom) {
    m.CommandMode = "Grow";
    m.ListCount = 1;
    m.ListADC(1) = 155503;  // operation 3 of 2: its slot would read atom 1 at x, y, z
    for (int j = 1; j <= 3; ++j) m.ListXYZ(j, 1) = 0.1f;
    m.SearchRange(1) = 1;
    m.SearchRange(2) = 3;
    m.SearchRange(3) = 1;
    m.SearchRange(4) = 3;
    m.SearchMaxDistance = 1.6f;
    RunNeighborSearch(m);
    EXPECT_EQ(test::ListedCodes(m), (std::vector<std::int64_t>{155503}));
    EXPECT_TRUE(messages.shown.empty());

    m.ListADC(1) = 155501;  // a real origin grows as before
    RunNeighborSearch(m);
    EXPECT_GT(m.ListCount, 1);
}

TEST(StrictNumber, TheWholeFieldMustBeOneNumber) {
    const struct {
        const char* text;
        bool number;
        double value;
    } cases[] = {
        {"3.5", true, 3.5},   {" 3.5\t", true, 3.5}, {"+2", true, 2.0},  {"-0.25", true, -0.25},
        {".5", true, 0.5},    {"5.", true, 5.0},     {"1e3", true, 1e3}, {"2.5E-1", true, 0.25},
        {"1e400", true, 1.7976931348623157e308},
        {"", false, 0},       {"   ", false, 0},     {"abc", false, 0},  {"3,5", false, 0},
        {"3.5 A", false, 0},  {"3.5.1", false, 0},   {"1e", false, 0},   {"0x10", false, 0},
        {"inf", false, 0},    {"nan", false, 0},     {"-", false, 0},    {".", false, 0},
        {"3 5", false, 0},    {"+-3", false, 0},     {"0.25(5)", false, 0},
    };
    for (const auto& c : cases) {
        const std::optional<double> read = ParseStrictNumber(c.text);
        EXPECT_EQ(read.has_value(), c.number) << "[" << c.text << "]";
        if (read && c.number) {
            EXPECT_EQ(*read, c.value) << c.text;
            EXPECT_EQ(*read, ReadNumber(c.text)) << c.text;  // the same value the lenient reader takes
        }
    }
}

}  // namespace
}  // namespace ovalyx
