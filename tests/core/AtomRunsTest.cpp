#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/AtomRuns.h"
#include "core/Cell.h"
#include "core/SelectedList.h"
#include "support/CoreFixtures.h"
#include "support/Recorders.h"

namespace ovalyx {
namespace {

class AtomRuns : public ::testing::Test {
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
        const float xyz[4][3] = {{}, {0, 0, 0.25f}, {0.1f, 0.2f, 0.3f}, {0.3f, 0.4f, -0.2f}};
        for (int n = 1; n <= 3; ++n) {
            m.AtomName(n) = "C" + std::to_string(n);
            for (int j = 1; j <= 3; ++j) m.AtomXYZ(j, n) = xyz[n][j - 1];
        }
    }
    void run(std::int64_t first, std::int64_t last, std::string_view command) {
        m.SearchRange(1) = first;
        m.SearchRange(2) = last;
        ApplyAtomRun(m, command);
    }
};

TEST_F(AtomRuns, ChooseAddsInRunOrderOncePerPosition) {
    run(155501, 355502, "Choose");
    // Atom 1 lies on the two-fold axis: 155502 is the place of 155501.
    EXPECT_EQ(test::ListedCodes(m), (std::vector<std::int64_t>{155501, 255501, 355501, 255502, 355502}));
    EXPECT_FLOAT_EQ(m.ListXYZ(1, 4), -0.1f);
    run(155501, 155501, "choose unit cell");  // any other command adds
    EXPECT_EQ(m.ListCount, 5);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(report.rows.empty());
}

TEST_F(AtomRuns, RemoveTakesOutListedPositionsWhateverTheirCode) {
    run(1, 3, "Choose");
    run(155502, 255502, "REMOVE");  // 155502 is atom 1's place; 255502 is not listed
    EXPECT_EQ(test::ListedCodes(m), (std::vector<std::int64_t>{255501, 355501}));
    run(256503, 155501, "Remove");  // an empty run
    EXPECT_EQ(m.ListCount, 2);
}

TEST_F(AtomRuns, CodesWithoutAnAtomArePassedOver) {
    run(155501, 555501, "Choose");  // atoms 4 and 5 do not exist
    EXPECT_EQ(test::ListedCodes(m), (std::vector<std::int64_t>{155501, 255501, 355501}));
    run(-2, 1, "Choose");  // atom numbers 0 and below name no atom
    EXPECT_EQ(m.ListCount, 3);
    run(-2, 1, "Remove");
    EXPECT_EQ(test::ListedCodes(m), (std::vector<std::int64_t>{255501, 355501}));
    // A typed last code with an enormous atom number ends at once.
    run(155501, 900000000055501, "Choose");
    EXPECT_EQ(test::ListedCodes(m), (std::vector<std::int64_t>{255501, 355501, 155501}));
}

TEST_F(AtomRuns, PlaneRowsGiveTheDistanceFromTheDrawingPlane) {
    m.ViewOrigin(1) = 0.1f;
    m.ViewOrigin(2) = 0.2f;
    m.ViewOrigin(3) = 0.3f;
    run(155501, 255501, "plane");
    ASSERT_EQ(report.rows.size(), 2u);
    // The viewing axis is 10 Å along c: atom 1 is 0.05 cell below the origin.
    EXPECT_EQ(report.rows[0], "    C1 (  155501)  0.0000,  0.0000,  0.2500 is  0.5000 Å (100 pm) from drawing plane");
    EXPECT_EQ(report.rows[1], "    C2 (  255501)  0.1000,  0.2000,  0.3000 is  0.0000 Å (100 pm) from drawing plane");
    EXPECT_EQ(m.ListCount, 0);

    report.rows.clear();
    m.AtomXYZ(3, 3) = 0.5f;
    run(355501, 355501, "Plane");
    EXPECT_EQ(report.rows.at(0), "    C3 (  355501)  0.3000,  0.4000,  0.5000 is -2.0000 Å (100 pm) from drawing plane");
}

// In a monoclinic cell the default viewing axis is the normal of the ab
// plane: a and b lie in the drawing plane and c rises c sin(beta) per cell.
TEST_F(AtomRuns, PlaneDistanceAlongTheViewingAxisOfAnObliqueCell) {
    test::SetUpCell(m, 5.2f, 7.9f, 11.3f, 90, 104.5f, 90);
    const double rise = 11.3 * std::sin(104.5 * 3.141592653589793 / 180.0);
    run(1, 3, "Plane");
    ASSERT_EQ(report.rows.size(), 3u);
    for (int n = 1; n <= 3; ++n) {
        const std::string& row = report.rows[n - 1];
        const std::size_t at = row.find(" is ");
        ASSERT_NE(at, std::string::npos) << row;
        EXPECT_NEAR(std::stod(row.substr(at + 4)), -m.AtomXYZ(3, n) * rise, 2e-4) << row;
    }
}

// The view that a file, Rotate or Vectors set is the one measured from,
// before any drawing has derived its matrices: here a view along a, while
// the last drawing's DrawMatrix still looks along c.
TEST_F(AtomRuns, PlaneMeasuresFromTheOrientationNotTheLastDrawing) {
    m.Orientation.fill(0.0f);
    m.Orientation(2, 1) = 0.1f;  // screen x along b, y along c, viewing axis along a
    m.Orientation(3, 2) = 0.1f;
    m.Orientation(1, 3) = 0.1f;
    m.ViewOrigin(1) = 0.25f;
    run(255501, 255501, "Plane");
    ASSERT_EQ(report.rows.size(), 1u);
    EXPECT_EQ(report.rows[0], "    C2 (  255501)  0.1000,  0.2000,  0.3000 is  1.5000 Å (100 pm) from drawing plane");
    EXPECT_NEAR(m.DrawMatrix(3, 3), 10.0f, 1e-5);  // left to the next drawing
}

TEST_F(AtomRuns, AtomOnThePlaneNeverShowsMinusZero) {
    // Products that are all -0 sum to -0.
    for (int i = 1; i <= 3; ++i) m.Orientation(i, 3) = -0.01f;
    for (int j = 1; j <= 3; ++j) m.ViewOrigin(j) = m.AtomXYZ(j, 2);
    run(255501, 255501, "Plane");
    ASSERT_EQ(report.rows.size(), 1u);
    EXPECT_NE(report.rows[0].find(" is  0.0000 "), std::string::npos) << report.rows[0];
}

TEST_F(AtomRuns, FullListEndsTheRunWithOneMessage) {
    for (int i = 1; i <= MaxListAtoms - 1; ++i) AddOrRemoveListAtom(m, 155501, Vec3{0, 5.0f + 0.01f * i, 0, 0});
    run(1, 3, "Choose");
    EXPECT_EQ(m.ListCount, MaxListAtoms);
    EXPECT_EQ(m.ListADC(MaxListAtoms), 155501);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].message, "Maximum number of atoms in list exceeded.");
    EXPECT_FALSE(messages.shown[0].threeButtons);

    // Still full, but a Plane run adds nothing: no message this time.
    run(255501, 255501, "Plane");
    EXPECT_EQ(report.rows.size(), 1u);
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(m.ListCount, MaxListAtoms);
}

