#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "core/ADC.h"
#include "core/AtomRuns.h"
#include "core/Cell.h"
#include "core/Model.h"
#include "core/NeighborSearch.h"
#include "core/SelectedList.h"
#include "core/Text.h"
#include "support/CoreFixtures.h"
#include "support/Recorders.h"

using namespace ovalyx;

namespace {

// output i = sum over j of rot[i][j] * x_j + trans[i]
struct Operation {
    int rot[3][3];
    double trans[3];
};

const Operation Identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}};

class NeighborSearchTest : public ::testing::Test {
protected:
    std::unique_ptr<Model> owned = std::make_unique<Model>();
    Model& m = *owned;
    test::RecordingReportSink report;
    test::RecordingMessages messages;

    void SetUp() override {
        m.resetToStartup();
        m.Report = &report;
        m.Messages = &messages;
    }

    void AddOperation(const Operation& op) {
        const std::int64_t s = ++m.SymCount;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) m.SymRot(j + 1, i + 1, s) = static_cast<float>(op.rot[i][j]);
            m.SymTrans(i + 1, s) = static_cast<float>(op.trans[i]);
        }
    }
    void AddAtom(const std::string& name, float x, float y, float z) {
        const std::int64_t n = ++m.AtomCount;
        m.AtomName(n) = name;
        m.AtomXYZ(1, n) = x;
        m.AtomXYZ(2, n) = y;
        m.AtomXYZ(3, n) = z;
    }
    void Search(const std::string& mode, std::int64_t first, std::int64_t last, std::int64_t targetFirst,
                std::int64_t targetLast, float maxDistance) {
        m.CommandMode = mode;
        m.SearchRange(1) = first;
        m.SearchRange(2) = last;
        m.SearchRange(3) = targetFirst;
        m.SearchRange(4) = targetLast;
        m.SearchMaxDistance = maxDistance;
        RunNeighborSearch(m);
    }
    void List(std::int64_t code) {
        Vec3 p{};
        ADCToFractional(m, code, p);
        const std::int64_t k = ++m.ListCount;
        m.ListADC(k) = code;
        for (int j = 1; j <= 3; ++j) m.ListXYZ(j, k) = p[j];
    }
};

const std::string Header = "                CODE       x        y        z";
const std::string Unit = " \xC3\x85 (100 pm)";
const std::string Degree = "\xC2\xB0";

// ---- Distances and Angles report rows ---------------------------------------

TEST_F(NeighborSearchTest, DistancesRowsOfOneOrigin) {
    test::SetUpCell(m, 10, 10, 10, 90, 90, 90);
    AddOperation(Identity);
    AddAtom("O1", 0.5f, 0.5f, 0.5f);
    AddAtom("C2", 0.595f, 0.5f, 0.5f);   // 0.95 Å
    AddAtom("C3", 0.5f, 0.35f, 0.5f);    // 1.5 Å
    AddAtom("C4", 0.5f, 0.5f, 0.75f);    // 2.5 Å: beyond the limit
    Search("distances", 1, 1, 1, 4, 2.0f);

    const std::vector<std::string> expected = {
        Header,
        "Distance from (  155501)  0.5000,  0.5000,  0.5000 to 1 thru  4",
        "    O1     C2 (  255501)  0.5950,  0.5000,  0.5000 is  .9500" + Unit,
        "    O1     C3 (  355501)  0.5000,  0.3500,  0.5000 is  1.5000" + Unit,
        "",
    };
    EXPECT_EQ(report.rows, expected);
    EXPECT_EQ(m.ListCount, 0);
}

TEST_F(NeighborSearchTest, DistancesOfSeveralOriginsAndOfNone) {
    test::SetUpCell(m, 10, 10, 10, 90, 90, 90);
    AddOperation(Identity);
    AddAtom("N1", 0.1f, 0.1f, 0.1f);
    AddAtom("N2", 0.1f, 0.2f, 0.1f);     // 1 Å from N1
    AddAtom("Cl3", 0.6f, 0.6f, 0.6f);    // alone
    // An origin run over atoms 2 and 3 of the translation c - 1.
    Search("Distances", 255401, 355401, 1, 3, 1.5f);

    const std::vector<std::string> expected = {
        Header,
        "Distance from (  255401)  0.1000,  0.2000, -0.9000 to 1 thru  3",
        "    N2     N1 (  155401)  0.1000,  0.1000, -0.9000 is  1.0000" + Unit,
        "",
        Header,
        "Distance from (  355401)  0.6000,  0.6000, -0.4000 to 1 thru  3",
        "",
    };
    EXPECT_EQ(report.rows, expected);
}

TEST_F(NeighborSearchTest, AnglesRowsInSortedOrder) {
    test::SetUpCell(m, 10, 10, 10, 90, 90, 90);
    AddOperation(Identity);
    AddAtom("O1", 0.5f, 0.5f, 0.5f);
    AddAtom("C2", 0.65f, 0.5f, 0.5f);   // 1.5 Å along +a
    AddAtom("C3", 0.5f, 0.62f, 0.5f);   // 1.2 Å along +b
    AddAtom("C4", 0.4f, 0.5f, 0.5f);    // 1.0 Å along -a
    Search("ANGLES", 1, 1, 1, 4, 2.0f);

    const std::vector<std::string> expected = {
        Header,
        "Distance from (  155501)  0.5000,  0.5000,  0.5000 to 1 thru  4",
        "    O1     C4 (  455501)  0.4000,  0.5000,  0.5000 is  1.0000" + Unit,
        "    O1     C3 (  355501)  0.5000,  0.6200,  0.5000 is  1.2000" + Unit,
        "    O1     C2 (  255501)  0.6500,  0.5000,  0.5000 is  1.5000" + Unit,
        "",
        "Angle around      O1 (  155501)",
        "    A      B      C    CODE A    CODE B    CODE C",
        "    C4     O1     C3 (  455501) (  155501) (  355501) is  90.00" + Degree,
        "    C4     O1     C2 (  455501) (  155501) (  255501) is 180.00" + Degree,
        "    C3     O1     C2 (  355501) (  155501) (  255501) is  90.00" + Degree,
        "",
    };
    EXPECT_EQ(report.rows, expected);
}

TEST_F(NeighborSearchTest, AnglesWithFewerThanTwoNeighboursHasNoAngleBlock) {
    test::SetUpCell(m, 10, 10, 10, 90, 90, 90);
    AddOperation(Identity);
    AddAtom("O1", 0.5f, 0.5f, 0.5f);
    AddAtom("H2", 0.59f, 0.5f, 0.5f);
    AddAtom("H3", 0.9f, 0.9f, 0.9f);
    Search("Angles", 1, 3, 1, 3, 1.0f);

    const std::vector<std::string> expected = {
        Header,
        "Distance from (  155501)  0.5000,  0.5000,  0.5000 to 1 thru  3",
        "    O1     H2 (  255501)  0.5900,  0.5000,  0.5000 is  .9000" + Unit,
        "",
        Header,
        "Distance from (  255501)  0.5900,  0.5000,  0.5000 to 1 thru  3",
        "    H2     O1 (  155501)  0.5000,  0.5000,  0.5000 is  .9000" + Unit,
        "",
        Header,
        "Distance from (  355501)  0.9000,  0.9000,  0.9000 to 1 thru  3",
        "",
    };
    EXPECT_EQ(report.rows, expected);
}

