#include <gtest/gtest.h>

#include <vector>

#include "core/AtomRuns.h"
#include "core/Cell.h"
#include "core/SelectedList.h"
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
        m.CellParams(1) = 10;
        m.CellParams(2) = 10;
        m.CellParams(3) = 10;
        ComputeCellMetric(m);
        // Operation 1: x, y, z; operation 2: -x, -y, z.
        m.SymCount = 2;
        for (int i = 1; i <= 3; ++i) m.SymRot(i, i, 1) = 1;
        m.SymRot(1, 1, 2) = -1;
        m.SymRot(2, 2, 2) = -1;
        m.SymRot(3, 3, 2) = 1;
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
    std::vector<std::int64_t> codes() const {
        std::vector<std::int64_t> c;
        for (std::int64_t i = 1; i <= m.ListCount; ++i) c.push_back(m.ListADC(i));
        return c;
    }
};

TEST_F(AtomRuns, ChooseAddsInRunOrderOncePerPosition) {
    run(155501, 355502, "Choose");
    // Atom 1 lies on the two-fold axis: 155502 is the place of 155501.
    EXPECT_EQ(codes(), (std::vector<std::int64_t>{155501, 255501, 355501, 255502, 355502}));
    EXPECT_FLOAT_EQ(m.ListXYZ(1, 4), -0.1f);
    run(155501, 155501, "choose unit cell");  // any other command adds
    EXPECT_EQ(m.ListCount, 5);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(report.rows.empty());
}

TEST_F(AtomRuns, RemoveTakesOutListedPositionsWhateverTheirCode) {
    run(1, 3, "Choose");
    run(155502, 255502, "REMOVE");  // 155502 is atom 1's place; 255502 is not listed
    EXPECT_EQ(codes(), (std::vector<std::int64_t>{255501, 355501}));
    run(256503, 155501, "Remove");  // an empty run
    EXPECT_EQ(m.ListCount, 2);
}

TEST_F(AtomRuns, CodesWithoutAnAtomArePassedOver) {
    run(155501, 555501, "Choose");  // atoms 4 and 5 do not exist
    EXPECT_EQ(codes(), (std::vector<std::int64_t>{155501, 255501, 355501}));
    run(-2, 1, "Choose");  // atom numbers 0 and below name no atom
    EXPECT_EQ(m.ListCount, 3);
    run(-2, 1, "Remove");
    EXPECT_EQ(codes(), (std::vector<std::int64_t>{255501, 355501}));
    // A typed last code with an enormous atom number ends at once.
    run(155501, 900000000055501, "Choose");
    EXPECT_EQ(codes(), (std::vector<std::int64_t>{255501, 355501, 155501}));
}

TEST_F(AtomRuns, PlaneRowsGiveTheDistanceFromTheDrawingPlane) {
    m.ViewOrigin(1) = 0.1f;
    m.ViewOrigin(2) = 0.2f;
    m.ViewOrigin(3) = 0.3f;
    run(155501, 255501, "plane");
    ASSERT_EQ(report.rows.size(), 2u);
    // DrawMatrix column 3 is 10 Å along c: atom 1 is 0.05 cell below the origin.
    EXPECT_EQ(report.rows[0], "    C1 (  155501)  0.0000,  0.0000,  0.2500 is  0.5000 Å (100 pm) from drawing plane");
    EXPECT_EQ(report.rows[1], "    C2 (  255501)  0.1000,  0.2000,  0.3000 is  0.0000 Å (100 pm) from drawing plane");
    EXPECT_EQ(m.ListCount, 0);

    report.rows.clear();
    m.AtomXYZ(3, 3) = 0.5f;
    run(355501, 355501, "Plane");
    EXPECT_EQ(report.rows.at(0), "    C3 (  355501)  0.3000,  0.4000,  0.5000 is -2.0000 Å (100 pm) from drawing plane");
}

TEST_F(AtomRuns, AtomOnThePlaneNeverShowsMinusZero) {
    // Products that are all -0 sum to -0.
    for (int i = 1; i <= 3; ++i) m.DrawMatrix(i, 3) = -1.0f;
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

    // Still full: a Plane run writes its rows, then the message again.
    run(255501, 255501, "Plane");
    EXPECT_EQ(report.rows.size(), 1u);
    EXPECT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(m.ListCount, MaxListAtoms);
}

}  // namespace
}  // namespace ovalyx
