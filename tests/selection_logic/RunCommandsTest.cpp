// The run dialogs' OK without widgets, on inputs a randomised run of the
// selection logic typed: what is refused with which message, what is
// searched, and that nothing takes long.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/ADC.h"
#include "core/Model.h"
#include "core/NeighborSearch.h"
#include "core/TypedRefusal.h"
#include "selection/logic/RunCommands.h"
#include "support/CoreFixtures.h"
#include "support/Recorders.h"

using namespace ovalyx;

namespace {

// 24 atoms on a line along a in a 10 Å cube with 18 operations (the counts
// of a structure whose long runs once took minutes), all of them x, y, z
// with different shifts along c.
class RunCommandsTest : public ::testing::Test {
protected:
    Model m;
    test::RecordingReportSink report;
    test::RecordingMessages messages;
    test::RecordingRepaint repaint;

    void SetUp() override {
        m.resetToStartup();
        m.Report = &report;
        m.Messages = &messages;
        m.Repaint = &repaint;
        test::SetUpCell(m, 10, 10, 10, 90, 90, 90);
        m.SymCount = 18;
        for (int s = 1; s <= 18; ++s) {
            for (int i = 1; i <= 3; ++i) m.SymRot(i, i, s) = 1.0f;
            m.SymTrans(3, s) = 0.05f * float(s - 1);
        }
        m.AtomCount = 24;
        for (int n = 1; n <= 24; ++n) {
            m.AtomName(n) = "C" + std::to_string(n);
            m.AtomXYZ(1, n) = 0.04f * float(n);
        }
        m.SearchRange(1) = 1;
        m.SearchRange(2) = 1;
        m.SearchRange(3) = 1;
        m.SearchRange(4) = 24;
        m.SearchMaxDistance = 2.0f;
        report.rows = {"earlier"};
        repaint.requests = 0;
    }
    std::vector<std::string> shown() const {
        std::vector<std::string> texts;
        for (const auto& s : messages.shown) texts.push_back(s.message);
        return texts;
    }
};

const std::string TooLong(const char* first, const char* last, const char* count) {
    return std::string("The run from ") + first + " to " + last + " holds " + count +
           " atom codes; at most 1000 can be used at once.";
}

const std::string TooLarge(const char* typed) {
    return std::string("Maximum distance takes at most 3.402823e+38 \xC3\x85: \"") + typed + "\" is too large.";
}

}  // namespace