// The message comes once, after the run's rows, and only when the full list
// refused a code of this run: a list that the run merely fills, or that was
// full before a run that adds nothing, gets none.
TEST_F(AtomRuns, FullListMessageOnlyWhenTheRunIsRefused) {
    // Notes how many report rows stood when each message came.
    struct Messages : test::RecordingMessages {
        const test::RecordingReportSink* report = nullptr;
        std::vector<std::size_t> rowsBefore;
        void showMessage(const std::string& message, const std::string& explanation) override {
            rowsBefore.push_back(report->rows.size());
            RecordingMessages::showMessage(message, explanation);
        }
    };
    struct Case {
        const char* command;
        int filled;          // entries listed far from every atom before the run
        bool atomOneListed;  // atom 1 listed after them
        std::int64_t first, last;
        int listedAfter;
        bool message;
    };
    const Case cases[] = {
        {"Choose", MaxListAtoms - 1, false, 1, 1, MaxListAtoms, false},  // the last place taken, nothing refused
        {"Choose", MaxListAtoms - 1, false, 1, 2, MaxListAtoms, true},   // atom 2 finds no room
        {"Choose", MaxListAtoms - 2, false, 1, 1, MaxListAtoms - 1, false},
        {"Choose", MaxListAtoms - 1, true, 1, 1, MaxListAtoms, false},   // full, but atom 1 is listed already
        {"Choose", MaxListAtoms - 1, true, 1, 3, MaxListAtoms, true},
        {"Remove", MaxListAtoms - 1, false, 2, 2, MaxListAtoms - 1, false},
        {"Remove", MaxListAtoms - 1, true, 2, 2, MaxListAtoms, false},   // nothing to remove: still full
        {"Remove", MaxListAtoms - 1, true, 1, 3, MaxListAtoms - 1, false},
        {"Plane", MaxListAtoms - 1, true, 1, 3, MaxListAtoms, false},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(std::string(t.command) + " " + std::to_string(t.filled) + (t.atomOneListed ? " +1 " : " ") +
                     std::to_string(t.last));
        m.ListCount = 0;
        for (int i = 1; i <= t.filled; ++i) AddOrRemoveListAtom(m, 255501, Vec3{0, 5.0f + 0.01f * i, 0, 0});
        if (t.atomOneListed) AddOrRemoveListAtom(m, 155501, Vec3{0, 0, 0, 0.25f});
        report.rows.clear();
        Messages counted;
        counted.report = &report;
        m.Messages = &counted;
        run(t.first, t.last, t.command);
        EXPECT_EQ(m.ListCount, t.listedAfter);
        ASSERT_EQ(counted.shown.size(), t.message ? 1u : 0u);
        if (t.message) {
            EXPECT_EQ(counted.shown[0].message, "Maximum number of atoms in list exceeded.");
            EXPECT_EQ(counted.rowsBefore[0], report.rows.size());  // after the last row
        }
        m.Messages = &messages;
    }
    EXPECT_EQ(report.rows.size(), 3u);  // the last Plane run wrote its three rows
}

