// An R-centred structure typed in the Parameters form: its translations by
// thirds are the floats of 1/3 and 2/3 after Interpret, after the window is
// opened and closed, and after Save and Load, so that lattice-equivalent
// neighbours are equally far to the last printed digit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "StructureFileTestSupport.h"
#include "core/ADC.h"
#include "core/Text.h"
#include "editors/logic/ParamInterpret.h"
#include "files/StructureFileWriter.h"
#include "support/Recorders.h"
#include "support/StoredValues.h"

using namespace ovalyx;
using namespace ovalyx::test;

namespace {

constexpr float Third = static_cast<float>(1.0 / 3);
constexpr float TwoThirds = static_cast<float>(2.0 / 3);

void ExpectThirds(const Model& m) {
    ASSERT_EQ(m.SymCount, 3);
    const float want[3][3] = {{0, 0, 0}, {Third, TwoThirds, TwoThirds}, {TwoThirds, Third, Third}};
    for (int s = 1; s <= 3; ++s)
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(m.SymTrans(i, s), want[s - 1][i - 1]) << "operation " << s << " row " << i;
}

// The distances of the R lattice of a 10, 10, 30 Å hexagonal cell up to
// `reach`, computed in double from exact thirds, printed as the report
// prints them; a value at a rounding edge gives both neighbours.
std::set<std::string> LatticeDistances(double reach) {
    std::set<std::string> printed;
    const double a = 10.0, c = 30.0, cosGamma = -0.5;
    const double centring[3][3] = {{0, 0, 0}, {1.0 / 3, 2.0 / 3, 2.0 / 3}, {2.0 / 3, 1.0 / 3, 1.0 / 3}};
    for (const auto& t : centring)
        for (int n1 = -4; n1 <= 4; ++n1)
            for (int n2 = -4; n2 <= 4; ++n2)
                for (int n3 = -2; n3 <= 2; ++n3) {
                    const double u = n1 + t[0], v = n2 + t[1], w = n3 + t[2];
                    const double d = std::sqrt(a * a * (u * u + v * v + 2 * u * v * cosGamma) + c * c * w * w);
                    if (d == 0.0 || d > reach) continue;
                    for (const double nudge : {-1e-6, 0.0, 1e-6}) {
                        char text[32];
                        std::snprintf(text, sizeof text, "%.4f", d + nudge);
                        printed.insert(text);
                    }
                }
    return printed;
}

}  // namespace

TEST(TypedThirds, RCentredTranslationsStayThirdsThroughTheWindowSaveAndLoad) {
    auto model = FreshModel();
    Model& m = *model;
    RecordingMessages messages;
    m.Messages = &messages;
    ParamForm form;
    form.TextField3 = "10";
    form.TextField4 = "10";
    form.TextField5 = "30";
    form.TextField6 = "90";
    form.TextField7 = "90";
    form.TextField8 = "120";
    form.TextField9 = "x, y, z\r\nx+1/3, y+2/3, z+2/3\r\nx+2/3, y+1/3, z+1/3\r\n";
    form.TextField10 = "C1, 0.1, 0.2, 0.3\r\n";
    ASSERT_TRUE(InterpretParamForm(m, form));  // Interpret
    ExpectThirds(m);
    ASSERT_TRUE(InterpretParamForm(m, form));  // Close with the typed text
    ExpectThirds(m);
    ParamForm reopened;
    FillParamForm(m, reopened);  // opened again, shown from the structure, and closed
    EXPECT_EQ(reopened.TextField9, "+x,+y,+z\r\n.333+x,.667+y,.667+z\r\n.667+x,.333+y,.333+z\r\n");
    ASSERT_TRUE(InterpretParamForm(m, reopened));
    ExpectThirds(m);
    EXPECT_TRUE(messages.shown.empty());

    // Lattice-equivalent neighbours equally far, to the last digit.
    const std::set<std::string> exact = LatticeDistances(15.0);
    const std::vector<std::string> rows = DistancesRows(m, 15.0f);
    std::size_t distances = 0;
    for (const std::string& row : rows) {
        const std::size_t is = row.find(" is ");
        if (is == std::string::npos) continue;
        ++distances;
        const std::string value = Trim(row.substr(is + 4, row.find(' ', row.find_first_not_of(' ', is + 4)) - is - 4));
        EXPECT_TRUE(exact.count(value)) << row;
    }
    EXPECT_GE(distances, 12u);

    // The file holds ".3333" and ".6667", as it always has, and loads them
    // as thirds; it saves again to the same bytes.
    const std::string saved = ComposeStructureFile(m);
    const std::vector<std::string> lines = SplitLines(saved);
    ASSERT_GT(lines.size(), 6u);
    EXPECT_EQ(lines[5], ".3333  1x  0y  0z ,.6667  0x  1y  0z ,.6667  0x  0y  1z ");
    EXPECT_EQ(lines[6], ".6667  1x  0y  0z ,.3333  0x  1y  0z ,.3333  0x  0y  1z ");
    auto loaded = FreshModel();
    RecordingMessages loadMessages;
    loaded->Messages = &loadMessages;
    ASSERT_TRUE(LoadStructureText(*loaded, saved, "r.zel"));
    EXPECT_TRUE(loadMessages.shown.empty());
    ExpectThirds(*loaded);
    EXPECT_EQ(DistancesRows(*loaded, 15.0f), rows);
    EXPECT_EQ(ComposeStructureFile(*loaded), saved);
}

// A structure file written before thirds were held exactly, with the
// layout's ".3333" and ".6667" and a sixth, loads them as those fractions.
TEST(TypedThirds, AStoredFileWithFourDecimalThirdsLoadsThirds) {
    std::vector<std::string> lines = ExampleLines();
    lines[3] = "Symmetry matrices for space group R 3";
    lines[4] = ".6667  1x  0y  0z ,.3333  0x  1y  0z ,-.1667  0x  0y  1z ";
    auto m = FreshModel();
    RecordingMessages messages;
    m->Messages = &messages;
    ASSERT_TRUE(LoadStructureText(*m, JoinLines(lines), "old.zel"));
    EXPECT_TRUE(messages.shown.empty());
    ASSERT_EQ(m->SymCount, 1);
    EXPECT_EQ(m->SymTrans(1, 1), TwoThirds);
    EXPECT_EQ(m->SymTrans(2, 1), Third);
    EXPECT_EQ(m->SymTrans(3, 1), static_cast<float>(-1.0 / 6));
    EXPECT_EQ(ComposeStructureFile(*m), JoinLines(lines));
}