TEST_F(RunCommandsTest, OriginTargetInputsRefusedOrRun) {
    struct Case {
        const char* command;
        const char* texts[5];
        bool done;
        std::string message;  // empty: none
    };
    const std::string d = MaxDistanceMessage;
    const Case cases[] = {
        // Every cell and operation number: 24 atoms x 18 operations x 1000 cells.
        {"Distances", {"100001", "2499999", "1", "24", "3"}, false, TooLong("100001", "2499999", "432000")},
        {"Choose", {"100001", "2499999", "1", "24", "3"}, false, TooLong("100001", "2499999", "432000")},
        {"Angles", {"-1e40", "99999999999999999999", "1e40", "", "1"}, true, ""},  // atoms 1 to 24
        // An empty field is "not given": 1, atom 1 at 555 under operation 1: 24 x 18 x 5 x 5 x 5.
        {"Remove", {" ", "2499999", "1", "24", "2"}, false,
         TooLong("1", "2499999", "54000") + " An empty \"From atom\" and \"to atom\" 2499999 give this run."},
        // Text that is not one number names its field, before anything else.
        {"Remove", {"abc", "2499999", "1", "24", "2"}, false, "The origin run's \"From atom\"" + std::string(RunFieldTakes)},
        {"Choose", {"1", "12x", "1", "24", "abc"}, false, "The origin run's \"to atom\"" + std::string(RunFieldTakes)},
        {"Distances", {"1", "2", "3,5", "24", "2"}, false, "The target run's \"From atom\"" + std::string(RunFieldTakes)},
        {"Angles", {"1", "2", "1", "0x10", "2"}, false, "The target run's \"to atom\"" + std::string(RunFieldTakes)},
        {"Distances", {"155501", "155501", "1", "24", "3,5"}, false, d},
        {"Distances", {"155501", "155501", "1", "24", "1e39"}, false, TooLarge("1e39")},
        {"Distances", {"155501", "155501", "1", "24", "3.4028235e38"}, false, TooLarge("3.4028235e38")},
        {"Distances", {"155501", "155501", "1", "24", "3.402823e38"}, true, "Neighbour lists were cut to the 100 nearest atoms."},
        {"Distances", {"155501", "155501", "1", "24", "-0"}, false, d},
        {"Grow", {"100001", "2499999", "1", "24", ""}, false, d},
        // Grow does not expand its run: any run is taken.
        {"Grow", {"100001", "2499999", "1", "24", "1"}, true, ""},
        {"Distances", {"155519", "2455599", "1", "24", "1"}, false, "The run from 155519 to 2455599 holds no atom of the structure."},
        {"Distances", {"155501", "155518", "1", "24", "1e30"}, true, "Neighbour lists were cut to the 100 nearest atoms."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.texts[0] + " " + c.texts[1] + " [" + c.texts[4] + "]");
        SetUp();
        messages.shown.clear();
        m.CommandMode = c.command;
        const auto start = std::chrono::steady_clock::now();
        const RunDialogResult r =
            RunOriginTargetCommand(m, {c.texts[0], c.texts[1], c.texts[2], c.texts[3], c.texts[4]});
        // A guard against a runaway search only; bench_search times these.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
        EXPECT_EQ(r.done, c.done);
        EXPECT_EQ(shown(), c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        if (!c.done) {
            EXPECT_EQ(report.rows, std::vector<std::string>{"earlier"});
            EXPECT_EQ(m.SearchRange(1), 1);
            EXPECT_EQ(m.SearchMaxDistance, 2.0f);
            EXPECT_EQ(repaint.requests, 0);
        }
    }
}

TEST_F(RunCommandsTest, AtomRunInputsRefusedOrRun) {
    struct Case {
        const char* command;
        const char* first;
        const char* last;
        bool done;
        std::int64_t listed;
        std::string message;  // of a refusal; empty: not checked
    };
    const Case cases[] = {
        {"Choose", "100001", "2499999", false, 0, ""},
        {"Plane", "100001", "2499999", false, 0, ""},
        {"Choose", "155501", "2455518", true, 24 * 18, ""},
        {"Choose", "100001", "199901", true, 1000, ""},  // atom 1 in all 1000 cells: the limit itself
        {"Choose", "100001", "199902", false, 0, ""},
        // Exchanged, then brought into range: the run 1 to 24.
        {"Choose", "9223372036854775807", "-9223372036854775807", true, 24, ""},
        {"Choose", "", "\t", true, 1, ""},  // neither given: atom 1 alone
        {"Choose", "1 2", "", false, 0, "The \"From atom\"" + std::string(RunFieldTakes)},
        {"Plane", "1", "24 atoms", false, 0, "The \"to atom\"" + std::string(RunFieldTakes)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.first + " " + c.last);
        SetUp();
        m.ListCount = 0;
        m.CommandMode = "Distances";
        messages.shown.clear();
        const RunDialogResult r = RunAtomRunCommand(m, c.command, c.first, c.last);
        EXPECT_EQ(r.done, c.done);
        EXPECT_EQ(m.ListCount, c.listed);
        if (!c.done) {
            ASSERT_EQ(messages.shown.size(), 1u);
            if (!c.message.empty()) {
                EXPECT_EQ(messages.shown[0].message, c.message);
                EXPECT_EQ(m.CommandMode, "Distances");  // a refused field changes nothing
            }
            EXPECT_EQ(report.rows, std::vector<std::string>{"earlier"});
            EXPECT_EQ(m.SearchRange(2), 1);
        }
    }
}

// The messages speak of the run the dialog used: an empty "to atom" makes
// the run 1 to "From atom", and a run the dialog exchanged or cut says which
// typed fields gave it. A code said to name no atom names none, and a run
// that is taken says nothing here.
TEST_F(RunCommandsTest, RunMessagesDescribeTheRunUsed) {
    struct Case {
        const char* first;
        const char* last;
        std::string message;  // empty: taken without a word
    };
    const std::string counts = ": there are 24 atoms and 18 symmetry operations.";
    const Case cases[] = {
        // The last atom's code one cell down b: 1 to 2454401 runs b from 5 down to 4.
        {"2454401", "", "The run from 1 to 2454401 holds no atom of the structure. \"From atom\" 2454401 and an "
                        "empty \"to atom\" give this run."},
        {"2454401", "2454401", ""},
        // 24 atoms x 6 operations x 8 cells.
        {"2466606", "", TooLong("1", "2466606", "1152") + " \"From atom\" 2466606 and an empty \"to atom\" give "
                                                              "this run."},
        {"2466604", "", ""},  // 24 x 4 x 8 codes
        {"2455501", "", ""},
        // Exchanged to 199900 .. 100000, then cut to 199900 .. 24.
        {"100000", "199900", "The run from 199900 to 24 holds no atom of the structure. \"From atom\" 100000 and "
                             "\"to atom\" 199900 give this run."},
        {" 155500 ", "", "The run from 1 to 155500 holds no atom of the structure. \"From atom\" 155500 and an "
                         "empty \"to atom\" give this run."},
        {"2455599", "2455599", "The code 2455599 names no atom" + counts},
        {" 2455599", "2455599.7 ", "The code 2455599 names no atom" + counts + " \"From atom\" 2455599 and "
                                                                            "\"to atom\" 2455599.7 give this run."},
        {"", "199900", "The run from 1 to 199900 holds no atom of the structure. An empty \"From atom\" and "
                       "\"to atom\" 199900 give this run."},
        {"100001", "2499999", TooLong("100001", "2499999", "432000")},
    };
    for (const char* command : {"Choose", "Plane", "Distances"})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(command) + " [" + c.first + "] [" + c.last + "]");
            SetUp();
            messages.shown.clear();
            m.ListCount = 0;
            const RunDialogResult r = std::string(command) == "Distances"
                                          ? (m.CommandMode = command, RunOriginTargetCommand(m, {c.first, c.last, "1", "24", "0.5"}))
                                          : RunAtomRunCommand(m, command, c.first, c.last);
            EXPECT_EQ(r.done, c.message.empty());
            if (c.message.empty()) {
                EXPECT_TRUE(shown().empty());
                EXPECT_NE(report.rows, std::vector<std::string>{"earlier"});
            } else {
                EXPECT_EQ(shown(), std::vector<std::string>{c.message});
                EXPECT_EQ(report.rows, std::vector<std::string>{"earlier"});
                EXPECT_EQ(m.SearchRange(1), 1);
            }
        }
}