// Translations are outer loops of the run, so the run from 155501 to 256503
// meets every atom and operation in the home cell before the cell along +b.
TEST_F(AtomRuns, PlaneRowsFollowTheRunOrder) {
    m.SymCount = 3;
    for (int i = 1; i <= 3; ++i) m.SymRot(i, i, 3) = 1;
    m.SymTrans(1, 3) = 0.5f;  // operation 3: x+1/2, y, z
    run(155501, 256503, "Plane");
    const std::vector<std::string> want = {
        "    C1 (  155501)  0.0000,  0.0000,  0.2500 is -2.5000 Å (100 pm) from drawing plane",
        "    C2 (  255501)  0.1000,  0.2000,  0.3000 is -3.0000 Å (100 pm) from drawing plane",
        "    C1 (  155502)  0.0000,  0.0000,  0.2500 is -2.5000 Å (100 pm) from drawing plane",
        "    C2 (  255502) -0.1000, -0.2000,  0.3000 is -3.0000 Å (100 pm) from drawing plane",
        "    C1 (  155503)  0.5000,  0.0000,  0.2500 is -2.5000 Å (100 pm) from drawing plane",
        "    C2 (  255503)  0.6000,  0.2000,  0.3000 is -3.0000 Å (100 pm) from drawing plane",
        "    C1 (  156501)  0.0000,  1.0000,  0.2500 is -2.5000 Å (100 pm) from drawing plane",
        "    C2 (  256501)  0.1000,  1.2000,  0.3000 is -3.0000 Å (100 pm) from drawing plane",
        "    C1 (  156502)  0.0000,  1.0000,  0.2500 is -2.5000 Å (100 pm) from drawing plane",
        "    C2 (  256502) -0.1000,  0.8000,  0.3000 is -3.0000 Å (100 pm) from drawing plane",
        "    C1 (  156503)  0.5000,  1.0000,  0.2500 is -2.5000 Å (100 pm) from drawing plane",
        "    C2 (  256503)  0.6000,  1.2000,  0.3000 is -3.0000 Å (100 pm) from drawing plane",
    };
    EXPECT_EQ(report.rows, want);
    EXPECT_EQ(m.ListCount, 0);
    EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace ovalyx
