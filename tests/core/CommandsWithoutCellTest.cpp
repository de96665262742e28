// Commands on a structure whose cell angles cannot form a cell, or that has
// no atoms: each says so once and changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ADC.h"
#include "core/AtomRuns.h"
#include "core/NeighborSearch.h"
#include "core/SelectedList.h"
#include "support/CoreFixtures.h"
#include "support/Recorders.h"

namespace ovalyx {
namespace {

const std::string NoCell = "The cell angles \xCE\xB1, \xCE\xB2 and \xCE\xB3 do not form a cell.";

// Four atoms 1.5 Å apart along a in a 10 Å cell with the given angles.
struct Structure {
    Model m;
    test::RecordingReportSink report;
    test::RecordingMessages messages;

    explicit Structure(float alpha, float beta, float gamma) {
        m.resetToStartup();
        m.Report = &report;
        m.Messages = &messages;
        test::SetUpCell(m, 10, 10, 10, alpha, beta, gamma);
        m.SymCount = 1;
        for (int i = 1; i <= 3; ++i) m.SymRot(i, i, 1) = 1;
        m.AtomCount = 4;
        for (int n = 1; n <= 4; ++n) {
            m.AtomName(n) = "C" + std::to_string(n);
            m.AtomXYZ(1, n) = 0.15f * static_cast<float>(n);
            m.AtomXYZ(2, n) = 0.5f;
            m.AtomXYZ(3, n) = 0.5f;
        }
        Vec3 p{};
        ADCToFractional(m, 155501, p);
        AddOrRemoveListAtom(m, 155501, p);
        m.SearchRange(1) = 155501;
        m.SearchRange(2) = 455501;
        m.SearchRange(3) = 1;
        m.SearchRange(4) = 4;
        m.SearchMaxDistance = 2.0f;
    }
    std::vector<std::string> shown() const {
        std::vector<std::string> texts;
        for (const auto& s : messages.shown) texts.push_back(s.message);
        return texts;
    }
};

TEST(CommandsWithoutCell, SearchesAndPlaneDistancesSayOnceThatTheCellCannotFormAndDoNothing) {
    for (const char* command : {"Distances", "Angles", "Choose", "Remove", "Grow"}) {
        Structure s(120, 120, 120);
        s.m.CommandMode = command;
        RunNeighborSearch(s.m);
        EXPECT_EQ(s.shown(), std::vector<std::string>{NoCell}) << command;
        EXPECT_TRUE(s.report.rows.empty()) << command;
        EXPECT_EQ(test::ListedCodes(s.m), std::vector<std::int64_t>{155501}) << command;
    }
    Structure s(120, 120, 120);
    ApplyAtomRun(s.m, "Plane");
    EXPECT_EQ(s.shown(), std::vector<std::string>{NoCell});
    EXPECT_TRUE(s.report.rows.empty());

    // A cell that forms: the same commands measure.
    Structure good(90, 90, 90);
    good.m.CommandMode = "Distances";
    RunNeighborSearch(good.m);
    EXPECT_TRUE(good.shown().empty());
    EXPECT_FALSE(good.report.rows.empty());
}

TEST(CommandsWithoutCell, UnitCellSearchNeedsNoCellAngles) {
    // It selects by fractional coordinates alone.
    Structure s(120, 120, 120);
    s.m.CommandMode = "Choose Unit Cell";
    s.m.SearchRange(1) = s.m.SearchRange(2) = 155501;
    RunNeighborSearch(s.m);
    EXPECT_TRUE(s.shown().empty());
    EXPECT_GT(s.m.ListCount, 1);
}

TEST(CommandsWithoutAtoms, RunsSayThatTheStructureHasNoAtoms) {
    // Quick Start's run on an empty structure is 155501 to 55501: numbers
    // the user never typed.
    Structure s(90, 90, 90);
    s.m.AtomCount = 0;
    s.m.ListCount = 0;
    s.m.SearchRange(1) = 155501;
    s.m.SearchRange(2) = 55501;
    ApplyAtomRun(s.m, "Choose");
    EXPECT_EQ(s.shown(), std::vector<std::string>{StructureHasNoAtomsMessage});
    EXPECT_EQ(s.m.ListCount, 0);
}

}  // namespace
}  // namespace ovalyx