// Over a sweep of typed ends, every message quotes the run that was used
// and every code said to name no atom names none.
TEST_F(RunCommandsTest, RunMessagesNeverBlameACodeThatNamesAnAtom) {
    const char* values[] = {"", "0", "1", "24", "25", "155500", "155501", "155519", "2455501", "2454401",
                            "2466604", "2466606", "2455599", "199900", "100000", "2599999", "-3"};
    for (const char* first : values)
        for (const char* last : values) {
            SCOPED_TRACE(std::string("[") + first + "] [" + last + "]");
            SetUp();
            messages.shown.clear();
            const AtomRun used = ReadOriginRun(first, last, m.AtomCount);
            RunAtomRunCommand(m, "Plane", first, last);
            for (const std::string& message : shown()) {
                const std::string code = "The code ", run = "The run from ";
                if (message.rfind(code, 0) == 0) {
                    const std::int64_t quoted = std::stoll(message.substr(code.size()));
                    EXPECT_FALSE(ADCNamesAtom(m, quoted)) << message;
                    EXPECT_TRUE(quoted == used.first || quoted == used.last) << message;
                } else {
                    ASSERT_EQ(message.rfind(run, 0), 0u) << message;
                    EXPECT_EQ(message.rfind(run + std::to_string(used.first) + " to " + std::to_string(used.last) + " ",
                                            0),
                              0u)
                        << message;
                }
            }
        }
}

// The runs become 1 to 1, which the user never typed: the message says
// plainly that there are no atoms.
TEST_F(RunCommandsTest, StructureWithoutAtomsIsSaidPlainly) {
    m.AtomCount = 0;
    m.CommandMode = "Distances";
    RunOriginTargetCommand(m, {"3", "7", "", "", "2"});
    RunAtomRunCommand(m, "Choose", "1", "5");
    EXPECT_EQ(shown(), (std::vector<std::string>{"The structure has no atoms.", "The structure has no atoms."}));
    EXPECT_EQ(m.ListCount, 0);
}