// Neighbours exactly opposite each other across an inversion centre: for
// these ligands the cosine rounds to just below -1, and the rows must still
// read 180.00.
TEST_F(NeighborSearchTest, OppositeNeighboursGiveStraightAngles) {
    test::SetUpCell(m, 7.31f, 9.17f, 11.53f, 81.3f, 104.7f, 96.2f);
    AddOperation(Identity);
    AddOperation({{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {0, 0, 0}});
    AddAtom("M1", 0.0f, 0.0f, 0.0f);
    AddAtom("L2", -0.033f, 0.199f, 0.088f);
    AddAtom("L3", 0.068f, -0.041f, 0.175f);
    AddAtom("L4", -0.075f, 0.074f, 0.01f);
    Search("Angles", 1, 1, 1, 4, 2.5f);

    std::vector<std::string> straight;
    for (const std::string& row : report.rows)
        if (row.find("is 180.00" + Degree) != std::string::npos) straight.push_back(row.substr(0, 20));
    const std::vector<std::string> expected = {"    L4     M1     L4", "    L3     M1     L3",
                                               "    L2     M1     L2"};
    EXPECT_EQ(straight, expected);
}

// Neighbours in line with the origin, across it or on one side: the angle is
// exactly 180 or 0 degrees, however the cell's metric rounds. A cosine one
// float step inside -1 would read 179.98.
TEST_F(NeighborSearchTest, InLineNeighboursGiveExactStraightAndZeroAngles) {
    const std::string Right = " 90.00" + Degree, Straight = "180.00" + Degree, Zero = "   .00" + Degree;
    struct Case {
        const char* name;
        float a, b, c, alpha, beta, gamma;
        float x, y, z;
        bool twice;   // a second neighbour at twice the distance on the same side
        float reach;
        std::vector<std::string> angles;  // sorted
    } cases[] = {
        // The four images (+-0.5, 0, +-0.5) of one atom: a square around the origin.
        {"cubic, along a-c", 5.43096f, 5.43096f, 5.43096f, 90, 90, 90, 0.5f, 0.0f, -0.5f, false, 3.9f,
         {Right, Right, Right, Right, Straight, Straight}},
        {"cubic, along a-b", 5.43096f, 5.43096f, 5.43096f, 90, 90, 90, 0.5f, -0.5f, 0.0f, false, 3.9f,
         {Right, Right, Right, Right, Straight, Straight}},
        {"cubic, along b-c", 5.43096f, 5.43096f, 5.43096f, 90, 90, 90, 0.0f, 0.5f, -0.5f, false, 3.9f,
         {Right, Right, Right, Right, Straight, Straight}},
        {"triclinic", 7.31f, 9.17f, 11.53f, 81.3f, 104.7f, 96.2f, -0.033f, 0.199f, 0.088f, false, 2.5f, {Straight}},
        // Two atoms on one side and their two images across the origin.
        {"cubic, one side", 5.43096f, 5.43096f, 5.43096f, 90, 90, 90, 0.125f, 0.0f, -0.125f, true, 2.5f,
         {Zero, Zero, Straight, Straight, Straight, Straight}},
        {"monoclinic, one side", 7.63f, 17.209f, 7.371f, 90, 115.52f, 90, 0.0831f, -0.0412f, 0.1173f, true, 2.5f,
         {Zero, Zero, Straight, Straight, Straight, Straight}},
        // Lengths whose square root, squared again, rounds below the squared
        // length: the cosine lands one step beyond +-1 before it is clamped.
        {"cubic, along a, beyond -1", 5.43096f, 5.43096f, 5.43096f, 90, 90, 90, 0.1005f, 0.0f, 0.0f, true, 1.5f,
         {Zero, Zero, Straight, Straight, Straight, Straight}},
        {"triclinic, along a, beyond -1", 7.31f, 9.17f, 11.53f, 81.3f, 104.7f, 96.2f, 0.1004f, 0.0f, 0.0f, true, 1.8f,
         {Zero, Zero, Straight, Straight, Straight, Straight}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        report.rows.clear();
        m.SymCount = 0;
        m.AtomCount = 0;
        test::SetUpCell(m, c.a, c.b, c.c, c.alpha, c.beta, c.gamma);
        AddOperation(Identity);
        AddOperation({{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {0, 0, 0}});
        AddAtom("M1", 0.0f, 0.0f, 0.0f);
        AddAtom("L2", c.x, c.y, c.z);
        if (c.twice) AddAtom("L3", 2.0f * c.x, 2.0f * c.y, 2.0f * c.z);
        Search("Angles", 1, 1, 2, m.AtomCount, c.reach);

        std::vector<std::string> angles;
        for (const std::string& row : report.rows)
            if (row.find(Degree) != std::string::npos) angles.push_back(row.substr(row.size() - 8));
        std::sort(angles.begin(), angles.end());
        EXPECT_EQ(angles, c.angles);
    }
}

// ---- Neighbour table: sort order and de-duplication --------------------------

// The report order is exactly that of the exchange sort over the discovery
// order (atom order here): met as 3, 2, 2, 1 Å the two equal distances come
// out reversed, where a stable sort would keep them; met as 2, 2 alone they
// are never exchanged with each other.
TEST_F(NeighborSearchTest, ExchangeSortOrderOfEqualDistances) {
    struct Neighbour {
        const char* name;
        float x, y, z;
    };
    struct Case {
        std::vector<Neighbour> met;
        std::vector<std::string> order;  // names in report order
    };
    const Case cases[] = {
        {{{"A2", 0.8f, 0.5f, 0.5f},    // 3 Å
          {"B3", 0.5f, 0.7f, 0.5f},    // 2 Å
          {"C4", 0.5f, 0.5f, 0.7f},    // 2 Å
          {"D5", 0.4f, 0.5f, 0.5f}},   // 1 Å
         {"D5", "C4", "B3", "A2"}},
        {{{"B2", 0.5f, 0.7f, 0.5f}, {"C3", 0.5f, 0.5f, 0.7f}}, {"B2", "C3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.met.front().name);
        m.resetToStartup();
        report.rows.clear();
        test::SetUpCell(m, 10, 10, 10, 90, 90, 90);
        AddOperation(Identity);
        AddAtom("O1", 0.5f, 0.5f, 0.5f);
        for (const Neighbour& n : c.met) AddAtom(n.name, n.x, n.y, n.z);
        Search("Distances", 1, 1, 1, m.AtomCount, 3.5f);

        ASSERT_EQ(report.rows.size(), c.order.size() + 3);
        for (std::size_t i = 0; i < c.order.size(); ++i)
            EXPECT_EQ(report.rows[i + 2].substr(7, 6), RightJustify(c.order[i], 6)) << i;
    }
}

// An atom on a two-fold axis is reached through both operations at one place:
// one row, under the code met first.
TEST_F(NeighborSearchTest, OnePlaceReachedTwiceIsListedOnce) {
    test::SetUpCell(m, 10, 10, 10, 90, 90, 90);
    AddOperation(Identity);
    AddOperation({{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, {0, 0, 0}});  // two-fold along b
    AddAtom("O1", 0.1f, 0.3f, 0.0f);
    AddAtom("S2", 0.0f, 0.2f, 0.0f);    // on the axis
    Search("Distances", 1, 1, 1, 2, 1.6f);

    const std::vector<std::string> expected = {
        Header,
        "Distance from (  155501)  0.1000,  0.3000,  0.0000 to 1 thru  2",
        "    O1     S2 (  255501)  0.0000,  0.2000,  0.0000 is  1.4142" + Unit,
        "",
    };
    EXPECT_EQ(report.rows, expected);
}

// Coordinates printed to four decimals put an atom on a three-fold axis a
// few ten-thousandths off it: its images then lie 0.0004 Å apart. Within the
// list's box they are one place, so the rows and the chosen atoms are those
// of the exact positions: no atom is its own neighbour, no bond is listed
// once per image.
TEST_F(NeighborSearchTest, PlacesPrintedToFourDecimalsAreThePlacesOfTheExactPositions) {
    const std::vector<Operation> trigonal = {
        Identity,
        {{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}, {0, 0, 0}},
        {{{-1, 1, 0}, {-1, 0, 0}, {0, 0, 1}}, {0, 0, 0}},
        {{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {0, 0, 0}},
        {{{0, 1, 0}, {-1, 1, 0}, {0, 0, -1}}, {0, 0, 0}},
        {{{1, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {0, 0, 0}},
    };
    struct Outcome {
        std::vector<std::string> rows;
        std::vector<std::int64_t> chosen;
        std::vector<std::int64_t> grown;
    };
    const auto run = [&](float third, float twoThirds) {
        m.resetToStartup();
        test::SetUpCell(m, 5.82f, 5.82f, 7.13f, 90, 90, 120);
        for (const Operation& op : trigonal) AddOperation(op);
        // A chain along the axis; its inverse lies on the next axis, 3.36 Å away.
        AddAtom("Fe1", third, twoThirds, 0.1547f);
        AddAtom("O2", third, twoThirds, 0.4103f);
        AddAtom("O3", third, twoThirds, 0.9f);
        Outcome out;
        report.rows.clear();
        Search("Angles", 1, 3, 1, 3, 2.4f);
        out.rows = report.rows;
        m.ListCount = 0;
        Search("Choose", 1, 2, 1, 3, 2.4f);
        out.chosen = test::ListedCodes(m);
        m.ListCount = 0;
        List(155501);
        Search("Grow", 1, 3, 1, 3, 2.4f);
        out.grown = test::ListedCodes(m);
        return out;
    };
    const Outcome exact = run(1.0f / 3.0f, 2.0f / 3.0f);
    const Outcome printed = run(0.3333f, 0.6667f);
    EXPECT_EQ(printed.rows, exact.rows);
    EXPECT_EQ(printed.chosen, exact.chosen);
    EXPECT_EQ(printed.grown, exact.grown);

    const std::vector<std::string> firstOrigin = {
        Header,
        "Distance from (  155501)  0.3333,  0.6667,  0.1547 to 1 thru  3",
        "   Fe1     O3 (  355401)  0.3333,  0.6667, -0.1000 is  1.8160" + Unit,
        "   Fe1     O2 (  255501)  0.3333,  0.6667,  0.4103 is  1.8224" + Unit,
        "",
        "Angle around     Fe1 (  155501)",
        "    A      B      C    CODE A    CODE B    CODE C",
        "    O3    Fe1     O2 (  355401) (  155501) (  255501) is 180.00" + Degree,
        "",
    };
    ASSERT_GE(exact.rows.size(), firstOrigin.size());
    EXPECT_EQ(std::vector<std::string>(exact.rows.begin(), exact.rows.begin() + 9), firstOrigin);
    EXPECT_EQ(exact.chosen, (std::vector<std::int64_t>{255501, 355401, 155501}));
}

// More distinct neighbours than the table holds: the nearest are kept, at any
// maximum distance, and one message for the whole command says so.
TEST_F(NeighborSearchTest, DistancesListTheNearestHundred) {
    test::SetUpCell(m, 5.31f, 6.17f, 7.53f, 81.3f, 104.7f, 96.2f);
    AddOperation(Identity);
    AddOperation({{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {0, 0, 0}});
    AddAtom("Cu1", 0.113f, 0.271f, 0.359f);
    AddAtom("O2", 0.291f, 0.087f, 0.402f);
    AddAtom("N3", 0.702f, 0.644f, 0.118f);

    // Every distinct place (the origin's own excluded) from each origin, in double.
    const auto allDistances = [&](std::int64_t origin) {
        Vec3 o{};
        ADCToFractional(m, origin, o);
        std::vector<double> d;
        for (std::int64_t s = 1; s <= 2; ++s)
            for (int ta = 1; ta <= 9; ++ta)
                for (int tb = 1; tb <= 9; ++tb)
                    for (int tc = 1; tc <= 9; ++tc)
                        for (std::int64_t n = 1; n <= 3; ++n) {
                            Vec3 p{}, v{};
                            ADCToFractional(m, MakeADC(n, ta, tb, tc, s), p);
                            if (SamePlace(p, o)) continue;
                            Subtract3(p, o, v);
                            d.push_back(std::sqrt(static_cast<double>(MetricDot(m, v, v))));
                        }
        std::sort(d.begin(), d.end());
        return d;
    };

    for (const float maxDistance : {12.0f, 30.0f, 1e30f}) {
        SCOPED_TRACE(maxDistance);
        report.rows.clear();
        messages.shown.clear();
        Search("Distances", 1, 3, 1, 3, maxDistance);
        std::size_t row = 0;
        for (std::int64_t origin = 1; origin <= 3; ++origin) {
            const std::vector<double> want = allDistances(origin);
            ASSERT_GT(want.size(), static_cast<std::size_t>(MaxNeighbors));
            ASSERT_LT(want[MaxNeighbors], 12.0) << "more than a hundred within the smallest limit";
            ASSERT_EQ(report.rows[row + 1].substr(0, 15), "Distance from (");
            row += 2;
            std::vector<double> got;
            for (; !report.rows[row].empty(); ++row)
                got.push_back(std::stod(report.rows[row].substr(report.rows[row].find(" is ") + 4)));
            ++row;
            ASSERT_EQ(got.size(), static_cast<std::size_t>(MaxNeighbors));
            for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 6e-5) << i;
        }
        EXPECT_EQ(row, report.rows.size());
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].message, "Neighbour lists were cut to the 100 nearest atoms.");
    }

    // Within the table's capacity: no message.
    messages.shown.clear();
    Search("Angles", 1, 3, 1, 3, 6.0f);
    EXPECT_TRUE(messages.shown.empty());
}

// Exactly a hundred places within the maximum distance and more beyond it:
// the table holds them all, so nothing was cut and no message says so. One
// more place within reach is a cut.
TEST_F(NeighborSearchTest, AHundredWithinReachIsNoCut) {
    test::SetUpCell(m, 30, 30, 30, 90, 90, 90);
    AddOperation(Identity);
    AddAtom("O1", 0, 0, 0);
    // 1 Å grid points around the origin: 92 within 2.83 Å, 30 at 3 Å.
    for (int i = -3; i <= 3; ++i)
        for (int j = -3; j <= 3; ++j)
            for (int k = -3; k <= 3; ++k) {
                const int d2 = i * i + j * j + k * k;
                if (d2 == 0 || d2 > 9) continue;
                AddAtom("C", i / 30.0f, j / 30.0f, k / 30.0f);
            }
    // Eight more at 2.92 Å: a hundred within 2.95 Å.
    for (const float s : {-1.0f, 1.0f})
        for (const float t : {-1.0f, 1.0f}) {
            AddAtom("N", s * 2.5f / 30.0f, t * 1.5f / 30.0f, 0);
            AddAtom("N", s * 1.5f / 30.0f, t * 2.5f / 30.0f, 0);
        }
    const struct {
        float maxDistance;
        std::size_t rows;
        bool cut;
    } cases[] = {{2.95f, 100, false}, {3.05f, 100, true}, {2.9f, 92, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxDistance);
        report.rows.clear();
        messages.shown.clear();
        Search("Distances", 1, 1, 1, m.AtomCount, c.maxDistance);
        ASSERT_EQ(report.rows.size(), c.rows + 3);
        if (c.cut) {
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].message, "Neighbour lists were cut to the 100 nearest atoms.");
        } else {
            EXPECT_TRUE(messages.shown.empty());
        }
    }
}

// Origins a few hundredths of an Ångstrom apart are different places, each
// with its own distances, even where the neighbour-list tolerance or a
// rounding to three decimals would take them for one: only origins at
// exactly one place share a neighbour list. Along a 40 Å axis 0.00085 is
// 0.034 Å.
TEST_F(NeighborSearchTest, OriginsAHairApartHaveTheirOwnNeighbours) {
    test::SetUpCell(m, 40, 10, 10, 90, 90, 90);
    AddOperation(Identity);
    AddAtom("O1", 0.10010f, 0.5f, 0.5f);
    AddAtom("O2", 0.10095f, 0.5f, 0.5f);
    AddAtom("O3", 0.10060f, 0.5f, 0.5f);
    AddAtom("O4", 0.10145f, 0.5f, 0.5f);
    AddAtom("O5", 0.10145f, 0.5f, 0.5f);  // exactly at O4
    AddAtom("C6", 0.15000f, 0.5f, 0.5f);
    Search("Distances", 1, 5, 6, 6, 2.5f);
    std::vector<std::string> distances;
    for (const std::string& row : report.rows)
        if (row.find(" is ") != std::string::npos) distances.push_back(row.substr(row.find(" is ") + 4, 7));
    EXPECT_EQ(distances, (std::vector<std::string>{" 1.9960", " 1.9620", " 1.9760", " 1.9420", " 1.9420"}));
}

// A maximum distance far beyond the structure: 400 atoms with eight
// operations have some two million images within four cells of each origin.
// The outcome is what the whole walk gives (the first images met fill the
// list, the hundred nearest neighbours fill each table), and the search
// stops there instead of taking minutes over images that change nothing.
TEST_F(NeighborSearchTest, DistanceBeyondTheStructureGivesWhatTheWholeWalkGives) {
    test::SetUpCell(m, 36, 40, 40, 90, 90, 90);
    AddOperation(Identity);
    for (const Operation& op : {Operation{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}, {0.5, 0, 0.5}},
                                Operation{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, {0, 0.5, 0.5}},
                                Operation{{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {0.5, 0.5, 0}},
                                Operation{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {0, 0, 0}},
                                Operation{{{1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, {0.5, 0, 0.5}},
                                Operation{{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}, {0, 0.5, 0.5}},
                                Operation{{{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0.5, 0.5, 0}}})
        AddOperation(op);
    for (int n = 1; n <= MaxAtoms; ++n)
        AddAtom("C" + std::to_string(n), static_cast<float>((n * 37) % 400) / 400.0f,
                static_cast<float>((n * 91) % 400) / 400.0f, static_cast<float>((n * 53) % 400) / 400.0f);
    const std::int64_t lastOrigin = MakeADC(MaxAtoms, 5, 5, 5, 1);

    // The first thousand distinct places met from atom 1: operations in
    // order, translations from +4 down, atoms in order.
    std::vector<std::int64_t> expected;
    std::vector<Vec3> places;
    Vec3 origin{};
    ADCToFractional(m, 1, origin);
    for (std::int64_t s = 1; s <= 8 && expected.size() < MaxListAtoms; ++s)
        for (int ta = 9; ta >= 1 && expected.size() < MaxListAtoms; --ta)
            for (int tb = 9; tb >= 1 && expected.size() < MaxListAtoms; --tb)
                for (int tc = 9; tc >= 1 && expected.size() < MaxListAtoms; --tc)
                    for (std::int64_t n = 1; n <= MaxAtoms && expected.size() < MaxListAtoms; ++n) {
                        const std::int64_t code = MakeADC(n, ta, tb, tc, s);
                        Vec3 p{};
                        ADCToFractional(m, code, p);
                        if (p == origin) continue;
                        const bool listed = std::any_of(places.begin(), places.end(), [&](const Vec3& q) {
                            return std::fabs(p[1] - q[1]) <= 0.001f && std::fabs(p[2] - q[2]) <= 0.001f &&
                                   std::fabs(p[3] - q[3]) <= 0.001f;
                        });
                        if (listed) continue;
                        places.push_back(p);
                        expected.push_back(code);
                    }
    Search("Choose", 1, lastOrigin, 1, MaxAtoms, 1e30f);
    EXPECT_EQ(test::ListedCodes(m), expected);

    Search("Remove", 1, lastOrigin, 1, MaxAtoms, 1e30f);
    EXPECT_EQ(m.ListCount, 0);

    Search("Distances", 1, lastOrigin, 1, MaxAtoms, 1e30f);
    // Per origin: the frame rows, a full table of neighbours, the empty row.
    EXPECT_EQ(report.rows.size(), static_cast<std::size_t>(MaxAtoms * (3 + MaxNeighbors)));
}

// ---- Limits -------------------------------------------------------------------

TEST_F(NeighborSearchTest, DistanceLimitsAreStrict) {
    test::SetUpCell(m, 10, 10, 10, 90, 90, 90);
    AddOperation(Identity);
    AddAtom("O1", 0.5f, 0.5f, 0.5f);
    AddAtom("C2", 0.5f, 0.5f, 0.75f);  // 2.5 Å
    AddAtom("C3", 0.5f, 0.5f, 0.5f);   // same place as the origin
    Search("Choose", 1, 1, 1, 3, 2.5f);
    EXPECT_EQ(test::ListedCodes(m), std::vector<std::int64_t>{});
    Search("Choose", 1, 1, 1, 3, 2.5001f);
    EXPECT_EQ(test::ListedCodes(m), std::vector<std::int64_t>{255501});
}

// A place at exactly the maximum distance is missed by every path that
// decides "within": the walk of the adding commands, the listed images that
// Remove visits, and both the image grid and the plain walk (an origin far
// out) of Distances and Angles. 0.25 of a 10 Å edge is 2.5 Å exactly in
// floats; C3 at 2.4 Å shows that each path does find what lies inside.
TEST_F(NeighborSearchTest, APlaceAtExactlyTheMaximumDistanceIsMissedOnEveryPath) {
    struct Case {
        const char* path;
        const char* mode;
        float x;                             // of every atom: far out takes the plain walk
        std::vector<std::int64_t> listed;    // before the search
        std::vector<std::int64_t> expected;  // listed after it (the adding and removing commands)
    };
    const Case cases[] = {
        {"choose", "Choose", 0.5f, {}, {355501}},
        {"grow", "Grow", 0.5f, {155501}, {155501, 355501}},
        {"remove through the listed images", "Remove", 0.5f, {255501, 355501}, {255501}},
        {"distances from the image grid", "Distances", 0.5f, {}, {}},
        {"distances from the plain walk", "Distances", 300.5f, {}, {}},
        {"angles from the plain walk", "Angles", 300.5f, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        m.resetToStartup();
        report.rows.clear();
        test::SetUpCell(m, 10, 10, 10, 90, 90, 90);
        AddOperation(Identity);
        AddAtom("O1", c.x, 0.5f, 0.5f);
        AddAtom("C2", c.x, 0.5f, 0.75f);  // 2.5 Å: at the limit
        AddAtom("C3", c.x, 0.74f, 0.5f);  // 2.4 Å
        for (const std::int64_t code : c.listed) List(code);
        Search(c.mode, 155501, 155501, 1, 3, 2.5f);
        EXPECT_EQ(test::ListedCodes(m), c.expected);
        const std::string mode = c.mode;
        if (mode != "Distances" && mode != "Angles") continue;
        std::vector<std::string> neighbours;
        for (const std::string& row : report.rows)
            if (row.rfind("    O1 ", 0) == 0) neighbours.push_back(row.substr(0, 24));
        EXPECT_EQ(neighbours, std::vector<std::string>{"    O1     C3 (  355501)"});
    }
}

// The reach along axis k is the largest fractional extent of the sphere, met
// in the direction of the reciprocal axis k. A target placed just inside the
// sphere in that direction, one cell along k away from where it is stored,
// is found only when the search tries that translation: the translation
// range follows the reach exactly, in a triclinic cell too.
TEST_F(NeighborSearchTest, TranslationsReachTheWholeSphere) {
    test::SetUpCell(m, 5.63f, 7.21f, 6.48f, 68.4f, 76.1f, 117.2f);
    AddOperation(Identity);
    AddAtom("O1", 0.31f, 0.62f, 0.47f);
    AddAtom("H2", 0.0f, 0.0f, 0.0f);
    const float maxDistance = 2.6f;
    for (int k = 1; k <= 3; ++k) {
        for (const int side : {1, -1}) {
            SCOPED_TRACE(std::to_string(k) + " " + std::to_string(side));
            // w: along reciprocal axis k, 0.999 of the limit long.
            const double length = std::sqrt(static_cast<double>(m.ReciprocalMetric(k, k)));
            int shift[4] = {0, 0, 0, 0};
            shift[k] = side;
            for (int j = 1; j <= 3; ++j) {
                const double w = side * 0.999 * maxDistance * m.ReciprocalMetric(j, k) / length;
                m.AtomXYZ(j, 2) = static_cast<float>(m.AtomXYZ(j, 1) + w - shift[j]);
            }
            m.ListCount = 0;
            Search("Choose", 1, 1, 2, 2, maxDistance);
            EXPECT_EQ(test::ListedCodes(m),
                      std::vector<std::int64_t>{MakeADC(2, 5 + shift[1], 5 + shift[2], 5 + shift[3], 1)});
        }
    }
}

// However far the limit reaches, translations stop at four cells, and the
// command says that it left places out.
TEST_F(NeighborSearchTest, NothingBeyondFourCells) {
    test::SetUpCell(m, 2, 2, 2, 90, 90, 90);
    AddOperation(Identity);
    AddAtom("Ne1", 0.0f, 0.0f, 0.0f);
    Search("Choose", 1, 1, 1, 1, 100.0f);
    const std::vector<std::int64_t> codes = test::ListedCodes(m);
    ASSERT_EQ(codes.size(), 9u * 9u * 9u - 1u);
    EXPECT_EQ(codes.front(), MakeADC(1, 9, 9, 9, 1));
    EXPECT_EQ(codes.back(), MakeADC(1, 1, 1, 1, 1));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].message, FarPlacesLeftOutMessage);
}

// ---- Places beyond four cells -------------------------------------------------

// A chain along a short edge: Grow lists the nine places that codes can
// name and says once that the chain goes on beyond them; a reach that
// links no images, or a cell long enough, gives no word.
TEST_F(NeighborSearchTest, GrowSaysWhenTheChainGoesOnBeyondFourCells) {
    const struct {
        float a, maxDistance;
        std::size_t places;
        bool far;
    } cases[] = {{2.0f, 2.1f, 9, true}, {2.0f, 1.9f, 1, false}, {3.0f, 2.1f, 1, false}, {2.0f, 4.1f, 9, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.maxDistance));
        m.resetToStartup();
        messages.shown.clear();
        test::SetUpCell(m, c.a, 20, 20, 90, 90, 90);
        AddOperation(Identity);
        AddAtom("Cd1", 0.0f, 0.0f, 0.0f);
        List(155501);
        Search("Grow", 1, 1, 1, 1, c.maxDistance);
        EXPECT_EQ(m.ListCount, static_cast<std::int64_t>(c.places));
        std::vector<std::string> shown;
        for (const auto& message : messages.shown) shown.push_back(message.message);
        EXPECT_EQ(shown, c.far ? std::vector<std::string>{FarPlacesLeftOutMessage} : std::vector<std::string>{});
    }

    // Every image listed already, the inner ones first: the list can change
    // no more once the command has met them all, but the origins on the
    // faces still reach past them.
    m.resetToStartup();
    messages.shown.clear();
    test::SetUpCell(m, 2, 2, 2, 90, 90, 90);
    AddOperation(Identity);
    AddAtom("Cd1", 0.0f, 0.0f, 0.0f);
    for (int shell = 0; shell <= 4; ++shell)
        for (int a = -shell; a <= shell; ++a)
            for (int b = -shell; b <= shell; ++b)
                for (int c = -shell; c <= shell; ++c)
                    if (std::max({std::abs(a), std::abs(b), std::abs(c)}) == shell)
                        List(MakeADC(1, 5 + a, 5 + b, 5 + c, 1));
    ASSERT_EQ(m.ListCount, 729);
    const std::vector<std::int64_t> before = test::ListedCodes(m);
    Search("Grow", 1, 1, 1, 1, 2.1f);
    EXPECT_EQ(test::ListedCodes(m), before);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].message, FarPlacesLeftOutMessage);
}

// An atom stored five cells out: its contact with an atom of the home cell
// lies at a translation of five cells from either side, which no code can
// name. Distances, Angles and Choose say so once; stored four cells out the
// contact is listed and nothing is said.
TEST_F(NeighborSearchTest, AContactFiveCellsOutIsNamedAsLeftOut) {
    for (const float x : {5.24f, 4.24f}) {
        const bool far = x > 5.0f;
        for (const char* mode : {"Distances", "Angles", "Choose"}) {
            SCOPED_TRACE(std::string(mode) + " " + std::to_string(x));
            m.resetToStartup();
            report.rows.clear();
            messages.shown.clear();
            test::SetUpCell(m, 10, 10, 10, 90, 90, 90);
            AddOperation(Identity);
            AddAtom("C1", x, 0.5f, 0.5f);
            AddAtom("O2", 0.1f, 0.5f, 0.5f);
            Search(mode, 1, 2, 1, 2, 2.0f);
            std::vector<std::string> shown;
            for (const auto& message : messages.shown) shown.push_back(message.message);
            EXPECT_EQ(shown, far ? std::vector<std::string>{FarPlacesLeftOutMessage} : std::vector<std::string>{});
            if (std::string(mode) == "Choose") {
                EXPECT_EQ(m.ListCount, far ? 0 : 2);
                continue;
            }
            std::vector<std::string> contacts;
            for (const std::string& row : report.rows)
                if (row.find(" is ") != std::string::npos) contacts.push_back(row);
            if (far) {
                EXPECT_TRUE(contacts.empty());
            } else {
                EXPECT_EQ(contacts, (std::vector<std::string>{
                                        "    C1     O2 (  295501)  4.1000,  0.5000,  0.5000 is  1.4000" + Unit,
                                        "    O2     C1 (  115501)  0.2400,  0.5000,  0.5000 is  1.4000" + Unit}));
            }
        }
    }
}

// A place beyond four cells that a code names through another operation is
// no place left out: an atom on a centre of inversion at x = 4.5 is at
// 0.5 both as x - 4 and as -x + 5. Nor is a place beyond the hundred
// nearest of a cut list, which would not have been reported anyway.
TEST_F(NeighborSearchTest, OnlyPlacesThatWouldHaveBeenListedCount) {
    test::SetUpCell(m, 10, 10, 10, 90, 90, 90);
    AddOperation(Identity);
    AddOperation({{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {0, 0, 0}});
    AddAtom("O1", 0.5f, 0.12f, 0.0f);
    AddAtom("Fe2", 4.5f, 0.0f, 0.0f);
    for (const char* mode : {"Distances", "Choose"}) {
        SCOPED_TRACE(mode);
        report.rows.clear();
        messages.shown.clear();
        m.ListCount = 0;
        Search(mode, 1, 1, 2, 2, 1.5f);
        EXPECT_TRUE(messages.shown.empty());
        if (std::string(mode) == "Choose") EXPECT_EQ(test::ListedCodes(m), std::vector<std::int64_t>{215501});
    }

    // More than a hundred neighbours within 3 Å, and an image five cells
    // out at 3.5 Å: beyond the nearest hundred, so nothing was left out by
    // the codes; at 1.2 Å it would have been among them.
    for (const float y : {0.35f, 0.12f}) {
        SCOPED_TRACE(y);
        m.resetToStartup();
        report.rows.clear();
        messages.shown.clear();
        test::SetUpCell(m, 30, 30, 30, 90, 90, 90);
        AddOperation(Identity);
        AddAtom("O1", 0.5f, 0.5f, 0.5f);
        for (int i = -3; i <= 3; ++i)
            for (int j = -3; j <= 3; ++j)
                for (int k = -3; k <= 3; ++k)
                    if (i * i + j * j + k * k != 0 && i * i + j * j + k * k <= 9)
                        AddAtom("C", 0.5f + i / 30.0f, 0.5f + j / 30.0f, 0.5f + k / 30.0f);
        AddAtom("Fe", 5.5f, 0.5f + y / 3.0f, 0.5f);
        Search("Distances", 1, 1, 1, m.AtomCount, 5.0f);
        std::vector<std::string> shown;
        for (const auto& message : messages.shown) shown.push_back(message.message);
        std::vector<std::string> expected = {"Neighbour lists were cut to the 100 nearest atoms."};
        if (y < 0.2f) expected.push_back(FarPlacesLeftOutMessage);
        EXPECT_EQ(shown, expected);
    }
}

TEST_F(NeighborSearchTest, EmptyTargetRunWritesOnlyTheFrameRows) {
    test::SetUpCell(m, 10, 10, 10, 90, 90, 90);
    AddOperation(Identity);
    AddAtom("O1", 0.5f, 0.5f, 0.5f);
    AddAtom("O2", 0.55f, 0.5f, 0.5f);
    Search("Distances", 1, 1, 2, 1, 5.0f);
    const std::vector<std::string> expected = {
        Header, "Distance from (  155501)  0.5000,  0.5000,  0.5000 to 2 thru  1", ""};
    EXPECT_EQ(report.rows, expected);
}

// A cell that cannot be (no cell set up, impossible angles), or a maximum
// distance that is not a finite number above 0, does nothing and ends.
TEST_F(NeighborSearchTest, UnusableCellDoesNothing) {
    struct Case {
        const char* what;
        float a, alpha, beta, gamma, maxDistance;
        bool setUp;
    };
    const Case cases[] = {
        {"no cell set up", 0, 0, 0, 0, 2.0f, false},
        {"three angles of 130", 10, 130, 130, 130, 2.0f, true},
        {"angles that close no cell", 10, 170, 20, 20, 2.0f, true},
        {"infinite distance", 10, 90, 90, 90, std::numeric_limits<float>::infinity(), true},
        {"distance not a number", 10, 90, 90, 90, std::numeric_limits<float>::quiet_NaN(), true},
        {"zero distance", 10, 90, 90, 90, 0.0f, true},
        {"negative distance", 10, 90, 90, 90, -2.0f, true},
        {"huge negative distance", 10, 90, 90, 90, -1e29f, true},
        {"minus infinity", 10, 90, 90, 90, -std::numeric_limits<float>::infinity(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m.resetToStartup();
        report.rows.clear();
        if (c.setUp) test::SetUpCell(m, c.a, c.a, c.a, c.alpha, c.beta, c.gamma);
        AddOperation(Identity);
        AddAtom("O1", 0.5f, 0.5f, 0.5f);
        AddAtom("O2", 0.55f, 0.5f, 0.5f);
        for (const char* mode : {"Distances", "Angles", "Choose", "Grow"}) {
            List(155501);
            Search(mode, 1, 2, 1, 2, c.maxDistance);
            EXPECT_TRUE(report.rows.empty()) << mode;
            EXPECT_EQ(test::ListedCodes(m), std::vector<std::int64_t>{155501}) << mode;
            // A cell that cannot form refuses before the run is touched.
            if (std::string(mode) == "Grow" && (!c.setUp || CellAnglesFormACell(c.alpha, c.beta, c.gamma))) {
                EXPECT_EQ(m.SearchRange(2), 255501);  // still in full codes
            }
            m.ListCount = 0;
        }
    }
}

TEST_F(NeighborSearchTest, AtomNumbersOutsideTheAtomTableAreSkipped) {
    test::SetUpCell(m, 10, 10, 10, 90, 90, 90);
    AddOperation(Identity);
    AddAtom("O1", 0.5f, 0.5f, 0.5f);
    AddAtom("O2", 0.55f, 0.5f, 0.5f);
    struct Case {
        std::int64_t first, last, targetFirst, targetLast;
        std::vector<std::int64_t> origins;  // reported, in order
    };
    const Case cases[] = {
        {-3, 2, 1, 2, {155501, 255501}},
        {0, 40055501, -7, 900, {155501, 255501}},
        {355501, 4000000000, 1, 2, {}},
        {1, 2, 3, 400, {155501, 255501}},  // no target atom exists
    };
    for (const Case& c : cases) {
        report.rows.clear();
        Search("Distances", c.first, c.last, c.targetFirst, c.targetLast, 1.0f);
        std::vector<std::int64_t> origins;
        for (const std::string& row : report.rows)
            if (row.rfind("Distance from (", 0) == 0) origins.push_back(std::stoll(row.substr(15, 8)));
        EXPECT_EQ(origins, c.origins) << c.first << " " << c.last;
    }
}

// A code holds the operation in two digits: operation 100 cannot be named,
// and its images would come out as codes of another place.
TEST_F(NeighborSearchTest, OperationWithoutACodeIsNotSearched) {
    test::SetUpCell(m, 10, 10, 10, 90, 90, 90);
    for (int s = 1; s <= 99; ++s) AddOperation(Identity);
    AddOperation({{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0.5}});
    ASSERT_EQ(m.SymCount, MaxSymOps);
    AddAtom("O1", 0.0f, 0.0f, 0.0f);
    Search("Choose", 1, 1, 1, 1, 5.5f);
    EXPECT_EQ(m.ListCount, 0);
}

// An output of +-(x - y) is bounded by the box of x - y; a z term in the
// same output shifts the images and must widen the translations searched.
TEST_F(NeighborSearchTest, OutputOfXMinusYWithAZTerm) {
    struct Case {
        Operation op;
        std::int64_t found;
    };
    const Case cases[] = {
        {{{{1, -1, 1}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}}, 145502},    // image at x = 0.9, taken one cell down
        {{{{-1, 1, -1}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}}, 165502},   // image at x = -0.9, one cell up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.found);
        m.resetToStartup();
        test::SetUpCell(m, 10, 10, 10, 90, 90, 90);
        AddOperation(Identity);
        AddOperation(c.op);
        AddAtom("S1", 0.0f, 0.0f, 0.9f);
        Search("Choose", 1, 1, 1, 1, 1.5f);  // the image lies 1 Å from the atom along a
        EXPECT_EQ(test::ListedCodes(m), std::vector<std::int64_t>{c.found});
    }
}

// Bare numbers too large to write in full form must not overflow.
TEST_F(NeighborSearchTest, GrowOverTheWidestRun) {
    test::SetUpCell(m, 10, 10, 10, 90, 90, 90);
    AddOperation(Identity);
    AddAtom("O1", 0.5f, 0.5f, 0.5f);
    AddAtom("O2", 0.6f, 0.5f, 0.5f);
    List(155501);
    Search("Grow", std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), 1, 2,
           1.5f);
    EXPECT_EQ(test::ListedCodes(m), (std::vector<std::int64_t>{155501, 255501}));
    EXPECT_EQ(m.SearchRange(1), std::numeric_limits<std::int64_t>::min());
}

// ---- Choose, Remove and Grow by distance -----------------------------------------

TEST_F(NeighborSearchTest, ChooseAndRemoveByDistance) {
    test::SetUpCell(m, 10, 10, 10, 90, 90, 90);
    AddOperation(Identity);
    AddOperation({{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {0, 0, 0}});
    AddAtom("C1", 0.05f, 0.1f, 0.2f);
    AddAtom("O2", 0.15f, 0.1f, 0.2f);   // 1 Å from C1
    AddAtom("N3", 0.5f, 0.5f, 0.5f);    // far away

    List(355501);
    List(255501);  // already listed: not added twice
    Search("Choose", 1, 1, 1, 3, 1.5f);
    EXPECT_EQ(test::ListedCodes(m), (std::vector<std::int64_t>{355501, 255501}));

    m.ListCount = 0;
    Search("Choose", 1, 2, 1, 3, 1.5f);
    EXPECT_EQ(test::ListedCodes(m), (std::vector<std::int64_t>{255501, 155501}));

    List(355501);
    Search("Remove", 2, 2, 1, 3, 1.5f);  // removes C1, which O2 finds
    EXPECT_EQ(test::ListedCodes(m), (std::vector<std::int64_t>{255501, 355501}));
}

// Choose finds images under every operation and translation, not only the
// home cell; the order is operation, then translations counting down.
TEST_F(NeighborSearchTest, ChooseOrderOfImages) {
    test::SetUpCell(m, 10, 10, 10, 90, 90, 90);
    AddOperation(Identity);
    AddOperation({{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}, {0, 0, 0.5}});  // 2_1 along c
    AddAtom("Si1", 0.02f, 0.02f, 0.5f);
    AddAtom("O2", 0.98f, 0.02f, 0.5f);  // 0.4 Å across the a face from Si1
    Search("Choose", 1, 1, 1, 2, 1.0f);
    // O2 one cell down a; the screw images lie half a cell away along c.
    EXPECT_EQ(test::ListedCodes(m), (std::vector<std::int64_t>{245501}));

    m.ListCount = 0;
    Search("Choose", 1, 1, 1, 2, 10.01f);
    const std::vector<std::int64_t> codes = test::ListedCodes(m);
    ASSERT_GE(codes.size(), 4u);
    // Operation 1 comes first, and within it the highest translation along a.
    EXPECT_EQ(ADCSymmetryNumber(codes.front()), 1);
    EXPECT_EQ(ADCSymmetryNumber(codes.back()), 2);
    for (std::size_t i = 1; i < codes.size(); ++i) {
        const auto key = [](std::int64_t c) {
            return std::make_tuple(ADCSymmetryNumber(c), -ADCTranslationA(c), -ADCTranslationB(c),
                                   -ADCTranslationC(c), ADCAtomNumber(c));
        };
        EXPECT_LT(key(codes[i - 1]), key(codes[i])) << codes[i - 1] << " " << codes[i];
    }
}

TEST_F(NeighborSearchTest, GrowSelectsTheWholeMolecule) {
    test::SetUpCell(m, 10, 10, 10, 90, 90, 90);
    AddOperation(Identity);
    // A chain of four atoms crossing the a face, and a stray atom.
    AddAtom("C1", 0.85f, 0.5f, 0.5f);
    AddAtom("C2", 0.97f, 0.5f, 0.5f);
    AddAtom("C3", 0.09f, 0.5f, 0.5f);
    AddAtom("C4", 0.21f, 0.5f, 0.5f);
    AddAtom("Cl5", 0.5f, 0.5f, 0.9f);
    Search("Grow", 1, 5, 1, 5, 1.3f);  // nothing listed: nothing to grow from
    EXPECT_EQ(m.ListCount, 0);
    List(155501);
    Search("grow", 1, 5, 1, 5, 1.3f);
    EXPECT_EQ(test::ListedCodes(m), (std::vector<std::int64_t>{155501, 255501, 365501, 465501}));
    EXPECT_EQ(m.SearchRange(1), 155501);
    EXPECT_EQ(m.SearchRange(2), 555501);
}

// Grow takes the ends of its run as atoms, typed as bare numbers or as full
// codes: every listed image of the atoms between serves as an origin (atom
// 5 under operation 2 and atom 1 one cell down a too). The run is kept in
// full codes, bare numbers as the home-cell code, and gives the same when
// used again. Atoms outside the run grow nothing.
TEST_F(NeighborSearchTest, GrowOriginsAreListedImagesOfTheRunsAtoms) {
    test::SetUpCell(m, 10, 10, 10, 90, 90, 90);
    AddOperation(Identity);
    AddOperation(Identity);
    const float places[5][3] = {
        {0.1f, 0.1f, 0.1f}, {0.1f, 0.5f, 0.1f}, {0.5f, 0.1f, 0.1f}, {0.5f, 0.5f, 0.1f}, {0.1f, 0.1f, 0.5f}};
    for (int i = 0; i < 5; ++i) AddAtom("X", places[i][0], places[i][1], places[i][2]);
    for (int i = 0; i < 5; ++i) AddAtom("H", places[i][0] + 0.1f, places[i][1], places[i][2]);  // 1 Å partners
    const std::vector<std::int64_t> listed = {555502, 145501, 255601, 465501};
    const std::vector<std::int64_t> all = {1055501, 645501, 755601, 965501};
    const struct {
        std::int64_t first, last;
        std::vector<std::int64_t> partners;  // atoms 6 to 10 lie outside the run and grow no further
        std::int64_t storedFirst, storedLast;
    } cases[] = {{1, 5, all, 155501, 555501},
                 {155501, 555501, all, 155501, 555501},  // the rewritten run, used again
                 {100001, 599999, all, 100001, 599999},
                 {166602, 544401, all, 166602, 544401},
                 {255501, 455501, {755601, 965501}, 255501, 455501},
                 {2, 4, {755601, 965501}, 255501, 455501}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.last));
        m.ListCount = 0;
        for (const std::int64_t code : listed) List(code);
        Search("Grow", c.first, c.last, 1, 10, 1.5f);
        std::vector<std::int64_t> want = listed;
        want.insert(want.end(), c.partners.begin(), c.partners.end());
        EXPECT_EQ(test::ListedCodes(m), want);
        EXPECT_EQ(m.SearchRange(1), c.storedFirst);
        EXPECT_EQ(m.SearchRange(2), c.storedLast);
    }
}

// A run of full codes that spans every translation lets the selection
// propagate through the lattice: a network larger than the list stops with
// the list full, a chain grows along its axis as far as translations go, and
// so does a run of bare atom numbers.
TEST_F(NeighborSearchTest, GrowThroughTheLattice) {
    test::SetUpCell(m, 3, 3, 3, 90, 90, 90);
    AddOperation(Identity);
    AddAtom("W1", 0.0f, 0.0f, 0.0f);
    AddAtom("W2", 0.5f, 0.5f, 0.5f);
    List(155501);
    Search("Grow", 111101, 299999, 1, 2, 2.7f);  // body-centred: 2 x 729 places linked
    EXPECT_EQ(m.ListCount, MaxListAtoms);
    EXPECT_EQ(m.SearchRange(1), 111101);  // full codes stay as given
    EXPECT_EQ(m.SearchRange(2), 299999);

    m.AtomXYZ(2, 2) = 0.0f;
    m.AtomXYZ(3, 2) = 0.0f;  // W2 halfway along a: a chain of 1.5 Å links
    m.ListCount = 0;
    List(155501);
    Search("Grow", 111101, 299999, 1, 2, 1.6f);
    EXPECT_EQ(m.ListCount, 18);  // nine cells of two atoms

    // Bare atom numbers stand for every image of the atoms: the same chain.
    m.ListCount = 0;
    List(155501);
    Search("Grow", 1, 2, 1, 2, 1.6f);
    EXPECT_EQ(m.ListCount, 18);
    EXPECT_EQ(m.SearchRange(1), 155501);
    EXPECT_EQ(m.SearchRange(2), 255501);

    // Full codes of the home cell stand for their atoms too: 145501, below
    // 155501, grows on.
    m.ListCount = 0;
    List(155501);
    Search("Grow", 155501, 255501, 1, 2, 1.6f);
    EXPECT_EQ(m.ListCount, 18);
}

// One atom in a general position of a P1 cell: every one of the 729 images
// is a place of its own, so an adding command may stop early only once the
// last of them is listed. Grow at any distance that links the images lists
// all 729, and so does Choose from the origin at a distance that reaches
// them all.
TEST_F(NeighborSearchTest, AddingCommandsStopOnlyOnceEveryImageIsListed) {
    test::SetUpCell(m, 5.0f, 5.5f, 6.0f, 90, 100, 90);
    AddOperation(Identity);
    AddAtom("P1", 0.1f, 0.2f, 0.3f);
    std::vector<std::int64_t> every;
    for (std::int64_t a = 1; a <= 9; ++a)
        for (std::int64_t b = 1; b <= 9; ++b)
            for (std::int64_t c = 1; c <= 9; ++c) every.push_back(MakeADC(1, a, b, c, 1));
    const struct {
        const char* mode;
        std::int64_t first, last;
        float maxDistance;
    } cases[] = {{"Grow", 111101, 199999, 8.0f},
                 {"Grow", 111101, 199999, 12.0f},
                 {"Grow", 111101, 199999, 20.0f},
                 {"Choose", 155501, 155501, 100.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.maxDistance));
        m.ListCount = 0;
        List(155501);
        Search(c.mode, c.first, c.last, 1, 1, c.maxDistance);
        std::vector<std::int64_t> listed = test::ListedCodes(m);
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, every);
    }
}

// ---- Unit cell -------------------------------------------------------------------

TEST_F(NeighborSearchTest, ChooseUnitCellTakesCornersInOrder) {
    test::SetUpCell(m, 6, 7, 8, 90, 90, 90);
    AddOperation(Identity);
    AddAtom("Na1", 0.0f, 0.0f, 0.0f);       // on a corner: eight times
    AddAtom("Cl2", 0.5f, 0.5f, 1.0001f);    // above the top face: its image below at 0.0001
    AddAtom("Origin", 0.5f, 0.5f, 0.5f);    // the temporary centre
    const std::int64_t centre = MakeADC(3, 5, 5, 5, 1);
    Search("Choose Unit Cell", centre, centre, 1, 2, 0.0f);

    const std::vector<std::int64_t> expected = {166601, 166501, 165601, 165501, 156601, 156501, 155601, 155501,
                                                255401};
    EXPECT_EQ(test::ListedCodes(m), expected);
    EXPECT_TRUE(report.rows.empty());

    Search("remove unit cell", centre, centre, 1, 2, 0.0f);
    EXPECT_EQ(m.ListCount, 0);
}

// As the unit-cell dialog uses it: a temporary atom at the centre is the
// origin, every real atom the target; kept as the corner atom, its eight
// corner images follow in run order (c outermost, then b, a).
TEST_F(NeighborSearchTest, UnitCellThenItsCorners) {
    test::SetUpCell(m, 6, 7, 8, 90, 90, 90);
    AddOperation(Identity);
    AddOperation({{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {0, 0, 0}});
    AddAtom("Na1", 0.25f, 0.25f, 0.25f);
    AddAtom("", 0.5f, 0.5f, 0.5f);
    const std::int64_t centre = MakeADC(2, 5, 5, 5, 1);
    Search("Choose Unit Cell", centre, centre, 1, 1, 0.0f);
    for (int j = 1; j <= 3; ++j) m.AtomXYZ(j, 2) -= 0.5f;
    m.SearchRange(2) = MakeADC(2, 6, 6, 6, 1);
    ApplyAtomRun(m, m.CommandMode);

    const std::vector<std::int64_t> expected = {155501, 166602, 255501, 265501, 256501, 266501,
                                                255601, 265601, 256601, 266601};
    EXPECT_EQ(test::ListedCodes(m), expected);
}

TEST_F(NeighborSearchTest, OtherModesCollectButChangeNothing) {
    test::SetUpCell(m, 10, 10, 10, 90, 90, 90);
    AddOperation(Identity);
    AddAtom("O1", 0.5f, 0.5f, 0.5f);
    AddAtom("O2", 0.55f, 0.5f, 0.5f);
    for (const char* mode : {"Graph", "", "Choose unitcell"}) {
        Search(mode, 1, 2, 1, 2, 2.0f);
        EXPECT_TRUE(report.rows.empty()) << mode;
        EXPECT_EQ(m.ListCount, 0) << mode;
    }
}

// A full list says so on the command whose additions it refused, once, and
// on no other.
TEST_F(NeighborSearchTest, RefusedAdditionsAreAnnouncedOnce) {
    test::SetUpCell(m, 10, 10, 10, 90, 90, 90);
    AddOperation(Identity);
    AddAtom("O1", 0.5f, 0.5f, 0.5f);
    AddAtom("O2", 0.6f, 0.5f, 0.5f);  // 1 Å from O1
    AddAtom("O3", 0.5f, 0.6f, 0.5f);  // 1 Å from O1
    AddAtom("Cx", 0.5f, 0.5f, 0.5f);  // a unit-cell centre
    struct Case {
        const char* mode;
        int filled;                 // entries far from every atom
        std::vector<std::int64_t> listed;  // then these
        std::int64_t first, last;
        int listedAfter;
        bool message;
    };
    const Case cases[] = {
        {"Choose", MaxListAtoms - 2, {}, 1, 1, MaxListAtoms, false},        // fills the list exactly
        {"Choose", MaxListAtoms - 1, {}, 1, 3, MaxListAtoms, true},         // three origins, one message
        {"Choose", MaxListAtoms - 2, {255501, 355501}, 1, 1, MaxListAtoms, false},  // all found are listed
        {"Grow", MaxListAtoms - 1, {155501}, 1, 3, MaxListAtoms, true},
        {"Remove", MaxListAtoms - 2, {255501, 355501}, 3, 3, MaxListAtoms - 1, false},
        {"Distances", MaxListAtoms, {}, 1, 3, MaxListAtoms, false},
        {"Choose Unit Cell", MaxListAtoms - 2, {}, 455501, 455501, MaxListAtoms, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.filled));
        m.ListCount = 0;
        for (int i = 1; i <= c.filled; ++i) AddOrRemoveListAtom(m, 155401, Vec3{0, 5.0f + 0.01f * i, 0, 0});
        for (const std::int64_t code : c.listed) List(code);
        messages.shown.clear();
        Search(c.mode, c.first, c.last, 1, 3, 1.5f);
        EXPECT_EQ(m.ListCount, c.listedAfter);
        ASSERT_EQ(messages.shown.size(), c.message ? 1u : 0u);
        if (c.message) EXPECT_EQ(messages.shown[0].message, "Maximum number of atoms in list exceeded.");
    }
}

// ---- List commands against a plain walk --------------------------------------------

// What Choose, Remove or Grow by distance leaves in the list, walked plainly:
// each origin in turn (for Grow every listed code within the run, ones
// listed on the way included), every operation, every translation from +4
// down to -4, every target atom, each image within reach handed to the
// list's own routine.
void PlainListSearch(Model& r, const std::string& mode, std::int64_t first, std::int64_t last,
                     std::int64_t targetLast, float maxDistance) {
    const auto around = [&](std::int64_t origin) {
        Vec3 o{};
        ADCToFractional(r, origin, o);
        for (std::int64_t s = 1; s <= r.SymCount; ++s)
            for (int ta = 4; ta >= -4; --ta)
                for (int tb = 4; tb >= -4; --tb)
                    for (int tc = 4; tc >= -4; --tc)
                        for (std::int64_t n = 1; n <= targetLast; ++n) {
                            const float shift[4] = {0, static_cast<float>(ta), static_cast<float>(tb),
                                                    static_cast<float>(tc)};
                            Vec3 v{};
                            for (int k = 1; k <= 3; ++k)
                                v[k] = r.SymRot(1, k, s) * r.AtomXYZ(1, n) + r.SymRot(2, k, s) * r.AtomXYZ(2, n) +
                                       r.SymRot(3, k, s) * r.AtomXYZ(3, n) + r.SymTrans(k, s) + shift[k] - o[k];
                            const float d = static_cast<float>(std::sqrt(static_cast<double>(MetricDot(r, v, v))));
                            if (!(d > 0.0001f && d < maxDistance)) continue;
                            const std::int64_t code = MakeADC(n, 5 + ta, 5 + tb, 5 + tc, s);
                            Vec3 p{};
                            ADCToFractional(r, code, p);
                            if (SamePlace(p, o)) continue;
                            AddOrRemoveListAtom(r, mode == "Remove" ? -code : code, p);
                        }
    };
    if (mode == "Grow") {
        for (std::int64_t k = 1; k <= r.ListCount; ++k)
            if (first <= r.ListADC(k) && r.ListADC(k) <= last) around(r.ListADC(k));
    } else {
        ExpandADCRun(first, last, around);
    }
}

// A small structure of many images at few places, where the search cannot
// stop at a full list: the same entries in the same order as the plain walk,
// for growing, choosing from a wide origin run and removing at any distance.
TEST_F(NeighborSearchTest, ListCommandsGiveWhatThePlainWalkGives) {
    struct Step {
        const char* mode;
        std::int64_t first, last, targetLast;
        float maxDistance;
        bool full;  // additions refused: one message
        bool far = false;  // places within reach beyond four cells left out: one message
    };
    struct Case {
        const char* name;
        std::int64_t operations;  // 1: x, y, z; 2: and -x, -y, -z
        std::vector<std::int64_t> listedBefore;
        std::vector<Step> steps;
        std::vector<std::pair<std::int64_t, Vec3>> placedBefore = {};  // codes listed at given places
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // (The plain walk looks through the whole list for every image: growing
    // at any distance uses one operation to keep it short.)
    const Case cases[] = {
        {"grow a lattice", 2, {155501}, {{"Grow", 111101, 199999, 1, 6.0f, false, true}}},
        {"grow at any distance", 1, {155501}, {{"Grow", 111101, 199999, 1, 50.0f, false, true}}},
        {"grow a network past the list", 2, {155501}, {{"Grow", 111101, 299999, 2, 5.0f, true}}},
        {"choose from a wide run", 2, {}, {{"Choose", 155501, 166602, 1, 1e8f, false, true}}},
        {"choose, then remove all but an atom out of the targets", 2,
         {255501},
         {{"Choose", 155501, 155501, 1, 1e8f, false, true}, {"Remove", 155501, 166602, 1, 1e30f, false}}},
        {"remove near an origin only", 2, {}, {{"Choose", 155501, 155501, 2, 30.0f, true},
                                                {"Remove", 255501, 255501, 1, 7.0f, false}}},
        {"fill the list, then remove around many origins", 2, {},
         {{"Choose", 155501, 155501, 2, 1e8f, true}, {"Remove", 144401, 166602, 2, 9.0f, false}}},
        // Both entries lie within the box of the image at 0, 0, 0 but not
        // within each other's: the first image there takes the first one.
        {"remove entries that share images", 2, {}, {{"Remove", 255501, 255501, 1, 7.0f, false}},
         {{355501, Vec3{0, 0.0009f, 0, 1}}, {455501, Vec3{0, -0.0009f, 0, 1}}, {255501, Vec3{0, 0.0009f, 0, 0}},
          {555501, Vec3{0, 5000.5f, 1, 1}}}},
        // Cs1 one cell along a and Cs3 both reach the first entry; the
        // image met first takes it, and only Cs3 reaches the second.
        {"remove entries in the order of the images", 1, {}, {{"Remove", 255501, 255501, 3, 7.0f, false}},
         {{355501, Vec3{0, 0.9992f, 0, 0}}, {455501, Vec3{0, 0.9978f, 0, 0}}, {755501, Vec3{0, 3, 3, 3}}}},
        {"remove with a listed place that is no number", 1, {}, {{"Remove", 255501, 255501, 1, 7.0f, false}},
         {{355501, Vec3{0, 1, 0, 0}}, {455501, Vec3{0, nan, 0, 0}}, {655501, Vec3{0, 0, 1, 0}},
          {755501, Vec3{0, 3, 3, 3}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto setUp = [&](Model& r) {
            r.resetToStartup();
            test::SetUpCell(r, 5.6f, 5.6f, 5.6f, 90, 90, 90);
            r.SymCount = c.operations;
            for (int i = 1; i <= 3; ++i) {
                r.SymRot(i, i, 1) = 1.0f;
                r.SymRot(i, i, 2) = -1.0f;
            }
            for (const auto& [name, x] : {std::pair{"Cs1", 0.0f}, std::pair{"Cl2", 0.5f}}) {
                const std::int64_t n = ++r.AtomCount;
                r.AtomName(n) = name;
                for (int j = 1; j <= 3; ++j) r.AtomXYZ(j, n) = x;
            }
            // Just short of a cell from Cs1 along a: near its neighbour's
            // images, for cases that target it.
            const std::int64_t n = ++r.AtomCount;
            r.AtomName(n) = "Cs3";
            r.AtomXYZ(1, n) = 0.9985f;
            for (const std::int64_t code : c.listedBefore) {
                Vec3 p{};
                ADCToFractional(r, code, p);
                AddOrRemoveListAtom(r, code, p);
            }
            for (const auto& [code, p] : c.placedBefore) AddOrRemoveListAtom(r, code, p);
        };
        setUp(m);
        Model plain;
        setUp(plain);
        messages.shown.clear();
        std::size_t messagesWanted = 0;
        for (const Step& step : c.steps) {
            Search(step.mode, step.first, step.last, 1, step.targetLast, step.maxDistance);
            PlainListSearch(plain, step.mode, step.first, step.last, step.targetLast, step.maxDistance);
            ASSERT_EQ(test::ListedCodes(m), test::ListedCodes(plain)) << step.mode;
            for (std::int64_t i = 1; i <= m.ListCount; ++i)
                for (int j = 1; j <= 3; ++j)
                    ASSERT_TRUE(m.ListXYZ(j, i) == plain.ListXYZ(j, i) ||
                                (std::isnan(m.ListXYZ(j, i)) && std::isnan(plain.ListXYZ(j, i))))
                        << i;
            if (step.full) ++messagesWanted;
            if (step.far) ++messagesWanted;
            ASSERT_EQ(messages.shown.size(), messagesWanted) << step.mode;
            if (step.far) EXPECT_EQ(messages.shown.back().message, FarPlacesLeftOutMessage);
        }
        EXPECT_GT(m.ListCount, 0);
    }
}

// ---- Many origins against a plain walk ---------------------------------------------

// Each origin's neighbour codes in report order, walked plainly: every
// operation, translations from +4 down to -4, every target atom; one entry
// per place (the first code met), none at the origin's place; the nearest
// MaxNeighbors kept (the first met among equal distances) in the order met,
// then the exchange sort of the report.
std::vector<std::vector<std::int64_t>> PlainTables(const Model& r, std::int64_t first, std::int64_t last,
                                                   float maxDistance) {
    std::vector<std::vector<std::int64_t>> tables;
    ExpandADCRun(first, last, [&](std::int64_t origin) {
        if (!ADCNamesAtom(r, origin)) return;
        Vec3 o{};
        ADCToFractional(r, origin, o);
        struct Entry {
            float d;
            std::int64_t code;
            Vec3 p;
        };
        std::vector<Entry> met;
        for (std::int64_t s = 1; s <= r.SymCount; ++s)
            for (int ta = 4; ta >= -4; --ta)
                for (int tb = 4; tb >= -4; --tb)
                    for (int tc = 4; tc >= -4; --tc)
                        for (std::int64_t n = 1; n <= r.AtomCount; ++n) {
                            const float shift[4] = {0, static_cast<float>(ta), static_cast<float>(tb),
                                                    static_cast<float>(tc)};
                            Vec3 v{};
                            for (int k = 1; k <= 3; ++k)
                                v[k] = r.SymRot(1, k, s) * r.AtomXYZ(1, n) + r.SymRot(2, k, s) * r.AtomXYZ(2, n) +
                                       r.SymRot(3, k, s) * r.AtomXYZ(3, n) + r.SymTrans(k, s) + shift[k] - o[k];
                            // Far along an axis of this cubic cell: far away.
                            if (std::fabs(v[1]) > 2 || std::fabs(v[2]) > 2 || std::fabs(v[3]) > 2) continue;
                            const float d = static_cast<float>(std::sqrt(static_cast<double>(MetricDot(r, v, v))));
                            if (!(d > 0.0001f && d < maxDistance)) continue;
                            const std::int64_t code = MakeADC(n, 5 + ta, 5 + tb, 5 + tc, s);
                            Vec3 p{};
                            ADCToFractional(r, code, p);
                            if (SamePlace(p, o)) continue;
                            if (std::any_of(met.begin(), met.end(), [&](const Entry& e) { return SamePlace(e.p, p); }))
                                continue;
                            met.push_back({d, code, p});
                        }
        if (met.size() > static_cast<std::size_t>(MaxNeighbors)) {
            std::vector<std::size_t> order(met.size());
            for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
            std::stable_sort(order.begin(), order.end(), [&](std::size_t i, std::size_t j) { return met[i].d < met[j].d; });
            order.resize(static_cast<std::size_t>(MaxNeighbors));
            std::sort(order.begin(), order.end());
            std::vector<Entry> kept;
            for (const std::size_t i : order) kept.push_back(met[i]);
            met.swap(kept);
        }
        for (std::size_t i = 0; i < met.size(); ++i)
            for (std::size_t j = i + 1; j < met.size(); ++j)
                if (met[j].d < met[i].d) std::swap(met[i], met[j]);
        std::vector<std::int64_t> codes;
        for (const Entry& e : met) codes.push_back(e.code);
        tables.push_back(codes);
    });
    return tables;
}

// A cubic cell with the 48 operations of its point group and atoms on
// special positions: one place is reached by many operations and many
// neighbours lie at exactly equal distances. From a hundred and twenty
// origins the report keeps the same code for each place and the same order
// of equal distances as the plain walk, within the table and cut to it.
TEST_F(NeighborSearchTest, ManyOriginsWithTiesGiveWhatThePlainWalkGives) {
    test::SetUpCell(m, 7.1f, 7.1f, 7.1f, 90, 90, 90);
    const int perms[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {1, 0, 2}, {0, 2, 1}, {2, 1, 0}};
    for (const auto& perm : perms)
        for (int signs = 0; signs < 8; ++signs) {
            Operation op{{}, {0, 0, 0}};
            for (int i = 0; i < 3; ++i) op.rot[i][perm[i]] = (signs >> i) & 1 ? -1 : 1;
            AddOperation(op);
        }
    AddAtom("Na1", 0, 0, 0);
    AddAtom("Cl2", 0.5f, 0.5f, 0.5f);
    AddAtom("O3", 0.25f, 0.25f, 0.25f);
    AddAtom("F4", 0.2f, 0, 0);
    AddAtom("C5", 0.13f, 0.27f, 0.41f);
    const std::int64_t first = MakeADC(1, 5, 5, 5, 1), last = MakeADC(5, 6, 5, 6, 6);

    for (const float maxDistance : {4.5f, 7.5f}) {
        SCOPED_TRACE(maxDistance);
        report.rows.clear();
        messages.shown.clear();
        Search("Distances", first, last, 1, 5, maxDistance);
        std::vector<std::vector<std::int64_t>> got;
        bool cut = false;
        for (std::size_t r = 0; r < report.rows.size(); ++r) {
            if (report.rows[r].rfind("Distance from (", 0) == 0) {
                got.emplace_back();
                continue;
            }
            if (report.rows[r].find(" is ") != std::string::npos)
                got.back().push_back(std::stoll(report.rows[r].substr(15, 8)));
        }
        for (const auto& t : got) cut = cut || t.size() == static_cast<std::size_t>(MaxNeighbors);
        const auto want = PlainTables(m, first, last, maxDistance);
        ASSERT_EQ(got.size(), 120u);
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], want[i]) << "origin " << i;
        EXPECT_EQ(cut, maxDistance > 5.0f) << "the larger distance cuts the tables";
    }
}

// Every place of an orthorhombic cell is reached by two atoms: first by one
// 0.00095 along each axis off it, then by one on it, and the operation is
// typed several times. The nearest hundred list each place under the first
// code that reaches it, also for places at the edge of a narrower radius
// that the search widens through, whose first image may lie just outside it:
// only places safely inside a radius count towards the hundred. The two
// cells are ones where such a place falls among the hundred.
TEST_F(NeighborSearchTest, PlacesAtTheEdgeOfTheRadiusKeepTheirFirstCode) {
    const struct {
        int operations;
        float b, c;
    } cases[] = {{13, 5.0f * (1.0f + 0.0031f * 12), 5.0f * (1.0f + 0.0077f * 12)},
                 {15, 5.0f * (1.0f + 0.0031f * 38), 5.0f * (1.0f + 0.0077f * 38)}};
    const float places[8][3] = {{0, 0, 0},       {0.5f, 0.5f, 0.5f}, {0.5f, 0, 0},    {0, 0.5f, 0},
                                {0, 0, 0.5f},    {0.5f, 0.5f, 0},    {0.5f, 0, 0.5f}, {0, 0.5f, 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operations);
        m.resetToStartup();
        test::SetUpCell(m, 5.0f, c.b, c.c, 90, 90, 90);
        for (int s = 0; s < c.operations; ++s) AddOperation(Identity);
        for (const auto& p : places) AddAtom("Off", p[0] + 0.00095f, p[1] + 0.00095f, p[2] + 0.00095f);
        for (const auto& p : places) AddAtom("On", p[0], p[1], p[2]);
        report.rows.clear();
        Search("Distances", 955501, 955501, 1, 16, 9.5f);
        std::vector<std::int64_t> got;
        for (const std::string& row : report.rows)
            if (row.find(" is ") != std::string::npos) got.push_back(std::stoll(row.substr(15, 8)));
        ASSERT_EQ(got.size(), static_cast<std::size_t>(MaxNeighbors));
        EXPECT_EQ(got, PlainTables(m, 955501, 955501, 9.5f)[0]);
    }
}

// The search first looks within about 11.76 Å here (what would hold a
// hundred places if the 400 atoms were spread evenly) and then widens. One
// place is reached by two atoms: first by P at 11.781 Å, just beyond that
// radius, then by Pb 0.0008 along each axis nearer, at 11.753 Å, inside it.
// Q lies between them at 11.760 Å. The place keeps P's code and distance,
// so the hundredth nearest is Q: a radius that counted the place at Pb's
// distance would list Pb instead. Only places safely inside a radius, by a
// margin wider than a place (here 0.028 Å across), count towards the hundred.
TEST_F(NeighborSearchTest, APlaceReachedJustBeyondTheRadiusKeepsItsFirstDistance) {
    test::SetUpCell(m, 20, 20, 20, 90, 90, 90);
    AddOperation(Identity);
    AddAtom("O1", 0.5f, 0.5f, 0.5f);
    for (int i = -2; i <= 2 && m.AtomCount < 100; ++i)  // 99 places within 3.5 Å
        for (int j = -2; j <= 2 && m.AtomCount < 100; ++j)
            for (int k = -2; k <= 2 && m.AtomCount < 100; ++k)
                if (i != 0 || j != 0 || k != 0) AddAtom("C", 0.5f + 0.05f * i, 0.5f + 0.05f * j, 0.5f + 0.05f * k);
    AddAtom("P", 0.840094f, 0.840094f, 0.840094f);
    AddAtom("Pb", 0.839294f, 0.839294f, 0.839294f);
    AddAtom("Q", 0.160518f, 0.160518f, 0.160518f);
    // The rest, one place with atom 2, fill the count the first radius is worked out from.
    while (m.AtomCount < MaxAtoms) AddAtom("D", m.AtomXYZ(1, 2), m.AtomXYZ(2, 2), m.AtomXYZ(3, 2));

    Search("Distances", 1, 1, 1, MaxAtoms, 15.0f);
    std::vector<std::int64_t> got;
    for (const std::string& row : report.rows)
        if (row.find(" is ") != std::string::npos) got.push_back(std::stoll(row.substr(15, 8)));
    ASSERT_EQ(got.size(), static_cast<std::size_t>(MaxNeighbors));
    EXPECT_EQ(got.back(), MakeADC(103, 5, 5, 5, 1)) << "Q is the hundredth nearest";
    EXPECT_EQ(got, PlainTables(m, 1, 1, 15.0f)[0]);
}

// ---- Against a brute-force search over every operation and +-4 cells ------------------

struct Found {
    std::int64_t code;
    double distance;
};

// Every image of the target atoms within maxDistance of the origin image
// (a full code, decoded here): all operations, every translation from +4 to
// -4 along each axis, one entry per place (within 0.001 in every coordinate;
// the first code met), none at the origin's place, all in double.
std::vector<Found> BruteForce(const Model& m, const double cell[6], const std::vector<Operation>& ops,
                              std::int64_t origin, double maxDistance) {
    const double rad = 3.141592653589793 / 180.0;
    const double ca = std::cos(cell[3] * rad), cb = std::cos(cell[4] * rad), cg = std::cos(cell[5] * rad);
    const double g[3][3] = {{cell[0] * cell[0], cell[0] * cell[1] * cg, cell[0] * cell[2] * cb},
                            {cell[0] * cell[1] * cg, cell[1] * cell[1], cell[1] * cell[2] * ca},
                            {cell[0] * cell[2] * cb, cell[1] * cell[2] * ca, cell[2] * cell[2]}};
    const auto apply = [&](const Operation& op, std::int64_t n, const int t[3], double out[3]) {
        for (int i = 0; i < 3; ++i) {
            out[i] = op.trans[i] + t[i];
            for (int j = 0; j < 3; ++j) out[i] += op.rot[i][j] * static_cast<double>(m.AtomXYZ(j + 1, n));
        }
    };
    const int shift[3] = {static_cast<int>(origin / 10000 % 10) - 5, static_cast<int>(origin / 1000 % 10) - 5,
                          static_cast<int>(origin / 100 % 10) - 5};
    double o[3];
    apply(ops[static_cast<std::size_t>(origin % 100) - 1], origin / 100000, shift, o);

    std::vector<Found> found;
    std::vector<std::array<double, 3>> places;
    for (std::size_t s = 0; s < ops.size(); ++s)
        for (int ta = 4; ta >= -4; --ta)
            for (int tb = 4; tb >= -4; --tb)
                for (int tc = 4; tc >= -4; --tc)
                    for (std::int64_t n = 1; n <= m.AtomCount; ++n) {
                        const int t[3] = {ta, tb, tc};
                        double p[3];
                        apply(ops[s], n, t, p);
                        const double v[3] = {p[0] - o[0], p[1] - o[1], p[2] - o[2]};
                        double d2 = 0;
                        for (int i = 0; i < 3; ++i)
                            for (int j = 0; j < 3; ++j) d2 += v[i] * g[i][j] * v[j];
                        const double d = std::sqrt(d2);
                        if (!(d > 1e-4 && d < maxDistance)) continue;
                        const auto samePlace = [&](const double* q) {
                            return std::fabs(q[0] - p[0]) <= 1e-3 && std::fabs(q[1] - p[1]) <= 1e-3 &&
                                   std::fabs(q[2] - p[2]) <= 1e-3;
                        };
                        if (samePlace(o)) continue;
                        bool seen = false;
                        for (const auto& q : places) seen = seen || samePlace(q.data());
                        if (seen) continue;
                        places.push_back({p[0], p[1], p[2]});
                        found.push_back({MakeADC(n, 5 + ta, 5 + tb, 5 + tc, static_cast<std::int64_t>(s) + 1), d});
                    }
    return found;
}

class BruteForceComparison : public NeighborSearchTest {
protected:
    // Around the home image of every atom and around the further origin
    // images given as full codes.
    void Compare(const double cell[6], const std::vector<Operation>& ops, double maxDistance,
                 const std::vector<std::int64_t>& moreOrigins) {
        test::SetUpCell(m, static_cast<float>(cell[0]), static_cast<float>(cell[1]), static_cast<float>(cell[2]),
                static_cast<float>(cell[3]), static_cast<float>(cell[4]), static_cast<float>(cell[5]));
        for (const Operation& op : ops) AddOperation(op);
        std::vector<std::int64_t> origins;
        for (std::int64_t n = 1; n <= m.AtomCount; ++n) origins.push_back(MakeADC(n, 5, 5, 5, 1));
        origins.insert(origins.end(), moreOrigins.begin(), moreOrigins.end());
        for (const std::int64_t origin : origins) {
            SCOPED_TRACE("origin " + std::to_string(origin));
            const std::vector<Found> expected = BruteForce(m, cell, ops, origin, maxDistance);
            for (const Found& f : expected)
                ASSERT_GT(std::fabs(f.distance - maxDistance), 1e-3) << "fixture too close to the limit";
            ASSERT_LT(expected.size(), static_cast<std::size_t>(MaxNeighbors));
            ASSERT_GE(expected.size(), 3u);

            report.rows.clear();
            Search("Distances", origin, origin, 1, m.AtomCount, static_cast<float>(maxDistance));
            std::map<std::int64_t, double> got;
            for (std::size_t r = 2; r + 1 < report.rows.size(); ++r) {
                const std::string& row = report.rows[r];
                got[std::stoll(row.substr(15, 8))] = std::stod(row.substr(row.find(" is ") + 4));
            }
            std::map<std::int64_t, double> want;
            for (const Found& f : expected) want[f.code] = f.distance;
            ASSERT_EQ(got.size(), want.size());
            for (const auto& [code, d] : want) {
                ASSERT_TRUE(got.count(code)) << code;
                EXPECT_NEAR(got[code], d, 6e-5) << code;
            }
        }
    }
};

TEST_F(BruteForceComparison, Hexagonal) {
    const std::vector<Operation> ops = {
        Identity,
        {{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}, {0, 0, 0}},
        {{{-1, 1, 0}, {-1, 0, 0}, {0, 0, 1}}, {0, 0, 0}},
        {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}, {0, 0, 0.5}},
        {{{0, 1, 0}, {-1, 1, 0}, {0, 0, 1}}, {0, 0, 0.5}},
        {{{1, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 0, 0.5}},
        {{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {0, 0, 0}},
        {{{0, 1, 0}, {-1, 1, 0}, {0, 0, -1}}, {0, 0, 0}},
        {{{1, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {0, 0, 0}},
        {{{1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, {0, 0, 0.5}},
        {{{0, -1, 0}, {1, -1, 0}, {0, 0, -1}}, {0, 0, 0.5}},
        {{{-1, 1, 0}, {-1, 0, 0}, {0, 0, -1}}, {0, 0, 0.5}},
    };
    AddAtom("Ca1", 0.3333333f, 0.6666667f, 0.0012f);  // near the three-fold axis
    AddAtom("P2", 0.4012f, 0.3731f, 0.25f);             // on the mirror
    AddAtom("O3", 0.3263f, 0.4851f, 0.2502f);
    AddAtom("O4", 1.4845f, -0.6673f, 0.2477f);          // stored a cell away
    AddAtom("O5", 0.3427f, 0.2583f, -0.9295f);
    const double cell[6] = {9.424, 9.424, 6.879, 90, 90, 120};
    Compare(cell, ops, 4.1, {MakeADC(3, 6, 4, 5, 2), MakeADC(4, 5, 5, 3, 9), MakeADC(5, 2, 8, 6, 12)});
}

// The first operation is not the identity, and atoms lie outside the cell.
TEST_F(BruteForceComparison, Triclinic) {
    const std::vector<Operation> ops = {
        {{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {0, 0, 0}},
        Identity,
    };
    AddAtom("C1", 1.35f, -0.2f, 0.6f);
    AddAtom("C2", 0.1f, 0.45f, -0.3f);
    AddAtom("N3", 0.8f, 0.9f, 1.1f);
    AddAtom("O4", -2.23f, 0.07f, 0.33f);
    const double cell[6] = {5.21, 6.93, 8.42, 72.3, 101.4, 114.2};
    Compare(cell, ops, 7.3, {MakeADC(1, 4, 6, 5, 1), MakeADC(4, 7, 3, 9, 2)});
}

// A single target atom makes the target box a point, so the translations
// searched are those the reach alone allows: a reach too short along any
// axis loses the lattice neighbours near the limit.
TEST_F(BruteForceComparison, TriclinicLatticeUpToTheLimit) {
    const std::vector<Operation> ops = {Identity, {{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {0, 0, 0}}};
    const double cell[6] = {4.87, 6.12, 7.54, 63.8, 78.1, 109.6};
    const float places[][3] = {{0.13f, 0.27f, 0.41f}, {0.0f, 0.0f, 0.0f}, {0.71f, -0.18f, 0.02f}, {0.25f, 0.5f, 0.875f}};
    for (const auto& place : places)
        for (const double maxDistance : {6.4, 7.1, 8.9}) {
            SCOPED_TRACE(std::to_string(place[0]) + " " + std::to_string(maxDistance));
            m.resetToStartup();
            AddAtom("Xe1", place[0], place[1], place[2]);
            Compare(cell, ops, maxDistance, {MakeADC(1, 6, 3, 7, 2)});
        }
}

}  // namespace