// While the cell angles cannot form a cell, the commands that measure say
// so once and change nothing; choosing by a run of codes needs no cell.
TEST_F(RunCommandsTest, MeasuringCommandsRefuseACellThatCannotForm) {
    const std::string noCell = "The cell angles \xCE\xB1, \xCE\xB2 and \xCE\xB3 do not form a cell.";
    for (const char* command : {"Distances", "Angles", "Choose", "Remove", "Grow"}) {
        SetUp();
        messages.shown.clear();
        test::SetUpCell(m, 10, 10, 10, 120, 120, 120);
        m.CommandMode = command;
        EXPECT_FALSE(RunOriginTargetCommand(m, {"1", "24", "1", "24", "2"}).done) << command;
        EXPECT_EQ(shown(), std::vector<std::string>{noCell}) << command;
        EXPECT_EQ(report.rows, std::vector<std::string>{"earlier"}) << command;
        EXPECT_EQ(m.SearchRange(2), 1) << command;
    }
    SetUp();
    messages.shown.clear();
    test::SetUpCell(m, 10, 10, 10, 120, 120, 120);
    EXPECT_FALSE(RunAtomRunCommand(m, "Plane", "1", "24").done);
    EXPECT_EQ(shown(), std::vector<std::string>{noCell});
    EXPECT_EQ(report.rows, std::vector<std::string>{"earlier"});
    messages.shown.clear();
    m.ListCount = 0;
    EXPECT_TRUE(RunAtomRunCommand(m, "Choose", "1", "24").done);
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(m.ListCount, 24);
}

// A number written with a decimal comma is refused with the hint to write a
// point, in every field of both dialogs; other refusals get no hint.
TEST_F(RunCommandsTest, DecimalCommasGetTheHint) {
    const struct {
        const char* texts[5];
        bool hint;
    } cases[] = {
        {{"1", "2", "1", "24", "2,0"}, true},   {{"1", "2", "1", "24", "-0,5"}, true},
        {{"1", "2", "1", "24", "2,0 A"}, false}, {{"1", "2", "1", "24", "abc"}, false},
        {{"1,5", "2", "1", "24", "2"}, true},    {{"1", "2", "1", "2,4e1", "2"}, true},
        {{"1", "2 4", "1", "24", "2"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.texts[0]) + " " + c.texts[3] + " [" + c.texts[4] + "]");
        SetUp();
        messages.shown.clear();
        m.CommandMode = "Distances";
        EXPECT_FALSE(RunOriginTargetCommand(m, {c.texts[0], c.texts[1], c.texts[2], c.texts[3], c.texts[4]}).done);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].explanation, c.hint ? DecimalCommaHint : "");
    }
    for (const char* first : {"1,5", "1 5"}) {
        SetUp();
        messages.shown.clear();
        EXPECT_FALSE(RunAtomRunCommand(m, "Choose", first, "").done);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].explanation, first[1] == ',' ? DecimalCommaHint : "");
    }
}

// One atom in P1 with a 2 Å edge, grown at 2.1 Å from its listed image: the
// nine places that codes name along a, listed after the search, and once
// the word that the chain goes on beyond them.
TEST_F(RunCommandsTest, GrowAlongAShortEdgeSaysWhereTheCodesEnd) {
    test::SetUpCell(m, 2, 20, 20, 90, 90, 90);
    m.SymCount = 1;
    m.AtomCount = 1;
    m.AtomXYZ(1, 1) = 0.0f;
    m.ListCount = 1;
    m.ListADC(1) = 155501;
    for (int j = 1; j <= 3; ++j) m.ListXYZ(j, 1) = 0.0f;
    m.CommandMode = "Grow";
    const RunDialogResult result = RunOriginTargetCommand(m, {"1", "1", "1", "1", "2.1"});
    EXPECT_TRUE(result.done);
    EXPECT_EQ(m.ListCount, 9);
    EXPECT_EQ(report.rows, (std::vector<std::string>{
                               "Selected atoms:",
                               "  155501,   165501,   145501,   175501,   135501,   185501,   125501,   195501, ",
                               "  115501"}));
    EXPECT_EQ(shown(), std::vector<std::string>{FarPlacesLeftOutMessage});
}
